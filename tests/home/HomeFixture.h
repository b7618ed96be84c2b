#pragma once
// The home tab as the frame holds it: the root of the host's navigation
// stack (bar hidden) in the tab frame, against the loopback test server.
#include "support/ScreenHost.h"

#include "home/HWHomeViewController.h"
#include "platform/Controls.h"
#include "platform/NotificationCenter.h"

#include "TestServer.h"

#include <QCoreApplication>

class HomeFixture : public ScreenHost
{
protected:
    static inline const QString kBalance = QStringLiteral("/FinanceController/queryUserBalance");
    static inline const QString kMoneyLog = QStringLiteral("/FinanceController/userMoneyEditLog");
    static inline const QString kProfile = QStringLiteral("/UserProfileController/getProfile");
    static inline const QString kVersion = QStringLiteral("/VersionController/checkUpdate");
    static inline const QString kDefault = QStringLiteral("/TbAccountController/getDefault");

    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer(false);
        server().clearMoneyLog();
    }
    void TearDown() override
    {
        home.reset();
        ScreenHost::TearDown();
    }

    // Opens the home tab; its first loads are under way when this returns.
    void open()
    {
        home = std::make_shared<HWHomeViewController>();
        host(home);
    }
    // Takes the home tab and its window down (pending replies and timers
    // end first); the next open() starts afresh.
    void close()
    {
        home.reset();
        closeHost();
    }
    // Opens it and lets the first loads and the automatic first refresh end.
    void openSettled()
    {
        open();
        settle();
        advance(2000);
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

    std::shared_ptr<HWHomeViewController> home;
};
