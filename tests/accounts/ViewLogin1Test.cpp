// SMS-code login, driven as a member would: from the login screen's quick
// login buttons, type a number, ask for a code, type it, log in; then look
// at the alerts, the code button, the window's root, the files and what the
// test server received.
#include "accounts/ViewLogin_1.h"
#include "app/HWTabBarViewController.h"
#include "common/identity/UM.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/NavigationController.h"
#include "platform/PropertyList.h"
#include "platform/Reachability.h"
#include "platform/Window.h"

#include "SmsScreenTestSupport.h"
#include "TestServer.h"

using testserver::CannedReply;
using testserver::TestServer;

namespace {

// The test server files each request under its path; the tests count and read requests by these
// exact strings.
const QString kGetCode = QStringLiteral("/Login/getLoginSmsCode");
const QString kLogin = QStringLiteral("/Login/smsLogin");
const QString kUploadInfo = QStringLiteral("/NetworkInfoController/uploadInfo");
// The number the test server issues codes for: smsCodeFor(kDemo) later returns the code it sent.
const QString kDemo = QString::fromLatin1(TestServer::kDemoMobile);

using smstest::expectAlert;

// A missing or unreadable plist reads as an empty map, so a comparison against expected contents
// fails cleanly instead of touching an empty optional.
QVariantMap readPlist(const QString &path)
{
    return PropertyList::readDictionary(path).value_or(QVariantMap());
}

} // namespace

// Keeps the login screen and the controller that presented the SMS screen, so dismissal and
// presentation are checked against the presenter actually used: the host's frame for open(), the
// window's navigation root for openLaunched().
class ViewLogin1Test : public LoginScreenHost
{
protected:
    // A new login screen, and SMS-code login opened from its named button:
    // presented over the frame that holds the login screen's stack.
    std::shared_ptr<ViewLogin_1> open(const char *loginButton = "register_btn")
    {
        // openLogin closes the previous host first, so each call starts from a fresh login screen
        // and replaces `login`; the quick-button test relies on this to open twice.
        login = openLogin();
        login->view()->findChild<Button *>(QString::fromLatin1(loginButton))->tap();
        presenter = m_tabs;
        // The cast yields null when nothing is presented or something else is; every caller
        // asserts on the result.
        return std::dynamic_pointer_cast<ViewLogin_1>(presenter->presentedViewController());
    }

    // The same from the login screen the launched client shows, whose
    // navigation controller (the window's root) presents.
    std::shared_ptr<ViewLogin_1> openLaunched()
    {
        launch();
        auto loginNav = std::dynamic_pointer_cast<NavigationController>(window()->rootViewController());
        // Returning empty here lets the test's ASSERT_TRUE report that the launched client did not
        // show a navigation root with the login screen on top.
        if (!loginNav)
            return {};
        login = std::dynamic_pointer_cast<View_login>(loginNav->topViewController());
        if (!login)
            return {};
        login->view()->findChild<Button *>(QStringLiteral("register_btn"))->tap();
        // In the launched client the login screen's navigation controller presents, not a tab
        // frame, so `presenter` differs from open().
        presenter = loginNav;
        return std::dynamic_pointer_cast<ViewLogin_1>(presenter->presentedViewController());
    }

    // Qt's findChild searches descendants recursively by objectName and returns nullptr if none
    // matches.
    template<class T>
    static T *find(const std::shared_ptr<ViewLogin_1> &s, const char *name)
    {
        return s->view()->findChild<T *>(QString::fromLatin1(name));
    }

    Button *codeButton(const std::shared_ptr<ViewLogin_1> &s) { return find<Button>(s, "Yanzheng_btn"); }

    // The number goes in first, then the code; tests pass an empty QString to submit with no code.
    void type(const std::shared_ptr<ViewLogin_1> &s, const QString &mobile, const QString &code)
    {
        find<TextField>(s, "iphone_text")->typeText(mobile);
        find<TextField>(s, "Verification_text")->typeText(code);
    }

    // Taps the code button and waits for the reply to be handled.
    void askForCode(const std::shared_ptr<ViewLogin_1> &s, int expectedRequests = 1)
    {
        // The count is cumulative over the test, so a second ask passes 2; an ASSERT failing
        // inside this helper returns only from the helper, not from the test.
        codeButton(s)->tap();
        ASSERT_TRUE(waitForRequests(kGetCode, expectedRequests));
        // Lets the reply be handled, so the alert and the countdown are in place before the caller
        // checks them.
        settle();
    }

    // What the login screen's presentations go over.
    std::shared_ptr<ViewController> presenter;
    // Kept so tests can tap the login screen's other quick-login button and check it is visible
    // again after dismissal.
    std::shared_ptr<View_login> login;
};

TEST_F(ViewLogin1Test, LaysOutTheScreenAsDrawn)
{
    startServer();
    auto s = open();
    ASSERT_TRUE(s);
    const double W = s->view()->width();
    // Every frame below is written against this width; for example, at 375 the code field is
    // 375-180 = 195 wide, the code button starts at x 195 and ends at 360, the same right edge as
    // the number field (15 + 345).
    ASSERT_EQ(W, 375);

    struct Frame {
        const char *name;
        QRectF rect;
    };
    const Frame frames[] = {
        {"status_band", {0, 0, W, 20}},
        {"title_label", {0, 20, W, 40}},
        {"back", {10, 25, 30, 30}},
        {"iphone_text", {15, 70, W - 30, 30}},
        {"Verification_text", {15, 105, W - 180, 30}},
        {"Yanzheng_btn", {W - 180, 105, 165, 30}},
        {"find_mima", {15, 180, W - 25, 30}},
        {"zhang_hao_login_btn", {W - 110, 230, 100, 30}},
    };
    for (const Frame &f : frames) {
        QWidget *w = s->view()->findChild<QWidget *>(QString::fromLatin1(f.name));
        ASSERT_TRUE(w) << f.name;
        // toRect rounds, which is exact here because every value is whole at width 375.
        EXPECT_EQ(w->geometry(), f.rect.toRect()) << f.name;
    }

    EXPECT_EQ(ui::backgroundColor(s->view()), QColor(Qt::white));
    EXPECT_EQ(ui::backgroundColor(find<Label>(s, "status_band")), ui::rgb(0.15, 0.51, 0.80));
    auto *title = find<Label>(s, "title_label");
    EXPECT_EQ(title->text(), QStringLiteral("短信验证登陆"));
    EXPECT_EQ(title->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(title->font().pixelSize(), 22);
    EXPECT_EQ(title->textColor(), ui::rgb(0.13, 0.55, 0.86));
    EXPECT_EQ(title->alignment(), Qt::AlignCenter);

    EXPECT_EQ(find<Button>(s, "back")->imageName(), QStringLiteral("箭头2"));
    EXPECT_EQ(find<ImageView>(s, "separator")->imageName(), QStringLiteral("横线"));

    for (const char *name : {"iphone_text", "Verification_text"}) {
        auto *f = find<TextField>(s, name);
        EXPECT_TRUE(f->hasFrame()) << name; // rounded-rect border
        EXPECT_EQ(f->echoMode(), QLineEdit::Normal) << name;
    }
    EXPECT_EQ(find<TextField>(s, "iphone_text")->placeholderText(), QStringLiteral("请输入手机号"));
    EXPECT_EQ(find<TextField>(s, "Verification_text")->placeholderText(), QStringLiteral("请填写验证码"));

    auto *code = codeButton(s);
    EXPECT_EQ(code->title(), QStringLiteral("获取验证码"));
    EXPECT_EQ(code->backgroundColor(), ui::rgb(0, 0.47, 0.91));
    EXPECT_TRUE(code->isEnabled());

    auto *submit = find<Button>(s, "find_mima");
    EXPECT_EQ(submit->title(), QStringLiteral("登陆"));
    EXPECT_EQ(submit->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(submit->font().pixelSize(), 20);
    EXPECT_EQ(submit->titleColor(), QColor(Qt::white));
    EXPECT_EQ(submit->backgroundColor(), ui::rgb(0.15, 0.51, 0.80));

    auto *other = find<Button>(s, "zhang_hao_login_btn");
    EXPECT_EQ(other->title(), QStringLiteral("账号密码登陆"));
    EXPECT_EQ(other->font().pixelSize(), 14);
    EXPECT_EQ(other->titleColor(), QColor(Qt::black));

    // Nothing is loaded when the screen opens.
    settle();
    // Opening the screen alone must not ask for a code.
    EXPECT_TRUE(server().requestsTo(kGetCode).isEmpty());
    type(s, kDemo, QStringLiteral("123456"));
    // The shot is taken with both fields filled.
    saveShot(QStringLiteral("sms_login_screen"));
}

TEST_F(ViewLogin1Test, OpensFromBothQuickLoginButtonsAndDismissesBackToThePasswordLogin)
{
    struct Case {
        const char *opener;
        const char *leaver;
    };
    const Case cases[] = {
        {"register_btn", "back"},
        {"register_text_btn", "zhang_hao_login_btn"},
    };
    startServer();
    for (const Case &c : cases) {
        auto s = open(c.opener);
        ASSERT_TRUE(s) << c.opener;
        // Compared by raw pointer, since presentingViewController gives the bare controller.
        EXPECT_EQ(s->presentingViewController(), presenter.get());
        EXPECT_TRUE(s->view()->isVisible());
        find<Button>(s, c.leaver)->tap();
        // No settle before these checks: the dismissal must have taken effect by the time the tap
        // returns.
        EXPECT_FALSE(presenter->presentedViewController()) << c.leaver;
        EXPECT_FALSE(s->view()->isVisible()) << c.leaver;
        EXPECT_TRUE(login->view()->isVisible()) << c.leaver;
    }
}

// The launched client: the login puts the frame in as the window's root.
TEST_F(ViewLogin1Test, CodeThenLoginRunsTheSuccessSequence)
{
    startServer();
    // Stored state of the password login that this screen must leave alone.
    PropertyList::writeDictionary(documentFile(QStringLiteral("data2.plist")),
                                  {{QStringLiteral("IME_BOOL"), QStringLiteral("1")}});
    PropertyList::writeDictionary(documentFile(QStringLiteral("data.plist")),
                                  {{QStringLiteral("USERNAME"), QStringLiteral("13900001111")}});
    // A byte-for-byte snapshot, so any rewrite of data.plist, even one with the same contents in
    // another layout, fails the check at the end.
    const QByteArray dataBefore = [&] {
        QFile f(documentFile(QStringLiteral("data.plist")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    auto s = openLaunched();
    ASSERT_TRUE(s);

    // The code field stays empty while asking, because the code is only known after the server
    // sends it.
    type(s, kDemo, QString());
    askForCode(s);
    expectAlert(AlertView::topAlert(), QStringLiteral("获取验证码成功"), QStringLiteral("请耐心等待"),
                QStringLiteral("确定"));
    const auto rq = server().requestsTo(kGetCode).first();
    EXPECT_EQ(rq.form, (QList<QPair<QString, QString>>{{QStringLiteral("mobile"), kDemo}}));
    EXPECT_EQ(rq.header("X-Requested-With"), QByteArray("XMLHttpRequest"));
    // The countdown shows 59 at once.
    EXPECT_EQ(codeButton(s)->title(), QStringLiteral("59秒后重新发送"));
    EXPECT_FALSE(codeButton(s)->isEnabled());
    // The success alert must be tapped away before the code is typed and submitted.
    AlertView::topAlert()->tapButton(0);

    const QString code = server().smsCodeFor(kDemo);
    ASSERT_FALSE(code.isEmpty());
    find<TextField>(s, "Verification_text")->typeText(code);
    find<Button>(s, "find_mima")->tap();
    // The HUD shows at once on tap, before any reply arrives.
    EXPECT_TRUE(Hud::hudOver(s->view()));
    // The device report follows only a successful login (LoginRepliesOtherThanSuccess sees none on
    // failures), so waiting for it covers the login round trip.
    ASSERT_TRUE(waitForRequests(kUploadInfo));
    settle();

    const auto loginRq = server().requestsTo(kLogin);
    ASSERT_EQ(loginRq.size(), 1);
    EXPECT_EQ(loginRq[0].form,
              (QList<QPair<QString, QString>>{{QStringLiteral("mobile"), kDemo}, {QStringLiteral("smsCode"), code}}));
    // Success replaces the window's root with the tab bar controller, so the SMS screen and its
    // presenter are no longer shown.
    EXPECT_TRUE(std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController()));
    EXPECT_FALSE(Hud::hudOver(s->view()));
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    // The login adds "sta" = "yes" to data2.plist and keeps the key already stored there.
    EXPECT_EQ(readPlist(documentFile(QStringLiteral("data2.plist"))),
              (QVariantMap{{QStringLiteral("IME_BOOL"), QStringLiteral("1")}, {QStringLiteral("sta"), QStringLiteral("yes")}}));
    QFile data(documentFile(QStringLiteral("data.plist")));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), dataBefore);

    const auto info = server().requestsTo(kUploadInfo);
    ASSERT_EQ(info.size(), 1);
    // The report carries the device UUID as appid, and the next check confirms the server stored
    // that same value.
    EXPECT_EQ(info[0].form, (QList<QPair<QString, QString>>{{QStringLiteral("appid"), UM::getUUID()}}));
    // The server took the reported identity.
    EXPECT_EQ(server().appId(), UM::getUUID());
}

// The launched client: the login puts the frame in as the window's root.
TEST_F(ViewLogin1Test, AFailedDeviceReportLeavesTheLoginStanding)
{
    startServer();
    // The canned success stands in for the server's check of the code, so "123456" logs in without
    // a code being requested first.
    server().setOverride(kLogin, CannedReply::json(R"({"isOk":1,"msg":"登录成功"})"), 1);
    server().setOverride(kUploadInfo, CannedReply::statusPage(500, "<h1>down</h1>"));
    auto s = openLaunched();
    ASSERT_TRUE(s);
    type(s, kDemo, QStringLiteral("123456"));
    find<Button>(s, "find_mima")->tap();
    ASSERT_TRUE(waitForRequests(kUploadInfo));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController()));
    // A 500 from the device report shows no alert and does not undo the switch to the tab bar
    // root.
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(readPlist(documentFile(QStringLiteral("data2.plist"))).value(QStringLiteral("sta")).toString(),
              QStringLiteral("yes"));
}

TEST_F(ViewLogin1Test, TheSubmitAsksTheNetworkFirstThenChecksNumberThenCode)
{
    struct Case {
        const char *mobile;
        const char *code;
        bool online;
        const char *title;
        const char *message;
        const char *button;
    };
    // Order of checks: offline is reported before anything else, even with empty or bad input
    // ("bad"/"x" offline gives 您好; online gives the number alert); then a 10-digit number is
    // refused; then a code with a letter, a leading space or full-width digits.
    const Case cases[] = {
        {"", "", false, "您好", "请检查网络连接", "确定"},
        {"bad", "x", false, "您好", "请检查网络连接", "确定"},
        {"bad", "x", true, "提示", "请检查手机号码格式", "OK"},
        {"1380013800", "123456", true, "提示", "请检查手机号码格式", "OK"},
        {"13800138000", "12a456", true, "提示", "请检查验证码格式", "OK"},
        {"13800138000", " 123456", true, "提示", "请检查验证码格式", "OK"},
        {"13800138000", "１２３４５６", true, "提示", "请检查验证码格式", "OK"},
    };
    startServer();
    auto s = open();
    ASSERT_TRUE(s);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mobile) + " / " + c.code);
        Reachability::setOverride(c.online ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable);
        type(s, QString::fromUtf8(c.mobile), QString::fromUtf8(c.code));
        find<Button>(s, "find_mima")->tap();
        expectAlert(AlertView::topAlert(), QString::fromUtf8(c.title), QString::fromUtf8(c.message),
                    QString::fromUtf8(c.button));
        EXPECT_EQ(AlertView::visibleAlerts().size(), 1);
        // A locally refused submit never shows the HUD.
        EXPECT_FALSE(Hud::hudOver(s->view()));
        AlertView::topAlert()->tapButton(0);
    }
    settle();
    // No case above may reach the login endpoint.
    EXPECT_TRUE(server().requestsTo(kLogin).isEmpty());
}

TEST_F(ViewLogin1Test, AnEmptyCodeIsSentAsTyped)
{
    startServer();
    auto s = open();
    ASSERT_TRUE(s);
    type(s, kDemo, QString());
    find<Button>(s, "find_mima")->tap();
    // The empty code is not refused locally, so the request goes out and the server's refusal
    // comes back as an alert.
    AlertView *a = waitForAlert();
    const auto rq = server().requestsTo(kLogin);
    ASSERT_EQ(rq.size(), 1);
    // The field must be present, with an empty value, not left out of the form.
    EXPECT_TRUE(rq[0].hasForm(QStringLiteral("smsCode")));
    EXPECT_EQ(rq[0].formValue(QStringLiteral("smsCode")), QString(""));
    // The server refuses it; its msg is shown.
    expectAlert(a, QStringLiteral("操作失败"), QStringLiteral("验证码错误或已失效"), QStringLiteral("确定"));
}

TEST_F(ViewLogin1Test, LoginRepliesOtherThanSuccess)
{
    struct Case {
        const char *label;
        CannedReply reply;
        const char *title; // nullptr: nothing shows
        const char *message;
    };
    // isOk 0 or missing shows the server's msg under 操作失败; other isOk values show nothing; a 500,
    // unparsable JSON or a non-JSON content type show 网络繁忙.
    const Case cases[] = {
        {"refused", CannedReply::json(R"({"isOk":0,"msg":"验证码错误"})"), "操作失败", "验证码错误"},
        {"no isOk", CannedReply::json(R"({"msg":"稍后再试"})"), "操作失败", "稍后再试"},
        {"other isOk", CannedReply::json(R"({"isOk":2,"msg":"x"})"), nullptr, nullptr},
        {"negative isOk", CannedReply::json(R"({"isOk":-1})"), nullptr, nullptr},
        {"server error", CannedReply::statusPage(500, "<h1>oops</h1>"), "网络繁忙", "请重新操作"},
        {"not JSON", CannedReply::json("{oops"), "网络繁忙", "请重新操作"},
        {"wrong content type", CannedReply::content("image/png", "{}"), "网络繁忙", "请重新操作"},
    };
    startServer();
    auto s = open();
    ASSERT_TRUE(s);
    const auto root = window()->rootViewController();
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        server().setOverride(kLogin, c.reply, 1);
        type(s, kDemo, QStringLiteral("123456"));
        find<Button>(s, "find_mima")->tap();
        // Each case sends one more login request, so the expected total grows with the loop.
        ASSERT_TRUE(waitForRequests(kLogin, ++sent));
        settle();
        EXPECT_FALSE(Hud::hudOver(s->view()));
        if (c.title)
            expectAlert(AlertView::topAlert(), QString::fromUtf8(c.title), QString::fromUtf8(c.message),
                        QStringLiteral("确定"));
        else
            EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
        AlertView::dismissAll();
        // No reply here may swap the window's root; the SMS screen stays presented with both
        // fields keeping their text.
        EXPECT_EQ(window()->rootViewController(), root);
        EXPECT_EQ(presenter->presentedViewController(), s);
        EXPECT_EQ(find<TextField>(s, "iphone_text")->text(), kDemo);
        EXPECT_EQ(find<TextField>(s, "Verification_text")->text(), QStringLiteral("123456"));
    }
    // data2.plist is only written on success, so after these failures it does not exist.
    EXPECT_FALSE(QFile::exists(documentFile(QStringLiteral("data2.plist"))));
    EXPECT_TRUE(server().requestsTo(kUploadInfo).isEmpty());
}

TEST_F(ViewLogin1Test, ASecondTapBeforeTheReplyLeavesOneRequestAndOneCountdown)
{
    startServer();
    // This override has no count, so it answers every code request in this test.
    server().setOverride(kGetCode, CannedReply::json(R"({"isOk":1,"msg":"ok"})"));
    auto s = open();
    ASSERT_TRUE(s);
    find<TextField>(s, "iphone_text")->typeText(kDemo);
    // Two taps before the first reply: the second does nothing.
    codeButton(s)->tap();
    // Both taps come before settle, so the second lands while the first request is still out.
    codeButton(s)->tap();
    ASSERT_TRUE(waitForRequests(kGetCode, 1));
    settle();
    EXPECT_EQ(server().requestsTo(kGetCode).size(), 1);
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1);
    EXPECT_EQ(codeButton(s)->title(), QStringLiteral("59秒后重新发送"));
    // One step a second, not two.
    for (int n = 58; n >= 0; --n) {
        advance(1000);
        ASSERT_EQ(codeButton(s)->title(), QStringLiteral("%1秒后重新发送").arg(n, 2, 10, QLatin1Char('0')));
    }
    advance(1000);
    // Sixty seconds after the reply (59 at once, 59 one-second steps to 00, then one more second)
    // the button is enabled again with 发送验证码, not the initial 获取验证码.
    EXPECT_EQ(codeButton(s)->title(), QStringLiteral("发送验证码"));
    EXPECT_TRUE(codeButton(s)->isEnabled());
}

TEST_F(ViewLogin1Test, ACountdownOutlivesItsDismissedScreen)
{
    startServer();
    auto s = open();
    ASSERT_TRUE(s);
    find<TextField>(s, "iphone_text")->typeText(kDemo);
    askForCode(s);
    AlertView::dismissAll();
    // QPointer becomes null if the button is deleted, so the later ASSERT_TRUE(oldButton) checks
    // that it still exists.
    QPointer<Button> oldButton = codeButton(s);
    advance(10000);
    // Ten seconds after the countdown showed 59 it shows 49.
    EXPECT_EQ(oldButton->title(), QStringLiteral("49秒后重新发送"));

    find<Button>(s, "back")->tap();
    std::weak_ptr<ViewLogin_1> weak = s;
    s.reset();
    // With the test's own reference dropped and the screen dismissed, only the running countdown
    // keeps the screen alive.
    EXPECT_FALSE(weak.expired()) << "the countdown holds the screen";

    // A new screen has a fresh, usable button.
    login->view()->findChild<Button *>(QStringLiteral("register_text_btn"))->tap();
    auto again = std::dynamic_pointer_cast<ViewLogin_1>(presenter->presentedViewController());
    ASSERT_TRUE(again);
    EXPECT_EQ(codeButton(again)->title(), QStringLiteral("获取验证码"));
    EXPECT_TRUE(codeButton(again)->isEnabled());

    advance(40000);
    ASSERT_TRUE(oldButton);
    // Fifty seconds in all have passed, so the old button reads 09 while the new screen's button
    // stays untouched.
    EXPECT_EQ(oldButton->title(), QStringLiteral("09秒后重新发送"));
    EXPECT_EQ(codeButton(again)->title(), QStringLiteral("获取验证码"));
    advance(10000);
    // At sixty seconds the countdown ends and releases the dismissed screen.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(codeButton(again)->title(), QStringLiteral("获取验证码"));
}
