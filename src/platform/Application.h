#pragma once
// The application object: delegate lifecycle, key window, badge number,
// status bar, opening URLs, notification permission, background and
// foreground, memory warnings and the incoming-URL hand-off.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>

class Window;

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(const QVariantMap &options) = 0;
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}
    virtual bool handleOpenURL(const QUrl &) { return false; }
    virtual bool openURL(const QUrl &, const QString &, const QVariant &) { return false; }
    virtual Window *window() const = 0;
};

enum class StatusBarStyle { Default, LightContent };

namespace NotificationType {
enum : int { Badge = 1, Sound = 2, Alert = 4 };
}

class Application
{
public:
    static Application &shared();

    // Runs the main loop with a delegate created from its registered class
    // name (the platform's application main).
    static int main(int argc, char **argv, const QString &delegateClassName);
    using DelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;
    static void registerDelegateClass(const QString &name, DelegateFactory factory);
    static std::shared_ptr<ApplicationDelegate> createDelegate(const QString &name);
    // Installs Qt's own Chinese translation (the texts of Qt's dialogs, such
    // as the photo picker's file dialog), whatever the desktop's language;
    // once per process. False when the translation is not installed.
    static bool installQtTranslations();

    ApplicationDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    // Runs the delegate's launch.
    bool launch(const QVariantMap &options = {});

    Window *keyWindow() const;

    int badgeNumber() const { return m_badge; }
    void setBadgeNumber(int n) { m_badge = n; }

    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);

    // Opening other apps or web pages. Every URL is recorded; it is handed
    // to the desktop only when real opening is enabled (./run does).
    bool openURL(const QUrl &url);
    const QList<QUrl> &openedURLs() const { return m_opened; }
    void setOpensURLsForReal(bool real) { m_realOpen = real; }
    // Whether the client talks to the desktop (opens URLs, shows desktop
    // notifications); off in tests.
    bool opensURLsForReal() const { return m_realOpen; }

    // Notification permission (newer settings API and the older one).
    void registerUserNotificationSettings(int types);
    void registerForRemoteNotifications();
    void registerForRemoteNotificationTypes(int types);
    const QStringList &notificationRegistrations() const { return m_registrations; }

    // OS version the client believes it runs on, e.g. "9.3".
    QString systemVersion() const;

    // Transitions, from the window or from tests.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_background; }
    void terminate();
    void memoryWarning();
    // The incoming app-to-app URL hand-off.
    bool deliverOpenURL(const QUrl &url);
    bool deliverOpenURL(const QUrl &url, const QString &source, const QVariant &annotation);

    void resetForTesting();

private:
    std::shared_ptr<ApplicationDelegate> m_delegate;
    int m_badge = 0;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
    QList<QUrl> m_opened;
    bool m_realOpen = false;
    QStringList m_registrations;
    bool m_background = false;
    bool m_terminated = false;
};
