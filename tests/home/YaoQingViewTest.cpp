// The invite screen: its layout at two screen widths, the QR code of the
// download page, the invite code from the profile and its copy with the
// short tip, the network gate and failures, and the frame's tab bar.
#include "support/ScreenHost.h"

#include "common/views/QRCodeImage.h"
#include "home/YaoQing_View.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
const QString kProfile = QStringLiteral("/UserProfileController/getProfile");

} // namespace

class YaoQingViewTest : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override
    {
        screen.reset();
        ScreenHost::TearDown();
    }

    // Pushed on the frame's navigation stack, as the me tab does.
    void open(bool settleReplies = true)
    {
        screen = push(std::make_shared<YaoQing_View>(), false);
        if (settleReplies)
            settle();
    }
    // The screen and its window go; the next open() builds them anew.
    void closeScreen()
    {
        screen.reset();
        closeHost();
    }
    template<class T = QWidget>
    T *widget(const QString &name)
    {
        return screen->view()->findChild<T *>(name);
    }
    // A frame relative to the code box.
    QRect inBox(QWidget *w)
    {
        QWidget *box = widget<ScrollView>("codeBox")->contentView();
        return QRect(w->mapTo(box, QPoint(0, 0)), w->size());
    }

    std::shared_ptr<YaoQing_View> screen;
};

TEST_F(YaoQingViewTest, LayoutFollowsTheScreenWidth)
{
    const struct {
        int width;
        QRect copy, qr, hint;
    } cases[] = {
        // Copy button x 200..300, QR x 70..250 and y 60..240, hint from y 250.
        {320, {200, 5, 100, 20}, {70, 60, 180, 180}, {10, 250, 270, 60}},
        // QR x 97.5..277.5 (whole points on the desktop), hint from y 305.
        {375, {255, 5, 100, 20}, {98, 60, 180, 180}, {10, 305, 325, 60}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        Window::setScreenSize(QSize(c.width, 568));
        open();
        const double W = c.width;
        EXPECT_EQ(widget<ScrollView>("codeBox")->geometry(), QRect(0, 140, W, 568));
        EXPECT_EQ(inBox(widget("bnn")), c.copy);
        EXPECT_EQ(inBox(widget("qrCode")), c.qr);
        EXPECT_EQ(inBox(widget("hint")), c.hint);
        EXPECT_EQ(inBox(widget("lab_inviteCode")), QRect(70, 3, 230, 25));
        EXPECT_EQ(widget<Label>("ruleTitle")->text(), " 奖励规则 :");
        EXPECT_EQ(widget<Label>("rule")->text(), "        每邀请一位好友成功注册，您获得 1 元奖励;");
        EXPECT_EQ(widget<Label>("hint")->text(), "使用邀请码下载注册就算邀请成功");
        EXPECT_EQ(widget<Button>("bnn")->title(), "复制邀请码");
        EXPECT_EQ(widget<Label>("lab_inviteCode")->textColor(), QColor(Qt::red));
        saveShot(QStringLiteral("invite-%1").arg(c.width), window());
        closeScreen();
    }
}

TEST_F(YaoQingViewTest, QrCodeLeadsToTheDownloadPage)
{
    Settings::setOverride(SettingKey::WebHost, QStringLiteral("dl.example.test"));
    // Shown even when the profile cannot load.
    Reachability::setOverride(NetworkStatus::NotReachable);
    open();
    EXPECT_EQ(YaoQing_View::downloadUrl(), "http://dl.example.test/downloadMobile");
    const QImage shown = widget<ImageView>("qrCode")->image();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(160, 160));
    const QImage expected = QRCodeImage::imageOfQRFromURL("http://dl.example.test/downloadMobile", 160, 0, 0, 0,
                                                          Images::named("picture"), 15);
    EXPECT_EQ(shown, expected);
    EXPECT_NE(shown, QRCodeImage::imageOfQRFromURL("http://www.renwuhui.example/downloadMobile", 160, 0, 0, 0,
                                                   Images::named("picture"), 15));
    EXPECT_FALSE(Images::named("picture").isNull()) << "the centre picture ships with the client";
}

TEST_F(YaoQingViewTest, InviteCodeIsShownAndCopied)
{
    open();
    ASSERT_EQ(server().requestsTo(kProfile).size(), 1);
    EXPECT_EQ(server().requestsTo(kProfile).front().form.size(), 0);
    EXPECT_EQ(widget<Label>("lab_inviteCode")->text(), testserver::TestServer::kDemoInviteCode);
    EXPECT_EQ(AlertView::topAlert(), nullptr);

    // The label lies over the copy button and lets the tap through to it.
    EXPECT_TRUE(widget("lab_inviteCode")->testAttribute(Qt::WA_TransparentForMouseEvents));
    widget<Button>("bnn")->tap();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), testserver::TestServer::kDemoInviteCode);
    AlertView *tip = AlertView::topAlert();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->title(), QString());
    EXPECT_EQ(tip->message(), "复制成功");
    EXPECT_TRUE(tip->buttonTitles().isEmpty());
    saveShot("invite-copied", window());
    advance(1500 - 1);
    EXPECT_EQ(AlertView::topAlert(), tip);
    advance(1);
    EXPECT_EQ(AlertView::topAlert(), nullptr);

    // Two copies in a row: each tip goes after its own 1.5 s.
    widget<Button>("bnn")->tap();
    advance(500);
    widget<Button>("bnn")->tap();
    EXPECT_EQ(AlertView::visibleAlerts().size(), 2);
    advance(1000);
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1);
    advance(500);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(YaoQingViewTest, ProfileRepliesAndFailures)
{
    const struct {
        const char *name;
        bool network;
        testserver::CannedReply reply;
        QString code;
        const char *alertTitle; // nullptr: none
        const char *alertMessage;
    } cases[] = {
        {"refused reply still carries the code", true, CannedReply::json(R"({"isOk":0,"msg":"x","res":{"inviteCode":"Z9%d"}})"),
         QStringLiteral("Z9%d"), nullptr, nullptr},
        {"no res", true, CannedReply::json(R"({"isOk":1})"), QString(), nullptr, nullptr},
        {"no inviteCode", true, CannedReply::json(R"({"isOk":1,"res":{"mobile":"1"}})"), QString(), nullptr, nullptr},
        {"res of the wrong type", true, CannedReply::json(R"({"isOk":1,"res":"A8"})"), QString(), nullptr, nullptr},
        {"transport failure", true, CannedReply::json("busy", 500), QString(), "网络繁忙", "请刷新后操作"},
        {"no network", false, CannedReply::json("{}"), QString(), "您好", "请检查网络连接"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearLog();
        server().setOverride(kProfile, c.reply, 1);
        Reachability::setOverride(c.network ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable);
        open();
        EXPECT_EQ(server().requestsTo(kProfile).size(), c.network ? 1 : 0);
        EXPECT_EQ(widget<Label>("lab_inviteCode")->text(), c.code);
        EXPECT_EQ(screen->str_inviteCode, c.code);
        AlertView *alert = AlertView::topAlert();
        if (c.alertTitle) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), c.alertTitle);
            EXPECT_EQ(alert->message(), c.alertMessage);
            EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
            alert->tapButton(0);
        } else {
            EXPECT_EQ(alert, nullptr);
        }
        EXPECT_FALSE(widget<ImageView>("qrCode")->image().isNull()) << "the QR code needs no data";

        // Without a code, copying leaves the member's pasteboard alone.
        if (c.code.isEmpty()) {
            widget<Button>("bnn")->tap();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
            EXPECT_EQ(AlertView::topAlert(), nullptr);
        }
        settle();
        server().clearOverrides();
        closeScreen();
    }
}

TEST_F(YaoQingViewTest, HidesTheFrameTabBarAndGoesBack)
{
    open();
    QWidget *content = tabs().contentView();
    const QRect full(0, 0, 375, 667);
    EXPECT_TRUE(tabs().isTabBarHidden());
    EXPECT_EQ(content->geometry(), full) << "the content takes the bar's place";

    // The back button pops the screen; the bar stays hidden (the me tab
    // shows it again).
    widget<Button>("Btn_back")->tap();
    advance(1000);
    EXPECT_EQ(nav().topViewController(), m_base);
    EXPECT_TRUE(tabs().isTabBarHidden());

    // Appearing again with the bar already hidden does not grow the content twice.
    auto again = std::make_shared<YaoQing_View>();
    nav().pushViewController(again, false);
    settle();
    EXPECT_EQ(content->geometry(), full);
    EXPECT_TRUE(tabs().isTabBarHidden());
}

TEST_F(YaoQingViewTest, RebuiltViewLoadsTheCodeAgain)
{
    open();
    ASSERT_EQ(server().requestsTo(kProfile).size(), 1);
    // Covered by another screen, the view is released on a memory warning.
    nav().pushViewController(std::make_shared<ViewController>(), false);
    screen->didReceiveMemoryWarning();
    ASSERT_FALSE(screen->isViewLoaded());
    nav().popViewController(false);
    settle();
    EXPECT_EQ(server().requestsTo(kProfile).size(), 2);
    EXPECT_EQ(widget<Label>("lab_inviteCode")->text(), testserver::TestServer::kDemoInviteCode);
}
