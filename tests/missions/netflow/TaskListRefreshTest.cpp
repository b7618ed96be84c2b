// The available list's automatic refresh: TaskTo.plist read once as the
// list loads, ticks every 10 s on Wi-Fi, the cellular question, the
// no-network warning (one at a time), the new-mission alert by the client's
// state, and no refresh once the list has been covered.
#include "NetflowListFixture.h"

#include "missions/netflow/Task_ListView.h"
#include "platform/Application.h"
#include "platform/LocalNotifications.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Reachability.h"
#include "platform/RefreshHeader.h"
#include "platform/ScheduledTimer.h"
#include "platform/Settings.h"
#include "platform/SystemSound.h"

using namespace netflowlists;

namespace {
// kNone has no res, so it reads as no missions; kTwo has two missions with ids, of types 1 and 5.
const QByteArray kNone = R"({"isOk":1})";
const QByteArray kTwo = R"({"res":[{"id":1,"type":1,"ownCoin":80},{"id":2,"type":5,"ownCoin":90}]})";
} // namespace

class TaskListRefreshTest : public NetflowListFixture
{
protected:
    // Every list gets an approved default account, so loads at open go through unless a test
    // overrides getDefault.
    void SetUp() override
    {
        NetflowListFixture::SetUp();
        giveDefaultAccount();
        // TuiS and TuiS1 are static on the list class, so they outlive each list and are reset
        // before every test.
        Task_ListView::TuiS = false;
        Task_ListView::TuiS1 = false;
    }
    // A null state writes nothing and leaves whatever file is there; cases that need no file
    // remove it first.
    void writeSwitch(const char *state)
    {
        if (state)
            PropertyList::writeDictionary(Paths::documentFile("TaskTo.plist"), {{"state", QString(state)}});
    }
    // The default account is asked for first and the list load follows its answer, so two rounds
    // are awaited before the list is returned.
    std::shared_ptr<Task_ListView> open(const char *state)
    {
        writeSwitch(state);
        auto list = push(std::make_shared<Task_ListView>(), false);
        answered();
        answered();
        return list;
    }
    int reloads() { return int(server().requestsTo(kAvailable).size()) - 1; }
    // The default of 10000 ms is one refresh period; answered() lets any reload that tick started
    // be handled before the checks.
    void tick(qint64 ms = 10000)
    {
        advance(ms);
        answered();
    }
};

// The switch is read from TaskTo.plist. Only "YES" on Wi-Fi reloads every 10 s, giving 3 reloads
// in 30 s. "NO" and a missing file never tick. Cellular turns the refresh off with one alert, and
// no network warns once, however many ticks pass.
TEST_F(TaskListRefreshTest, TicksByNetworkAndSwitch)
{
    struct Case {
        const char *name;
        const char *state; // nullptr: no file
        NetworkStatus network;
        int reloadsAfter30s;
        const char *alert;
    };
    const Case cases[] = {
        {"on, Wi-Fi", "YES", NetworkStatus::ReachableViaWiFi, 3, nullptr},
        {"off", "NO", NetworkStatus::ReachableViaWiFi, 0, nullptr},
        {"no file", nullptr, NetworkStatus::ReachableViaWiFi, 0, nullptr},
        {"on, cellular", "YES", NetworkStatus::ReachableViaWWAN, 0, "非WIFI环境下,已关闭自动刷新"},
        {"on, no network", "YES", NetworkStatus::NotReachable, 0, "无法链接服务器"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed before each case, so a null state really means no file.
        QFile::remove(Paths::documentFile("TaskTo.plist"));
        server().clearLog();
        auto list = open(c.state);
        // Clearing the log again drops the opening load, so only tick reloads are counted.
        server().clearLog();
        Reachability::setOverride(c.network);
        // At 9999 ms nothing has been sent; the 1 ms that follows completes the first period.
        tick(9999);
        EXPECT_EQ(server().requestsTo(kAvailable).size(), 0);
        tick(1);
        tick();
        tick();
        EXPECT_EQ(server().requestsTo(kAvailable).size(), c.reloadsAfter30s);
        if (c.alert) {
            // Several ticks pass in each case, but only one alert may be on screen.
            EXPECT_EQ(AlertView::visibleAlerts().size(), 1) << "one alert, whatever the ticks";
            ASSERT_NE(AlertView::topAlert(), nullptr);
            EXPECT_EQ(AlertView::topAlert()->title(), QString::fromUtf8(c.alert));
        } else {
            EXPECT_EQ(AlertView::topAlert(), nullptr);
        }
        AlertView::dismissAll();
        // Wi-Fi is restored before popping so the next case opens on it.
        Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
        nav().popViewController(false);
        answered();
    }
}

// On cellular the first tick asks the question with tag 2020 and pauses the timer. Button 1
// reloads at once and then every 10 s without asking again. Button 0 on a fresh list stops
// automatic reloads altogether.
TEST_F(TaskListRefreshTest, CellularQuestionGoesOnOnlyWhenTheMemberAgrees)
{
    auto list = open("YES");
    Reachability::setOverride(NetworkStatus::ReachableViaWWAN);
    server().clearLog();
    tick();
    AlertView *question = AlertView::topAlert();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->tag(), 2020);
    EXPECT_EQ(question->message(), "是否继续开启");
    EXPECT_TRUE(list->timer->isPaused());
    question->tapButton(1); // "继续开启"
    // tick(0) adds no time and only waits for answers, so a request seen here was sent by the tap
    // itself.
    tick(0);
    EXPECT_EQ(server().requestsTo(kAvailable).size(), 1) << "at once";
    tick();
    EXPECT_EQ(server().requestsTo(kAvailable).size(), 2) << "and every 10 s, without asking again";
    EXPECT_EQ(AlertView::topAlert(), nullptr);

    // "关的好" on a new list leaves it without automatic reloads.
    nav().popViewController(false);
    auto other = open("YES");
    server().clearLog();
    tick();
    ASSERT_NE(AlertView::topAlert(), nullptr);
    AlertView::topAlert()->tapButton(0);
    tick();
    tick();
    EXPECT_EQ(server().requestsTo(kAvailable).size(), 0);
}

// Missions that arrive after a load with none raise the alert; missions after missions stay
// silent. An active client plays one system sound. In the background one local notification is
// delivered and the client registers: the settings and remote registrations from version 8 up, the
// older remote-types one below it. Versions compare as numbers, so "10.0.2" counts as newer than
// 8, though "10" sorts before "8" as text.
TEST_F(TaskListRefreshTest, NewMissionsAlertByTheClientsState)
{
    // The background road registers for notifications by the OS version,
    // read as the launch reads it ("8.4.1" is 8.4, not 0).
    struct Case {
        const char *name;
        bool background;
        const char *version;
        int sounds;
        int notifications;
        QStringList registrations;
    };
    const QStringList newer{"settings:7", "remote"};
    const QStringList older{"remote-types:7"};
    const Case cases[] = {
        {"active", false, "9.3", 1, 0, {}},
        {"in the background", true, "9.3", 0, 1, newer},
        {"in the background, 8.4.1", true, "8.4.1", 0, 1, newer},
        {"in the background, 10.0.2", true, "10.0.2", 0, 1, newer},
        {"in the background, 8.0", true, "8.0", 0, 1, newer},
        {"in the background, 7.1.2", true, "7.1.2", 0, 1, older},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SystemSound::reset();
        LocalNotifications::reset();
        Settings::setOverride(SettingKey::SystemVersion, QString::fromLatin1(c.version));
        // Registrations made before this case are counted, so only the ones this list makes are
        // compared below.
        const qsizetype registered = Application::shared().notificationRegistrations().size();
        // The 1 limits the override to the next request, so the opening load gets two missions and
        // later loads get the following overrides.
        server().setOverride(kAvailable, CannedReply::json(kTwo), 1);
        auto list = open("YES");
        if (c.background)
            Application::shared().enterBackground();
        server().setOverride(kAvailable, CannedReply::json(kNone), 1);
        // A load with no missions arms the alert without sounding.
        tick(); // nothing: arms the alert
        EXPECT_TRUE(SystemSound::played().isEmpty());
        // A count of 2 covers the two ticks that follow.
        server().setOverride(kAvailable, CannedReply::json(kTwo), 2);
        tick(); // missions after none: alert
        tick(); // missions after missions: silent
        tick(1000);
        EXPECT_EQ(SystemSound::played().size(), c.sounds);
        if (c.sounds) {
            EXPECT_NE(SystemSound::played()[0], 0u);
        }
        ASSERT_EQ(LocalNotifications::shared().delivered().size(), c.notifications);
        if (c.notifications) {
            EXPECT_EQ(LocalNotifications::shared().delivered()[0].alertBody, "新任务来了");
            EXPECT_EQ(LocalNotifications::shared().delivered()[0].soundName, "ring");
        }
        EXPECT_EQ(Application::shared().notificationRegistrations().mid(registered), c.registrations);
        // Returning to the foreground makes the next case start active.
        if (c.background)
            Application::shared().enterForeground();
        nav().popViewController(false);
        answered();
    }
}

// With the switch off only pulls reload, and a pull alerts like a tick, so the pull after the
// empty one plays the sound. buttonAction(1000) opens a section. A pull with no missions shows no
// tip, and a pull with missions closes the open section, resetting Num to kNoSection.
TEST_F(TaskListRefreshTest, PullsAlertTooAndAReloadClosesTheOpenSection)
{
    server().setOverride(kAvailable, CannedReply::json(kTwo), 1);
    auto list = open("NO");
    list->buttonAction(1000);
    ASSERT_EQ(list->Num, 1000);
    server().setOverride(kAvailable, CannedReply::json(kNone), 1);
    list->header->beginRefreshing();
    advance(2000);
    answered();
    EXPECT_EQ(list->able_task_count, 0);
    EXPECT_FALSE(list->aview) << "a reload shows no tip";
    server().setOverride(kAvailable, CannedReply::json(kTwo), 1);
    list->header->beginRefreshing();
    advance(2000);
    answered();
    EXPECT_EQ(list->able_task_count, 2);
    EXPECT_EQ(list->Num, Task_ListView::kNoSection);
    EXPECT_EQ(SystemSound::played().size(), 1);
}

// Taking a mission from the opened section pushes the execution screen. Once the list has been
// covered its timer is gone, so later ticks send nothing even after the list is shown again.
TEST_F(TaskListRefreshTest, ACoveredListNeverRefreshesAgain)
{
    auto list = open("YES");
    list->buttonAction(1000);
    // The take button is found by its object name inside the first cell of the section opened just
    // above.
    static_cast<QWidget *>(list->tableView->cellAt({0, 0}))->findChild<Button *>("take_baby")->tap();
    answered();
    ASSERT_TRUE(top<D0_task_View>());
    nav().popViewController(false);
    answered();
    server().clearLog();
    tick();
    tick();
    EXPECT_EQ(server().requestsTo(kAvailable).size(), 0);
    EXPECT_FALSE(list->timer);
}

// A dropped tick reload shows an error alert, keeps the rows and leaves no HUD over the list.
TEST_F(TaskListRefreshTest, AFailedReloadKeepsTheList)
{
    auto list = open("YES");
    const int before = list->able_task_count;
    server().setOverride(kAvailable, CannedReply::dropped(), 1);
    tick();
    ASSERT_NE(AlertView::topAlert(), nullptr);
    EXPECT_EQ(AlertView::topAlert()->title(), "网络繁忙或出错");
    EXPECT_EQ(AlertView::topAlert()->message(), "请重新操作");
    EXPECT_EQ(list->able_task_count, before);
    EXPECT_EQ(Hud::hudOver(list->view()), nullptr);
}

// The default account is asked for once per list: ticks reload with what
// that gave, whether it named no account or failed, and show no alert of
// their own.
TEST_F(TaskListRefreshTest, TicksNeverAskForTheDefaultAccountAgain)
{
    struct Case {
        const char *name;
        testserver::CannedReply reply;
        int times; // -1: the server's state, every time; 1: a fault, once
        bool alertAtLoad;
        int loadsAtOpen;
    };
    // With no default account the list loads once at open, without an account. A dropped or
    // refused getDefault shows an alert and loads nothing at open. In every case the three ticks
    // each load once, without an accountId, and none asks for getDefault.
    const Case cases[] = {
        {"no default account", CannedReply::json(R"({"isOk":1})"), -1, false, 1},
        {"getDefault dropped", CannedReply::dropped(), 1, true, 0},
        {"getDefault refused", CannedReply::statusPage(500), 1, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearLog();
        // -1 keeps the reply for every request, as the server's own state would; 1 limits a fault
        // to the first request.
        server().setOverride(kDefault, c.reply, c.times);
        auto list = open("YES");
        ASSERT_EQ(server().requestsTo(kDefault).size(), 1);
        EXPECT_EQ(server().requestsTo(kAvailable).size(), c.loadsAtOpen);
        if (c.alertAtLoad) {
            ASSERT_NE(AlertView::topAlert(), nullptr);
            EXPECT_EQ(AlertView::topAlert()->title(), "网络繁忙");
            EXPECT_EQ(AlertView::topAlert()->message(), "请重新操作");
        } else {
            EXPECT_EQ(AlertView::topAlert(), nullptr);
        }
        AlertView::dismissAll();

        tick();
        tick();
        tick();
        EXPECT_EQ(server().requestsTo(kDefault).size(), 1) << "no tick asks for the account";
        EXPECT_EQ(AlertView::topAlert(), nullptr);
        const auto loads = server().requestsTo(kAvailable);
        // Each of the three ticks loads once, after the loads made at open.
        ASSERT_EQ(loads.size(), c.loadsAtOpen + 3);
        // Neither the load at open nor any tick sends an accountId.
        for (const auto &rq : loads)
            EXPECT_FALSE(rq.hasForm("accountId"));
        nav().popViewController(false);
        answered();
    }
}

// After a failed getDefault only the member's pull asks again: a failure
// brings one alert and no reload; an answer gives the reload its account,
// and the ticks that follow keep it.
TEST_F(TaskListRefreshTest, AfterAFailedDefaultRequestOnlyAPullAsksAgain)
{
    // getDefault fails at open, so the list starts with no account and no load.
    server().setOverride(kDefault, CannedReply::dropped(), 1);
    auto list = open("YES");
    ASSERT_NE(AlertView::topAlert(), nullptr);
    AlertView::dismissAll();
    // Each pull waits for getDefault and then for the load that follows its answer.
    auto pull = [&] {
        list->header->beginRefreshing();
        advance(2000);
        answered();
        answered();
    };

    // The second failure gives one alert and a second getDefault request, and still no load.
    server().setOverride(kDefault, CannedReply::dropped(), 1);
    pull();
    EXPECT_EQ(server().requestsTo(kDefault).size(), 2);
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1);
    ASSERT_NE(AlertView::topAlert(), nullptr);
    EXPECT_EQ(AlertView::topAlert()->title(), "网络繁忙");
    EXPECT_TRUE(server().requestsTo(kAvailable).isEmpty()) << "no reload after a failed getDefault";
    AlertView::dismissAll();

    // A tick neither asks for the account nor alerts; its load is one of the two counted after the
    // next pull.
    tick();
    EXPECT_EQ(server().requestsTo(kDefault).size(), 2);
    EXPECT_EQ(AlertView::topAlert(), nullptr);

    // This pull's getDefault succeeds, so its load carries an accountId and fills the list.
    pull();
    EXPECT_EQ(server().requestsTo(kDefault).size(), 3);
    ASSERT_EQ(server().requestsTo(kAvailable).size(), 2);
    EXPECT_FALSE(server().requestsTo(kAvailable).last().formValue("accountId").isEmpty());
    EXPECT_GT(list->able_task_count, 0);

    // From here on the account is known: the tick and the pull both load with it, and neither asks
    // for getDefault again.
    tick();
    pull();
    EXPECT_EQ(server().requestsTo(kDefault).size(), 3) << "the account is known now";
    const auto loads = server().requestsTo(kAvailable);
    ASSERT_EQ(loads.size(), 4);
    // loads[2] is the tick and loads[3] the pull; both carry the same account.
    EXPECT_EQ(loads[3].formValue("accountId"), loads[2].formValue("accountId"));
    EXPECT_EQ(AlertView::topAlert(), nullptr);
}
