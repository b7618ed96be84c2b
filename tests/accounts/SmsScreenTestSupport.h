#pragma once
// What the tests of the three SMS-code screens (SMS-code login, registration,
// password reset) share: the login screen they open from, on the screen host,
// the one-button alert check, and the run of code-button taps that must stop
// at an alert before any request goes out.
#include "support/ScreenHost.h"

#include "accounts/View_login.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/Reachability.h"

#include "TestServer.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>

// The login screen as the client holds it before a login: the root of a
// navigation stack (here the host's); the screens it opens are pushed on that
// stack or presented over the frame that holds it.
class LoginScreenHost : public ScreenHost
{
protected:
    // A fresh host with a new login screen at its root.
    std::shared_ptr<View_login> openLogin()
    {
        closeHost();
        auto login = std::make_shared<View_login>();
        host(login);
        return login;
    }
};

namespace smstest {

inline void expectAlert(AlertView *a, const QString &title, const QString &message, const QString &button)
{
    ASSERT_TRUE(a) << "no alert; expected " << title.toStdString();
    EXPECT_EQ(a->title(), title);
    EXPECT_EQ(a->message(), message);
    EXPECT_EQ(a->buttonTitles(), QStringList{button});
}

// A number typed into "iphone_text", whether the network is reachable, and
// the alert the code button must answer with.
struct CodeButtonCase {
    const char *mobile;
    bool online;
    const char *title;
    const char *message;
    const char *button;
};

// For each case: sets the reachability, types the number into the screen's
// "iphone_text", taps the code button and expects exactly that one alert,
// taps it away, then runs `afterEach`.
template<class Cases, class AfterEach>
void checkCodeButtonAlerts(QWidget *screenView, const QString &codeButtonName, const Cases &cases,
                           AfterEach afterEach)
{
    for (const CodeButtonCase &c : cases) {
        SCOPED_TRACE(c.mobile);
        Reachability::setOverride(c.online ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable);
        screenView->findChild<TextField *>(QStringLiteral("iphone_text"))->typeText(QString::fromUtf8(c.mobile));
        screenView->findChild<Button *>(codeButtonName)->tap();
        expectAlert(AlertView::topAlert(), QString::fromUtf8(c.title), QString::fromUtf8(c.message),
                    QString::fromUtf8(c.button));
        EXPECT_EQ(AlertView::visibleAlerts().size(), 1);
        AlertView::topAlert()->tapButton(0);
        afterEach();
    }
}

} // namespace smstest
