#pragma once
// Starts the client: analytics, the window and its first screen (the tab
// frame when logged in, the login screen otherwise), the sharing kit, the
// deep-sleep preventer, notification permission and the new-mission alert
// switch file. Records background and foreground and hands incoming
// app-to-app URLs to the sharing kit.
#include "platform/Application.h"

#include <QImage>
#include <QMap>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class Window;

class AppDelegate : public QObject, public ApplicationDelegate
{
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // The delegate of the shared application (nullptr before launch).
    static AppDelegate *shared();

    bool didFinishLaunching(const QVariantMap &options) override;
    void willResignActive() override {}
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didBecomeActive() override {}
    void willTerminate() override;
    bool handleOpenURL(const QUrl &url) override;
    bool openURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation) override;

    Window *window() const override { return m_window.get(); }
    // Installs another window (the old one is closed and released).
    void setWindow(Window *window);

    static void setApplicationState(const QString &state);
    void cacheApplicationState(const QString &state);
    static void check_state();
    void initializePlat();
    void saveContext();

    // Shared flags of the netflow list.
    bool Hh = false;
    bool TuiS = false;
    bool TuiS1 = false;
    // Scratch dictionary of slot images; no screen sets it.
    std::optional<QMap<QString, QImage>> image_arry;

private:
    bool openPersistentStore();

    struct WindowDeleter {
        void operator()(Window *w) const;
    };
    std::unique_ptr<Window, WindowDeleter> m_window;
    QString m_storeConnection;
};
