// The settings screen, reached as a member does: open the me tab, tap "设置".
// Then the rows, the new-mission alert switch and its file, logout with
// every kind of reply, and the settings version check.
#include "support/ScreenHost.h"

#include "accounts/Find_mima.h"
#include "accounts/Set_Up_View.h"
#include "common/road/VersionCheck.h"
#include "accounts/View_login.h"
#include "app/HWTabBarViewController.h"
#include "platform/ActionSheet.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ProcessExit.h"
#include "platform/PropertyList.h"
#include "platform/Reachability.h"
#include "platform/Switch.h"
#include "platform/TabBarController.h"
#include "platform/Window.h"
#include "wallet/Change_mima.h"
#include "wallet/MeViewController.h"

#include "TestServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <ostream>

using testserver::CannedReply;

namespace {

// LoggedOut: a login screen is presented over the frame. Failed: a "退出失败" alert appears. Closed:
// the window is replaced and the process exits.
enum class Outcome { LoggedOut, Failed, Closed };

// A missing file, or one that is not a dictionary, reads as an empty map. The "not a property
// list" switch case relies on this.
QVariantMap readPlist(const QString &path)
{
    return PropertyList::readDictionary(path).value_or(QVariantMap());
}

} // namespace

class SetUpViewTest : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer(false);
        // The home tab's own check at launch finds nothing new.
        server().setVersionInfo(VersionCheck::localVersion(), QString(), QString(), QStringLiteral("版本检查"));
        // Exits are recorded instead of ending the test process, so tests can check the status and
        // the moment the client would end.
        ProcessExit::setHandlerForTesting([this](int status) { exits.push_back(status); });
    }

    void TearDown() override
    {
        // Removes any open logout sheet, so none reaches the next test.
        ActionSheet::dismissAll();
        // Clears the exit handler, whose lambda captures this fixture.
        ProcessExit::setHandlerForTesting({});
        // Releases the fixture's own references to the frame and the me tab's stack before the
        // base teardown.
        frame.reset();
        meNav.reset();
        ScreenHost::TearDown();
    }

    // Logged in ("sta" beside another key), the me tab as the root of the
    // host's stack at the frame's fourth tab, then "设置". taskTo: the bytes
    // of TaskTo.plist before the settings load ("" removes it).
    std::shared_ptr<Set_Up_View> openSettings(const char *taskTo = "")
    {
        // Each call starts from a new host, so loop cases do not share screens.
        closeHost();
        // Written before the me tab loads, so the client sees a logged-in member.
        writeLoginMarker();
        writeTaskTo(taskTo);
        auto me = std::make_shared<MeViewController>();
        // Index 3 is the fourth tab.
        host(me, 3);
        // frame and meNav must be set before tapSettings, which looks up the pushed screen through
        // meNav.
        frame = m_tabs;
        meNav = m_nav;
        return tapSettings(*me);
    }

    // The same in the launched client, whose frame is the window's root.
    // taskTo as above; nullptr leaves the file the launch made.
    std::shared_ptr<Set_Up_View> openLaunchedSettings(const char *taskTo = nullptr)
    {
        closeHost();
        writeLoginMarker();
        launch();
        auto appFrame = std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController());
        // An empty pointer is returned on failure, so the caller's ASSERT_TRUE ends the case.
        EXPECT_TRUE(appFrame);
        if (!appFrame)
            return {};
        frame = appFrame;
        settle(); // the home tab's first requests
        // Written only after the launch has settled, so the given bytes, not the file the launch
        // made, are what the settings screen loads.
        if (taskTo)
            writeTaskTo(taskTo);
        appFrame->tapTabBarItem(3);
        // The fourth tab's controller is expected to be a navigation stack with the me tab on top.
        meNav = std::dynamic_pointer_cast<NavigationController>(appFrame->viewControllers().at(3));
        auto *me = dynamic_cast<MeViewController *>(meNav->topViewController().get());
        EXPECT_TRUE(me);
        if (!me)
            return {};
        return tapSettings(*me);
    }

    void writeLoginMarker()
    {
        // "sta" marks the login. IME_BOOL is the other key that a successful logout must leave
        // behind.
        PropertyList::writeDictionary(documentFile(QStringLiteral("data2.plist")),
                                      {{QStringLiteral("sta"), QStringLiteral("yes")},
                                       {QStringLiteral("IME_BOOL"), QStringLiteral("1")}});
    }

    void writeTaskTo(const char *bytes)
    {
        // Any existing file is removed first, so "" leaves no file at all.
        QFile::remove(documentFile(QStringLiteral("TaskTo.plist")));
        if (*bytes) {
            QFile f(documentFile(QStringLiteral("TaskTo.plist")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            // Raw bytes are written unchanged, so malformed content can be tested. QFile closes
            // and flushes when it goes out of scope.
            f.write(bytes);
        }
    }

    std::shared_ptr<Set_Up_View> tapSettings(MeViewController &me)
    {
        // "shezhi" is the me tab's settings button; the tap pushes onto meNav.
        me.view()->findChild<Button *>(QStringLiteral("shezhi"))->tap();
        auto s = std::dynamic_pointer_cast<Set_Up_View>(meNav->topViewController());
        EXPECT_TRUE(s) << "the me tab pushes the settings";
        return s;
    }

    template<class T>
    static T *find(const std::shared_ptr<Set_Up_View> &s, const char *name)
    {
        T *w = s->view()->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }

    // Taps "退出登录", then "确定" in the sheet, and waits for the reply.
    void logout(const std::shared_ptr<Set_Up_View> &s, int expectedRequests = 1)
    {
        // The logout button only opens a confirmation sheet; the request starts from the sheet's
        // "确定".
        find<Button>(s, "Sign_out_btn_event")->tap();
        ActionSheet *sheet = ActionSheet::topSheet();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(sheet->tapButton(QStringLiteral("确定")));
        // expectedRequests is the running total of logout requests for the whole test.
        ASSERT_TRUE(waitForRequests(QStringLiteral("/Login/doLogout"), expectedRequests));
        settle();
    }

    // Taps "检查更新" and waits for the reply.
    void checkVersion(const std::shared_ptr<Set_Up_View> &s, int expectedRequests)
    {
        find<Button>(s, "check_version_btn_event")->tap();
        ASSERT_TRUE(waitForRequests(QStringLiteral("/VersionController/checkUpdate"), expectedRequests));
        settle();
    }

    // An empty map when data2.plist is missing or unreadable.
    QVariantMap data2() const { return readPlist(documentFile(QStringLiteral("data2.plist"))); }

    // The frame that holds the me tab, and the me tab's stack.
    std::shared_ptr<TabBarController> frame;
    std::shared_ptr<NavigationController> meNav;
    // Every status handed to the exit handler, in order.
    std::vector<int> exits;
};

TEST_F(SetUpViewTest, RowsAsDrawnAndTheTabBarGoesWhileShown)
{
    // The content height while the bar shows. Computed before opening, so it does not depend on
    // the settings screen.
    const int shortContent = Window::screenSize().height() - TabBarController::kTabBarHeight;
    auto s = openSettings();
    ASSERT_TRUE(s);
    const double W = s->view()->width();
    const double screenH = Window::screenSize().height();

    // The frame's content view reaches the bottom and the bar is hidden.
    EXPECT_TRUE(frame->isTabBarHidden());
    // Hiding the bar grows the content view by exactly the bar height.
    EXPECT_EQ(frame->contentView()->height(), shortContent + TabBarController::kTabBarHeight);

    const struct {
        const char *name;
        QRectF frame;
        const char *title;
    } rows[] = {
        {"change_mima_btn_event_money", {0, 60, W, 40.5}, "修改提款密码"},
        {"change_mima_btn_event_login", {0, 100.5, W, 40}, "修改登陆密码"},
        {"clean_cache_event", {0, 160, W, 40.5}, "清理缓存"},
        {"check_version_btn_event", {0, 200.5, W, 40}, "检查更新"},
        {"task_push_caption", {0, 240, 100, 40}, "任务推送"},
        {"Sign_out_btn_event", {0, screenH - 45, W, 45}, "退出登录"},
        {"Btn_back", {5, 0, 100, 40}, "返回"},
    };
    for (const auto &r : rows) {
        auto *b = find<Button>(s, r.name);
        ASSERT_TRUE(b);
        // geometry() is an integer rect, and QRectF::toRect rounds the half-point values before
        // the comparison.
        EXPECT_EQ(b->geometry(), r.frame.toRect()) << r.name;
        EXPECT_EQ(b->title(), QString::fromUtf8(r.title)) << r.name;
    }
    auto *sw = find<Switch>(s, "switchButton");
    // The switch sits 5 points into its 240..280 row, at the Switch class's own fixed size.
    EXPECT_EQ(ui::frame(sw), QRectF(W - 70, 245, Switch::kWidth, Switch::kHeight));
    auto *version = find<Label>(s, "version_label");
    EXPECT_EQ(version->geometry(), QRectF(W - 100, 200.5, 90, 40).toRect());
    EXPECT_EQ(version->text(), QStringLiteral("版本 ") + VersionCheck::localVersion());
    // cur_ver() holds the same local version the label shows.
    EXPECT_EQ(s->cur_ver(), VersionCheck::localVersion());
    // The logout button is on screen, not under the bar that was there.
    auto *logout = find<Button>(s, "Sign_out_btn_event");
    // Maps the button's last pixel row into the frame's coordinates. It must lie above the content
    // view's bottom to be on screen.
    const QPoint bottom = logout->mapTo(frame->view(), QPoint(0, logout->height() - 1));
    EXPECT_LT(bottom.y(), frame->contentView()->height());
    saveShot(QStringLiteral("settings_screen"));

    // A screen pushed from here and popped again: the bar stays hidden and
    // the content view does not grow twice.
    find<Button>(s, "change_mima_btn_event_money")->tap();
    auto pay = std::dynamic_pointer_cast<Change_mima>(meNav->topViewController());
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->view()->findChild<Button *>(QStringLiteral("Btn_back"))->title(), QStringLiteral("返回"));
    pay->view()->findChild<Button *>(QStringLiteral("Btn_back"))->tap();
    EXPECT_EQ(meNav->topViewController(), s);
    EXPECT_TRUE(frame->isTabBarHidden());
    EXPECT_EQ(frame->contentView()->height(), shortContent + TabBarController::kTabBarHeight);

    // Back: the me tab gives the bar back; a second visit hides it again.
    find<Button>(s, "Btn_back")->tap();
    EXPECT_FALSE(frame->isTabBarHidden());
    EXPECT_EQ(frame->contentView()->height(), shortContent);
    auto *me = dynamic_cast<MeViewController *>(meNav->topViewController().get());
    ASSERT_TRUE(me);
    // Calls the me tab's settings action directly rather than through the button, and the bar is
    // hidden again.
    me->shezhi();
    EXPECT_TRUE(frame->isTabBarHidden());
    EXPECT_EQ(frame->contentView()->height(), shortContent + TabBarController::kTabBarHeight);
}

TEST_F(SetUpViewTest, PasswordRowsAndTheCacheRow)
{
    auto s = openSettings();
    ASSERT_TRUE(s);
    find<Button>(s, "change_mima_btn_event_login")->tap();
    auto reset = std::dynamic_pointer_cast<Find_mima>(meNav->topViewController());
    ASSERT_TRUE(reset) << "password reset is pushed";
    // Reached from settings, the password reset screen is marked "change".
    EXPECT_EQ(reset->mark, QStringLiteral("change"));
    // Popped without animation, so the settings screen is back on top at once.
    meNav->popViewController(false);

    // The cache row asks and then does nothing either way.
    for (const char *button : {"取消", "确定"}) {
        find<Button>(s, "clean_cache_event")->tap();
        AlertView *a = AlertView::topAlert();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->title(), QStringLiteral("清除缓存操作"));
        EXPECT_EQ(a->message(), QStringLiteral("即将清除缓存"));
        EXPECT_EQ(a->buttonTitles(), (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
        EXPECT_EQ(a->tag(), 0);
        a->tapButton(QString::fromUtf8(button));
        EXPECT_FALSE(AlertView::topAlert());
        EXPECT_EQ(meNav->topViewController(), s);
    }
    EXPECT_TRUE(Application::shared().openedURLs().isEmpty());
}

TEST_F(SetUpViewTest, TheSwitchFollowsTaskToAndEveryToggleRewritesItAndNotifies)
{
    const struct {
        const char *what;
        const char *file; // nullptr: as the launch made it
        bool on;
        // The switch is on only when "state" is the exact string "YES" or the file is missing. A
        // missing file is created with state "YES". Files that already exist are left as they are,
        // even unreadable ones.
        QVariantMap fileAfterLoad; // empty: not a dictionary
    } cases[] = {
        {"made at launch", nullptr, true, {{"state", "YES"}}},
        {"missing when the screen loads", "", true, {{"state", "YES"}}},
        {"NO", R"(<?xml version="1.0"?><plist version="1.0"><dict><key>state</key><string>NO</string></dict></plist>)",
         false, {{"state", "NO"}}},
        {"lower-case yes", R"(<?xml version="1.0"?><plist version="1.0"><dict><key>state</key><string>yes</string></dict></plist>)",
         false, {{"state", "yes"}}},
        {"a boolean, not the text", R"(<?xml version="1.0"?><plist version="1.0"><dict><key>state</key><true/></dict></plist>)",
         false, {{"state", true}}},
        {"no state, other keys", R"(<?xml version="1.0"?><plist version="1.0"><dict><key>x</key><string>1</string><key>y</key><string>YES</string></dict></plist>)",
         false, {{"x", "1"}, {"y", "YES"}}},
        {"not a property list", "garbage", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The file the launch made needs the launched client.
        auto s = c.file ? openSettings(c.file) : openLaunchedSettings();
        ASSERT_TRUE(s);
        auto *sw = find<Switch>(s, "switchButton");
        ASSERT_TRUE(sw);
        EXPECT_EQ(sw->isOn(), c.on);
        EXPECT_EQ(readPlist(documentFile(QStringLiteral("TaskTo.plist"))), c.fileAfterLoad)
            << "loading writes only a missing file";

        // Clears earlier notifications, so the counts below start from zero in each case.
        NotificationCenter::defaultCenter().clearPosted();
        // Two taps: the first flips the switch from its loaded state, the second restores it.
        for (int i = 0; i < 2; ++i) {
            sw->tap();
            // Built from the state after the tap. The rewritten file holds only "state", so keys
            // such as "x" and "y" are dropped.
            const QVariantMap expected{{QStringLiteral("state"), sw->isOn() ? QStringLiteral("YES") : QStringLiteral("NO")}};
            EXPECT_EQ(sw->isOn(), i == 0 ? !c.on : c.on);
            EXPECT_EQ(readPlist(documentFile(QStringLiteral("TaskTo.plist"))), expected);
            const auto &posted = NotificationCenter::defaultCenter().posted();
            // Every tap posts "123notice" once, with the same dictionary that was written to the
            // file as its userInfo.
            ASSERT_EQ(NotificationCenter::defaultCenter().postedCount(QStringLiteral("123notice")), i + 1);
            EXPECT_EQ(posted.back().name, QStringLiteral("123notice"));
            EXPECT_EQ(posted.back().userInfo, expected);
        }
    }
}

TEST_F(SetUpViewTest, LogoutRepliesDecideBetweenLoginScreenFailureAndClosing)
{
    const struct {
        const char *what;
        CannedReply reply;
        Outcome outcome;
    } cases[] = {
        {"isOk 1", CannedReply::json(R"({"isOk":1,"msg":"退出成功"})"), Outcome::LoggedOut},
        {"isOk 1 as text", CannedReply::json(R"({"isOk":"1"})"), Outcome::LoggedOut},
        {"isOk 0", CannedReply::json(R"({"isOk":0,"msg":"不行"})"), Outcome::Failed},
        {"no isOk", CannedReply::json(R"({"msg":"?"})"), Outcome::Failed},
        {"isOk 2", CannedReply::json(R"({"isOk":2})"), Outcome::Failed},
        {"server error", CannedReply::statusPage(500, "<h1>oops</h1>"), Outcome::Failed},
        {"session ended, isOk 0", CannedReply::json(R"({"isOk":0,"needWarnLogin":1,"msg":"登录已失效"})"), Outcome::Closed},
        {"session ended, isOk 1", CannedReply::json(R"({"isOk":1,"needWarnLogin":1})"), Outcome::Closed},
        {"needWarnLogin 2", CannedReply::json(R"({"isOk":1,"needWarnLogin":2})"), Outcome::LoggedOut},
    };
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no recorded exits.
        exits.clear();
        // A session-ended reply replaces the launched client's window.
        auto s = openLaunchedSettings();
        ASSERT_TRUE(s);
        // Kept only to compare with the window after the reply.
        Window *before = window();
        server().setOverride(QStringLiteral("/Login/doLogout"), c.reply, 1);
        logout(s, ++sent);
        const auto rq = server().requestsTo(QStringLiteral("/Login/doLogout")).last();
        // The logout request carries no form body.
        EXPECT_FALSE(rq.hasBody()) << "no parameters";
        // The spinner must be gone in every outcome except Closed, which is not checked here.
        EXPECT_FALSE(Hud::hudOver(s->view()) && c.outcome != Outcome::Closed);
        QCoreApplication::processEvents(); // the login screen comes a turn later

        switch (c.outcome) {
        case Outcome::LoggedOut: {
            EXPECT_FALSE(AlertView::topAlert());
            // Logging out removes only "sta" and keeps IME_BOOL.
            EXPECT_EQ(data2(), (QVariantMap{{QStringLiteral("IME_BOOL"), QStringLiteral("1")}}));
            auto presented = std::dynamic_pointer_cast<View_login>(frame->presentedViewController());
            ASSERT_TRUE(presented) << "a new login screen is presented";
            EXPECT_FALSE(presented->navigationController());
            EXPECT_TRUE(presented->isViewInWindow());
            // The new login screen is presented modally over the frame, which stays the window's
            // root.
            EXPECT_EQ(window()->rootViewController(), frame) << "the frame stays beneath";
            break;
        }
        case Outcome::Failed: {
            AlertView *a = AlertView::topAlert();
            ASSERT_TRUE(a);
            EXPECT_EQ(a->title(), QStringLiteral("提示"));
            EXPECT_EQ(a->message(), QStringLiteral("退出失败"));
            EXPECT_EQ(a->buttonTitles(), QStringList{QStringLiteral("确定")});
            // A failed logout keeps the member logged in.
            EXPECT_EQ(data2().value(QStringLiteral("sta")), QStringLiteral("yes"));
            EXPECT_FALSE(frame->presentedViewController());
            break;
        }
        case Outcome::Closed:
            EXPECT_FALSE(AlertView::topAlert());
            EXPECT_NE(window(), before) << "the window is replaced at once";
            EXPECT_FALSE(window()->isVisible());
            // Nothing after 999 ms. The next millisecond brings exit status 0, so the delay is
            // exactly 1000 ms.
            advance(999);
            EXPECT_TRUE(exits.empty());
            advance(1);
            EXPECT_EQ(exits, std::vector<int>{0}) << "the client ends 1.0 s later";
            // The marker is kept, so the next launch opens the frame instead of the login screen.
            EXPECT_EQ(data2().value(QStringLiteral("sta")), QStringLiteral("yes")) << "next launch: the frame";
            break;
        }
        if (c.outcome != Outcome::Closed) {
            // 1500 ms is past the 1000 ms exit delay, so any exit timer started by the other
            // outcomes would have fired by now.
            advance(1500);
            EXPECT_TRUE(exits.empty()) << "only a session-ended reply closes the client";
        }
        AlertView::dismissAll();
    }
}

TEST_F(SetUpViewTest, LogoutWithoutDataFileStillShowsTheLoginScreen)
{
    auto s = openSettings();
    ASSERT_TRUE(s);
    // Removed after the screen is open, just before the logout.
    QFile::remove(documentFile(QStringLiteral("data2.plist")));
    logout(s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(std::dynamic_pointer_cast<View_login>(frame->presentedViewController()));
    // Logout removes "sta" from an existing file but does not create a missing one.
    EXPECT_FALSE(QFile::exists(documentFile(QStringLiteral("data2.plist")))) << "nothing is written";
}

TEST_F(SetUpViewTest, LogoutSheetCancelAndNoNetworkSendNothing)
{
    auto s = openSettings();
    ASSERT_TRUE(s);
    find<Button>(s, "Sign_out_btn_event")->tap();
    ActionSheet *sheet = ActionSheet::topSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), QStringLiteral("确定要退出登陆吗"));
    EXPECT_EQ(sheet->buttonTitles(), (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    // "确定" is marked destructive, and "取消" is the cancel button.
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 1);
    saveShot(QStringLiteral("settings_logout_sheet"));
    sheet->tapButton(QStringLiteral("取消"));
    // Cancelling starts nothing, so no spinner appears.
    EXPECT_FALSE(Hud::hudOver(s->view()));

    // Reachability is checked only after the sheet is confirmed, as the next steps show.
    Reachability::setOverride(NetworkStatus::NotReachable);
    find<Button>(s, "Sign_out_btn_event")->tap();
    ASSERT_TRUE(ActionSheet::topSheet());
    ActionSheet::topSheet()->tapButton(QStringLiteral("确定"));
    AlertView *a = AlertView::topAlert();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->title(), QStringLiteral("您好"));
    EXPECT_EQ(a->message(), QStringLiteral("请检查网络连接"));
    EXPECT_FALSE(Hud::hudOver(s->view()));
    settle();
    EXPECT_TRUE(server().requestsTo(QStringLiteral("/Login/doLogout")).isEmpty());
    // Without a network, the member stays logged in.
    EXPECT_EQ(data2().value(QStringLiteral("sta")), QStringLiteral("yes"));
}

TEST_F(SetUpViewTest, VersionRowAlwaysAnswersAndOpensOnlyWebAddresses)
{
    auto s = openSettings();
    ASSERT_TRUE(s);
    const QString local = VersionCheck::localVersion();
    // Builds an isOk 1 reply. A null version leaves out the "version" key.
    const auto reply = [](const QString &version, const QString &url) {
        QJsonObject res{{QStringLiteral("downloadUrl"), url}, {QStringLiteral("versionType"), QStringLiteral("BugFix")},
                        {QStringLiteral("msg"), QStringLiteral("版本更新")}};
        if (!version.isNull())
            res.insert(QStringLiteral("version"), version);
        return CannedReply::json(QJsonDocument(QJsonObject{{QStringLiteral("isOk"), 1}, {QStringLiteral("res"), res}})
                        .toJson(QJsonDocument::Compact));
    };
    const struct {
        const char *what;
        CannedReply reply;
        bool update;    // the tag-2016310 alert, else "没有最新版本号，无需更新"
        const char *opens; // what "确定" opens; nullptr: nothing
    } cases[] = {
        {"same version, forced kind", reply(local, "http://dl.example.com/a"), false, nullptr},
        {"newer", reply(local + ".1", "http://dl.example.com/a"), true, "http://dl.example.com/a"},
        {"older counts as different", reply("0.0.1", "https://dl.example.com/b"), true, "https://dl.example.com/b"},
        {"no version", reply(QString(), "http://dl.example.com/c"), true, "http://dl.example.com/c"},
        {"script address", reply("99", "javascript:alert(1)"), true, nullptr},
        {"local file", reply("99", "file:///etc/passwd"), true, nullptr},
        {"another app", reply("99", "taobao://item"), true, nullptr},
        {"no host", reply("99", "http://"), true, nullptr},
    };
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // openedURLs() keeps growing across cases; taking the list from openedBefore onwards
        // isolates the current case.
        const qsizetype openedBefore = Application::shared().openedURLs().size();
        const auto opened = [openedBefore] { return Application::shared().openedURLs().mid(openedBefore); };
        server().setOverride(QStringLiteral("/VersionController/checkUpdate"), c.reply, 1);
        checkVersion(s, ++sent);
        AlertView *a = AlertView::topAlert();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->title(), QStringLiteral("版本更新"));
        // The no-update alert has one button, tag 0, and opens nothing.
        if (!c.update) {
            EXPECT_EQ(a->message(), QStringLiteral("没有最新版本号，无需更新"));
            EXPECT_EQ(a->buttonTitles(), QStringList{QStringLiteral("好的")});
            EXPECT_EQ(a->tag(), 0);
            a->tapButton(0);
            EXPECT_TRUE(opened().isEmpty());
            continue;
        }
        EXPECT_EQ(a->message(), QStringLiteral("有最新版本号，马上去更新"));
        EXPECT_EQ(a->buttonTitles(), (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
        EXPECT_EQ(a->tag(), Set_Up_View::kUpdateTag);
        a->tapButton(QStringLiteral("确定"));
        if (c.opens)
            EXPECT_EQ(opened(), QList<QUrl>{QUrl(QString::fromLatin1(c.opens))});
        else
            EXPECT_TRUE(opened().isEmpty());
    }
}

TEST_F(SetUpViewTest, VersionRowCancelSessionEndAndFailure)
{
    auto s = openSettings();
    ASSERT_TRUE(s);
    const auto update = [](const char *url) {
        // The URL is pasted into the JSON as it is, so it must contain no quote or backslash.
        return CannedReply::json(QByteArray(R"({"isOk":1,"res":{"version":"99","downloadUrl":")") + url + R"(","msg":"m"}})");
    };

    // "取消" opens nothing.
    server().setOverride(QStringLiteral("/VersionController/checkUpdate"), update("http://a.example.com/"), 1);
    // Version checks are counted cumulatively in this test: 1 to 5.
    checkVersion(s, 1);
    ASSERT_TRUE(AlertView::topAlert());
    AlertView::topAlert()->tapButton(QStringLiteral("取消"));
    EXPECT_TRUE(Application::shared().openedURLs().isEmpty());

    // The newest reply's address wins, also for an older alert.
    server().setOverride(QStringLiteral("/VersionController/checkUpdate"), update("http://first.example.com/"), 1);
    // Two update alerts stay on screen together. The screen keeps one download address, and the
    // second reply overwrites it.
    checkVersion(s, 2);
    AlertView *first = AlertView::topAlert();
    server().setOverride(QStringLiteral("/VersionController/checkUpdate"), update("http://second.example.com/"), 1);
    checkVersion(s, 3);
    ASSERT_EQ(AlertView::visibleAlerts().size(), 2);
    // Confirming the older alert opens the newer reply's address.
    first->tapButton(QStringLiteral("确定"));
    EXPECT_EQ(Application::shared().openedURLs(), QList<QUrl>{QUrl(QStringLiteral("http://second.example.com/"))});
    EXPECT_EQ(s->New_Down_Url(), QStringLiteral("http://second.example.com/"));
    // ne_ver() holds the version of the latest reply.
    EXPECT_EQ(s->ne_ver(), QStringLiteral("99"));
    AlertView::dismissAll();

    // Session ended: a login screen by itself, no alert.
    server().setOverride(QStringLiteral("/VersionController/checkUpdate"),
                         CannedReply::json(R"({"isOk":0,"needWarnLogin":1,"msg":"登录已失效"})"), 1);
    // A session-ended reply to the version check presents a login screen by itself and shows no
    // alert.
    checkVersion(s, 4);
    EXPECT_FALSE(AlertView::topAlert());
    auto presented = std::dynamic_pointer_cast<View_login>(frame->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_FALSE(presented->navigationController());
    // Unlike logout, this reply must not end the client.
    EXPECT_TRUE(exits.empty()) << "only the logout reply closes the client";
    // Removes the presented login screen, so the last step can check that nothing is presented.
    s->dismissViewController(false);

    // A transport failure is only logged.
    server().setOverride(QStringLiteral("/VersionController/checkUpdate"), CannedReply::statusPage(500, "x"), 1);
    // An HTTP 500 reply shows no alert and presents nothing.
    checkVersion(s, 5);
    EXPECT_FALSE(AlertView::topAlert());
    EXPECT_FALSE(frame->presentedViewController());
}
