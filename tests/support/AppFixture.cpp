/*
 * Gives screen and story tests one start and end for every test. SetUp hands the fixture's
 * throwaway data folder and a fixed manual-clock start to PlatformReset. TearDown drains pending
 * HTTP requests and undoes that reset before it drops the optional in-process server. startServer
 * must come before launch so the client's settings point at the server when the app starts. The
 * other helpers run the event loop, bounded, until the client reaches a state (requests seen, an
 * alert shown, quiet) or save what the window shows.
 */
#include "support/AppFixture.h"
#include "support/PlatformReset.h"

#include "app/AppDelegate.h"
#include "common/road/Url.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Background.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/Window.h"

#include "ServerClock.h"
#include "TestServer.h"

#include <QApplication>
#include <QDir>

QDateTime AppFixture::startTime()
{
    return QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::LocalTime);
}

void AppFixture::SetUp()
{
    ASSERT_TRUE(m_data.isValid());
    PlatformReset::start(m_data.path(), startTime());
}

void AppFixture::TearDown()
{
    // Let requests still in flight answer while their server is up.
    waitUntil([] { return HttpClient::pendingCount() == 0; }, 3000);
    PlatformReset::finish();
    // Dropped only after finish(), so screens released there can still reach a running server.
    m_server.reset();
}

testserver::TestServer &AppFixture::startServer(bool requireSession)
{
    m_server = std::make_unique<testserver::TestServer>();
    m_server->requireSession = requireSession;
    // The server keeps time with the test's clock (SMS resend minutes, the
    // day of a check-in).
    testserver::setClock([] { return Clock::instance().nowMs(); });
    // EXPECT, not ASSERT: a server that fails to start still leaves the overrides set, and the
    // test goes on to fail on its own requests.
    EXPECT_TRUE(m_server->start());
    Settings::setOverride(SettingKey::ServerBaseUrl, m_server->baseUrl());
    Settings::setOverride(SettingKey::StorageApiHost, m_server->storageHost());
    Settings::setOverride(SettingKey::StoragePublicHost, m_server->storageHost());
    Settings::setOverride(SettingKey::StorageBucket, m_server->bucket());
    // Run after the overrides so the reset picks up the new base URL.
    Url::resetForTesting();
    return *m_server;
}

AppDelegate *AppFixture::launch()
{
    auto delegate = std::make_shared<AppDelegate>();
    Application::shared().setDelegate(delegate);
    Application::shared().launch();
    // As the member sees it: the first frame on screen, and the launch work
    // that waits for it done.
    if (Window *w = window())
        waitUntil([w] { return w->firstFrameDone(); });
    return delegate.get();
}

Window *AppFixture::window()
{
    return Application::shared().keyWindow();
}

bool AppFixture::waitForRequests(const QString &path, int count)
{
    // False on timeout, and also when startServer was never called and m_server is null.
    return waitUntil([&] { return m_server && m_server->requestsTo(path).size() >= count; });
}

AlertView *AppFixture::waitForAlert(int limitMs)
{
    // The wait's outcome is ignored; on timeout the result below is simply null.
    waitUntil([] { return AlertView::topAlert() != nullptr; }, limitMs);
    return AlertView::topAlert();
}

void AppFixture::settle()
{
    waitUntil([] { return HttpClient::pendingCount() == 0 && Background::pendingCount() == 0; });
    // One more pass lets events queued by the last finished replies and jobs run before the test
    // reads the screen.
    QCoreApplication::processEvents();
}

QString AppFixture::documentFile(const QString &name) const
{
    return Paths::documentFile(name);
}

void AppFixture::saveShot(const QString &name, QWidget *widget)
{
    // The environment variable wins over the built-in folder, and an empty value counts as unset.
    QString dir = qEnvironmentVariable("TASKAPP_SHOT_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(TASKAPP_SHOT_DIR_DEFAULT); // build/screenshots
    QDir().mkpath(dir);
    QWidget *w = widget ? widget : static_cast<QWidget *>(window());
    if (!w)
        return;
    // Runs queued layout and paint events first, so the grab shows the latest state.
    QCoreApplication::processEvents();
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")), "PNG");
}
