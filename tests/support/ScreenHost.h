#pragma once
// The fixture of tests that show one screen the way the client holds it: a
// key window whose root is a tab frame holding one navigation stack (bar
// hidden) over a blank root screen; the screen under test is pushed on it.
#include "support/AppFixture.h"

#include "platform/Application.h"
#include "platform/NavigationController.h"
#include "platform/TabBarController.h"
#include "platform/Window.h"

#include <QBuffer>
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

    // The window with the tab frame and the navigation stack (built once).
    void host()
    {
        if (m_nav)
            return;
        auto delegate = std::make_shared<ScreenHostDelegate>();
        Application::shared().setDelegate(delegate);
        m_base = std::make_shared<ViewController>();
        m_nav = std::make_shared<NavigationController>(m_base);
        m_nav->setNavigationBarHidden(true);
        m_tabs = std::make_shared<TabBarController>();
        m_tabs->setViewControllers({m_nav});
        delegate->m_window->setRootViewController(m_tabs);
        delegate->m_window->makeKeyAndVisible();
    }

    // Builds the host and pushes `screen` above the blank root screen.
    template<class T>
    std::shared_ptr<T> push(std::shared_ptr<T> screen, bool animated)
    {
        host();
        m_nav->pushViewController(screen, animated);
        return screen;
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
