#pragma once
// The fixture of tests that show one screen the way the client holds it: a
// key window whose root is a tab frame holding one navigation stack (bar
// hidden) over a blank root screen; the screen under test is pushed on it.
#include "support/AppFixture.h"
#include "support/WindowMouse.h"

#include "platform/AlertView.h"
#include "platform/Application.h"
#include "platform/NavigationController.h"
#include "platform/TabBarController.h"
#include "platform/Window.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <memory>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

class ScreenHostDelegate : public ApplicationDelegate
{
public:
    bool didFinishLaunching(const QVariantMap &) override { return true; }
    Window *window() const override { return m_window.get(); }
    std::unique_ptr<Window> m_window = std::make_unique<Window>();
};

class ScreenHost : public AppFixture
{
protected:
    // Lets pending requests end, releases the host, then the app state.
    void TearDown() override
    {
        settle();
        m_tabs.reset();
        m_nav.reset();
        m_base.reset();
        AppFixture::TearDown();
    }

    // The window with the tab frame and the navigation stack, built once at
    // the screen size of the moment. `root` is the stack's root screen (a
    // tab as the frame holds it); without one, a blank screen. `tab` is the
    // stack's place in the frame (selected); tabs before it hold blank
    // screens.
    void host(std::shared_ptr<ViewController> root = nullptr, int tab = 0)
    {
        if (m_nav)
            return;
        auto delegate = std::make_shared<ScreenHostDelegate>();
        Application::shared().setDelegate(delegate);
        m_base = root ? std::move(root) : std::make_shared<ViewController>();
        m_nav = std::make_shared<NavigationController>(m_base);
        m_nav->setNavigationBarHidden(true);
        m_tabs = std::make_shared<TabBarController>();
        std::vector<std::shared_ptr<ViewController>> tabs;
        for (int i = 0; i < tab; ++i)
            tabs.push_back(std::make_shared<NavigationController>(std::make_shared<ViewController>()));
        tabs.push_back(m_nav);
        m_tabs->setViewControllers(tabs);
        delegate->m_window->setRootViewController(m_tabs);
        delegate->m_window->makeKeyAndVisible();
        if (tab > 0)
            m_tabs->setSelectedIndex(tab);
    }

    // Builds the host and pushes `screen` above the blank root screen.
    template<class T>
    std::shared_ptr<T> push(std::shared_ptr<T> screen, bool animated)
    {
        host();
        m_nav->pushViewController(screen, animated);
        return screen;
    }

    // Takes the window down with every screen it holds (the screens hear
    // nothing more); the next host() or push() builds a new one, at the
    // screen size set in between.
    void closeHost()
    {
        if (!m_nav)
            return;
        settle();
        if (Window *w = window())
            w->setRootViewController(nullptr);
        m_tabs.reset();
        m_nav.reset();
        m_base.reset();
        Application::shared().setDelegate(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    NavigationController &nav() { return *m_nav; }
    TabBarController &tabs() { return *m_tabs; }
    ViewController &base() { return *m_base; }

    static QByteArray pngBytes(const QImage &img)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return bytes;
    }

    std::shared_ptr<ViewController> m_base;
    std::shared_ptr<NavigationController> m_nav;
    std::shared_ptr<TabBarController> m_tabs;
};

// A ScreenHost that tests one screen at a time, found by its widgets'
// object names.
class OneScreenHost : public ScreenHost
{
protected:
    void TearDown() override
    {
        m_screen.reset();
        ScreenHost::TearDown();
    }

    // The widget of the screen under test named `name`.
    template <class T> T *find(const char *name)
    {
        T *w = m_screen ? m_screen->view()->findChild<T *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Pushes `screen` over the host's blank root and lets its loads end.
    template <class T> std::shared_ptr<T> open(std::shared_ptr<T> screen)
    {
        m_screen = screen;
        push(screen, false);
        settle();
        return screen;
    }
    // `screen` as the root of the host's stack (the login screen before a
    // login, the home tab in the frame).
    template <class T> std::shared_ptr<T> openAsRoot(std::shared_ptr<T> screen)
    {
        m_screen = screen;
        host(screen);
        settle();
        return screen;
    }

    // The button titled `title` of the alert on top, where the member
    // clicks it.
    static Spot alertButton(const QString &title)
    {
        AlertView *alert = AlertView::topAlert();
        EXPECT_TRUE(alert) << "no alert with " << title.toStdString();
        const int index = alert ? int(alert->buttonTitles().indexOf(title)) : -1;
        EXPECT_TRUE(!alert || index >= 0) << title.toStdString();
        return OverlayButton::of(alert, index);
    }
    // One alert on screen, with this title and message: one outcome.
    static void expectOnlyAlert(const QString &title, const QString &message)
    {
        const QList<AlertView *> alerts = AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1) << "one outcome, one alert";
        EXPECT_EQ(alerts.front()->title(), title);
        EXPECT_EQ(alerts.front()->message(), message);
    }

    std::shared_ptr<ViewController> m_screen;
};
