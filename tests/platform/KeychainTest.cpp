// The keychain service: items keyed by (service, account) holding bytes, jobs
// run one at a time, and a keychain without a secret service behaves like a
// failed one and says so once. The same contract is checked against the
// in-memory backend and against a real secret service (gnome-keyring in the
// private D-Bus session of tests/support/with-keyring.sh).
#include "platform/Keychain.h"
#include "platform/KeychainTesting.h"
#include "support/Wait.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace keychain_testing;

namespace {

// Runs every contract test once per backend in the parameter list. Each test gets a fresh service
// name, so runs never see one another's items.
class KeychainContract : public ::testing::TestWithParam<Keychain::Backend>
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp before m_scope exists. TearDown still runs after a skip,
        // and its null check then keeps it from calling an unreachable keychain.
        if (GetParam() == Keychain::Backend::System)
            SKIP_WITHOUT_SECRET_SERVICE();
        // Selects the backend under test. Resetting the scope restores the System backend.
        m_scope = std::make_unique<BackendScope>(GetParam());
        m_service = uniqueService(QStringLiteral("contract"));
    }
    void TearDown() override
    {
        // Removes "a" and "b" under both the test's service and its ".other" variant. These are
        // the only items the contract tests write, so a real keyring is left without them.
        if (m_scope) {
            for (const QString &account : {QStringLiteral("a"), QStringLiteral("b")}) {
                Keychain::removeSync(m_service, account);
                Keychain::removeSync(m_service + QStringLiteral(".other"), account);
            }
        }
        // The reset comes after the removals, so they go to the backend under test and not to the
        // System backend that the scope restores.
        m_scope.reset();
    }

    std::unique_ptr<BackendScope> m_scope;
    QString m_service;
};

TEST_P(KeychainContract, WriteReadReplaceRemove)
{
    // Bytes that are not text survive unchanged.
    const QByteArray first("\x00\xff\x01secret\xe4\xb8\xad", 12);
    const QByteArray second("second value");

    // The service is unused, so the item is absent and the read reports NotFound rather than
    // Failed.
    EXPECT_EQ(Keychain::readSyncResult(m_service, "a").status, Keychain::Status::NotFound);
    ASSERT_TRUE(Keychain::writeSync(m_service, "a", first));
    EXPECT_EQ(Keychain::readSync(m_service, "a"), first);

    // A second write to the same key replaces the bytes; it does not fail or append.
    ASSERT_TRUE(Keychain::writeSync(m_service, "a", second));
    EXPECT_EQ(Keychain::readSync(m_service, "a"), second);

    // Removing an existing item reports success.
    EXPECT_TRUE(Keychain::removeSync(m_service, "a"));
    const Keychain::Result gone = Keychain::readSyncResult(m_service, "a");
    EXPECT_EQ(gone.status, Keychain::Status::NotFound);
    EXPECT_TRUE(gone.data.isEmpty());
    // Removing what is not there leaves the keychain as asked.
    EXPECT_TRUE(Keychain::removeSync(m_service, "a"));
    // Synchronous calls leave nothing behind in the job queue.
    EXPECT_EQ(Keychain::pendingJobs(), 0);
}

TEST_P(KeychainContract, ItemsAreKeyedByServiceAndAccount)
{
    const QString other = m_service + QStringLiteral(".other");
    ASSERT_TRUE(Keychain::writeSync(m_service, "a", "service a"));
    ASSERT_TRUE(Keychain::writeSync(m_service, "b", "service b"));
    ASSERT_TRUE(Keychain::writeSync(other, "a", "other a"));

    EXPECT_EQ(Keychain::readSync(m_service, "a"), QByteArray("service a"));
    EXPECT_EQ(Keychain::readSync(m_service, "b"), QByteArray("service b"));
    EXPECT_EQ(Keychain::readSync(other, "a"), QByteArray("other a"));
    EXPECT_EQ(Keychain::readSyncResult(other, "b").status, Keychain::Status::NotFound);

    // Removing ("service", "a") must touch neither the other account under that service nor the
    // same account under another service.
    Keychain::removeSync(m_service, "a");
    EXPECT_EQ(Keychain::readSync(m_service, "b"), QByteArray("service b"));
    EXPECT_EQ(Keychain::readSync(other, "a"), QByteArray("other a"));
}

TEST_P(KeychainContract, AsyncJobsRunOneAtATimeInOrder)
{
    // Queued without waiting: each read must see exactly the writes queued
    // before it, and the callbacks come in the order of the requests.
    QStringList events;
    // Builds a callback that logs the name, the status and any returned bytes. A read after
    // writing "one" logs "r1:ok=one". Writes and removes carry no bytes, so they log without '=',
    // as in "w1:ok".
    auto record = [&events](const QString &name) {
        return [&events, name](const Keychain::Result &r) {
            QString e = name + QLatin1Char(':');
            switch (r.status) {
            case Keychain::Status::Ok:
                e += QStringLiteral("ok");
                break;
            case Keychain::Status::NotFound:
                e += QStringLiteral("none");
                break;
            case Keychain::Status::Failed:
                e += QStringLiteral("failed");
                break;
            }
            if (!r.data.isEmpty())
                e += QLatin1Char('=') + QString::fromUtf8(r.data);
            events << e;
        };
    };
    Keychain::write(m_service, "a", "one", record("w1"));
    Keychain::read(m_service, "a", record("r1"));
    Keychain::write(m_service, "a", "two", record("w2"));
    Keychain::read(m_service, "a", record("r2"));
    Keychain::remove(m_service, "a", record("d"));
    Keychain::read(m_service, "a", record("r3"));
    // All six calls return at once. Their callbacks only run once the event loop turns.
    EXPECT_TRUE(events.isEmpty()) << "callbacks must not run before the caller returns";
    // Each of the six queued requests counts as pending until its callback has run.
    EXPECT_EQ(Keychain::pendingJobs(), 6);

    // waitUntil keeps the loop turning until all six callbacks have run. r3 must see the removal
    // queued before it, so it reports none.
    ASSERT_TRUE(waitUntil([&] { return events.size() == 6; }));
    EXPECT_EQ(events, (QStringList{"w1:ok", "r1:ok=one", "w2:ok", "r2:ok=two", "d:ok", "r3:none"}));
    EXPECT_EQ(Keychain::pendingJobs(), 0);
}

// A readSync inside the first write's callback runs while the second write is still queued. It
// must not wait behind that job or block it.
TEST_P(KeychainContract, SynchronousCallInsideACallbackDoesNotStallTheQueue)
{
    std::optional<QByteArray> seenInside;
    bool laterDone = false;
    Keychain::write(m_service, "a", "outer", [&](const Keychain::Result &) {
        seenInside = Keychain::readSync(m_service, "a");
    });
    Keychain::write(m_service, "b", "later", [&](const Keychain::Result &) { laterDone = true; });

    ASSERT_TRUE(waitUntil([&] { return seenInside.has_value() && laterDone; }));
    // The nested read sees the value its own callback's write stored.
    EXPECT_EQ(*seenInside, QByteArray("outer"));
    EXPECT_EQ(Keychain::readSync(m_service, "b"), QByteArray("later"));
}

// The name function turns the parameter into readable suffixes such as "/InMemory".
INSTANTIATE_TEST_SUITE_P(Backends, KeychainContract,
                         ::testing::Values(Keychain::Backend::InMemory, Keychain::Backend::System),
                         [](const auto &info) { return backendName(info.param); });

TEST(KeychainInMemory, SwitchingOnStartsEmptyAndDoesNotReachTheSystemKeychain)
{
    const QString service = uniqueService(QStringLiteral("memory"));
    {
        BackendScope memory(Keychain::Backend::InMemory);
        ASSERT_TRUE(Keychain::writeSync(service, service, "kept in memory"));
        EXPECT_EQ(Keychain::readSync(service, service), QByteArray("kept in memory"));
        // Switching the in-memory backend on again, while it is already active, starts from an
        // empty store, so the value written before is gone.
        Keychain::useInMemoryBackend(true);
        EXPECT_FALSE(Keychain::readSync(service, service).has_value());
        // Leaves a value in memory as the scope ends, so the later System read has something that
        // could leak.
        ASSERT_TRUE(Keychain::writeSync(service, service, "kept in memory"));
    }
    // The BackendScope destructor has restored the System backend.
    EXPECT_EQ(Keychain::backend(), Keychain::Backend::System);
    // The System read runs only when a secret service answers. It must find nothing of what the
    // in-memory backend held.
    if (secretServiceReachable()) {
        EXPECT_FALSE(Keychain::readSync(service, service).has_value());
    }
}

TEST(KeychainUnavailable, FailsQuietlyAndSaysSoOnce)
{
    BackendScope failing(Keychain::Backend::Unavailable);
    // Clears any earlier notice, so the single warning counted below comes from this test's calls.
    Keychain::resetUnavailableNoticeForTesting();
    const QString service = uniqueService(QStringLiteral("unavailable"));
    LogCapture log;

    EXPECT_FALSE(Keychain::writeSync(service, service, "lost"));
    const Keychain::Result read = Keychain::readSyncResult(service, service);
    EXPECT_EQ(read.status, Keychain::Status::Failed);
    // A failed read carries an explanation, not just the status.
    EXPECT_FALSE(read.error.isEmpty());
    EXPECT_FALSE(Keychain::readSync(service, service).has_value());
    EXPECT_FALSE(Keychain::removeSync(service, service));

    bool asyncDone = false;
    // The asynchronous path reports Failed the same way as the synchronous calls.
    Keychain::read(service, service, [&](const Keychain::Result &r) {
        EXPECT_EQ(r.status, Keychain::Status::Failed);
        asyncDone = true;
    });
    ASSERT_TRUE(waitUntil([&] { return asyncDone; }));

    EXPECT_TRUE(Keychain::hasReportedUnavailable());
    // Five failed calls produce exactly one warning in the taskapp.platform category.
    EXPECT_EQ(log.lines("taskapp.platform", QtWarningMsg).size(), 1);
    // The value passed to the failing write must appear in no logged line.
    for (const LogCapture::Line &l : log.all())
        EXPECT_FALSE(l.text.contains("lost")) << "a stored value reached the log: " << l.text.toStdString();
}

// Runs in a child process whose session bus does not exist (see below).
TEST(KeychainWithoutSessionBus, DISABLED_ChildSide)
{
    // Selects the real backend explicitly. This test runs only inside the child process started
    // below, where the session bus address leads nowhere.
    Keychain::setBackend(Keychain::Backend::System);
    LogCapture log;
    const QString service = uniqueService(QStringLiteral("nobus"));
    EXPECT_FALSE(Keychain::writeSync(service, service, "lost"));
    EXPECT_FALSE(Keychain::readSync(service, service).has_value());
    // A second failure adds no second warning, as the count below checks.
    EXPECT_FALSE(Keychain::writeSync(service, service, "lost again"));
    // Failed synchronous calls leave nothing queued.
    EXPECT_EQ(Keychain::pendingJobs(), 0);
    EXPECT_EQ(log.lines("taskapp.platform", QtWarningMsg).size(), 1);
}

TEST(KeychainWithoutSessionBus, RealBackendFailsLikeAFailedKeychain)
{
    // The system backend with no reachable secret service at all: the
    // child above runs with a session bus address that leads nowhere.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A socket path that does not exist, so no secret service can answer.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/taskapp-test-bus");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("TASKAPP_TEST_KEYRING");
    // With the display variables removed, the offscreen platform lets the child start Qt without a
    // display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    // Merges gtest's output and the child's log into one stream, which is printed on any failure.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this same binary, with disabled tests allowed and the filter narrowed to the child
    // test alone.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=KeychainWithoutSessionBus.DISABLED_ChildSide"});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(60000);
    const QString output = QString::fromUtf8(child.readAll());
    // A child that does not finish within 60 seconds is killed before the assertion fails.
    if (!finished)
        child.kill();
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that matched nothing would also exit with code 0. The PASSED line proves that the
    // child test actually ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
