// The four-tab frame: tabs, icons, notifications on the member's taps, all
// screens loaded with the frame, and observers that go with their screens.
#include "support/AppFixture.h"

#include "app/HWTabBarViewController.h"
#include "home/HWHomeViewController.h"
#include "missions/netflow/TaskViewController.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Window.h"
#include "wallet/DetailedViewController.h"
#include "wallet/MeViewController.h"
#include "home/YaoQing_View.h"
#include "shopaccounts/UserView.h"
#include "shopaccounts/ZPView.h"

// Each test gets a fresh four-tab frame as the root of a shown window, with the test server
// already running; TearDown releases the frame, then the window, then the base fixture.
class FrameTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The server runs before the frame is built because every tab loads with the frame and may
        // send its first requests at once.
        startServer(false);
        window = std::make_unique<Window>();
        frame = std::make_shared<HWTabBarViewController>();
        window->setRootViewController(frame);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        frame.reset();
        window.reset();
        AppFixture::TearDown();
    }
    // Takes the tab's navigation controller and casts its top screen to T, giving null when that
    // screen is of another type; at() throws for a tab index outside the four.
    template<class T>
    T *screen(int tab)
    {
        auto nav = std::dynamic_pointer_cast<NavigationController>(frame->viewControllers().at(tab));
        return dynamic_cast<T *>(nav->topViewController().get());
    }

    std::unique_ptr<Window> window;
    std::shared_ptr<HWTabBarViewController> frame;
};

TEST_F(FrameTest, FourTabsInOrderAllLoadedWithTheFrame)
{
    const auto tabs = frame->viewControllers();
    ASSERT_EQ(tabs.size(), 4u);
    const struct {
        const char *title;
        const char *icon;
    } expected[] = {{"主页", "iconfont-zhuye"}, {"任务", "iconfont-renwu"}, {"明细", "iconfont-mingxi"}, {"我", "iconfont-wode"}};
    // For every tab: a navigation controller with its bar hidden, the expected title and icon, no
    // separate selected icon, and a root screen whose view is already built.
    for (int i = 0; i < 4; ++i) {
        auto nav = std::dynamic_pointer_cast<NavigationController>(tabs[i]);
        ASSERT_TRUE(nav);
        EXPECT_TRUE(nav->isNavigationBarHidden());
        EXPECT_EQ(nav->tabBarItem().title, expected[i].title);
        EXPECT_EQ(nav->tabBarItem().imageName, expected[i].icon);
        EXPECT_TRUE(nav->tabBarItem().selectedImageName.isEmpty());
        EXPECT_TRUE(nav->topViewController()->isViewLoaded()) << "tab " << i << " loads with the frame";
    }
    EXPECT_TRUE(screen<HWHomeViewController>(0));
    EXPECT_TRUE(screen<TaskViewController>(1));
    EXPECT_TRUE(screen<DetailedViewController>(2));
    EXPECT_TRUE(screen<MeViewController>(3));
    EXPECT_EQ(frame->selectedIndex(), 0);
    // Loading the frame and its four screens posts nothing; only a member's tap does.
    EXPECT_EQ(NotificationCenter::defaultCenter().posted().size(), 0u) << "nothing is posted at first show";
    saveShot("frame-home", window.get());
}

TEST_F(FrameTest, MemberTapsPostTheTabsNotification)
{
    const struct {
        int tab;
        const char *posted; // nullptr: nothing
    } taps[] = {
        {1, "TASK_View01"}, {1, "TASK_View01"}, // a re-tap refreshes again
        {2, "DetailedView"}, {3, nullptr}, {0, "main_View"}, {0, "main_View"},
    };
    NotificationCenter &center = NotificationCenter::defaultCenter();
    for (const auto &t : taps) {
        SCOPED_TRACE(t.tab);
        // Cleared before each tap, so posted() holds only what this tap sent.
        center.clearPosted();
        frame->tapTabBarItem(t.tab);
        EXPECT_EQ(frame->selectedIndex(), t.tab);
        if (t.posted) {
            ASSERT_EQ(center.posted().size(), 1u);
            EXPECT_EQ(center.posted().front().name, t.posted);
            EXPECT_TRUE(center.posted().front().userInfo.isEmpty());
        } else {
            EXPECT_TRUE(center.posted().empty());
        }
    }
    // The tasks tab was tapped twice and posted "TASK_View01" twice, so its screen reloaded twice.
    EXPECT_EQ(screen<TaskViewController>(1)->reloadCount(), 2);
    // The ledger asks for its 90 days once with the frame and once for the
    // tap on its tab (the home tab's income requests ask for other ranges).
    const QString ledgerStart = Clock::instance().now().toLocalTime()
                                    .addSecs(-DetailedViewController::kRangeSeconds)
                                    .toString("yyyy-MM-dd");
    // Counts only the ledger requests whose startDate is now minus kRangeSeconds in local time, as
    // "yyyy-MM-dd"; requests to the same path for other dates do not count.
    const auto ledgerLoads = [&] {
        int n = 0;
        for (const auto &r : server().requestsTo(QStringLiteral("/FinanceController/userMoneyEditLog")))
            n += r.formValue("startDate") == ledgerStart ? 1 : 0;
        return n;
    };
    // waitUntil alone would also pass with three loads; settling afterwards lets any late request
    // arrive so the exact count of two catches an extra one.
    EXPECT_TRUE(waitUntil([&] { return ledgerLoads() >= 2; }));
    settle();
    EXPECT_EQ(ledgerLoads(), 2);
    // Selecting in code asks no hook and posts nothing.
    center.clearPosted();
    // Tab 1 is already selected, but the check is on the code path: a programmatic selection posts
    // nothing either way.
    frame->setSelectedIndex(1);
    EXPECT_TRUE(center.posted().empty());
}

TEST_F(FrameTest, ObserversGoAwayWithAReplacedFrame)
{
    // A weak pointer, so the test itself does not keep the old home screen alive.
    std::weak_ptr<ViewController> oldHome =
        std::dynamic_pointer_cast<NavigationController>(frame->viewControllers().at(0))->topViewController();
    auto newFrame = std::make_shared<HWTabBarViewController>();
    window->setRootViewController(newFrame);
    // With the old frame off the window and released, only the new frame's screens observe, so
    // each name counts one observer.
    frame.reset();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Right away, even while the old home tab's requests keep it alive.
    for (const char *name : {"main_View", "TASK_View01", "DetailedView"})
        EXPECT_EQ(center.observerCount(name), 1) << name;
    // Running the clock past the delayed refresh and settling lets the old home screen's last
    // requests answer and drop their hold on it.
    advance(5000); // the home tab's delayed first refresh holds it too
    settle();
    EXPECT_TRUE(oldHome.expired()) << "released once its requests have answered";
    // Only the new frame's task screen hears this post, so it reloads once.
    center.post("TASK_View01");
    auto nav = std::dynamic_pointer_cast<NavigationController>(newFrame->viewControllers().at(1));
    EXPECT_EQ(dynamic_cast<TaskViewController *>(nav->topViewController().get())->reloadCount(), 1);
    // Handing the new frame to the fixture lets TearDown release it before the window.
    frame = newFrame;
}

TEST_F(FrameTest, MeTabGivesTheTabBarBack)
{
    QWidget *content = frame->contentView();
    const int normal = content->height();
    // A screen pushed elsewhere hid the bar after growing the content view.
    content->resize(content->width(), normal + TabBarController::kTabBarHeight);
    frame->setTabBarHidden(true);
    frame->tapTabBarItem(3);
    EXPECT_FALSE(frame->isTabBarHidden());
    EXPECT_EQ(content->height(), normal);
}

TEST_F(FrameTest, MeTabShowsTheBalanceTheHomeTabPasses)
{
    auto *me = screen<MeViewController>(3);
    // The amount comes from the "first_to_allmoney" key of userInfo; with no such key the label
    // shows "0.00".
    NotificationCenter::defaultCenter().post("first_to_allmoney", {{"first_to_allmoney", "123.45"}});
    EXPECT_EQ(me->balanceText(), "123.45");
    NotificationCenter::defaultCenter().post("first_to_allmoney", {});
    EXPECT_EQ(me->balanceText(), "0.00");
}

TEST_F(FrameTest, MeTabOpensPhotosAndAccounts)
{
    // The me tab is selected first so each pushed screen lands on its navigation stack.
    frame->tapTabBarItem(3);
    auto nav = std::dynamic_pointer_cast<NavigationController>(frame->viewControllers().at(3));
    auto *me = screen<MeViewController>(3);
    me->zhaoPian();
    EXPECT_TRUE(std::dynamic_pointer_cast<ZPView>(nav->topViewController()));
    // Popping without animation returns to the me screen before the next action pushes.
    nav->popViewController(false);
    me->taobao_bangding();
    auto list = std::dynamic_pointer_cast<UserView>(nav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->Task_Type_name.isEmpty()) << "the me tab sets nothing";
    nav->popViewController(false);
    me->yaoqing();
    EXPECT_TRUE(std::dynamic_pointer_cast<YaoQing_View>(nav->topViewController()));
    // Settling lets the requests of the pushed screens finish before TearDown releases the frame.
    settle();
}
