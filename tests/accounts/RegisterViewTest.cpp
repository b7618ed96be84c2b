// The registration screen, opened from the login screen as a member would:
// type, tap the code button or "免费注册", then look at the alerts, the code
// button, the navigation and what the test server received.
#include "accounts/Register_View.h"
#include "common/identity/UM.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/Reachability.h"

#include "SmsScreenTestSupport.h"
#include "TestServer.h"

#include <ostream>

using testserver::CannedReply;
using testserver::TestServer;

namespace {

// Each default passes every field check: an 11-digit number, a six-digit code, a digits-only QQ, a
// six-character password of letters and digits and an identical repeat. A case overrides only the
// fields it tests through designated initializers, so every other field stays valid.
struct Form {
    QString mobile = QStringLiteral("13912345678");
    QString code = QStringLiteral("123456");
    QString qq = QStringLiteral("10001");
    QString password = QStringLiteral("abc123");
    // The repeat must match the password exactly. The "repeat differs in case" case shows that
    // "ABC123" against "abc123" is rejected, so the comparison is case-sensitive.
    QString again = QStringLiteral("abc123");
    // Left empty by default, and an empty invite keeps "inviteCode" out of the request altogether.
    // A single space still counts as a code and is sent.
    QString invite;
};

// Gathers the form keys in the order the server recorded them, keeping any duplicates, so a
// comparison with an expected list checks both the set of keys and their order.
QStringList keysOf(const testserver::RecordedRequest &rq)
{
    QStringList keys;
    for (const auto &pair : rq.form)
        keys << pair.first;
    return keys;
}

} // namespace

class RegisterViewTest : public LoginScreenHost
{
protected:
    void TearDown() override
    {
        // The address override is static on Register_View and would otherwise carry the last
        // case's interfaces into later tests.
        Register_View::setInterfaceAddressesForTesting(std::nullopt);
        LoginScreenHost::TearDown();
    }

    // A new login screen (the root of the navigation stack), then "注册".
    std::shared_ptr<Register_View> openFromLogin()
    {
        // Kept in a member so tests can check that the login screen is back on top after "注册成功" or
        // the back button.
        login = openLogin();
        login->view()->findChild<Button *>(QStringLiteral("re_g_btn"))->tap();
        // The cast yields null when anything other than a Register_View is on top. Only a
        // non-fatal expectation is recorded here, so each caller asserts on the result before
        // using it.
        auto screen = std::dynamic_pointer_cast<Register_View>(nav().topViewController());
        EXPECT_TRUE(screen) << "the registration screen is pushed";
        return screen;
    }

    // Looks the widget up by object name under the screen's view. On a miss it records a failure
    // naming the widget and returns null.
    template<class T>
    static T *find(const std::shared_ptr<Register_View> &s, const char *name)
    {
        T *w = s->view()->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    // Types all six fields in form order, empty ones included. The field-check test refills one
    // screen for every case and then expects the number field to hold exactly that case's text.
    static void fill(const std::shared_ptr<Register_View> &s, const Form &f)
    {
        find<TextField>(s, "iphone_text")->typeText(f.mobile);
        find<TextField>(s, "Verification_text")->typeText(f.code);
        find<TextField>(s, "QQ_text")->typeText(f.qq);
        find<TextField>(s, "Password_text")->typeText(f.password);
        find<TextField>(s, "again_Password_text")->typeText(f.again);
        find<TextField>(s, "Invitation_text")->typeText(f.invite);
    }

    // Fills the form, taps "免费注册" and waits for the reply to be handled.
    void submit(const std::shared_ptr<Register_View> &s, const Form &f, int expectedRequests = 1)
    {
        // expectedRequests is the running total of registrations the server has received during
        // the whole test, not just this call. Loops pass ++sent for that reason.
        fill(s, f);
        find<Button>(s, "Start_Register")->tap();
        // An ASSERT inside a void helper only returns from submit; the calling test goes on, and
        // its later expectations then fail on their own.
        ASSERT_TRUE(waitForRequests(QStringLiteral("/login/doRegister"), expectedRequests));
        // Lets the screen handle the reply, so alerts, spinner and navigation can be checked right
        // after.
        settle();
    }

    // Checks the topmost alert only: title, message, button titles in order, and tag. Ordinary
    // alerts carry tag 0; the success alert carries Register_View::kRegisteredTag, which decides
    // what its button does.
    static void expectAlert(const QString &title, const QString &message, const QStringList &buttons, int tag = 0)
    {
        AlertView *a = AlertView::topAlert();
        // Stops the helper when no alert is shown, so the member checks below never run against
        // null.
        ASSERT_TRUE(a) << "expected " << title.toStdString() << " / " << message.toStdString();
        EXPECT_EQ(a->title(), title);
        EXPECT_EQ(a->message(), message);
        EXPECT_EQ(a->buttonTitles(), buttons);
        EXPECT_EQ(a->tag(), tag);
    }

    std::shared_ptr<View_login> login;
};

TEST_F(RegisterViewTest, LaysOutTheFormAsDrawn)
{
    startServer();
    auto s = openFromLogin();
    ASSERT_TRUE(s);
    // Width and height come from the live view, so the expected frames follow whatever window size
    // the host uses.
    const double W = s->view()->width();
    const double H = s->view()->height();

    struct Item {
        const char *name;
        QRectF frame;
        // Null for the labels and buttons, which skips the placeholder check below.
        const char *placeholder; // fields only
    };
    // Field frames start at y 10 while "form" starts at 60, so each frame is in its parent's
    // coordinates. The rows step by 40 (10, 50, … 210), and the button follows at 270. For W =
    // 320, the code field covers x 10..160 and the button x 150..300, so they share 10 points.
    const Item items[] = {
        {"status_band", {0, 0, W, 20}, nullptr},
        {"navigation_bar", {0, 20, W, 40}, nullptr},
        {"back", {5, 0, 100, 40}, nullptr},
        {"form", {0, 60, W, H}, nullptr},
        {"iphone_text", {10, 10, W - 20, 30}, "请输入手机号"},
        {"Yanzheng_btn", {W - 170, 50, 150, 30}, nullptr},
        {"Verification_text", {10, 50, W - 170, 30}, "请填写验证码"},
        {"QQ_text", {10, 90, W - 20, 30}, "请填写常用QQ号"},
        {"Password_text", {10, 130, W - 20, 30}, "密码6—20字符"},
        {"again_Password_text", {10, 170, W - 20, 30}, "再次输入密码"},
        {"Invitation_text", {10, 210, W - 20, 30}, "邀请码（非必填）"},
        {"Start_Register", {10, 270, W - 20, 30}, nullptr},
    };
    for (const Item &it : items) {
        QWidget *w = s->view()->findChild<QWidget *>(QString::fromLatin1(it.name));
        ASSERT_TRUE(w) << it.name;
        EXPECT_EQ(ui::frame(w), it.frame) << it.name;
        if (it.placeholder) {
            // Only the text fields have a placeholder entry, so the cast here is never applied to
            // a label or button.
            EXPECT_EQ(qobject_cast<TextField *>(w)->placeholderText(), QString::fromUtf8(it.placeholder)) << it.name;
        }
    }
    EXPECT_EQ(ui::backgroundColor(find<Label>(s, "status_band")), ui::rgb(0.15, 0.51, 0.80));
    // The title keeps its four leading spaces, which place the text to the right of the button's
    // left edge.
    EXPECT_EQ(find<Button>(s, "back")->title(), QStringLiteral("    免费注册"));
    EXPECT_EQ(find<Button>(s, "back")->font().family(), QStringLiteral("Helvetica"));

    auto *code = find<Button>(s, "Yanzheng_btn");
    EXPECT_EQ(code->title(), QStringLiteral("获取验证码"));
    EXPECT_EQ(code->backgroundColor(), ui::rgb(0, 0.47, 0.91));
    EXPECT_TRUE(code->isEnabled());
    auto *reg = find<Button>(s, "Start_Register");
    EXPECT_EQ(reg->title(), QStringLiteral("免费注册"));
    EXPECT_EQ(reg->backgroundColor(), ui::rgb(0.11, 0.51, 0.81));

    // Both password fields hide their text; the invite field shows it.
    EXPECT_EQ(find<TextField>(s, "Password_text")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(find<TextField>(s, "again_Password_text")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(find<TextField>(s, "Invitation_text")->echoMode(), QLineEdit::Normal);
    // The code field lies over the button's left 10 points, on top of it.
    QWidget *form = find<QWidget>(s, "Verification_text")->parentWidget();
    // Among Qt siblings, a later child is painted above an earlier one. A higher index for the
    // code field means it covers the shared 10 points, and taps there reach the field.
    EXPECT_GT(form->children().indexOf(find<QWidget>(s, "Verification_text")), form->children().indexOf(code));

    // Every field is filled, invite included, so the screenshot shows the complete form.
    fill(s, Form{.invite = QStringLiteral("A8K3Q9")});
    saveShot(QStringLiteral("register_screen"));

    // The title button goes back to the login screen.
    find<Button>(s, "back")->tap();
    // openFromLogin pushed the screen, so the back button pops it and the stored login screen is
    // on top again.
    EXPECT_EQ(nav().topViewController(), login);
}

TEST_F(RegisterViewTest, FieldChecksStopAtTheFirstFailureInFormOrder)
{
    startServer();
    auto s = openFromLogin();
    ASSERT_TRUE(s);
    // Each "X before Y" case breaks two fields and expects only the earlier field's message, which
    // shows that checking stops at the first failure. The password cases reject letters only,
    // digits only ("123456"), five characters and an underscore. Full-width digits fail the code
    // check.
    const struct {
        const char *what;
        Form form;
        const char *message;
    } cases[] = {
        {"ten-digit number", {.mobile = "1391234567"}, "请检查手机号码格式"},
        {"number before code", {.mobile = "12912345678", .code = "12a4"}, "请检查手机号码格式"},
        {"code with a letter", {.code = "12a4"}, "请检查验证码格式"},
        {"code before QQ", {.code = "１２３", .qq = "qq"}, "请检查验证码格式"},
        {"QQ with a letter", {.qq = "1000a"}, "请检查QQ号格式"},
        {"QQ before password", {.qq = "10 01", .password = "abc"}, "请检查QQ号格式"},
        {"letters only", {.password = "abcdef", .again = "abcdef"}, "密码为6-20个数字和字母组合"},
        {"five characters", {.password = "abc12", .again = "abc12"}, "密码为6-20个数字和字母组合"},
        {"underscore", {.password = "abc_123", .again = "abc_123"}, "密码为6-20个数字和字母组合"},
        {"password before repeat", {.password = "123456", .again = "x"}, "密码为6-20个数字和字母组合"},
        {"repeat differs", {.again = "abc124"}, "两次输入密码不相同"},
        {"repeat differs in case", {.again = "ABC123"}, "两次输入密码不相同"},
    };
    // One screen serves every case; fill overwrites all six fields each time.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fill(s, c.form);
        find<Button>(s, "Start_Register")->tap();
        expectAlert(QStringLiteral("提示"), QString::fromUtf8(c.message), {QStringLiteral("OK")});
        // A failed check shows no spinner, because no request is started.
        EXPECT_FALSE(Hud::hudOver(s->view()));
        // Fields keep what was typed.
        EXPECT_EQ(find<TextField>(s, "iphone_text")->text(), c.form.mobile);
        // Each case must find its own alert on top, not one left over from the previous case.
        AlertView::dismissAll();
    }
    // Lets any queued work run before confirming that no failed check ever reached the server.
    settle();
    EXPECT_TRUE(server().requestsTo(QStringLiteral("/login/doRegister")).isEmpty());
}

TEST_F(RegisterViewTest, RegisterAsksTheNetworkBeforeTheFields)
{
    startServer();
    auto s = openFromLogin();
    ASSERT_TRUE(s);
    // Forces the reachability check to report no network for the rest of this test.
    Reachability::setOverride(NetworkStatus::NotReachable);

    // The network first, even with a bad number (the code button checks the
    // number first: see the shared code-screen tests).
    fill(s, Form{.mobile = "123"});
    find<Button>(s, "Start_Register")->tap();
    // This alert differs from the field alerts in both title and button.
    expectAlert(QStringLiteral("您好"), QStringLiteral("请检查网络连接"), {QStringLiteral("确定")});
    AlertView::dismissAll();
    settle();
    EXPECT_TRUE(server().requestsTo(QStringLiteral("/login/doRegister")).isEmpty());
}

TEST_F(RegisterViewTest, TheCodeButtonIsLockedForTheWholeCountdown)
{
    startServer();
    // Running total of code requests the server should have received.
    int sent = 0;
    // The whole countdown: locked for 60 s, then a resend button.
    auto s = openFromLogin();
    ASSERT_TRUE(s);
    server().setOverride(QStringLiteral("/login/getRegisterSmsCode"), CannedReply::json(R"({"isOk":1,"msg":"ok"})"), 2);
    find<TextField>(s, "iphone_text")->typeText(QStringLiteral("13912345678"));
    auto *button = find<Button>(s, "Yanzheng_btn");
    button->tap();
    ASSERT_TRUE(waitForRequests(QStringLiteral("/login/getRegisterSmsCode"), ++sent));
    settle();
    // After a successful code request, mag() holds the reply's "msg" text.
    EXPECT_EQ(s->mag(), QStringLiteral("ok"));
    // At 59 s the title still shows the countdown form, and the tap below must not send anything.
    advance(59000);
    EXPECT_EQ(button->title(), QStringLiteral("00秒后重新发送"));
    button->tap(); // locked: nothing is sent
    // The sixtieth second ends the countdown: the button shows the resend title and accepts taps
    // again.
    advance(1000);
    EXPECT_EQ(button->title(), QStringLiteral("发送验证码"));
    EXPECT_TRUE(button->isEnabled());
    settle();
    // The count is still the single request from the first tap, so the tap while locked sent
    // nothing.
    EXPECT_EQ(server().requestsTo(QStringLiteral("/login/getRegisterSmsCode")).size(), sent);
}

TEST_F(RegisterViewTest, SendsOnlyTheGivenInviteCodeAndAKnownGateway)
{
    startServer();
    const struct {
        const char *what;
        Form form;
        // Addresses keyed by "interface/family", injected through setInterfaceAddressesForTesting
        // before the screen opens.
        QVariantMap addresses;
        // Each list is alphabetical.
        QStringList keys; // on the wire, in the form encoding's key order
        const char *invite;
        const char *gateway;
    } cases[] = {
        {"no invite, no Wi-Fi address", {}, {{"eth0/ipv4", "10.0.0.2"}, {"lo/ipv4", "127.0.0.1"}},
         {"appid", "mobile", "password", "rePassword", "smsCode"}, nullptr, nullptr},
        {"invite and Wi-Fi address", {.invite = "A8K3Q9"}, {{"en0/ipv4", "192.168.1.8"}, {"en0/ipv6", "fe80::1"}},
         {"appid", "gateway", "inviteCode", "mobile", "password", "rePassword", "smsCode"}, "A8K3Q9", "192.168.1.8"},
        {"a space is an invite code", {.invite = " "}, {},
         {"appid", "inviteCode", "mobile", "password", "rePassword", "smsCode"}, " ", nullptr},
        {"IPv6 only on Wi-Fi", {}, {{"en0/ipv6", "fe80::1"}},
         {"appid", "mobile", "password", "rePassword", "smsCode"}, nullptr, nullptr},
        {"empty code and QQ pass", {.code = "", .qq = ""}, {},
         {"appid", "mobile", "password", "rePassword", "smsCode"}, nullptr, nullptr},
    };
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Register_View::setInterfaceAddressesForTesting(c.addresses);
        auto s = openFromLogin();
        ASSERT_TRUE(s);
        // An isOk 2 reply shows no alert and leaves the screen in place, so nothing carries into
        // the next case's freshly opened screen.
        server().setOverride(QStringLiteral("/login/doRegister"), CannedReply::json(R"({"isOk":2})"), 1);
        submit(s, c.form, ++sent);
        const auto rq = server().requestsTo(QStringLiteral("/login/doRegister")).last();
        EXPECT_EQ(keysOf(rq), c.keys);
        // appid must equal UM::getUUID(), and the next line requires that value to be non-empty,
        // so two empty values cannot make this pass.
        EXPECT_EQ(rq.formValue(QStringLiteral("appid")), UM::getUUID());
        EXPECT_FALSE(UM::getUUID().isEmpty());
        EXPECT_EQ(rq.formValue(QStringLiteral("mobile")), c.form.mobile);
        EXPECT_EQ(rq.formValue(QStringLiteral("password")), c.form.password);
        EXPECT_EQ(rq.formValue(QStringLiteral("rePassword")), c.form.again);
        EXPECT_EQ(rq.formValue(QStringLiteral("smsCode")), c.form.code);
        // A key that was not sent is expected to read as an empty QString.
        EXPECT_EQ(rq.formValue(QStringLiteral("inviteCode")), c.invite ? QString::fromLatin1(c.invite) : QString());
        EXPECT_EQ(rq.formValue(QStringLiteral("gateway")), c.gateway ? QString::fromLatin1(c.gateway) : QString());
        // The QQ number is checked but never sent.
        for (const auto &pair : rq.form)
            EXPECT_NE(pair.second, c.form.qq.isEmpty() ? QStringLiteral("<none>") : c.form.qq) << pair.first.toStdString();
        // parametersw() is a QVariantMap, whose keys come back sorted. It matches the wire keys,
        // which is why the expected lists are alphabetical.
        EXPECT_EQ(QStringList(s->parametersw().keys()), c.keys);
        EXPECT_FALSE(AlertView::topAlert()) << "isOk 2 shows nothing";
        EXPECT_FALSE(Hud::hudOver(s->view()));
    }
}

TEST_F(RegisterViewTest, RegistrationRepliesAndTheWayBack)
{
    startServer();
    const struct {
        const char *what;
        CannedReply reply;
        // A null title means the reply must produce no alert and leave the screen on top.
        const char *title; // nullptr: no alert
        const char *message;
        int tag;
    } cases[] = {
        {"registered", CannedReply::json(R"({"isOk":1,"msg":"注册成功"})"), "注册成功", "立即登陆", Register_View::kRegisteredTag},
        {"refused", CannedReply::json(R"({"isOk":0,"msg":"验证码错误或已失效"})"), "注册失败", "验证码错误或已失效", 0},
        {"no isOk", CannedReply::json(R"({"msg":"该手机号已注册"})"), "注册失败", "该手机号已注册", 0},
        {"nothing at all", CannedReply::json("{}"), "注册失败", "", 0},
        {"isOk 2", CannedReply::json(R"({"isOk":2,"msg":"?"})"), nullptr, nullptr, 0},
        {"server error", CannedReply::statusPage(500, "<h1>oops</h1>"), "网络繁忙", "请重新操作", 0},
        {"wrong content type", CannedReply::content("image/png", "{}"), "网络繁忙", "请重新操作", 0},
    };
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto s = openFromLogin();
        ASSERT_TRUE(s);
        // Each case opens a new screen on a new login screen, while the server keeps counting,
        // hence ++sent.
        server().setOverride(QStringLiteral("/login/doRegister"), c.reply, 1);
        submit(s, Form{}, ++sent);
        EXPECT_FALSE(Hud::hudOver(s->view())) << "the spinner goes in every case";
        if (!c.title) {
            EXPECT_FALSE(AlertView::topAlert());
            EXPECT_EQ(nav().topViewController(), s);
            continue;
        }
        expectAlert(QString::fromUtf8(c.title), QString::fromUtf8(c.message), {QStringLiteral("确定")}, c.tag);
        // Only the alert tagged kRegisteredTag leaves the screen. Every other alert closes and
        // keeps what was typed.
        AlertView::topAlert()->tapButton(0);
        if (c.tag == Register_View::kRegisteredTag) {
            EXPECT_EQ(nav().topViewController(), login) << "back to the login screen";
        } else {
            EXPECT_EQ(nav().topViewController(), s) << "the screen stays";
            EXPECT_EQ(find<TextField>(s, "Password_text")->text(), QStringLiteral("abc123"));
        }
    }
}

TEST_F(RegisterViewTest, FromAPresentedLoginScreenItIsPresentedAndDismissed)
{
    startServer();
    // After a logout the login screen stands by itself, presented modally.
    host();
    auto presentedLogin = std::make_shared<View_login>();
    // Presented, not pushed, so the login screen has no navigation controller, as the next line
    // requires.
    nav().topViewController()->presentViewController(presentedLogin, false);
    ASSERT_FALSE(presentedLogin->navigationController());
    presentedLogin->view()->findChild<Button *>(QStringLiteral("re_g_btn"))->tap();
    // Without a navigation controller, the registration screen is presented from the login screen
    // instead of being pushed.
    auto s = std::dynamic_pointer_cast<Register_View>(presentedLogin->presentedViewController());
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isViewInWindow());

    server().setOverride(QStringLiteral("/login/doRegister"), CannedReply::json(R"({"isOk":1,"msg":"ok"})"), 1);
    submit(s, Form{});
    expectAlert(QStringLiteral("注册成功"), QStringLiteral("立即登陆"), {QStringLiteral("确定")},
                Register_View::kRegisteredTag);
    AlertView::topAlert()->tapButton(0);
    // Confirming success dismisses the presented registration screen, and the login screen is
    // visible again.
    EXPECT_FALSE(presentedLogin->presentedViewController());
    EXPECT_TRUE(presentedLogin->isViewInWindow());
}

TEST_F(RegisterViewTest, ANewMemberRegistersWithTheTextedCode)
{
    startServer();
    auto s = openFromLogin();
    ASSERT_TRUE(s);
    const QString mobile = QStringLiteral("13712345678");
    find<TextField>(s, "iphone_text")->typeText(mobile);
    find<Button>(s, "Yanzheng_btn")->tap();
    ASSERT_TRUE(waitForRequests(QStringLiteral("/login/getRegisterSmsCode")));
    settle();
    // The code request's own success alert appears before any registration is made.
    expectAlert(QStringLiteral("验证码请求成功"), QStringLiteral("请耐心等待"), {QStringLiteral("确定")});
    AlertView::topAlert()->tapButton(0);

    // The code the test server generated for this number. Registering with it exercises the
    // server's real code check, not a canned reply.
    const QString code = server().smsCodeFor(mobile);
    ASSERT_FALSE(code.isEmpty());
    // kDemoInviteCode is an invite code the test server accepts.
    submit(s, Form{.mobile = mobile, .code = code, .invite = QString::fromLatin1(TestServer::kDemoInviteCode)});
    expectAlert(QStringLiteral("注册成功"), QStringLiteral("立即登陆"), {QStringLiteral("确定")},
                Register_View::kRegisteredTag);
    // mag() now holds the msg of the registration reply, replacing that of the code request.
    EXPECT_EQ(s->mag(), QStringLiteral("注册成功"));
    AlertView::topAlert()->tapButton(0);
    EXPECT_EQ(nav().topViewController(), login);

    // The same number cannot register twice.
    auto again = openFromLogin();
    ASSERT_TRUE(again);
    // The running total is now 2. The code is reused, and the server refuses the number, which is
    // already registered.
    submit(again, Form{.mobile = mobile, .code = code}, 2);
    expectAlert(QStringLiteral("注册失败"), QStringLiteral("该手机号已注册"), {QStringLiteral("确定")});
}
