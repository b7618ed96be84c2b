// Password reset, opened from the login screen (presented) and from the
// settings row (pushed, mark "change"): the code request with its countdown,
// the checks of the form in their order, the reset replies and the new
// login screen after a successful reset.
#include "accounts/Find_mima.h"
#include "accounts/Set_Up_View.h"
#include "app/HWTabBarViewController.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/NavigationController.h"
#include "platform/Reachability.h"
#include "platform/TabBarController.h"
#include "platform/Window.h"

#include "SmsScreenTestSupport.h"
#include "TestServer.h"

using testserver::CannedReply;
using testserver::TestServer;

namespace {

// Paths of the two endpoints the reset screen calls; waitForRequests and requestsTo match the
// recorded requests by these paths.
const QString kGetCode = QStringLiteral("/Login/getResetPwdSmsCode");
const QString kReset = QStringLiteral("/Login/resetPwd");
// The mobile number the test server knows; smsCodeFor(kDemo) returns the code the server issued
// for it.
const QString kDemo = QString::fromLatin1(TestServer::kDemoMobile);

using smstest::expectAlert;

} // namespace

// Each test starts a server and opens the reset screen through one of four helpers. The helpers
// record presenter, login, frame or meNav for later checks.
class FindMimaTest : public LoginScreenHost
{
protected:
    // From the login screen's "找回密码": presented over the frame that
    // holds the login screen's navigation stack.
    std::shared_ptr<Find_mima> openFromLogin()
    {
        login = openLogin();
        login->view()->findChild<Button *>(QStringLiteral("find_btn"))->tap();
        // m_tabs is the host frame. After the tap, the cast of its presented controller is null
        // unless the reset screen was presented, so the caller's ASSERT_TRUE(s) fails cleanly.
        presenter = m_tabs;
        return std::dynamic_pointer_cast<Find_mima>(presenter->presentedViewController());
    }

    // From the "找回密码" of the login screen the launched client shows,
    // whose navigation controller (the window's root) presents.
    std::shared_ptr<Find_mima> openFromLaunchedLogin()
    {
        launch();
        auto loginNav = std::dynamic_pointer_cast<NavigationController>(window()->rootViewController());
        // Each step returns an empty pointer instead of asserting, so the caller's ASSERT_TRUE(s)
        // reports a break anywhere in the chain.
        if (!loginNav)
            return {};
        login = std::dynamic_pointer_cast<View_login>(loginNav->topViewController());
        if (!login)
            return {};
        login->view()->findChild<Button *>(QStringLiteral("find_btn"))->tap();
        presenter = loginNav;
        return std::dynamic_pointer_cast<Find_mima>(presenter->presentedViewController());
    }

    // As the settings row does: pushed with mark "change" on the settings
    // screen's navigation stack (the host's, whose blank root stands in for
    // the settings screen).
    std::shared_ptr<Find_mima> openFromSettings()
    {
        // closeHost comes first, so the push lands on the host's own stack with only its blank
        // root underneath; the back test then expects one controller left.
        closeHost();
        auto s = std::make_shared<Find_mima>();
        s->mark = QStringLiteral("change");
        return push(s, true);
    }

    // The settings row of the client's own frame (the window's root): the me
    // tab, "设置", then the password row.
    std::shared_ptr<Find_mima> openFromFrameSettings()
    {
        frame = std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController());
        if (!frame)
            return {};
        // Index 3 is the me tab. Its navigation controller is kept in meNav so the success test
        // can check that stack later.
        frame->tapTabBarItem(3);
        meNav = std::dynamic_pointer_cast<NavigationController>(frame->viewControllers().at(3));
        if (!meNav)
            return {};
        meNav->topViewController()->view()->findChild<Button *>(QStringLiteral("shezhi"))->tap();
        auto settings = std::dynamic_pointer_cast<Set_Up_View>(meNav->topViewController());
        if (!settings)
            return {};
        settings->view()->findChild<Button *>(QStringLiteral("change_mima_btn_event_login"))->tap();
        return std::dynamic_pointer_cast<Find_mima>(meNav->topViewController());
    }

    // Searches the whole view tree by object name; the result is null when no child matches the
    // name and type.
    template<class T>
    static T *find(const std::shared_ptr<Find_mima> &s, const char *name)
    {
        return s->view()->findChild<T *>(QString::fromLatin1(name));
    }

    static Button *codeButton(const std::shared_ptr<Find_mima> &s) { return find<Button>(s, "Yanzheng_btn"); }

    // The case loop calls this again on the same screen and expects each field to hold only the
    // new value.
    void fill(const std::shared_ptr<Find_mima> &s, const QString &mobile, const QString &code,
              const QString &password, const QString &again)
    {
        find<TextField>(s, "iphone_text")->typeText(mobile);
        find<TextField>(s, "Verification_text")->typeText(code);
        find<TextField>(s, "Password_text")->typeText(password);
        find<TextField>(s, "again_Password_text")->typeText(again);
    }

    // expectedRequests is the running total of requests to the code endpoint, not the count for
    // this call: a second tap in one test waits for 2.
    void askForCode(const std::shared_ptr<Find_mima> &s, int expectedRequests = 1)
    {
        codeButton(s)->tap();
        ASSERT_TRUE(waitForRequests(kGetCode, expectedRequests));
        // settle lets the reply's handlers run before the caller looks at alerts or titles.
        settle();
    }

    void submit(const std::shared_ptr<Find_mima> &s, int expectedRequests = 1)
    {
        find<Button>(s, "find_mima")->tap();
        // As in askForCode, the count is the test's running total of reset requests.
        ASSERT_TRUE(waitForRequests(kReset, expectedRequests));
        settle();
    }

    // What the login screen's presentations go over.
    std::shared_ptr<ViewController> presenter;
    std::shared_ptr<View_login> login;
    std::shared_ptr<HWTabBarViewController> frame;
    std::shared_ptr<NavigationController> meNav;
};

TEST_F(FindMimaTest, LaysOutTheScreenAsDrawn)
{
    startServer();
    auto s = openFromLogin();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->mark.isEmpty());
    EXPECT_TRUE(dynamic_cast<TabBarController *>(s.get()));
    const double W = s->view()->width();
    const double H = s->view()->height();
    // Every rectangle below is computed from W. Pinning W to 375 makes them the drawn layout; for
    // example, the code button spans x 205–355.
    ASSERT_EQ(W, 375);

    auto *main = find<ScrollView>(s, "main_view");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->geometry(), QRect(0, 0, int(W), int(H)));
    EXPECT_EQ(main->property("backgroundColor").value<QColor>(), ui::rgb(0.95, 0.95, 0.95));
    // It covers the whole screen, the unused tab bar included.
    QWidget *bottom = s->view()->childAt(int(W / 2), int(H - 10));
    EXPECT_TRUE(bottom == main || main->isAncestorOf(bottom));

    struct Frame {
        const char *name;
        QRectF rect; // in main_view's content
    };
    const Frame frames[] = {
        {"status_band", {0, 0, W, 20}},
        {"top_bar", {0, 20, W, 40}},
        {"iphone_text", {10, 70, W - 20, 30}},
        {"Yanzheng_btn", {W - 170, 105, 150, 30}},
        {"Verification_text", {10, 105, W - 170, 30}},
        {"Password_text", {10, 140, W - 20, 30}},
        {"again_Password_text", {10, 175, W - 20, 30}},
        {"find_mima", {10, 215, W - 20, 30}},
    };
    for (const Frame &f : frames) {
        QWidget *w = main->contentView()->findChild<QWidget *>(QString::fromLatin1(f.name));
        ASSERT_TRUE(w) << f.name;
        EXPECT_EQ(w->geometry(), f.rect.toRect()) << f.name;
    }
    auto *backButton = find<Button>(s, "back_lk");
    EXPECT_EQ(backButton->geometry(), QRect(5, 0, 100, 40));
    EXPECT_EQ(backButton->title(), QStringLiteral("    找回密码"));
    EXPECT_EQ(backButton->font().family(), QStringLiteral("Helvetica"));
    EXPECT_EQ(backButton->font().pixelSize(), 17);
    EXPECT_EQ(ui::backgroundColor(find<QWidget>(s, "status_band")), ui::rgb(0, 0.48, 1));
    QStringList pictures;
    for (ImageView *iv : s->view()->findChildren<ImageView *>())
        pictures << iv->imageName();
    EXPECT_TRUE(pictures.contains(QStringLiteral("icon_back_white")));

    // The code field lies over the button's left 10 points.
    auto *codeField = find<TextField>(s, "Verification_text");
    // At x 210 (W−165) the point is inside both the field (10–215) and the button (205–355), and
    // the field is the one found there. At x 220 only the button remains.
    EXPECT_EQ(main->contentView()->childAt(int(W) - 165, 120), codeField);
    EXPECT_EQ(main->contentView()->childAt(int(W) - 155, 120), codeButton(s));

    struct Field {
        const char *name;
        const char *placeholder;
        bool secure;
    };
    const Field fields[] = {
        {"iphone_text", "请输入手机号", false},
        {"Verification_text", "请填写验证码", false},
        {"Password_text", "输入新密码，6—20字符", true},
        {"again_Password_text", "再次输入新密码", true},
    };
    for (const Field &f : fields) {
        auto *t = find<TextField>(s, f.name);
        EXPECT_EQ(t->placeholderText(), QString::fromUtf8(f.placeholder)) << f.name;
        // Only the two password fields hide their text.
        EXPECT_EQ(t->echoMode() == QLineEdit::Password, f.secure) << f.name;
        EXPECT_TRUE(t->hasFrame()) << f.name;
    }
    EXPECT_EQ(codeButton(s)->title(), QStringLiteral("获取验证码"));
    EXPECT_EQ(codeButton(s)->backgroundColor(), ui::rgb(0, 0.47, 0.91));
    auto *ok = find<Button>(s, "find_mima");
    EXPECT_EQ(ok->title(), QStringLiteral("确定"));
    EXPECT_EQ(ok->backgroundColor(), ui::rgb(0.15, 0.51, 0.8));

    fill(s, kDemo, QStringLiteral("123456"), QStringLiteral("abc123"), QStringLiteral("abc123"));
    saveShot(QStringLiteral("find_mima_screen"));
}

TEST_F(FindMimaTest, TheBackButtonDismissesOrPopsByTheWayIn)
{
    startServer();
    {
        auto s = openFromLogin();
        ASSERT_TRUE(s);
        find<Button>(s, "back_lk")->tap();
        // With nothing presented any more, the login screen underneath is visible again.
        EXPECT_FALSE(presenter->presentedViewController());
        EXPECT_TRUE(login->view()->isVisible());
    }
    {
        auto s = openFromSettings();
        EXPECT_EQ(nav().topViewController(), s);
        find<Button>(s, "back_lk")->tap();
        // Pushed from settings, the same button pops back to the host's root instead of
        // dismissing.
        EXPECT_EQ(nav().topViewController(), m_base);
        EXPECT_EQ(nav().viewControllers().size(), 1u);
    }
}

TEST_F(FindMimaTest, CodeRequestStartsTheCountdownOneSecondLater)
{
    startServer();
    auto s = openFromLogin();
    ASSERT_TRUE(s);
    // xInt is the countdown's seconds left: 0 before any request, 59 right after the reply, 58 at
    // the first tick and -1 once the countdown has ended.
    EXPECT_EQ(s->xInt(), 0);
    find<TextField>(s, "iphone_text")->typeText(kDemo);
    askForCode(s);
    expectAlert(AlertView::topAlert(), QStringLiteral("获取验证码成功"), QStringLiteral("请耐心等待"),
                QStringLiteral("确定"));
    EXPECT_EQ(s->mag(), QStringLiteral("验证码已发送"));
    const auto rq = server().requestsTo(kGetCode);
    ASSERT_EQ(rq.size(), 1);
    EXPECT_EQ(rq[0].form, (QList<QPair<QString, QString>>{{QStringLiteral("mobile"), kDemo}}));
    EXPECT_FALSE(server().smsCodeFor(kDemo).isEmpty());

    // Usable and unchanged for the first second; 58 at 1 s; the end at 60 s.
    EXPECT_EQ(codeButton(s)->title(), QStringLiteral("获取验证码"));
    EXPECT_TRUE(codeButton(s)->isEnabled());
    EXPECT_EQ(s->xInt(), 59);
    // The first tick comes 1000 ms after the reply, so the title shows 58, not 59. Fifty-eight
    // more ticks reach "00", and one more enables the button again under a title different from
    // the starting one.
    advance(1000);
    EXPECT_EQ(codeButton(s)->title(), QStringLiteral("58秒后重新发送"));
    EXPECT_FALSE(codeButton(s)->isEnabled());
    EXPECT_EQ(s->xInt(), 58);
    advance(58000);
    EXPECT_EQ(codeButton(s)->title(), QStringLiteral("00秒后重新发送"));
    advance(1000);
    EXPECT_EQ(codeButton(s)->title(), QStringLiteral("发送验证码"));
    EXPECT_TRUE(codeButton(s)->isEnabled());
    EXPECT_EQ(s->xInt(), -1);
}

TEST_F(FindMimaTest, ARequestInTheFirstSecondRestartsTheOneCountdown)
{
    startServer();
    // A canned isOk 1 reply answers both taps the same way.
    server().setOverride(kGetCode, CannedReply::json(R"({"isOk":1,"msg":"ok"})"));
    auto s = openFromLogin();
    ASSERT_TRUE(s);
    find<TextField>(s, "iphone_text")->typeText(kDemo);
    askForCode(s, 1);
    AlertView::dismissAll();
    // Timeline: the first request is at 0 and the second at 500 ms. At 1000 ms the first countdown
    // would have ticked, so an unchanged title shows it was dropped; the first tick comes at 1500
    // ms, one second after the second request.
    advance(500);
    askForCode(s, 2); // the button still takes taps in the first second
    AlertView::dismissAll();
    advance(500);
    EXPECT_EQ(codeButton(s)->title(), QStringLiteral("获取验证码")) << "the first timer is gone";
    advance(500);
    EXPECT_EQ(codeButton(s)->title(), QStringLiteral("58秒后重新发送"));
    // Each further second counts down by one with two-digit padding, from 57 to 00.
    for (int n = 57; n >= 0; --n) {
        advance(1000);
        ASSERT_EQ(codeButton(s)->title(), QStringLiteral("%1秒后重新发送").arg(n, 2, 10, QLatin1Char('0')));
    }
    advance(1000);
    EXPECT_EQ(codeButton(s)->title(), QStringLiteral("发送验证码"));
}

TEST_F(FindMimaTest, TheSubmitAsksTheNetworkFirstThenChecksTheFieldsInOrder)
{
    struct Case {
        const char *mobile, *code, *password, *again;
        bool online;
        const char *title;
        const char *message;
        const char *button;
    };
    // The checks run in this order: network, mobile, code, password rule, then the match. Each
    // case passes every check before the one it fails, so the alert shown proves that order.
    // "abcdef", "123456" and "abc 123" break the password rule. "ABC123" against "abc123" shows
    // the comparison is case-sensitive.
    const Case cases[] = {
        {"", "", "", "", false, "您好", "请检查网络连接", "确定"},
        {"bad", "x", "short", "other", true, "提示", "请检查手机号码格式", "OK"},
        {"13800138000", "12a", "short", "other", true, "提示", "请检查验证码格式", "OK"},
        {"13800138000", "123456", "abcdef", "abcdef", true, "提示", "密码为6-20个数字和字母组合", "OK"},
        {"13800138000", "123456", "123456", "123456", true, "提示", "密码为6-20个数字和字母组合", "OK"},
        {"13800138000", "123456", "abc 123", "abc 123", true, "提示", "密码为6-20个数字和字母组合", "OK"},
        {"13800138000", "123456", "abc123", "abc124", true, "提示", "两次输入密码不相同", "OK"},
        {"13800138000", "123456", "abc123", "ABC123", true, "提示", "两次输入密码不相同", "OK"},
        {"13800138000", "123456", "abc123", "", true, "提示", "两次输入密码不相同", "OK"},
    };
    startServer();
    auto s = openFromLogin();
    ASSERT_TRUE(s);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mobile) + "/" + c.code + "/" + c.password + "/" + c.again);
        // The override decides the network check for each case.
        Reachability::setOverride(c.online ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable);
        fill(s, QString::fromUtf8(c.mobile), QString::fromUtf8(c.code), QString::fromUtf8(c.password),
             QString::fromUtf8(c.again));
        find<Button>(s, "find_mima")->tap();
        expectAlert(AlertView::topAlert(), QString::fromUtf8(c.title), QString::fromUtf8(c.message),
                    QString::fromUtf8(c.button));
        // Exactly one alert and no HUD: the checks stop before anything is sent.
        EXPECT_EQ(AlertView::visibleAlerts().size(), 1);
        EXPECT_FALSE(Hud::hudOver(s->view()));
        AlertView::topAlert()->tapButton(0);
        // Dismissing the alert leaves the typed password in place.
        EXPECT_EQ(find<TextField>(s, "Password_text")->text(), QString::fromUtf8(c.password));
    }
    settle();
    // No case reached the reset endpoint.
    EXPECT_TRUE(server().requestsTo(kReset).isEmpty());
}

TEST_F(FindMimaTest, SendsTheFourFieldsInOrderWithAnEmptyCodeAsTyped)
{
    startServer();
    server().setOverride(kReset, CannedReply::json(R"({"isOk":0,"msg":"验证码错误"})"), 1);
    auto s = openFromLogin();
    ASSERT_TRUE(s);
    // An empty code passes the code-format check that rejected "12a", and it is sent as an empty
    // smsCode.
    fill(s, kDemo, QString(), QStringLiteral("new1pass"), QStringLiteral("new1pass"));
    find<Button>(s, "find_mima")->tap();
    // The HUD shows as soon as the checks pass, before the request reaches the server.
    EXPECT_TRUE(Hud::hudOver(s->view()));
    ASSERT_TRUE(waitForRequests(kReset));
    settle();
    const auto rq = server().requestsTo(kReset);
    ASSERT_EQ(rq.size(), 1);
    // The form is compared as an ordered list, so the field order mobile, password, rePassword,
    // smsCode is part of the check.
    EXPECT_EQ(rq[0].form, (QList<QPair<QString, QString>>{
                              {QStringLiteral("mobile"), kDemo},
                              {QStringLiteral("password"), QStringLiteral("new1pass")},
                              {QStringLiteral("rePassword"), QStringLiteral("new1pass")},
                              {QStringLiteral("smsCode"), QStringLiteral("")},
                          }));
    EXPECT_EQ(rq[0].header("X-Requested-With"), QByteArray("XMLHttpRequest"));
    // The request carries the XMLHttpRequest header and has no appid field.
    EXPECT_FALSE(rq[0].hasForm(QStringLiteral("appid")));
}

TEST_F(FindMimaTest, ResetRepliesOtherThanSuccessKeepTheForm)
{
    struct Case {
        const char *label;
        CannedReply reply;
        const char *title; // nullptr: nothing shows
        const char *message;
        int tag;
    };
    // A reply without msg still shows the failure alert, with an empty message. An isOk outside 0
    // and 1 shows nothing. HTTP 500 and a body that is not JSON both end in the request's failure
    // alert, whose tag is 0.
    const Case cases[] = {
        {"refused", CannedReply::json(R"({"isOk":0,"msg":"验证码错误"})"), "密码重置失败", "验证码错误", Find_mima::kResetFailedTag},
        {"no isOk, no msg", CannedReply::json("{}"), "密码重置失败", "", Find_mima::kResetFailedTag},
        {"other isOk", CannedReply::json(R"({"isOk":7,"msg":"x"})"), nullptr, nullptr, 0},
        {"server error", CannedReply::statusPage(500, "<h1>oops</h1>"), "网络繁忙", "请重新操作", 0},
        {"not JSON", CannedReply::json("{oops"), "网络繁忙", "请重新操作", 0},
    };
    startServer();
    auto s = openFromLogin();
    ASSERT_TRUE(s);
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        server().setOverride(kReset, c.reply, 1);
        fill(s, kDemo, QStringLiteral("123456"), QStringLiteral("abc123"), QStringLiteral("abc123"));
        // ++sent keeps the running total at one reset request per case.
        submit(s, ++sent);
        EXPECT_FALSE(Hud::hudOver(s->view()));
        if (c.title) {
            AlertView *a = AlertView::topAlert();
            expectAlert(a, QString::fromUtf8(c.title), QString::fromUtf8(c.message), QStringLiteral("确定"));
            EXPECT_EQ(a->tag(), c.tag);
            a->tapButton(0);
        } else {
            EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
        }
        // Still on the form, with everything typed.
        EXPECT_EQ(window()->topPresentedController(), s.get());
        EXPECT_EQ(presenter->presentedViewController(), s);
        EXPECT_EQ(find<TextField>(s, "iphone_text")->text(), kDemo);
        EXPECT_EQ(find<TextField>(s, "Verification_text")->text(), QStringLiteral("123456"));
        EXPECT_EQ(find<TextField>(s, "Password_text")->text(), QStringLiteral("abc123"));
        EXPECT_EQ(find<TextField>(s, "again_Password_text")->text(), QStringLiteral("abc123"));
    }
}

// The launched client: the subject ends with the frame the new login puts in
// as the window's root. The reset from the login screen it shows at launch
// logs the member in; the reset from its settings starts in that frame.
TEST_F(FindMimaTest, ASuccessfulResetPresentsANewLoginScreenEitherWayIn)
{
    startServer(true);
    for (bool fromSettings : {false, true}) {
        SCOPED_TRACE(fromSettings ? "from settings" : "from the login screen");
        // From settings, rootBefore is the frame that holds the settings screen, and the login
        // after the reset must replace it with a different frame. From the login screen rootBefore
        // is null, so any frame passes the waitUntil below.
        const auto rootBefore = fromSettings ? window()->rootViewController() : nullptr;
        auto s = fromSettings ? openFromFrameSettings() : openFromLaunchedLogin();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->mark, fromSettings ? QStringLiteral("change") : QString());
        find<TextField>(s, "iphone_text")->typeText(kDemo);
        // From settings this is the test's second code request; the first pass made one.
        askForCode(s, fromSettings ? 2 : 1);
        AlertView::dismissAll();
        const QString code = server().smsCodeFor(kDemo);
        ASSERT_FALSE(code.isEmpty());
        const QString password = fromSettings ? QStringLiteral("second2") : QStringLiteral("first1x");
        fill(s, kDemo, code, password, password);
        submit(s, fromSettings ? 2 : 1);

        AlertView *a = AlertView::topAlert();
        expectAlert(a, QStringLiteral("密码重置成功"), QStringLiteral("立即登陆"), QStringLiteral("确定"));
        EXPECT_EQ(a->tag(), Find_mima::kResetDoneTag);
        EXPECT_EQ(s->mag(), QStringLiteral("密码重置成功"));
        // Pushed in the frame, the reset screen presents over the frame.
        ViewController *over = fromSettings ? static_cast<ViewController *>(frame.get()) : s.get();
        EXPECT_EQ(window()->topPresentedController(), over);
        a->tapButton(0);

        // A new login screen by itself, over the reset screen, which stays.
        auto fresh = std::dynamic_pointer_cast<View_login>(over->presentedViewController());
        ASSERT_TRUE(fresh);
        EXPECT_NE(fresh, login);
        // The new login screen is presented bare, without a navigation controller.
        EXPECT_FALSE(fresh->navigationController());
        EXPECT_TRUE(fresh->view()->isVisible());
        if (fromSettings)
            EXPECT_EQ(meNav->topViewController(), s);
        else
            EXPECT_EQ(presenter->presentedViewController(), s);
        // No data2.plist exists right after the reset. The pass removes it again at the end, after
        // logging in, so the second pass also starts without it.
        EXPECT_FALSE(QFile::exists(documentFile(QStringLiteral("data2.plist"))));

        // The new password opens the client there: a new frame.
        // Its captcha (and any other screen's pending one) loads.
        advance(500);
        ASSERT_TRUE(waitForRequests(QStringLiteral("/captcha")));
        settle();
        fresh->view()->findChild<TextField *>(QStringLiteral("username"))->typeText(kDemo);
        fresh->view()->findChild<TextField *>(QStringLiteral("mima"))->typeText(password);
        // lastCaptcha returns the text of the captcha the server served last, so the login passes
        // its captcha check.
        fresh->view()->findChild<TextField *>(QStringLiteral("jiao_yan_ma"))->typeText(server().lastCaptcha());
        fresh->view()->findChild<Button *>(QStringLiteral("lagin_btn"))->tap();
        advance(500);
        ASSERT_TRUE(waitUntil([&] {
            const auto root = window()->rootViewController();
            return std::dynamic_pointer_cast<HWTabBarViewController>(root) != nullptr && root != rootBefore;
        }));
        settle();
        // The reset screen's 60-second countdown runs to its end, so no timer from this pass is
        // still pending in the next.
        advance(60000); // let the countdown end
        QFile::remove(documentFile(QStringLiteral("data2.plist")));
    }
}
