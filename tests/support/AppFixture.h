#pragma once
// The fixture of screen and story tests: a throwaway data folder, every
// platform seam in its start state (PlatformReset: manual clock, Wi-Fi
// reachability, in-memory keychain...) and, on request, the loopback test
// server with the client pointed at it.
#include "support/Wait.h"

#include "platform/AlertView.h"
#include "platform/Clock.h"

#include "TestServer.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The named canned replies (CannedReply::json, statusPage, dropped...).
using testserver::CannedReply;

class AppDelegate;
class Window;

class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the test server and points the client (base URL, storage hosts)
    // at it. requireSession false: member endpoints answer without login.
    testserver::TestServer &startServer(bool requireSession = false);
    testserver::TestServer &server() { return *m_server; }

    // Launches the client as the application main would.
    AppDelegate *launch();
    Window *window();

    // The manual clock's start: Monday 2026-12-14 10:00 local time.
    static QDateTime startTime();
    void advance(qint64 ms) { Clock::instance().advance(ms); }
    // Waits (bounded, event loop) until the server has received `count`
    // requests to `path`.
    bool waitForRequests(const QString &path, int count = 1);
    // Waits until an alert is on screen and returns the newest one.
    AlertView *waitForAlert(int limitMs = 5000);
    // Waits until no request is pending in the client's HTTP layer and no
    // background job is unfinished.
    void settle();

    QString documentFile(const QString &name) const;
    // Saves the window (or a widget) to build/screenshots/<name>.png
    // (or $TASKAPP_SHOT_DIR when set).
    void saveShot(const QString &name, QWidget *widget = nullptr);

    QTemporaryDir m_data;
    std::unique_ptr<testserver::TestServer> m_server;
};
