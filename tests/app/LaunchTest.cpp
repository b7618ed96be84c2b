// The launch sequence, the first screen chosen by the login marker, the
// new-mission switch file, background/foreground and the URL hand-off.
#include "support/AppFixture.h"

#include "accounts/View_login.h"
#include "app/AppDelegate.h"
#include "app/HWTabBarViewController.h"
#include "platform/Application.h"
#include "platform/Kits.h"
#include "platform/NavigationController.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include "support/HostilePlists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Which root a launch must set: the tab frame, or a navigation controller whose top screen is the
// login screen.
enum class Root { Frame, Login };

// One launch case: a trace label, the bytes to put in "data2.plist" and the root that must follow.
struct MarkerCase {
    const char *name;
    QByteArray data2; // raw file content; empty = no file
    Root expected;
};

// Builds real XML property-list bytes so the cases write files the reader can parse.
QByteArray plistOf(const QVariantMap &m)
{
    return PropertyList::toXml(m);
}

} // namespace

class LaunchTest : public AppFixture
{
protected:
    // Writes bytes into the documents folder; a failed open ends only this helper, not the calling
    // test.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(documentFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// Any dictionary holding an "sta" key, whatever its value, even empty, gives the frame; no file, a
// dictionary without "sta", an array, unreadable bytes and malformed or deeply nested lists give
// the login screen.
TEST_F(LaunchTest, RootFollowsTheLoginMarker)
{
    const MarkerCase cases[] = {
        {"no file", {}, Root::Login},
        {"sta yes", plistOf({{"sta", "yes"}}), Root::Frame},
        {"sta no", plistOf({{"sta", "no"}}), Root::Frame},
        {"sta empty", plistOf({{"sta", ""}}), Root::Frame},
        {"other keys only", plistOf({{"IME_BOOL", "1"}}), Root::Login},
        {"corrupt bytes", QByteArray("\x00\x01garbage<plist", 15), Root::Login},
        {"array, not a dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>sta</string></array></plist>", Root::Login},
        // Hostile files read as no file: the client still starts.
        {"binary list, NUL in a string", hostile::binaryNulInString(), Root::Login},
        {"binary list, NUL in a key", hostile::binaryNulInKey(), Root::Login},
        {"binary list nested 100,000 deep", hostile::deepBinary(100000), Root::Login},
        {"XML list nested 100,000 deep", hostile::deepXml(100000), Root::Login},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a separate launch: the previous case's window and state are cleared first.
        Application::shared().resetForTesting();
        // Removed each time, so a case with no bytes really has no file rather than the last
        // case's.
        QFile::remove(documentFile("data2.plist"));
        if (!c.data2.isEmpty())
            writeFile("data2.plist", c.data2);
        AppDelegate *app = launch();
        auto root = app->window()->rootViewController();
        ASSERT_TRUE(root);
        if (c.expected == Root::Frame) {
            EXPECT_TRUE(std::dynamic_pointer_cast<HWTabBarViewController>(root));
        } else {
            auto nav = std::dynamic_pointer_cast<NavigationController>(root);
            ASSERT_TRUE(nav);
            EXPECT_TRUE(nav->isNavigationBarHidden());
            EXPECT_TRUE(std::dynamic_pointer_cast<View_login>(nav->topViewController()));
        }
        // The window is shown whichever root was chosen.
        EXPECT_TRUE(app->window()->isVisible());
    }
}

TEST_F(LaunchTest, LaunchStartsKitsPausesAndRecordsState)
{
    // The test clock only moves when the code under test moves it, so the difference is exact.
    const qint64 before = Clock::instance().nowMs();
    AppDelegate *app = launch();
    EXPECT_EQ(Clock::instance().nowMs() - before, 500) << "the launch pauses half a second";

    EXPECT_TRUE(AnalyticsKit::shared().isStarted());
    EXPECT_TRUE(AnalyticsKit::shared().logEnabled());
    EXPECT_EQ(AnalyticsKit::shared().appKey(), Settings::value(SettingKey::AnalyticsAppKey));
    EXPECT_FALSE(AnalyticsKit::shared().appKey().isEmpty());
    EXPECT_EQ(ShareKit::shared().appKey(), Settings::value(SettingKey::ShareAppKey));
    EXPECT_EQ(ShareKit::shared().connectedPlatforms(), (QStringList{"QZone", "WeChat", "QQ"}));
    EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::LightContent);
    // A fresh launch records the foreground state as "no".
    EXPECT_EQ(UserDefaults::standard().string("isBack"), "no");
    EXPECT_FALSE(app->Hh);
    EXPECT_FALSE(app->TuiS);
    EXPECT_FALSE(app->TuiS1);
    EXPECT_FALSE(app->image_arry.has_value());

    // The deep-sleep preventer beats every 5 s for the life of the process.
    advance(15000);
    EXPECT_EQ(DeepSleepPreventer::shared().silentPlays(), 3);
}

// Versions compare as numbers: "10.0.2" counts as 8 or above (as text it would sort below "8");
// below 8, and an empty version string, take the older one-call registration.
TEST_F(LaunchTest, NotificationPermissionByOsVersion)
{
    const struct {
        const char *version;
        QStringList expected;
    } cases[] = {
        {"9.3", {"settings:7", "remote"}},
        {"8.0", {"settings:7", "remote"}},
        {"8.4.1", {"settings:7", "remote"}},
        {"10.0.2", {"settings:7", "remote"}},
        {"7.1.2", {"remote-types:7"}},
        {"", {"remote-types:7"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        Application::shared().resetForTesting();
        // The version override must be in place before launch, which reads it while registering.
        Settings::setOverride(SettingKey::SystemVersion, c.version);
        launch();
        EXPECT_EQ(Application::shared().notificationRegistrations(), c.expected);
    }
}

// The file is written only when it is absent, so its value after a launch depends on whether it
// existed before.
TEST_F(LaunchTest, TaskToPlistIsCreatedOnceAndNeverOverwritten)
{
    launch();
    auto dict = PropertyList::readDictionary(documentFile("TaskTo.plist"));
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict, (QVariantMap{{"state", "YES"}}));

    // The member turned alerts off: later launches leave the file alone.
    ASSERT_TRUE(PropertyList::writeDictionary(documentFile("TaskTo.plist"), {{"state", "NO"}}));
    // Resetting the application stands for a new process, so this is a second launch over the
    // existing file.
    Application::shared().resetForTesting();
    launch();
    EXPECT_EQ(PropertyList::readDictionary(documentFile("TaskTo.plist"))->value("state"), "NO");

    // A deleted file comes back as "YES".
    QFile::remove(documentFile("TaskTo.plist"));
    Application::shared().resetForTesting();
    launch();
    EXPECT_EQ(PropertyList::readDictionary(documentFile("TaskTo.plist"))->value("state"), "YES");
}

// Each foreground takes one off the badge down to zero and turns Hh on; each background turns it
// off; "isBack" follows the state. From a badge of 2: foreground gives 1, then 0, then stays 0.
TEST_F(LaunchTest, BackgroundAndForeground)
{
    AppDelegate *app = launch();
    Application &shared = Application::shared();
    EXPECT_FALSE(app->Hh) << "Hh stays NO during the whole first foreground period";

    shared.setBadgeNumber(2);
    const struct {
        bool background;
        const char *isBack;
        bool hh;
        int badge;
    } steps[] = {
        {true, "yes", false, 2},
        {false, "no", true, 1},
        {true, "yes", false, 1},
        {false, "no", true, 0},
        {true, "yes", false, 0},
        {false, "no", true, 0}, // never below zero
    };
    for (const auto &s : steps) {
        if (s.background)
            shared.enterBackground();
        else
            shared.enterForeground();
        EXPECT_EQ(UserDefaults::standard().string("isBack"), s.isBack);
        EXPECT_EQ(app->Hh, s.hh);
        EXPECT_EQ(shared.badgeNumber(), s.badge);
    }
    // The value is on disk, not only in memory.
    UserDefaults::standard().reset();
    EXPECT_EQ(UserDefaults::standard().string("isBack"), "no");
}

// Minimising the window counts as going to the background, and restoring it as coming back to the
// foreground.
TEST_F(LaunchTest, MinimisingTheWindowIsTheBackground)
{
    AppDelegate *app = launch();
    app->window()->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(Application::shared().isInBackground());
    EXPECT_EQ(UserDefaults::standard().string("isBack"), "yes");
    app->window()->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(Application::shared().isInBackground());
    EXPECT_TRUE(app->Hh);
}

// Both forms of deliverOpenURL return what the sharing kit answers; the kit sees every URL,
// including those it declines.
TEST_F(LaunchTest, IncomingUrlsGetTheSharingKitsAnswer)
{
    launch();
    const QString wechat = Settings::value(SettingKey::WechatAppId);
    const QString qq = Settings::value(SettingKey::QqAppId);
    const struct {
        QString url;
        bool expected;
    } cases[] = {
        {wechat + "://oauth?code=1", true},
        {"tencent" + qq + "://share", true},
        {"http://example.com/x", false},
        {"unknownapp://open", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(Application::shared().deliverOpenURL(QUrl(c.url)), c.expected);
        EXPECT_EQ(Application::shared().deliverOpenURL(QUrl(c.url), "com.tencent.xin", {}), c.expected);
        EXPECT_EQ(ShareKit::shared().handledURLs().last(), QUrl(c.url));
    }
}

TEST_F(LaunchTest, TerminationSavesTheStore)
{
    launch();
    // The store is not written at launch; only termination saves it.
    EXPECT_FALSE(QFile::exists(documentFile("Kappa.sqlite")));
    Application::shared().terminate();
    EXPECT_TRUE(QFile::exists(documentFile("Kappa.sqlite")));
}

// The marker file grants no read or write to group or others; the preferences folder keeps the
// owner's execute bit and grants group and others nothing.
TEST_F(LaunchTest, DocumentsAreLaidDownPrivate)
{
    launch();
    const auto perms = QFile::permissions(documentFile("TaskTo.plist"));
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
    // The folder of the user defaults.
    UserDefaults::standard().setValue(QStringLiteral("k"), QStringLiteral("v"));
    // A successful synchronize is what makes the preferences folder exist before its permissions
    // are read.
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    const QString preferences = QDir(Paths::library()).filePath("Preferences");
    ASSERT_TRUE(QFileInfo(preferences).isDir());
    const auto folder = QFile::permissions(preferences);
    EXPECT_TRUE(folder & QFile::ExeOwner);
    EXPECT_FALSE(folder & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                           | QFile::WriteOther | QFile::ExeOther));
}

TEST_F(LaunchTest, RelaunchWithTheSameStateLeavesTheDefaultsFileAlone)
{
    launch();
    const QString file = QDir(Paths::library()).filePath("Preferences/defaults.plist");
    ASSERT_TRUE(QFile::exists(file));
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    // The file is opened read-write because setFileTime works on an open file.
    auto stampOld = [&] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    // Both the application and the defaults are reset, so nothing from the previous run is in
    // memory.
    auto relaunch = [&] {
        // A new process: nothing of the last run is in memory.
        Application::shared().resetForTesting();
        UserDefaults::standard().reset();
        launch();
    };

    // Back-dating the file first means any rewrite by the relaunch shows as a changed modification
    // time.
    stampOld();
    relaunch();
    EXPECT_EQ(QFileInfo(file).lastModified().toUTC(), old) << "an unchanged launch rewrote the defaults";
    EXPECT_EQ(UserDefaults::standard().string("isBack"), "no");

    // A change of state still reaches the disk.
    Application::shared().enterBackground();
    // Entering the background turns "isBack" to "yes", a new value, so the file is written.
    EXPECT_NE(QFileInfo(file).lastModified().toUTC(), old);
    UserDefaults::standard().reset();
    EXPECT_EQ(UserDefaults::standard().string("isBack"), "yes");

    // A defaults file gone since the last run is written again.
    QFile::remove(file);
    // The file was removed, so this launch must write it even though the in-memory value is
    // unchanged.
    relaunch();
    UserDefaults::standard().reset();
    EXPECT_EQ(UserDefaults::standard().string("isBack"), "no");
}

TEST_F(LaunchTest, FirstLaunchWritesItsFilesOnlyAfterTheFirstFrame)
{
    const QString defaults = QDir(Paths::library()).filePath("Preferences/defaults.plist");
    const QString taskTo = documentFile("TaskTo.plist");
    // Launch is driven by hand here, so the state between launch returning and the first frame can
    // be checked.
    auto delegate = std::make_shared<AppDelegate>();
    Application::shared().setDelegate(delegate);
    ASSERT_TRUE(Application::shared().launch());

    // Launch has returned; no frame is on screen yet, and nothing was written.
    Window *w = delegate->window();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->firstFrameDone());
    EXPECT_FALSE(QFile::exists(defaults));
    EXPECT_FALSE(QFile::exists(taskTo));
    // The state is known in memory already.
    EXPECT_EQ(UserDefaults::standard().string("isBack"), "no");

    // The first frame is painted; then both files are laid down.
    ASSERT_TRUE(waitUntil([w] { return w->firstFrameDone(); }));
    ASSERT_TRUE(QFile::exists(defaults));
    UserDefaults::standard().reset();
    EXPECT_EQ(UserDefaults::standard().string("isBack"), "no");
    auto dict = PropertyList::readDictionary(taskTo);
    ASSERT_TRUE(dict);
    EXPECT_EQ(*dict, (QVariantMap{{"state", "YES"}}));
}
