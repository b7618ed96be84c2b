// Endpoints of signing in and out: the captcha picture and the password
// login, the SMS codes with the SMS login, registration and the password
// reset, logout; and what the client reports about itself (its device's
// app id, the version check).
//
// SMS codes follow SmsCodes' rules; the code sent is printed to the console,
// the stand-in for the SMS gateway.
#include "Captcha.h"
#include "Routes.h"
#include "Store.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>

namespace testserver {

namespace {

// Makes a new code and keeps it in two places: in the session, where doLogin checks it, and in the
// server-wide lastCaptcha, which /_admin/lastCaptcha reads. It returns the code drawn as a PNG.
// no-store keeps the client from showing a cached picture whose code no longer matches the
// session.
Reply captcha(const RecordedRequest &, RouteContext &ctx)
{
    ctx.session.captcha = makeCaptchaCode();
    ctx.state.lastCaptcha = ctx.session.captcha;
    return {200, "image/png", renderCaptchaPng(ctx.session.captcha), {{"Cache-Control", "no-store"}}};
}

Reply doLogin(const RecordedRequest &rq, RouteContext &ctx)
{
    // The code is good for one attempt, right or wrong.
    const QString expected = ctx.session.captcha;
    ctx.session.captcha.clear();
    const QString typed = rq.formValue(QStringLiteral("captcha"));
    // The empty check stops a session that never fetched a captcha from passing with an empty
    // typed value. The match ignores case, so a code typed in lower case matches one drawn in
    // upper case.
    if (expected.isEmpty() || typed.compare(expected, Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("验证码错误"));
    const auto member = ctx.store.checkCredentials(rq.formValue(QStringLiteral("mobile")),
                                                   rq.formValue(QStringLiteral("password")));
    if (!member)
        return fail(QStringLiteral("手机号或密码错误"));
    ctx.session.member = *member;
    return ok(QStringLiteral("登录成功"));
}

// The three SMS-code routes share this function. mustBeMember picks whether the mobile must
// already be registered (login, reset) or must not be (register). The pattern takes 11 digits
// starting with 1, such as 13800000000.
Reply sendSmsCode(const QString &purpose, const RecordedRequest &rq, RouteContext &ctx, bool mustBeMember)
{
    const QString mobile = rq.formValue(QStringLiteral("mobile"));
    static const QRegularExpression mobileRe(QStringLiteral("^1[0-9]{10}$"));
    if (!mobileRe.match(mobile).hasMatch())
        return fail(QStringLiteral("手机号码格式不正确"));
    const bool known = ctx.store.memberByMobile(mobile).has_value();
    if (mustBeMember && !known)
        return fail(QStringLiteral("该手机号未注册"));
    if (!mustBeMember && known)
        return fail(QStringLiteral("该手机号已注册"));
    // The key joins purpose and mobile, as in register:13800000000, so a code sent for one purpose
    // cannot serve another. An empty result means SmsCodes refused to send, and the reply reports
    // that as sending too often.
    const QString code = ctx.state.smsCodes.send(purpose + QLatin1Char(':') + mobile);
    if (code.isEmpty())
        return fail(QStringLiteral("验证码发送过于频繁，请稍后再试"));
    // This map is kept only for /_admin/smsCode. It is keyed by mobile alone, so a later code for
    // another purpose replaces the earlier one.
    ctx.state.lastSmsByMobile.insert(mobile, code);
    std::printf("taskserver: SMS code for %s (%s): %s\n", qPrintable(mobile), qPrintable(purpose), qPrintable(code));
    std::fflush(stdout);
    return ok(QStringLiteral("验证码已发送"));
}

// Returns SmsCodes' verdict for the typed code, under the same purpose:mobile key that sendSmsCode
// used.
bool takeSmsCode(RouteContext &ctx, const QString &purpose, const QString &mobile, const QString &typed)
{
    return ctx.state.smsCodes.take(purpose + QLatin1Char(':') + mobile, typed);
}

Reply smsLogin(const RecordedRequest &rq, RouteContext &ctx)
{
    const QString mobile = rq.formValue(QStringLiteral("mobile"));
    if (!takeSmsCode(ctx, QStringLiteral("login"), mobile, rq.formValue(QStringLiteral("smsCode"))))
        return fail(QStringLiteral("验证码错误或已失效"));
    const auto member = ctx.store.memberByMobile(mobile);
    if (!member)
        return fail(QStringLiteral("该手机号未注册"));
    ctx.session.member = *member;
    return ok(QStringLiteral("登录成功"));
}

bool strongPassword(const QString &p)
{
    // Accepts 6 to 20 ASCII letters or digits, and the two lookaheads refuse strings made only of
    // digits or only of letters. abc123 passes, 123456 and abcdef fail, and any other character
    // such as _ fails too.
    static const QRegularExpression re(QStringLiteral("^(?![0-9]+$)(?![a-zA-Z]+$)[a-zA-Z0-9]{6,20}$"));
    return re.match(p).hasMatch();
}

Reply doRegister(const RecordedRequest &rq, RouteContext &ctx)
{
    const QString mobile = rq.formValue(QStringLiteral("mobile"));
    const QString password = rq.formValue(QStringLiteral("password"));
    if (password != rq.formValue(QStringLiteral("rePassword")))
        return fail(QStringLiteral("两次输入密码不一致"));
    if (!strongPassword(password))
        return fail(QStringLiteral("密码须为6-20位字母和数字组合"));
    if (ctx.store.memberByMobile(mobile))
        return fail(QStringLiteral("该手机号已注册"));
    // invitedBy stays 0 when the request has no inviteCode field. When the field is present, its
    // value must resolve to a member or the registration fails.
    qint64 invitedBy = 0;
    if (rq.hasForm(QStringLiteral("inviteCode"))) {
        const auto inviter = ctx.store.memberByInviteCode(rq.formValue(QStringLiteral("inviteCode")));
        if (!inviter)
            return fail(QStringLiteral("邀请码不存在"));
        invitedBy = *inviter;
    }
    // The SMS code is checked only after every check that needs no code, so a password mismatch, a
    // taken mobile or an unknown invite code fails before the code reaches take.
    if (!takeSmsCode(ctx, QStringLiteral("register"), mobile, rq.formValue(QStringLiteral("smsCode"))))
        return fail(QStringLiteral("验证码错误或已失效"));
    // The new member's own invite code is randomHex(3) in upper case. If addMember refuses, the
    // member sees a generic failure.
    const QString code = QString::fromLatin1(randomHex(3).toUpper());
    if (!ctx.store.addMember(mobile, password, code, invitedBy))
        return fail(QStringLiteral("注册失败，请稍后再试"));
    return ok(QStringLiteral("注册成功"));
}

Reply resetPwd(const RecordedRequest &rq, RouteContext &ctx)
{
    const QString mobile = rq.formValue(QStringLiteral("mobile"));
    const QString password = rq.formValue(QStringLiteral("password"));
    if (password != rq.formValue(QStringLiteral("rePassword")))
        return fail(QStringLiteral("两次输入密码不一致"));
    if (!strongPassword(password))
        return fail(QStringLiteral("密码须为6-20位字母和数字组合"));
    const auto member = ctx.store.memberByMobile(mobile);
    if (!member)
        return fail(QStringLiteral("该手机号未注册"));
    // As in doRegister, the code is taken last, after the password and the member lookup have
    // passed.
    if (!takeSmsCode(ctx, QStringLiteral("reset"), mobile, rq.formValue(QStringLiteral("smsCode"))))
        return fail(QStringLiteral("验证码错误或已失效"));
    ctx.store.setPassword(*member, password);
    return ok(QStringLiteral("密码重置成功"));
}

Reply doLogout(const RecordedRequest &, RouteContext &ctx)
{
    // Logging out with nobody signed in is refused only when the server demands sessions.
    // Otherwise it succeeds and member stays 0.
    if (ctx.session.member == 0 && ctx.server.requireSession)
        return needLogin();
    ctx.session.member = 0;
    return ok(QStringLiteral("退出成功"));
}

Reply uploadInfo(const RecordedRequest &rq, RouteContext &ctx)
{
    const QString appId = rq.formValue(QStringLiteral("appid"));
    if (appId.isEmpty())
        return fail(QStringLiteral("参数错误"));
    // Stores the app id against ctx.member, the member the route context carries. This is the only
    // account route registered with the flag true.
    ctx.store.setAppId(ctx.member, appId);
    return ok(QStringLiteral("保存成功"));
}

Reply checkUpdate(const RecordedRequest &, RouteContext &ctx)
{
    const ServerState &s = ctx.state;
    // When no downloadUrl is set, the link falls back to this server's own /downloadMobile, so the
    // reply always carries a link.
    const QJsonObject res{
        {QStringLiteral("version"), s.version},
        {QStringLiteral("downloadUrl"),
         s.downloadUrl.isEmpty() ? ctx.server.baseUrl() + QStringLiteral("/downloadMobile") : s.downloadUrl},
        {QStringLiteral("versionType"), s.versionType},
        {QStringLiteral("msg"), s.versionMsg},
    };
    return ok(QString(), res);
}

} // namespace

// Paths are registered with exactly the case shown, mixing /login and /Login. Every route here
// uses the flag false except uploadInfo.
void registerAccountRoutes(Store &)
{
    registerRoute(QStringLiteral("/captcha"), false, captcha, "GET");
    registerRoute(QStringLiteral("/login/doLogin"), false, doLogin);
    registerRoute(QStringLiteral("/Login/getLoginSmsCode"), false, [](const RecordedRequest &rq, RouteContext &ctx) {
        return sendSmsCode(QStringLiteral("login"), rq, ctx, true);
    });
    registerRoute(QStringLiteral("/Login/smsLogin"), false, smsLogin);
    registerRoute(QStringLiteral("/login/getRegisterSmsCode"), false,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      return sendSmsCode(QStringLiteral("register"), rq, ctx, false);
                  });
    registerRoute(QStringLiteral("/login/doRegister"), false, doRegister);
    registerRoute(QStringLiteral("/Login/getResetPwdSmsCode"), false,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      return sendSmsCode(QStringLiteral("reset"), rq, ctx, true);
                  });
    registerRoute(QStringLiteral("/Login/resetPwd"), false, resetPwd);
    registerRoute(QStringLiteral("/Login/doLogout"), false, doLogout);
    registerRoute(QStringLiteral("/NetworkInfoController/uploadInfo"), true, uploadInfo);
    registerRoute(QStringLiteral("/VersionController/checkUpdate"), false, checkUpdate);
}

} // namespace testserver
