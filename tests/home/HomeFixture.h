#pragma once
// The home tab alone: the root of a navigation controller (bar hidden) in a
// window of its own, against the loopback test server.
#include "support/AppFixture.h"

#include "home/HWHomeViewController.h"
#include "platform/Controls.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Window.h"

#include "TestServer.h"

#include <QCoreApplication>

class HomeFixture : public AppFixture
{
protected:
    static inline const QString kBalance = QStringLiteral("/FinanceController/queryUserBalance");
    static inline const QString kMoneyLog = QStringLiteral("/FinanceController/userMoneyEditLog");
    static inline const QString kProfile = QStringLiteral("/UserProfileController/getProfile");
    static inline const QString kVersion = QStringLiteral("/VersionController/checkUpdate");
    static inline const QString kDefault = QStringLiteral("/TbAccountController/getDefault");

    void SetUp() override
    {
        AppFixture::SetUp();
        startServer(false);
        server().clearMoneyLog();
    }
    void TearDown() override
    {
        // Pending replies and timers hold the screen; let them end first.
        settle();
        nav.reset();
        home.reset();
        window.reset();
        AppFixture::TearDown();
    }

    // Opens the home tab; its first loads are under way when this returns.
    void open()
    {
        window = std::make_unique<Window>();
        home = std::make_shared<HWHomeViewController>();
        nav = std::make_shared<NavigationController>(home);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    // Opens it and lets the first loads and the automatic first refresh end.
    void openSettled()
    {
        open();
        settle();
        advance(HWHomeViewController::kRefreshDelayMs);
        settle();
        server().clearLog();
        NotificationCenter::defaultCenter().clearPosted();
    }

    template<class T = QWidget>
    T *widget(const QString &name)
    {
        return home->view()->findChild<T *>(name);
    }
    QString text(const QString &labelName)
    {
        auto *l = widget<QLabel>(labelName);
        return l ? l->text() : QStringLiteral("<missing>");
    }
    void tap(const QString &buttonName)
    {
        auto *b = widget<Button>(buttonName);
        ASSERT_TRUE(b) << qPrintable(buttonName);
        b->tap();
    }
    // Lets posted events (queued hops back to the main loop) run.
    static void spin()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    int posted(const char *name) { return NotificationCenter::defaultCenter().postedCount(name); }

    std::unique_ptr<Window> window;
    std::shared_ptr<HWHomeViewController> home;
    std::shared_ptr<NavigationController> nav;
};
