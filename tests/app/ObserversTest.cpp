// Every screen that observes notifications keeps hearing them after a
// memory warning released its covered view and the view was built again:
// the handler runs exactly once, never zero times, never twice.
#include "support/ScreenHost.h"

#include "home/HWHomeViewController.h"
#include "missions/netflow/TaskViewController.h"
#include "platform/Controls.h"
#include "platform/NotificationCenter.h"
#include "platform/PayPasswordSheet.h"
#include "shopaccounts/UserView.h"
#include "wallet/Change_mima.h"
#include "wallet/DetailedViewController.h"
#include "wallet/MeViewController.h"
#include "wallet/Ti_Xian_View.h"

#include <functional>

namespace {
// Pushes, counts the server's requests and reads the screens' state.
struct Row {
    // Label for the trace message only.
    const char *screen;
    // Notification the row posts; exactly one observer must remain under this name.
    const char *notification;
    std::function<std::shared_ptr<ViewController>()> make;
    // What the member or the app does that ends in the notification.
    std::function<void(ViewController &)> trigger;
    // How many times the handler's effect has shown so far.
    std::function<int(ViewController &)> effects;
};

// A reference cast throws std::bad_cast when the screen is not a T, so a mistyped row fails loudly
// instead of reading through a null pointer.
template<class T>
T &as(ViewController &vc)
{
    return dynamic_cast<T &>(vc);
}
} // namespace

class ObserversTest : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer(false);
    }

    // Number of requests the server has received on that path so far.
    int sent(const char *path) { return int(server().requestsTo(QString::fromLatin1(path)).size()); }

    // Settles after posting, so the handler's requests and label updates are done before the
    // effect is read.
    void post(const char *name, const QVariantMap &info = {})
    {
        NotificationCenter::defaultCenter().post(QString::fromLatin1(name), info);
        settle();
    }

    // Counts the controllers on the navigation stack that the predicate accepts.
    int screensOnStack(const std::function<bool(ViewController *)> &is)
    {
        int n = 0;
        for (const auto &vc : nav().viewControllers())
            n += is(vc.get()) ? 1 : 0;
        return n;
    }
};

TEST_F(ObserversTest, ARebuiltViewHearsEachNotificationOnce)
{
    const QVariantMap balance{{QStringLiteral("allmoney"), QStringLiteral("321.00")}};
    const QVariantMap firstBalance{{QStringLiteral("first_to_allmoney"), QStringLiteral("321.00")}};
    const Row rows[] = {
        {"home", "tongzhi", [] { return std::make_shared<HWHomeViewController>(); },
         [&](ViewController &) { post("tongzhi", balance); },
         [](ViewController &vc) { return as<HWHomeViewController>(vc).all_Money->text() == "321.00" ? 1 : 0; }},
        {"home", "main_View", [] { return std::make_shared<HWHomeViewController>(); },
         [&](ViewController &) { post("main_View"); },
         [&](ViewController &) { return sent("/VersionController/checkUpdate"); }},
        {"me", "tongzhi", [] { return std::make_shared<MeViewController>(); },
         [&](ViewController &) { post("tongzhi", balance); },
         [](ViewController &vc) { return as<MeViewController>(vc).lab_money->text() == "321.00" ? 1 : 0; }},
        {"me", "first_to_allmoney", [] { return std::make_shared<MeViewController>(); },
         [&](ViewController &) { post("first_to_allmoney", firstBalance); },
         [](ViewController &vc) { return as<MeViewController>(vc).lab_money->text() == "321.00" ? 1 : 0; }},
        {"ledger", "DetailedView", [] { return std::make_shared<DetailedViewController>(); },
         [&](ViewController &) { post("DetailedView"); },
         [&](ViewController &) { return sent("/FinanceController/userMoneyEditLog"); }},
        {"tasks", "TASK_View01", [] { return std::make_shared<TaskViewController>(); },
         [&](ViewController &) { post("TASK_View01"); },
         [](ViewController &vc) { return as<TaskViewController>(vc).reloadCount(); }},
        {"accounts", "tongzhi_bangding", [] { return std::make_shared<UserView>(); },
         [&](ViewController &) { post("tongzhi_bangding"); },
         [&](ViewController &) { return sent("/TbAccountController/allAccount"); }},
        // "忘记密码？" on the withdrawal screen's sheet opens the pay-password screen.
        {"withdrawal", PayPasswordSheet::kForgotNotification, [] { return std::make_shared<Ti_Xian_View>(); },
         [&](ViewController &vc) {
             // Tapping "sure" brings up the pay-password sheet; its "forgot" button posts the
             // notification, whose handler pushes a Change_mima screen.
             vc.view()->findChild<Button *>(QStringLiteral("sure"))->tap();
             PayPasswordSheet *sheet = PayPasswordSheet::topSheet();
             ASSERT_TRUE(sheet);
             sheet->findChild<Button *>(QStringLiteral("forgot"))->tap();
             settle();
         },
         [&](ViewController &) {
             return screensOnStack([](ViewController *v) { return dynamic_cast<Change_mima *>(v) != nullptr; });
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.screen) + " / " + row.notification);
        // The first settle lets the screen's own first loads finish, so they do not count as an
        // effect.
        auto screen = push(row.make(), false);
        ASSERT_TRUE(screen->isViewLoaded());
        settle();

        // Covered, then a memory warning releases the view; back on top, it
        // is built again.
        push(std::make_shared<ViewController>(), false);
        Application::shared().memoryWarning();
        ASSERT_FALSE(screen->isViewLoaded());
        nav().popViewController(false);
        ASSERT_TRUE(screen->isViewLoaded());
        settle();

        // A difference, not an absolute value: 0 means the observer was lost with the old view and
        // 2 means the rebuilt view added a second one.
        const int before = row.effects(*screen);
        row.trigger(*screen);
        EXPECT_EQ(row.effects(*screen) - before, 1) << "the handler ran once";
        // One observer also shows that rebuilding the view did not register the screen again.
        EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(QString::fromLatin1(row.notification)), 1);

        // Alerts, the stack and the screen are cleared so the next row starts with no stray
        // observer under its notification name.
        AlertView::dismissAll();
        nav().popToRootViewController(false);
        screen.reset();
        settle();
    }
}
