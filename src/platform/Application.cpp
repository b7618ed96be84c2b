/*
 * Creates the one application object, keeps a name-to-factory registry of delegates, and runs the
 * process: main builds the QApplication, reads the window-size, data-root and open-URL arguments,
 * creates the named delegate, launches it and enters the event loop. Lifecycle calls such as
 * background, foreground and terminate are passed on to the delegate, and flags turn repeated
 * calls into no-ops. Badge, status bar style, opened URLs and notification registrations are only
 * recorded on the shared object, so tests can read them back.
 */
#include "platform/Application.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {
QHash<QString, Application::DelegateFactory> &delegateClasses()
{
    // A function-local static, built on first use, so a registration made from another file's
    // static initializer still finds the registry ready.
    static QHash<QString, Application::DelegateFactory> classes;
    return classes;
}
} // namespace

Application &Application::shared()
{
    static Application app;
    return app;
}

void Application::registerDelegateClass(const QString &name, DelegateFactory factory)
{
    delegateClasses().insert(name, std::move(factory));
}

std::shared_ptr<ApplicationDelegate> Application::createDelegate(const QString &name)
{
    // An unknown name yields an empty std::function, which tests false, so the result is nullptr.
    auto f = delegateClasses().value(name);
    return f ? f() : nullptr;
}

bool Application::installQtTranslations()
{
    // The translator is a child of the QCoreApplication, so this pointer becomes null when that
    // application is destroyed, and a later call installs a new one.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt searches the folder for a file built from "qt", the "_" prefix and the UI languages of
    // the Chinese (China) locale; on failure the translator is deleted and nothing is installed.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                          folder)) {
        qCWarning(lcPlatform) << "Qt's Chinese translation not found in" << folder;
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

int Application::main(int argc, char **argv, const QString &delegateClassName)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("taskapp"));
    installQtTranslations();
    const QStringList args = QApplication::arguments();
    // Defaults to a 375 by 667 screen; the loop stops one short of the end so every flag it
    // matches has a value after it, e.g. "--width 320" gives width 320.
    int width = 375, height = 667;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--width"))
            width = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--height"))
            height = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--home"))
            Paths::setDataRoot(args[i + 1]);
    }
    // A non-numeric size turns into 0 through toInt, and then no screen size is set at all.
    if (width > 0 && height > 0)
        Window::setScreenSize(QSize(width, height));
    Settings::applyArguments(args);

    Application &app = shared();
    // URLs are handed to the desktop unless "--no-open-urls" is given.
    app.m_realOpen = !args.contains(QLatin1String("--no-open-urls"));
    app.setDelegate(createDelegate(delegateClassName));
    // Without a delegate the process ends with code 1 before any window is created or the loop
    // runs.
    if (!app.delegate()) {
        qCCritical(lcPlatform) << "no application delegate class named" << delegateClassName;
        return 1;
    }
    // Quitting reaches the delegate's willTerminate through terminate(), which does nothing if it
    // has already run.
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, [] { Application::shared().terminate(); });
    app.launch();
    // --exit-after-first-frame: ends the process once the key window's first
    // frame has been painted (and the launch work waiting for it has run),
    // without the termination path, so the whole-process launch can be timed
    // from outside.
    if (args.contains(QLatin1String("--exit-after-first-frame"))) {
        if (Window *key = app.keyWindow()) {
            key->afterFirstFrame([] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
    }
    // The delegate is released after the loop ends but while qapp is still in scope.
    const int rc = qapp.exec();
    app.m_delegate.reset();
    return rc;
}

bool Application::launch(const QVariantMap &options)
{
    // Clears both flags so a new launch starts in the foreground and not terminated; with no
    // delegate it returns false.
    m_background = false;
    m_terminated = false;
    return m_delegate ? m_delegate->didFinishLaunching(options) : false;
}

Window *Application::keyWindow() const
{
    return m_delegate ? m_delegate->window() : nullptr;
}

void Application::setStatusBarStyle(StatusBarStyle style, bool)
{
    m_statusBarStyle = style;
}

bool Application::openURL(const QUrl &url)
{
    // Invalid or empty URLs are refused and are not recorded.
    if (!url.isValid() || url.isEmpty())
        return false;
    // Every accepted URL is recorded; with real opening off the call reports success without
    // contacting the desktop.
    m_opened.append(url);
    qCInfo(lcPlatform) << "open URL" << url.toString();
    if (m_realOpen)
        return QDesktopServices::openUrl(url);
    return true;
}

void Application::registerUserNotificationSettings(int types)
{
    // Recorded as text, e.g. Badge | Sound gives "settings:3".
    m_registrations.append(QStringLiteral("settings:%1").arg(types));
}

void Application::registerForRemoteNotifications()
{
    m_registrations.append(QStringLiteral("remote"));
}

void Application::registerForRemoteNotificationTypes(int types)
{
    m_registrations.append(QStringLiteral("remote-types:%1").arg(types));
}

QString Application::systemVersion() const
{
    return Settings::value(SettingKey::SystemVersion);
}

void Application::enterBackground()
{
    // A second call while already in the background does nothing; the delegate hears
    // willResignActive before didEnterBackground.
    if (m_background || !m_delegate)
        return;
    m_background = true;
    m_delegate->willResignActive();
    m_delegate->didEnterBackground();
}

void Application::enterForeground()
{
    // Only acts after enterBackground; the delegate hears willEnterForeground before
    // didBecomeActive.
    if (!m_background || !m_delegate)
        return;
    m_background = false;
    m_delegate->willEnterForeground();
    m_delegate->didBecomeActive();
}

void Application::terminate()
{
    // Runs willTerminate at most once until the next launch clears the flag.
    if (m_terminated || !m_delegate)
        return;
    m_terminated = true;
    m_delegate->willTerminate();
}

void Application::memoryWarning()
{
    // Each controller that ViewController reports as live gets the warning.
    for (ViewController *vc : ViewController::liveControllers())
        vc->didReceiveMemoryWarning();
}

bool Application::deliverOpenURL(const QUrl &url)
{
    return m_delegate ? m_delegate->handleOpenURL(url) : false;
}

bool Application::deliverOpenURL(const QUrl &url, const QString &source, const QVariant &annotation)
{
    return m_delegate ? m_delegate->openURL(url, source, annotation) : false;
}

// Returns every field to its initial value; real URL opening is left off.
void Application::resetForTesting()
{
    m_delegate.reset();
    m_badge = 0;
    m_statusBarStyle = StatusBarStyle::Default;
    m_opened.clear();
    m_realOpen = false;
    m_registrations.clear();
    m_background = false;
    m_terminated = false;
}
