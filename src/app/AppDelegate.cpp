#include "app/AppDelegate.h"

#include "accounts/View_login.h"
#include "app/AppFlowHooks.h"
#include "app/HWTabBarViewController.h"
#include "common/DocumentFiles.h"
#include "common/VersionNumber.h"
#include "platform/Clock.h"
#include "platform/Kits.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/PropertyList.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>

void AppDelegate::WindowDeleter::operator()(Window *w) const
{
    if (!w)
        return;
    w->setRootViewController(nullptr);
    w->hide();
    w->deleteLater();
}

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    if (!m_storeConnection.isEmpty()) {
        QSqlDatabase::database(m_storeConnection, false).close();
        const QString name = m_storeConnection;
        m_storeConnection.clear();
        QSqlDatabase::removeDatabase(name);
    }
}

AppDelegate *AppDelegate::shared()
{
    return dynamic_cast<AppDelegate *>(Application::shared().delegate());
}

void AppDelegate::setWindow(Window *window)
{
    m_window.reset(window);
}

bool AppDelegate::didFinishLaunching(const QVariantMap &)
{
    // The screens reach the login screen, the frame and the window through
    // these hooks.
    AppFlowHooks::install();

    // 1. Usage analytics, with its console logging on.
    AnalyticsKit::shared().setLogEnabled(true);
    AnalyticsKit::shared().startWithAppKey(Settings::value(SettingKey::AnalyticsAppKey));

    // 2. The launch pause.
    Clock::instance().block(500);

    // 3. Light status bar.
    Application &app = Application::shared();
    app.setStatusBarStyle(StatusBarStyle::LightContent, false);

    // 4. The window over the whole screen.
    m_window.reset(new Window);
    m_window->setGeometry(QRect(m_window->pos(), Window::screenSize()));

    // 5. First screen by the login marker: any "sta" opens the tab frame.
    if (LoginMarker::isSet()) {
        m_window->setRootViewController(std::make_shared<HWTabBarViewController>());
    } else {
        auto nav = std::make_shared<NavigationController>(std::make_shared<View_login>());
        nav->setNavigationBarHidden(true);
        m_window->setRootViewController(nav);
    }

    // 6. and 7.
    app.setStatusBarStyle(StatusBarStyle::LightContent, false);
    m_window->makeKeyAndVisible();

    // 8. and 9. The sharing kit and its platforms.
    ShareKit::shared().registerApp(Settings::value(SettingKey::ShareAppKey));
    initializePlat();

    // 10. Keep the device awake for the life of the process.
    DeepSleepPreventer::shared().start();

    // 11. The state is set now; the defaults file is written once the first
    // frame is on screen (the member waits for the frame, not for the disk).
    setApplicationState(QStringLiteral("no"));
    m_window->afterFirstFrame([] { UserDefaults::standard().synchronize(); });

    // 12. Notification permission, by the interface the OS version has.
    const int types = NotificationType::Badge | NotificationType::Sound | NotificationType::Alert;
    if (versionNumber(app.systemVersion()) >= 8.0) {
        app.registerUserNotificationSettings(types);
        app.registerForRemoteNotifications();
    } else {
        app.registerForRemoteNotificationTypes(types);
    }

    // 13. The new-mission alert switch, written after the first frame too.
    m_window->afterFirstFrame([] { check_state(); });
    return true;
}

void AppDelegate::initializePlat()
{
    ShareKit &kit = ShareKit::shared();
    kit.connectQZone(Settings::value(SettingKey::QqAppId), Settings::value(SettingKey::QqAppKey));
    kit.connectWeChat(Settings::value(SettingKey::WechatAppId), Settings::value(SettingKey::WechatAppSecret));
    kit.connectQQ(Settings::value(SettingKey::QqAppId), Settings::value(SettingKey::QqAppKey));
}

void AppDelegate::setApplicationState(const QString &state)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.remove(QStringLiteral("isBack"));
    defaults.setValue(QStringLiteral("isBack"), state);
}

void AppDelegate::cacheApplicationState(const QString &state)
{
    setApplicationState(state);
    UserDefaults::standard().synchronize();
}

void AppDelegate::check_state()
{
    const QString path = DocumentFiles::path(DocumentFiles::taskTo());
    if (QFile::exists(path))
        return;
    PropertyList::writeDictionary(path, QVariantMap{{DocumentFiles::Key::state(), QStringLiteral("YES")}});
}

void AppDelegate::didEnterBackground()
{
    cacheApplicationState(QStringLiteral("yes"));
    Hh = false;
}

void AppDelegate::willEnterForeground()
{
    cacheApplicationState(QStringLiteral("no"));
    // The badge counts down by one on each return, but never below zero.
    Application &app = Application::shared();
    app.setBadgeNumber(qMax(0, app.badgeNumber() - 1));
    Hh = true;
}

void AppDelegate::willTerminate()
{
    saveContext();
}

bool AppDelegate::handleOpenURL(const QUrl &url)
{
    return ShareKit::shared().handleOpenURL(url);
}

bool AppDelegate::openURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation)
{
    return ShareKit::shared().handleOpenURL(url, sourceApplication, annotation);
}

bool AppDelegate::openPersistentStore()
{
    if (!m_storeConnection.isEmpty())
        return true;
    const QString name = QStringLiteral("Kappa-%1").arg(quintptr(this), 0, 16);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(DocumentFiles::path(DocumentFiles::store()));
    if (!db.open()) {
        qCWarning(lcApp).noquote() << "Unresolved error"
                                   << "YOUR_ERROR_DOMAIN 9999: Failed to initialize the application's saved data."
                                   << "There was an error creating or loading the application's saved data."
                                   << db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    m_storeConnection = name;
    return true;
}

void AppDelegate::saveContext()
{
    // The store holds no entities: opening it creates the file, and there
    // are never unsaved changes to write.
    openPersistentStore();
}
