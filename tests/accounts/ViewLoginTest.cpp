// The login screen, driven as a member would: launch without the login
// marker, wait for the captcha, type, tap "登陆", advance the clock, then
// look at the alerts, the window's root, the files and what the test server
// received.
#include "support/ScreenHost.h"

#include "accounts/View_login.h"
#include "platform/KeychainTesting.h"
#include "app/AppDelegate.h"
#include "app/HWTabBarViewController.h"
#include "common/identity/CredentialStore.h"
#include "common/identity/UM.h"
#include "platform/Controls.h"
#include "platform/CookieStore.h"
#include "platform/Hud.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/PropertyList.h"
#include "platform/Reachability.h"
#include "platform/Window.h"

#include "TestServer.h"

#include <QChildEvent>
#include <QUrl>

using testserver::CannedReply;
using testserver::TestServer;

namespace {

// Records each alert at the very moment it is put on the window.
class AlertSpy : public QObject
{
public:
    // Called synchronously from the filter with each AlertView added as a child of the watched
    // object. Left empty, the spy only passes events through.
    std::function<void(AlertView *)> onAlert;

protected:
    // Installed on the window, it sees ChildAdded as the alert is added. A callback can therefore
    // sample the screen and server state at that exact moment, before the test regains control.
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Only ChildAdded events are examined. Every other event type goes straight to the return
        // below.
        if (e->type() == QEvent::ChildAdded) {
            // qobject_cast gives null for any child that is not an AlertView, so other widgets
            // added to the window never reach the callback.
            if (auto *a = qobject_cast<AlertView *>(static_cast<QChildEvent *>(e)->child()))
                if (onAlert)
                    onAlert(a);
        }
        // Returning false lets every event continue to the window unchanged, so the spy never
        // alters what the screen does.
        return false;
    }
};

// A missing or unparsable file yields an empty map rather than an error. Key lookups on it then
// return empty values, and map comparisons fail visibly.
QVariantMap readPlist(const QString &path)
{
    return PropertyList::readDictionary(path).value_or(QVariantMap());
}

} // namespace

// Helpers here wrap the launch, clock, form and server steps that the tests repeat. Each test
// starts its own server and screen.
class ViewLoginTest : public ScreenHost
{
protected:
    // The subject is the login screen the launched client shows (and the
    // frame it puts in as the window's root), so it launches.
    // Launches without "sta": the login screen is the root, inside a
    // navigation controller with its bar hidden.
    std::shared_ptr<View_login> launchToLogin()
    {
        // launch() starts the client with whatever plist files the test prepared beforehand.
        launch();
        // dynamic_pointer_cast gives null when the root is not a NavigationController. The EXPECT
        // records that, and the empty return lets each caller's ASSERT_TRUE stop the test.
        auto nav = std::dynamic_pointer_cast<NavigationController>(window()->rootViewController());
        EXPECT_TRUE(nav);
        if (!nav)
            return {};
        EXPECT_TRUE(nav->isNavigationBarHidden());
        // This is also null when the top controller is not a View_login.
        return std::dynamic_pointer_cast<View_login>(nav->topViewController());
    }

    // Lets the 0.5 s captcha timer fire and waits for the picture.
    void loadCaptcha(int expectedRequests = 1)
    {
        // Advancing exactly 500 ms is what fires the timer. expectedRequests is the running total
        // of /captcha requests seen so far, not the number of new ones, which is why refresh tests
        // pass 2.
        advance(500);
        ASSERT_TRUE(waitForRequests(QStringLiteral("/captcha"), expectedRequests));
        // settle gives the reply time to be decoded and placed in the picture box before the
        // caller inspects it.
        settle();
    }

    template<class T>
    static T *find(const std::shared_ptr<View_login> &s, const char *name)
    {
        // The search is by object name anywhere under the screen's view, and matches only when the
        // type matches too. Callers use the result directly, so they rely on the screen keeping
        // these names.
        return s->view()->findChild<T *>(QString::fromLatin1(name));
    }

    void fill(const std::shared_ptr<View_login> &s, const QString &mobile, const QString &password,
              const QString &captcha)
    {
        // Each argument is typed as given, empty strings included, so a case can leave any one
        // field blank.
        find<TextField>(s, "username")->typeText(mobile);
        find<TextField>(s, "mima")->typeText(password);
        find<TextField>(s, "jiao_yan_ma")->typeText(captcha);
    }

    // Taps "登陆" and lets the 0.5 s submit delay pass.
    void submit(const std::shared_ptr<View_login> &s)
    {
        // The tap alone sends nothing. Advancing 500 ms lets the delayed submit run, and
        // SuccessfulLogin pins that delay with a 499 + 1 split.
        find<Button>(s, "lagin_btn")->tap();
        advance(500);
    }

    QString boxImage(const std::shared_ptr<View_login> &s)
    {
        // The box is found by its tag rather than by name, and its image name is how the tests
        // read the on/off look. In the tests below, "记住密码" means on and "记住我1" means off.
        auto *box = qobject_cast<Button *>(ui::viewWithTag(s->view(), View_login::kRememberBoxTag));
        // "<no box>" makes a missing box fail the comparison instead of dereferencing null.
        return box ? box->imageName() : QStringLiteral("<no box>");
    }

    // Logs in as the demo member with the captcha currently handed out.
    void loginAsDemo(const std::shared_ptr<View_login> &s)
    {
        // This uses the code the server issued last, so the screen's picture must come from the
        // latest captcha request.
        fill(s, QString::fromLatin1(TestServer::kDemoMobile), QString::fromLatin1(TestServer::kDemoPassword),
             server().lastCaptcha());
        submit(s);
        // The wait is for uploadInfo rather than doLogin. The tests expect uploadInfo only after
        // an accepted login, so its arrival means the success path ran.
        ASSERT_TRUE(waitForRequests(QStringLiteral("/NetworkInfoController/uploadInfo")));
        settle();
    }
};

TEST_F(ViewLoginTest, LaysOutTheScreenAsDrawn)
{
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    // The frames below are written in terms of W and H. Asserting a 375×667 view first means a
    // different size stops the test instead of reporting every frame as wrong.
    const double W = s->view()->width();
    const double H = s->view()->height();
    ASSERT_EQ(W, 375);
    ASSERT_EQ(H, 667);

    struct Frame {
        const char *name;
        QRectF rect;
    };
    // Rects are in parent coordinates, as QWidget::geometry gives them, and are compared after
    // toRect rounds them. For example, register_btn x = (375 − 35) / 2 = 170 exactly, while
    // register_text_btn x = (375 − 90) / 2 = 142.5 rounds to 143. one_view and image_view_btn
    // share a frame, so the tap target lies exactly over the picture.
    const Frame frames[] = {
        {"status_band", {0, 0, W, 20}},
        {"title_label", {0, 20, W, 40}},
        {"re_g_btn", {W - 60, 25, 40, 30}},
        {"lagin_btn", {15, 220, W - 30, 30}},
        {"username", {45, 82, W - 90, 39}},
        {"mima", {45, 121, W - 90, 39}},
        {"jiao_yan_ma", {45, 160, W - 210, 39}},
        {"one_view", {W - 135, 160, 120, 39}},
        {"image_view_btn", {W - 135, 160, 120, 39}},
        {"find_btn", {0, 290, 90, 20}},
        {"remember_box", {W - 95, 292, 15, 15}},
        {"remember_label_btn", {W - 75, 290, 60, 20}},
        {"register_btn", {(W - 35) / 2, H - 84, 35, 35}},
        {"register_text_btn", {(W - 90) / 2, H - 49, 90, 20}},
    };
    // A missing control stops the test via ASSERT. Geometry mismatches only EXPECT, so all wrong
    // frames are reported in one run, each labelled by its name.
    for (const Frame &f : frames) {
        QWidget *w = s->view()->findChild<QWidget *>(QString::fromLatin1(f.name));
        ASSERT_TRUE(w) << f.name;
        EXPECT_EQ(w->geometry(), f.rect.toRect()) << f.name;
    }

    auto *title = find<Label>(s, "title_label");
    EXPECT_EQ(title->text(), QStringLiteral("用户登陆"));
    EXPECT_EQ(title->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(title->font().pixelSize(), 22);
    EXPECT_EQ(title->textColor(), ui::rgb(0.13, 0.55, 0.86));
    EXPECT_EQ(ui::backgroundColor(find<Label>(s, "status_band")), ui::rgb(0.15, 0.51, 0.80));

    auto *login = find<Button>(s, "lagin_btn");
    EXPECT_EQ(login->title(), QStringLiteral("登陆"));
    EXPECT_EQ(login->font().pixelSize(), 20);
    EXPECT_EQ(login->titleColor(), QColor(Qt::white));
    EXPECT_EQ(login->backgroundColor(), ui::rgb(0.15, 0.51, 0.80));
    EXPECT_EQ(find<Button>(s, "re_g_btn")->title(), QStringLiteral("注册"));
    EXPECT_EQ(find<Button>(s, "find_btn")->title(), QStringLiteral("找回密码"));
    EXPECT_EQ(find<Button>(s, "remember_label_btn")->title(), QStringLiteral("记住密码"));
    EXPECT_EQ(find<Button>(s, "register_text_btn")->title(), QStringLiteral("短信验证登陆"));
    EXPECT_EQ(find<Button>(s, "register_btn")->imageName(), QStringLiteral("快捷登录"));
    EXPECT_TRUE(find<Button>(s, "image_view_btn")->title().isEmpty());

    EXPECT_EQ(find<TextField>(s, "username")->placeholderText(), QStringLiteral("手机号/用户名"));
    EXPECT_EQ(find<TextField>(s, "mima")->placeholderText(), QStringLiteral("密码"));
    EXPECT_EQ(find<TextField>(s, "mima")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(find<TextField>(s, "jiao_yan_ma")->placeholderText(), QStringLiteral("填写验证码"));

    // The pictures the form names are shipped and shown.
    QStringList shown;
    // This collects image names from every ImageView under the view. The check below therefore
    // proves each picture is shown somewhere, not where.
    for (ImageView *iv : s->view()->findChildren<ImageView *>())
        shown << iv->imageName();
    for (const char *name : {"横线", "用户", "密码", "验证码"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(name))) << name;

    // First launch: switch off, fields empty, no file written.
    EXPECT_EQ(boxImage(s), QStringLiteral("记住我1"));
    // A first launch has no data2.plist, so the switch reads off.
    EXPECT_FALSE(s->IME_BOO());
    EXPECT_TRUE(find<TextField>(s, "username")->text().isEmpty());
    EXPECT_TRUE(find<TextField>(s, "mima")->text().isEmpty());

    // After the captcha has loaded there is still no plist. Neither the launch nor the captcha
    // timer writes data2.plist or data.plist.
    loadCaptcha();
    EXPECT_FALSE(find<ImageView>(s, "one_view")->image().isNull());
    EXPECT_FALSE(QFile::exists(documentFile(QStringLiteral("data2.plist"))));
    EXPECT_FALSE(QFile::exists(documentFile(QStringLiteral("data.plist"))));
    saveShot(QStringLiteral("login_screen"));
}

TEST_F(ViewLoginTest, CaptchaLoadsHalfASecondAfterTheScreenAndOnEachTap)
{
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    auto *box = find<ImageView>(s, "one_view");

    // This stops one millisecond short of the delay. processEvents flushes anything already
    // queued, and still no request has gone out and no picture is shown.
    advance(499);
    QCoreApplication::processEvents();
    EXPECT_TRUE(server().requestsTo(QStringLiteral("/captcha")).isEmpty());
    EXPECT_TRUE(box->image().isNull());

    // The last millisecond fires the timer.
    advance(1);
    ASSERT_TRUE(waitForRequests(QStringLiteral("/captcha"), 1));
    settle();
    const QImage first = box->image();
    ASSERT_FALSE(first.isNull());
    // The issued code is kept so the refresh below can be shown to hand out a different one.
    const QString firstCode = server().lastCaptcha();

    // The clock is not advanced after this tap. A refresh from the button is sent without the 500
    // ms launch delay.
    find<Button>(s, "image_view_btn")->tap();
    ASSERT_TRUE(waitForRequests(QStringLiteral("/captcha"), 2));
    settle();
    // Both the server's code and the shown image change, so the new picture replaced the old one.
    EXPECT_NE(server().lastCaptcha(), firstCode);
    EXPECT_NE(box->image(), first);

    // A plain GET with no header of the API client's.
    const auto rq = server().requestsTo(QStringLiteral("/captcha")).last();
    EXPECT_EQ(rq.method, QByteArray("GET"));
    EXPECT_FALSE(rq.hasHeader("X-Requested-With"));
    // A successful load raises no alert.
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(ViewLoginTest, CaptchaFailuresLeaveAGreyBoxWithoutAlert)
{
    struct Case {
        const char *label;
        CannedReply reply;
    };
    // The two replies fail in different ways: an HTTP 500 page, and an image content type whose
    // body does not decode as a picture.
    const Case cases[] = {
        {"server error", CannedReply::statusPage(500, "<h1>oops</h1>")},
        {"not a picture", CannedReply::content("image/png", "not a png at all")},
    };
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();
    auto *box = find<ImageView>(s, "one_view");
    ASSERT_FALSE(box->image().isNull());
    // This is the running total of /captcha requests, starting at 1 for the request loadCaptcha
    // made.
    int count = 1;
    for (const Case &c : cases) {
        // The override is set before the tap, so the refresh meets the canned reply.
        server().setOverride(QStringLiteral("/captcha"), c.reply, 1);
        find<Button>(s, "image_view_btn")->tap();
        ASSERT_TRUE(waitForRequests(QStringLiteral("/captcha"), ++count)) << c.label;
        settle();
        // A failed load clears the picture rather than keeping the previous one. With no network,
        // by contrast, the old picture stays.
        EXPECT_TRUE(box->image().isNull()) << c.label;
        EXPECT_TRUE(AlertView::visibleAlerts().isEmpty()) << c.label;
    }
}

TEST_F(ViewLoginTest, CaptchaWithoutNetworkAlertsAndKeepsTheOldPicture)
{
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();
    const QImage old = find<ImageView>(s, "one_view")->image();
    ASSERT_FALSE(old.isNull());

    // With reachability forced off, the alert is there straight after the tap. The network check
    // runs before any request is made.
    Reachability::setOverride(NetworkStatus::NotReachable);
    find<Button>(s, "image_view_btn")->tap();
    AlertView *a = AlertView::topAlert();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title(), QStringLiteral("您好"));
    EXPECT_EQ(a->message(), QStringLiteral("请检查网络连接"));
    EXPECT_EQ(a->buttonTitles(), QStringList{QStringLiteral("确定")});
    // After settling, the server has still seen only the first request, and the old image is still
    // in the box.
    settle();
    EXPECT_EQ(server().requestsTo(QStringLiteral("/captcha")).size(), 1);
    EXPECT_EQ(find<ImageView>(s, "one_view")->image(), old);
}

TEST_F(ViewLoginTest, SuccessfulLoginReplacesTheRootMarksTheLoginAndReportsTheDevice)
{
    startServer();
    // The switch was turned on earlier; "sta" must land beside it.
    PropertyList::writeDictionary(documentFile(QStringLiteral("data2.plist")),
                                  {{QStringLiteral("IME_BOOL"), QStringLiteral("1")}});
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();

    // The captcha's session cookie is the one the login request carries.
    QString sid;
    // This scans the shared cookie jar for the server's session cookie. If several match, the last
    // JSESSIONID seen is kept.
    for (const QNetworkCookie &c : CookieStore::shared()->cookiesForUrl(QUrl(server().baseUrl())))
        if (c.name() == "JSESSIONID")
            sid = QString::fromLatin1(c.value());
    ASSERT_FALSE(sid.isEmpty());
    // The server recorded which code it issued for this session id, and that code matches the one
    // the test is about to type.
    EXPECT_EQ(server().captchaForSession(sid), server().lastCaptcha());

    fill(s, QString::fromLatin1(TestServer::kDemoMobile), QString::fromLatin1(TestServer::kDemoPassword),
         server().lastCaptcha().toLower()); // the server takes either case
    // The spinner is over the view at the tap, before the delayed request is sent.
    find<Button>(s, "lagin_btn")->tap();
    EXPECT_TRUE(Hud::hudOver(s->view()));
    // For 499 ms no login request is sent, and the final millisecond lets it go. This pins the
    // submit delay at exactly 500 ms.
    advance(499);
    QCoreApplication::processEvents();
    EXPECT_TRUE(server().requestsTo(QStringLiteral("/login/doLogin")).isEmpty());
    advance(1);
    ASSERT_TRUE(waitForRequests(QStringLiteral("/NetworkInfoController/uploadInfo")));
    settle();

    const auto login = server().requestsTo(QStringLiteral("/login/doLogin"));
    ASSERT_EQ(login.size(), 1);
    // The login request carries the same JSESSIONID that the captcha response set.
    EXPECT_TRUE(login[0].header("Cookie").contains(("JSESSIONID=" + sid).toLatin1()));
    EXPECT_EQ(login[0].formValue(QStringLiteral("mobile")), QString::fromLatin1(TestServer::kDemoMobile));

    // On success the window's root is replaced by an HWTabBarViewController.
    EXPECT_TRUE(std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController()));
    EXPECT_FALSE(Hud::hudOver(s->view()));
    // mag() is compared character for character. It expects 登录 here, while the button reads 登陆.
    EXPECT_EQ(s->mag(), QStringLiteral("登录成功"));
    // "sta" is merged into data2.plist rather than replacing its contents, so the IME_BOOL written
    // before launch survives.
    const QVariantMap data2 = readPlist(documentFile(QStringLiteral("data2.plist")));
    EXPECT_EQ(data2.value(QStringLiteral("sta")).toString(), QStringLiteral("yes"));
    EXPECT_EQ(data2.value(QStringLiteral("IME_BOOL")).toString(), QStringLiteral("1"));

    const auto info = server().requestsTo(QStringLiteral("/NetworkInfoController/uploadInfo"));
    ASSERT_EQ(info.size(), 1);
    // The appid form value and the id the server recorded both equal UM::getUUID().
    EXPECT_EQ(info[0].formValue(QStringLiteral("appid")), UM::getUUID());
    EXPECT_EQ(server().appId(), UM::getUUID());
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(ViewLoginTest, SendsTheFieldsExactlyAsTyped)
{
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();
    // These values contain leading, trailing and inner spaces, plus, ampersand and equals signs.
    // None may be trimmed, and the form encoding must let formValue decode each one unchanged.
    const QString mobile = QStringLiteral(" 138 0013 8000 ");
    const QString password = QStringLiteral("a+b &c=d ");
    const QString captcha = QStringLiteral(" x y");
    fill(s, mobile, password, captcha);
    submit(s);
    ASSERT_TRUE(waitForRequests(QStringLiteral("/login/doLogin")));
    const auto rq = server().requestsTo(QStringLiteral("/login/doLogin")).first();
    EXPECT_EQ(rq.formValue(QStringLiteral("mobile")), mobile);
    EXPECT_EQ(rq.formValue(QStringLiteral("password")), password);
    EXPECT_EQ(rq.formValue(QStringLiteral("captcha")), captcha);
    // Unlike the captcha GET, the login request carries X-Requested-With: XMLHttpRequest.
    EXPECT_EQ(rq.header("X-Requested-With"), QByteArray("XMLHttpRequest"));
}

TEST_F(ViewLoginTest, AnEmptyFieldStopsTheSubmitWithAnAlert)
{
    struct Case {
        const char *mobile, *password, *captcha;
    };
    // Each case blanks one field, and the last blanks all three. Every case must produce the same
    // alert.
    const Case cases[] = {
        {"", "abc123", "ABCD"},
        {"13800138000", "", "ABCD"},
        {"13800138000", "abc123", ""},
        {"", "", ""},
    };
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();
    for (const Case &c : cases) {
        fill(s, QString::fromUtf8(c.mobile), QString::fromUtf8(c.password), QString::fromUtf8(c.captcha));
        // The clock is not advanced. The empty check happens at the tap, and its alert is already
        // up when topAlert is read.
        find<Button>(s, "lagin_btn")->tap();
        AlertView *a = AlertView::topAlert();
        ASSERT_TRUE(a) << c.mobile << "/" << c.password << "/" << c.captcha;
        EXPECT_EQ(a->title(), QStringLiteral("提示"));
        EXPECT_EQ(a->message(), QStringLiteral("请检查输入登陆信息"));
        EXPECT_EQ(a->buttonTitles(), QStringList{QStringLiteral("好的")});
        // No spinner appears, because the empty check runs before the HUD is shown.
        EXPECT_FALSE(Hud::hudOver(s->view()));
        // The alert is dismissed, then a full second passes. Any submit scheduled despite the
        // alert would have fired before the final check.
        a->tapButton(0);
        advance(1000);
    }
    settle();
    // Across all four cases, no login request reached the server.
    EXPECT_TRUE(server().requestsTo(QStringLiteral("/login/doLogin")).isEmpty());
}

TEST_F(ViewLoginTest, NoNetworkAtSubmitDropsTheSpinnerAfterTheWaitAndSendsNothing)
{
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();
    find<Button>(s, "remember_box")->tap(); // switch on
    fill(s, QStringLiteral("13800138000"), QStringLiteral("secret9"), QStringLiteral("ABCD"));
    // Reachability is turned off after the form is filled, just before the tap.
    Reachability::setOverride(NetworkStatus::NotReachable);
    find<Button>(s, "lagin_btn")->tap();
    // The spinner appears and no alert is shown yet. Here the reachability check happens after the
    // 500 ms delay, unlike the captcha refresh, which checks at the tap.
    EXPECT_TRUE(Hud::hudOver(s->view()));
    EXPECT_FALSE(AlertView::topAlert());

    // Once the delay passes, the spinner is removed and the network alert appears.
    advance(500);
    EXPECT_FALSE(Hud::hudOver(s->view()));
    AlertView *a = AlertView::topAlert();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title(), QStringLiteral("您好"));
    EXPECT_EQ(a->message(), QStringLiteral("请检查网络连接"));
    EXPECT_EQ(a->buttonTitles(), QStringList{QStringLiteral("确定")});
    settle();
    EXPECT_TRUE(server().requestsTo(QStringLiteral("/login/doLogin")).isEmpty());

    // The remembered login was written before the gate said no, and the
    // password went to the keychain, not to the file.
    const QVariantMap data = readPlist(documentFile(QStringLiteral("data.plist")));
    // The username goes into data.plist, and the password is readable from CredentialStore.
    EXPECT_EQ(data.value(QStringLiteral("USERNAME")).toString(), QStringLiteral("13800138000"));
    EXPECT_FALSE(data.contains(QStringLiteral("PASSWORD")));
    EXPECT_EQ(CredentialStore::loadPassword(), QStringLiteral("secret9"));
}

TEST_F(ViewLoginTest, ARefusedLoginLoadsANewCaptchaBeforeItsAlert)
{
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();
    auto *box = find<ImageView>(s, "one_view");
    const QImage firstPicture = box->image();

    // −1 means no alert has been seen. The callback records state only for the first alert, at the
    // moment it is added to the window.
    int captchasWhenAlerted = -1;
    QImage pictureWhenAlerted;
    QString alertTitle;
    AlertSpy spy;
    spy.onAlert = [&](AlertView *a) {
        if (captchasWhenAlerted >= 0)
            return;
        // This counts the /captcha requests the server had received when the alert was added.
        captchasWhenAlerted = int(server().requestsTo(QStringLiteral("/captcha")).size());
        pictureWhenAlerted = box->image();
        alertTitle = a->title();
    };
    // The spy is installed on the window because alerts are added as its children. It is removed
    // straight after the wait so later alerts are not recorded.
    window()->installEventFilter(&spy);

    fill(s, QString::fromLatin1(TestServer::kDemoMobile), QString::fromLatin1(TestServer::kDemoPassword),
         QStringLiteral("0000")); // never a code: 0 is left out of captchas
    submit(s);
    // waitForAlert returns the alert, or null, which the ASSERT below catches.
    AlertView *a = waitForAlert();
    window()->removeEventFilter(&spy);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title(), QStringLiteral("登陆失败"));
    EXPECT_EQ(a->message(), QStringLiteral("验证码错误"));
    EXPECT_EQ(a->buttonTitles(), QStringList{QStringLiteral("确定")});
    // The spy's title matches the final alert, so the state it captured belongs to this alert.
    EXPECT_EQ(alertTitle, QStringLiteral("登陆失败"));
    // mag() holds the same text the alert shows as its message.
    EXPECT_EQ(s->mag(), QStringLiteral("验证码错误"));

    // The new captcha had reached the server, after the login, and its
    // picture was in the box when the alert went up.
    EXPECT_EQ(captchasWhenAlerted, 2);
    // This scans the full request log in order. loginAt ends at the last doLogin and
    // secondCaptchaAt at the second /captcha. With a single login, the refresh must come after it.
    const auto log = server().requests();
    qsizetype loginAt = -1, secondCaptchaAt = -1;
    int captchas = 0;
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log[i].path == QLatin1String("/login/doLogin"))
            loginAt = i;
        if (log[i].path == QLatin1String("/captcha") && ++captchas == 2)
            secondCaptchaAt = i;
    }
    EXPECT_GT(secondCaptchaAt, loginAt);
    EXPECT_FALSE(pictureWhenAlerted.isNull());
    // The picture at alert time differs from the first one, so the new image had been decoded and
    // placed, not only requested.
    EXPECT_NE(pictureWhenAlerted, firstPicture);
    EXPECT_FALSE(Hud::hudOver(s->view()));

    // The typed texts stay; with the new code the member gets in.
    EXPECT_EQ(find<TextField>(s, "username")->text(), QString::fromLatin1(TestServer::kDemoMobile));
    EXPECT_EQ(find<TextField>(s, "mima")->text(), QString::fromLatin1(TestServer::kDemoPassword));
    // After dismissing the alert, only the captcha is typed again. The username and password are
    // reused as the failed attempt left them.
    a->tapButton(0);
    find<TextField>(s, "jiao_yan_ma")->typeText(server().lastCaptcha());
    submit(s);
    // A second uploadInfo arrives and the root becomes the tab frame, so the retry with the fresh
    // code is accepted.
    ASSERT_TRUE(waitForRequests(QStringLiteral("/NetworkInfoController/uploadInfo")));
    EXPECT_TRUE(std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController()));
}

TEST_F(ViewLoginTest, ARefusalWithoutNetworkForTheCaptchaShowsBothAlerts)
{
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();
    // The canned refusal carries a password message rather than a captcha one.
    server().setOverride(QStringLiteral("/login/doLogin"),
                         CannedReply::json(R"({"isOk":0,"msg":"密码错误"})"), 1);
    fill(s, QStringLiteral("13800138000"), QStringLiteral("bad"), QStringLiteral("ABCD"));
    submit(s);
    // The network goes away while the login is under way.
    Reachability::setOverride(NetworkStatus::NotReachable);
    // Two alerts end up stacked. The refusal and the failed network check for its captcha refresh
    // each raise one.
    ASSERT_TRUE(waitUntil([] { return AlertView::visibleAlerts().size() == 2; }));
    const auto alerts = AlertView::visibleAlerts();
    // visibleAlerts lists the network alert before the refusal. The refusal's message is the msg
    // from the reply.
    EXPECT_EQ(alerts[0]->title(), QStringLiteral("您好"));
    EXPECT_EQ(alerts[1]->title(), QStringLiteral("登陆失败"));
    EXPECT_EQ(alerts[1]->message(), QStringLiteral("密码错误"));
    settle();
    // Only the launch captcha reached the server, so the refresh after the refusal was stopped by
    // the network check.
    EXPECT_EQ(server().requestsTo(QStringLiteral("/captcha")).size(), 1);
}

TEST_F(ViewLoginTest, AnIsOkOtherThanZeroOrOneOnlyRemovesTheSpinner)
{
    // An isOk of 2, an isOk of −1, and the string "7" are each handled as neither success nor
    // refusal.
    const char *bodies[] = {
        R"({"isOk":2,"msg":"稍后再试"})",
        R"({"isOk":-1,"msg":"x"})",
        R"({"isOk":"7","msg":"x"})",
    };
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();
    // The root is kept so each case can show that no login replaced it.
    const auto root = window()->rootViewController();
    int logins = 0;
    for (const char *body : bodies) {
        server().setOverride(QStringLiteral("/login/doLogin"), CannedReply::json(body), 1);
        fill(s, QStringLiteral("13800138000"), QStringLiteral("abc123"), QStringLiteral("ABCD"));
        submit(s);
        // This is the running total of doLogin requests, one more per case.
        ASSERT_TRUE(waitForRequests(QStringLiteral("/login/doLogin"), ++logins)) << body;
        settle();
        // In each case the spinner goes and no alert appears.
        EXPECT_FALSE(Hud::hudOver(s->view())) << body;
        EXPECT_TRUE(AlertView::visibleAlerts().isEmpty()) << body;
        EXPECT_EQ(window()->rootViewController(), root) << body;
    }
    // No captcha refresh and no data2.plist, so these replies triggered neither the refusal path
    // nor the success path.
    EXPECT_EQ(server().requestsTo(QStringLiteral("/captcha")).size(), 1);
    EXPECT_FALSE(QFile::exists(documentFile(QStringLiteral("data2.plist"))));
}

TEST_F(ViewLoginTest, ATransportFailureAlertsAndKeepsTheCaptcha)
{
    // An HTTP 500 page and a body that is not valid JSON both lead to the same alert.
    const CannedReply faults[] = {
        CannedReply::statusPage(500, "<h1>Internal Server Error</h1>"),
        CannedReply::json("{not json"),
    };
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();
    const QImage picture = find<ImageView>(s, "one_view")->image();
    for (const CannedReply &fault : faults) {
        server().setOverride(QStringLiteral("/login/doLogin"), fault, 1);
        fill(s, QStringLiteral("13800138000"), QStringLiteral("abc123"), QStringLiteral("ABCD"));
        submit(s);
        AlertView *a = waitForAlert();
        // The reply body labels the failing case.
        ASSERT_TRUE(a) << fault.body.constData();
        EXPECT_EQ(a->title(), QStringLiteral("网络繁忙或出错"));
        EXPECT_EQ(a->message(), QStringLiteral("请重新登陆"));
        EXPECT_EQ(a->buttonTitles(), QStringList{QStringLiteral("确定")});
        EXPECT_FALSE(Hud::hudOver(s->view()));
        a->tapButton(0);
    }
    settle();
    // Unlike a refusal, a transport failure requests no new captcha and leaves the old picture in
    // place.
    EXPECT_EQ(server().requestsTo(QStringLiteral("/captcha")).size(), 1);
    EXPECT_EQ(find<ImageView>(s, "one_view")->image(), picture);
}

TEST_F(ViewLoginTest, RememberMeFillsTheFormAcrossLaunchesAndLogout)
{
    startServer(true);
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();

    // Toggling writes only the switch.
    find<Button>(s, "remember_label_btn")->tap();
    // Tapping the label toggles the same switch as the box. IME_BOOL is stored as the string "1"
    // and is the only key written.
    EXPECT_TRUE(s->IME_BOO());
    EXPECT_EQ(boxImage(s), QStringLiteral("记住密码"));
    EXPECT_EQ(readPlist(documentFile(QStringLiteral("data2.plist"))),
              (QVariantMap{{QStringLiteral("IME_BOOL"), QStringLiteral("1")}}));
    EXPECT_FALSE(QFile::exists(documentFile(QStringLiteral("data.plist"))));

    loginAsDemo(s);
    ASSERT_TRUE(std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController()));
    // With the switch on, a successful login stores only USERNAME in data.plist and puts the
    // password in CredentialStore.
    EXPECT_EQ(readPlist(documentFile(QStringLiteral("data.plist"))),
              (QVariantMap{{QStringLiteral("USERNAME"), QString::fromLatin1(TestServer::kDemoMobile)}}));
    EXPECT_EQ(CredentialStore::loadPassword(), QString::fromLatin1(TestServer::kDemoPassword));

    // Logout: "sta" goes, "IME_BOOL" stays, a new login screen is presented
    // by itself over the frame.
    QVariantMap data2 = readPlist(documentFile(QStringLiteral("data2.plist")));
    // The test removes "sta" itself and rewrites data2.plist before presenting a fresh screen over
    // the current frame.
    data2.remove(QStringLiteral("sta"));
    PropertyList::writeDictionary(documentFile(QStringLiteral("data2.plist")), data2);
    auto frame = window()->rootViewController();
    auto again = std::make_shared<View_login>();
    frame->presentViewController(again, true);
    // When its view loads, the new screen reads the switch and fills both fields. The password
    // comes from CredentialStore, since data.plist holds only USERNAME.
    EXPECT_TRUE(again->IME_BOO());
    EXPECT_EQ(boxImage(again), QStringLiteral("记住密码"));
    EXPECT_EQ(find<TextField>(again, "username")->text(), QString::fromLatin1(TestServer::kDemoMobile));
    EXPECT_EQ(find<TextField>(again, "mima")->text(), QString::fromLatin1(TestServer::kDemoPassword));

    // Its captcha, then a login: a new frame replaces the old one and the
    // presented screen goes with it.
    advance(500);
    ASSERT_TRUE(waitForRequests(QStringLiteral("/captcha"), 2));
    settle();
    find<TextField>(again, "jiao_yan_ma")->typeText(server().lastCaptcha());
    submit(again);
    // The 2 is the total for the test: this is the second accepted login.
    ASSERT_TRUE(waitForRequests(QStringLiteral("/NetworkInfoController/uploadInfo"), 2));
    settle();
    auto newFrame = std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController());
    ASSERT_TRUE(newFrame);
    // A fresh frame replaces the old one, and nothing is presented over it, so the presented login
    // screen is gone.
    EXPECT_NE(newFrame, frame);
    EXPECT_FALSE(newFrame->presentedViewController());

    // A later launch without "sta" fills the form too.
    data2 = readPlist(documentFile(QStringLiteral("data2.plist")));
    data2.remove(QStringLiteral("sta"));
    PropertyList::writeDictionary(documentFile(QStringLiteral("data2.plist")), data2);
    // Without "sta", a new launch shows the login screen again, and it fills the form as well.
    auto relaunched = launchToLogin();
    ASSERT_TRUE(relaunched);
    EXPECT_EQ(find<TextField>(relaunched, "username")->text(), QString::fromLatin1(TestServer::kDemoMobile));
    EXPECT_EQ(find<TextField>(relaunched, "mima")->text(), QString::fromLatin1(TestServer::kDemoPassword));

    // Switch off: the next screen fills nothing, though the login is still
    // remembered.
    find<Button>(relaunched, "remember_box")->tap();
    // Tapping the box off writes IME_BOOL as "0" in data2.plist.
    EXPECT_EQ(readPlist(documentFile(QStringLiteral("data2.plist"))).value(QStringLiteral("IME_BOOL")).toString(),
              QStringLiteral("0"));
    auto off = std::make_shared<View_login>();
    window()->rootViewController()->presentViewController(off, false);
    // The screen presented next reads the switch as off, shows the off image and leaves both
    // fields empty.
    EXPECT_FALSE(off->IME_BOO());
    EXPECT_EQ(boxImage(off), QStringLiteral("记住我1"));
    EXPECT_TRUE(find<TextField>(off, "username")->text().isEmpty());
    EXPECT_TRUE(find<TextField>(off, "mima")->text().isEmpty());
    // data.plist still holds USERNAME. Switching off does not erase the remembered login.
    EXPECT_EQ(readPlist(documentFile(QStringLiteral("data.plist"))).value(QStringLiteral("USERNAME")).toString(),
              QString::fromLatin1(TestServer::kDemoMobile));
}

TEST_F(ViewLoginTest, AClearTextPasswordFromAnOlderFileMovesToTheKeychain)
{
    // The switch is on, and data.plist holds PASSWORD as clear text alongside USERNAME.
    PropertyList::writeDictionary(documentFile(QStringLiteral("data2.plist")),
                                  {{QStringLiteral("IME_BOOL"), QStringLiteral("1")}});
    PropertyList::writeDictionary(documentFile(QStringLiteral("data.plist")),
                                  {{QStringLiteral("USERNAME"), QStringLiteral("13900001111")},
                                   {QStringLiteral("PASSWORD"), QStringLiteral("old-secret1")}});
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    // The form fills from the old values, the file is rewritten with USERNAME only, and the
    // password is now in CredentialStore.
    EXPECT_EQ(find<TextField>(s, "username")->text(), QStringLiteral("13900001111"));
    EXPECT_EQ(find<TextField>(s, "mima")->text(), QStringLiteral("old-secret1"));
    EXPECT_EQ(readPlist(documentFile(QStringLiteral("data.plist"))),
              (QVariantMap{{QStringLiteral("USERNAME"), QStringLiteral("13900001111")}}));
    EXPECT_EQ(CredentialStore::loadPassword(), QStringLiteral("old-secret1"));
}

TEST_F(ViewLoginTest, TheStoredSwitchIsReadAsText)
{
    struct Case {
        QVariant value; // invalid: no key at all
        bool on;
    };
    // "1", "YES" and " 01" read as on. "0", "", "no" and a missing key read as off.
    const Case cases[] = {
        {QStringLiteral("1"), true},  {QStringLiteral("0"), false}, {QStringLiteral("YES"), true},
        {QStringLiteral(""), false},  {QStringLiteral("no"), false}, {QStringLiteral(" 01"), true},
        {QVariant(), false},
    };
    // A stored USERNAME makes the username field a witness: it fills only when the switch reads
    // on.
    PropertyList::writeDictionary(documentFile(QStringLiteral("data.plist")),
                                  {{QStringLiteral("USERNAME"), QStringLiteral("13900001111")}});
    for (const Case &c : cases) {
        QVariantMap dict{{QStringLiteral("sta"), QStringLiteral("yes")}};
        if (c.value.isValid())
            dict.insert(QStringLiteral("IME_BOOL"), c.value);
        PropertyList::writeDictionary(documentFile(QStringLiteral("data2.plist")), dict);
        // The screen is built directly rather than launched. Calling view() loads it, which reads
        // both files.
        auto s = std::make_shared<View_login>();
        s->view();
        EXPECT_EQ(s->IME_BOO(), c.on) << c.value.toString().toStdString();
        EXPECT_EQ(boxImage(s), c.on ? QStringLiteral("记住密码") : QStringLiteral("记住我1"));
        // The username field is empty exactly when the switch reads off.
        EXPECT_EQ(find<TextField>(s, "username")->text().isEmpty(), !c.on);
    }
    // An unreadable data2.plist reads as off.
    QFile f(documentFile(QStringLiteral("data2.plist")));
    // Writing bytes that are not a plist makes the file unreadable. It then reads as off rather
    // than raising an error.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("garbage");
    f.close();
    auto s = std::make_shared<View_login>();
    s->view();
    EXPECT_FALSE(s->IME_BOO());
}

TEST_F(ViewLoginTest, ThePendingSubmitKeepsTheScreenAlive)
{
    startServer();
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();
    fill(s, QString::fromLatin1(TestServer::kDemoMobile), QString::fromLatin1(TestServer::kDemoPassword),
         server().lastCaptcha());
    find<Button>(s, "lagin_btn")->tap();
    // A second tap while the spinner covers the form does nothing.
    find<Button>(s, "lagin_btn")->tap();
    // The test drops its own pointer and clears the window's root. The weak pointer still lives,
    // so something else holds the screen while the submit is pending.
    std::weak_ptr<View_login> weak = s;
    s.reset();
    window()->setRootViewController(nullptr);
    ASSERT_FALSE(weak.expired());
    // After the delay the request goes out, and the screen is still alive to handle the reply.
    advance(500);
    ASSERT_TRUE(waitForRequests(QStringLiteral("/login/doLogin")));
    auto alive = weak.lock();
    ASSERT_TRUE(alive);
    settle();
    // Only one login was sent, so the second tap added nothing.
    EXPECT_EQ(server().requestsTo(QStringLiteral("/login/doLogin")).size(), 1);
    EXPECT_FALSE(Hud::hudOver(alive->view()));
    // The success path still installs a new root even though the screen had been detached from the
    // window.
    EXPECT_TRUE(std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController()));
}

// No keychain to keep the password: the login goes on, the switch goes off
// (also for the next launch) and the log says why.
TEST_F(ViewLoginTest, RememberMeWithoutAKeychainSwitchesOff)
{
    // The unavailable backend is set before the server starts and the client launches.
    Keychain::setBackend(Keychain::Backend::Unavailable);
    startServer(true);
    auto s = launchToLogin();
    ASSERT_TRUE(s);
    loadCaptcha();
    find<Button>(s, "remember_label_btn")->tap();
    ASSERT_TRUE(s->IME_BOO());

    // The capture is created after the switch is turned on, so the lines it records start with the
    // login.
    keychain_testing::LogCapture log;
    loginAsDemo(s);
    EXPECT_TRUE(std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController()))
        << "the login itself goes on";
    // The failed save turns the switch off both on the screen and in data2.plist, as "0".
    EXPECT_FALSE(s->IME_BOO());
    EXPECT_EQ(readPlist(documentFile(QStringLiteral("data2.plist"))).value(QStringLiteral("IME_BOOL")).toString(),
              QStringLiteral("0"));
    // Exactly one warning appears in the taskapp.accounts category. It names the keychain and does
    // not contain the password.
    const auto warnings = log.lines(QStringLiteral("taskapp.accounts"), QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].text.contains(QStringLiteral("keychain")));
    EXPECT_FALSE(warnings[0].text.contains(QString::fromLatin1(TestServer::kDemoPassword))) << "no secret in the log";

    // The next screen reads the stored "0", so it shows the off image and fills no password.
    auto next = std::make_shared<View_login>();
    window()->rootViewController()->presentViewController(next, false);
    EXPECT_EQ(boxImage(next), QStringLiteral("记住我1"));
    EXPECT_TRUE(find<TextField>(next, "mima")->text().isEmpty());
}
