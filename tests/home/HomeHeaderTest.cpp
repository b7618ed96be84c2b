// The home tab's header: layout, the balance and its notification, the new
// balance from the withdrawal screen, pull-to-refresh, the version check on
// load and on the tab, the header's buttons and a rebuilt view.
#include "HomeFixture.h"
#include "support/Hand.h"

#include "home/TableViewCell.h"
#include "platform/Application.h"
#include "platform/Images.h"
#include "platform/RefreshHeader.h"
#include "platform/Reachability.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "wallet/ContactController.h"
#include "wallet/Ti_Xian_View.h"
#include "wallet/User_View.h"

using testserver::CannedReply;

// Uses HomeFixture as it is; these tests need no extra setup or helpers.
class HomeHeaderTest : public HomeFixture
{
};

TEST_F(HomeHeaderTest, LoadShowsBalanceMobileAndPassesTheBalanceOn)
{
    server().setBalance(12345);
    // An entry of 500 fen, one hour before the test's start time. It shows as 5.00 in today's, the
    // week's and the month's figure alike.
    server().addMoneyLog(500, startTime().addSecs(-3600));
    open();
    // The first loads go out together, without waiting for each other.
    ASSERT_TRUE(waitForRequests(kBalance));
    ASSERT_TRUE(waitForRequests(kMoneyLog, 2));
    ASSERT_TRUE(waitForRequests(kVersion));
    ASSERT_TRUE(waitForRequests(kProfile));
    settle();

    EXPECT_EQ(text("all_Money"), "123.45");
    EXPECT_EQ(text("mobile_lab"), testserver::TestServer::kDemoMobile);
    EXPECT_EQ(text("taday_lab"), "5.00");
    EXPECT_EQ(text("Qi_Day_lab"), "5.00");
    EXPECT_EQ(text("MM_lab"), "5.00");
    EXPECT_EQ(home->InvitationCode, testserver::TestServer::kDemoInviteCode);
    // The notification carries the balance as the text shown, "123.45", not as the fen count.
    ASSERT_EQ(posted("first_to_allmoney"), 1);
    EXPECT_EQ(NotificationCenter::defaultCenter().posted().back().userInfo,
              (QVariantMap{{"first_to_allmoney", "123.45"}}));
    EXPECT_EQ(server().requestsTo(kBalance).front().form.size(), 0);
    EXPECT_EQ(AlertView::topAlert(), nullptr) << "same version: no update alert";

    // Composition: frames of the parts the member sees.
    EXPECT_EQ(home->mm->geometry(), QRect(0, 0, 375, 231));
    // The table starts at 215 and is 667 − 49 − 230 = 388 points tall. The top area reaches to
    // 231, so it covers the table's first 16 points.
    EXPECT_EQ(home->aa->geometry(), QRect(0, 215, 375, 667 - 49 - 230));
    EXPECT_EQ(home->merchantButton->geometry(), QRect(305, 477, 50, 50));
    EXPECT_EQ(home->merchantButton->title(), "我是商家");
    EXPECT_EQ(widget<ImageView>("iconfont_touxiang")->imageName(), "iconfont_touxiang");
    for (const char *icon : {"联系", "iconfont-qiandao-5", "iconfont-fenxiang"})
        EXPECT_EQ(widget<ImageView>(icon)->imageName(), icon);
    // The top area lies over the table's first 16 points.
    const auto siblings = home->view()->children();
    // Being a later child than the table puts the top area above it in the stacking order, so it
    // is drawn over the table's first rows.
    EXPECT_GT(siblings.indexOf(home->mm), siblings.indexOf(home->aa));
    EXPECT_EQ(home->aa->cellCount(), 3);
    saveShot("home-tab", window());
}

TEST_F(HomeHeaderTest, BalanceReplyWithoutMoneyKeepsTheTextAndStillPosts)
{
    // Before any balance: an empty dictionary.
    server().setOverride(kBalance, CannedReply::json(R"({"isOk":1,"res":{"mobile":"13900000000"}})"), 1);
    open();
    settle();
    // With no money before, the label keeps "0.00" and the notification is posted with an empty
    // dictionary.
    EXPECT_EQ(text("all_Money"), "0.00");
    EXPECT_EQ(text("mobile_lab"), "13900000000");
    ASSERT_EQ(posted("first_to_allmoney"), 1);
    EXPECT_TRUE(NotificationCenter::defaultCenter().posted().back().userInfo.isEmpty());

    // After a balance: the previous text, whatever the reply lacks.
    server().setOverride(kBalance, CannedReply::json(R"({"isOk":1,"res":{"money":250}})"), 1);
    home->qingQiu();
    settle();
    EXPECT_EQ(text("all_Money"), "2.50");
    // The cases are a reply without money, a refusal, a null res and an array res. Each one keeps
    // "2.50" and still posts that text.
    const QByteArray replies[] = {R"({"isOk":1,"res":{"mobile":"13900000000"}})", R"({"isOk":0})",
                                  R"({"isOk":1,"res":null})", R"({"isOk":1,"res":[1,2]})"};
    for (const QByteArray &body : replies) {
        SCOPED_TRACE(body.constData());
        NotificationCenter::defaultCenter().clearPosted();
        server().setOverride(kBalance, CannedReply::json(body), 1);
        home->qingQiu();
        settle();
        EXPECT_EQ(text("all_Money"), "2.50");
        ASSERT_EQ(posted("first_to_allmoney"), 1);
        EXPECT_EQ(NotificationCenter::defaultCenter().posted().back().userInfo,
                  (QVariantMap{{"first_to_allmoney", "2.50"}}));
    }
    // A transport failure posts nothing and keeps the labels.
    NotificationCenter::defaultCenter().clearPosted();
    // A status-500 reply is treated apart from a refusal: no post, no alert, and the labels stay
    // as they were.
    server().setOverride(kBalance, CannedReply::json("oops", 500), 1);
    home->qingQiu();
    settle();
    EXPECT_EQ(posted("first_to_allmoney"), 0);
    EXPECT_EQ(text("all_Money"), "2.50");
    EXPECT_EQ(AlertView::topAlert(), nullptr);
}

TEST_F(HomeHeaderTest, TongzhiShowsTheNewBalanceAndReloadsIncomeOnly)
{
    openSettled();
    const struct {
        QVariant value;
        const char *shown;
    } cases[] = {
        {QStringLiteral("88.5"), "88.50"},  {88.5, "88.50"},         {QStringLiteral("1234.567"), "1234.57"},
        {QStringLiteral("0.1"), "0.10"},    {QStringLiteral("abc"), "0.00"}, {QVariant(), "0.00"},
        {QStringLiteral("1.005"), "1.01"},  {QStringLiteral("92233720368547758.08"), "0.00"},
    };
    int moneyLogs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        QVariantMap info;
        if (c.value.isValid())
            info.insert("allmoney", c.value);
        // The new balance is shown at once from the notification itself, with no balance request.
        NotificationCenter::defaultCenter().post("tongzhi", info);
        EXPECT_EQ(text("all_Money"), c.shown);
        // Each notification triggers one month and one week request, so the count waited for grows
        // by two.
        moneyLogs += 2;
        EXPECT_TRUE(waitForRequests(kMoneyLog, moneyLogs)) << "month and week reload";
        settle();
    }
    EXPECT_EQ(posted("first_to_allmoney"), 0);
    EXPECT_TRUE(server().requestsTo(kBalance).isEmpty());
}

TEST_F(HomeHeaderTest, AutomaticFirstRefreshRunsOnceTwoSecondsAfterShowing)
{
    open();
    settle();
    // The refresh header starts as the tab shows, and its load is the tab's first load.
    EXPECT_EQ(home->header->refreshCount(), 1);
    EXPECT_EQ(server().requestsTo(kBalance).size(), 1);
    // One millisecond before two seconds nothing more has gone out. The second round of loads goes
    // exactly at 2000 ms.
    advance(2000 - 1);
    settle();
    EXPECT_EQ(server().requestsTo(kBalance).size(), 1);
    advance(1);
    EXPECT_FALSE(home->header->isRefreshing()) << "ends at once, before the replies";
    EXPECT_TRUE(waitForRequests(kBalance, 2));
    EXPECT_TRUE(waitForRequests(kMoneyLog, 4));
    settle();
    // Another ten seconds bring no further balance request and no second automatic refresh.
    advance(10000);
    settle();
    EXPECT_EQ(server().requestsTo(kBalance).size(), 2);
    EXPECT_EQ(home->header->refreshCount(), 1);
    saveShot("home-tab-refreshed", window());
}

TEST_F(HomeHeaderTest, PullWithoutNetworkAlertsAndSendsNothing)
{
    openSettled();
    // The override makes the pull see no network.
    Reachability::setOverride(NetworkStatus::NotReachable);
    home->header->pull();
    advance(2000);
    AlertView *alert = AlertView::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "您好");
    EXPECT_EQ(alert->message(), "请检查网络连接");
    EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
    EXPECT_EQ(alert->tag(), 0);
    EXPECT_FALSE(home->header->isRefreshing());
    alert->tapButton(0);
    settle();
    // The log was cleared by openSettled, so an empty log means the pull sent nothing at all.
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(HomeHeaderTest, PullWithNetworkSendsTheThreeLoadsTwoSecondsLater)
{
    openSettled();
    // A cellular connection counts as reachable.
    Reachability::setOverride(NetworkStatus::ReachableViaWWAN);
    home->header->pull();
    EXPECT_TRUE(home->header->isRefreshing());
    advance(2000 - 1);
    settle();
    // The pull waits the full two seconds before sending anything.
    EXPECT_TRUE(server().requests().isEmpty());
    advance(1);
    EXPECT_FALSE(home->header->isRefreshing());
    ASSERT_TRUE(waitForRequests(kBalance));
    ASSERT_TRUE(waitForRequests(kMoneyLog, 2));
    settle();
    // A pull reloads only the balance and the income figures, not the version or the profile.
    EXPECT_TRUE(server().requestsTo(kVersion).isEmpty());
    EXPECT_TRUE(server().requestsTo(kProfile).isEmpty());
    EXPECT_EQ(posted("first_to_allmoney"), 1);
    EXPECT_EQ(AlertView::topAlert(), nullptr);
}

TEST_F(HomeHeaderTest, MainViewRunsOnlyTheVersionCheck)
{
    openSettled();
    NotificationCenter::defaultCenter().post("main_View");
    ASSERT_TRUE(waitForRequests(kVersion));
    settle();
    // The version check names the device type "IOS" in its form.
    EXPECT_EQ(server().requestsTo(kVersion).front().formValue("deviceType"), "IOS");
    // Only the version check is sent: no balance, income or profile request.
    EXPECT_EQ(server().requests().size(), 1);
    EXPECT_EQ(posted("first_to_allmoney"), 0);
}

TEST_F(HomeHeaderTest, VersionAlertsOpenTheDownloadAddress)
{
    // Local version 1.0.0. Which alert each variant shows, and which button
    // opens the address the reply gave.
    const struct {
        const char *serverVersion;
        bool onTab; // false: at load
        const char *buttons; // "" = no alert
        int tag;
        int opening; // index of the button that opens the address, -1 none
    } cases[] = {
        {"2.0.0", false, "好的", 2916310, 0},
        {"1.0.1", false, "取消|打开下载链接", 2916311, 1},
        {"1.1.0", true, "打开下载链接", 2916310, 0},
        {"1.0.1", true, "", 0, -1},
        {"1.0.0", false, "", 0, -1},
    };
    openSettled();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.serverVersion) + (c.onTab ? " on tab" : " at load"));
        // Each version gets its own address, so the URL that is opened shows which reply the alert
        // used.
        const QString address = QStringLiteral("http://dl.example/%1").arg(c.serverVersion);
        server().setVersionInfo(c.serverVersion, address, "Normal", "发现新版本");
        if (c.onTab)
            NotificationCenter::defaultCenter().post("main_View");
        else
            home->checkUpdate();
        settle();
        AlertView *alert = AlertView::topAlert();
        // An empty buttons string marks a case that should show no alert.
        if (!*c.buttons) {
            EXPECT_EQ(alert, nullptr);
            continue;
        }
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "发现新版本");
        EXPECT_EQ(alert->message(), "有最新版本号，马上去更新");
        EXPECT_EQ(alert->tag(), c.tag);
        EXPECT_EQ(alert->buttonTitles().join('|'), c.buttons);
        EXPECT_EQ(home->New_Down_Url, address);
        // The opened-URL list grows across cases, so each tap is checked against the count taken
        // just before it.
        const int before = Application::shared().openedURLs().size();
        alert->tapButton(c.opening);
        ASSERT_EQ(Application::shared().openedURLs().size(), before + 1);
        EXPECT_EQ(Application::shared().openedURLs().back(), QUrl(address));
    }
}

TEST_F(HomeHeaderTest, OptionalUpdateCancelOpensNothing)
{
    server().setVersionInfo("1.0.1", "http://dl.example/x", "Normal", "新版本");
    open();
    // The version check at load raises this alert without any other step.
    AlertView *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 2916311);
    // Button 0 of the two-button alert is "取消", and tapping it opens no URL.
    alert->tapButton(0);
    EXPECT_TRUE(Application::shared().openedURLs().isEmpty());
}

TEST_F(HomeHeaderTest, HeaderButtonsOpenTheirScreensWhichGoBack)
{
    openSettled();
    // Each header button pushes its own screen type. Each screen's back button, "Btn_back" or
    // "back_main", must pop back to the home tab.
    const struct {
        const char *button;
        const char *back;
        std::function<bool(ViewController *)> is;
    } cases[] = {
        {"btn_user", "Btn_back", [](ViewController *v) { return dynamic_cast<User_View *>(v) != nullptr; }},
        {"tixian", "Btn_back", [](ViewController *v) { return dynamic_cast<Ti_Xian_View *>(v) != nullptr; }},
        {"Integral_task", "back_main",
         [](ViewController *v) { return dynamic_cast<ContactController *>(v) != nullptr; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        tap(c.button);
        // Without spinning the loop, the contact screen would not be pushed yet and the stack size
        // check would fail.
        spin(); // the contact screen is pushed on a later turn of the loop
        ASSERT_EQ(nav().viewControllers().size(), 2u);
        ViewController *top = nav().topViewController().get();
        EXPECT_TRUE(c.is(top));
        EXPECT_TRUE(top->isViewInWindow());
        saveShot(QStringLiteral("home-push-") + c.button, window());
        auto *back = top->view()->findChild<Button *>(c.back);
        ASSERT_TRUE(back);
        back->tap();
        EXPECT_EQ(nav().viewControllers().size(), 1u);
        EXPECT_TRUE(home->isViewInWindow());
    }
    // Only the screens' own loads go out: the contact screen's QQ-group link
    // and the withdrawal screen's balance; the home tab reloads nothing.
    const QStringList own{QStringLiteral("/CommonController/qqGroup"),
                          QStringLiteral("/FinanceController/queryUserBalance")};
    // After openSettled cleared the log, only the pushed screens' own requests may appear, none of
    // the home tab's.
    for (const auto &rq : server().requests())
        EXPECT_TRUE(own.contains(rq.path)) << rq.path.toStdString()
                                           << ": the header's screens load nothing of the home tab";
}

TEST_F(HomeHeaderTest, MerchantButtonPointsToTheWebSite)
{
    openSettled();
    tap("SJbtn");
    AlertView *alert = AlertView::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->title().isEmpty());
    // An alert with no title and a single "好的" button; dismissing it pushes nothing and opens no
    // URL.
    EXPECT_EQ(alert->message(), "请登陆官网www.renwuhui.example发布任务");
    EXPECT_EQ(alert->buttonTitles(), QStringList{"好的"});
    alert->tapButton(0);
    EXPECT_EQ(nav().viewControllers().size(), 1u);
    EXPECT_TRUE(Application::shared().openedURLs().isEmpty());
}

TEST_F(HomeHeaderTest, RebuiltViewObservesOnce)
{
    openSettled();
    tap("tixian");
    // Covered and not in the window: a memory warning releases the view.
    Application::shared().memoryWarning();
    // The released view is only queued for deletion until the deferred deletes run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(home->isViewLoaded());
    nav().popViewController(false);
    ASSERT_TRUE(home->isViewLoaded());
    EXPECT_TRUE(waitForRequests(kBalance)) << "the whole load sequence runs again";
    settle();
    server().clearLog();
    NotificationCenter::defaultCenter().post("tongzhi", {{"allmoney", "7"}});
    EXPECT_EQ(text("all_Money"), "7.00");
    settle();
    // Exactly one month and one week request shows that the rebuilt view did not add a second
    // observer.
    EXPECT_EQ(server().requestsTo(kMoneyLog).size(), 2) << "one month and one week request, not twice";
    NotificationCenter::defaultCenter().post("main_View");
    settle();
    EXPECT_EQ(server().requestsTo(kVersion).size(), 1);
}

TEST_F(HomeHeaderTest, ShowingTheHomeTabGivesTheTabBarBack)
{
    open();
    settle();
    tap("tixian");
    // Hides the bar by hand so the test can show that the home tab brings it back as it reappears.
    tabs().setTabBarHidden(true); // as the withdrawal screen does
    nav().popViewController(true);
    EXPECT_FALSE(tabs().isTabBarHidden());
}

// The refresh header after the sign-in and on each pull: it shows below the
// fixed top area, and the mission rows make room for it instead of lying
// under it; when it ends they are back in their place.
TEST_F(HomeHeaderTest, TheRefreshHeaderPushesTheMissionRowsDownInsteadOfCoveringThem)
{
    // Maps a widget's top left corner into window coordinates, so widgets with different parents
    // can be compared.
    const auto inWindow = [](const QWidget *w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); };
    open();
    settle();
    ASSERT_TRUE(home->header->isRefreshing()) << "the automatic refresh as the tab shows";
    auto *label = home->aa->findChild<QLabel *>("refreshHeader");
    ASSERT_TRUE(label);
    QWidget *netflowRow = home->aa->cellAt({0, 0});
    ASSERT_TRUE(netflowRow);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().startsWith("正在加载最新数据,请稍候"));
    // The header starts below the top area rather than hiding under it.
    EXPECT_GE(inWindow(label).top(), inWindow(home->mm).bottom() + 1) << "not under the top area";
    EXPECT_GE(inWindow(label).height(), 50);
    // The first mission row starts below the header's bottom, so the header takes room rather than
    // covering the row.
    EXPECT_GE(inWindow(netflowRow).top(), inWindow(label).bottom() + 1) << "the \"游戏任务\" row is below the header";
    saveShot("home-tab-refreshing", window());

    advance(2000);
    EXPECT_FALSE(label->isVisible());
    // Once the refresh ends, the first row is back at 215, the table's top.
    EXPECT_EQ(inWindow(netflowRow).top(), 215) << "back in its place";

    // The member drags the rows down: the header comes out over them, and
    // the rows refresh once it is out whole.
    settle();
    server().clearLog();
    Hand hand(home->aa->viewport());
    // A drag of 180 points down that starts on a row. It must pull out the header without opening
    // that row's screen.
    hand.drag(QPoint(187, 60), QPoint(187, 240));
    EXPECT_TRUE(home->header->isRefreshing());
    // This pull is the second refresh, after the automatic one as the tab showed.
    EXPECT_EQ(home->header->refreshCount(), 2);
    EXPECT_GE(inWindow(netflowRow).top(), inWindow(label).bottom() + 1);
    EXPECT_FALSE(tabs().presentedViewController()) << "the drag started on a row and opened nothing";
    advance(2000);
    EXPECT_TRUE(waitForRequests(kBalance));
    EXPECT_TRUE(waitForRequests(kMoneyLog, 2));
    settle();
    // No request goes to kDefault during the refresh.
    EXPECT_TRUE(server().requestsTo(kDefault).isEmpty());
}
