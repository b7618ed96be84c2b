#pragma once
// Helpers for tests that use the keychain: whether a secret service answers
// on the session bus, backend switching, throwaway service names and a
// capture of log lines.
#include "platform/Keychain.h"

#include <QCoreApplication>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <atomic>
#include <ostream>
#include <gtest/gtest.h>

namespace keychain_testing {

// Runs one write/read/remove against the desktop keychain, once per process.
inline bool secretServiceReachable()
{
    static const bool reachable = [] {
        const Keychain::Backend before = Keychain::backend();
        const bool noticed = Keychain::hasReportedUnavailable();
        Keychain::setBackend(Keychain::Backend::System);
        const QString service = QStringLiteral("taskapp-test.probe.%1")
                                    .arg(QCoreApplication::applicationPid());
        const QByteArray probe("probe");
        bool ok = Keychain::writeSync(service, service, probe)
                  && Keychain::readSync(service, service) == probe;
        Keychain::removeSync(service, service);
        Keychain::setBackend(before);
        if (!noticed)
            Keychain::resetUnavailableNoticeForTesting();
        return ok;
    }();
    return reachable;
}

// Skips the current test when no secret service answers. Under
// tests/support/with-keyring.sh (TASKAPP_TEST_KEYRING=1) a missing service is
// a failure instead: the keyring the script started does not work.
#define SKIP_WITHOUT_SECRET_SERVICE()                                                            \
    do {                                                                                         \
        if (!keychain_testing::secretServiceReachable()) {                                       \
            if (qEnvironmentVariableIsSet("TASKAPP_TEST_KEYRING"))                               \
                FAIL() << "with-keyring.sh started a keyring, but the keychain cannot use it";   \
            GTEST_SKIP() << "no secret service on the session bus; run the tests under "         \
                            "tests/support/with-keyring.sh";                                     \
        }                                                                                        \
    } while (0)

// A service name no other test (or test process) uses.
inline QString uniqueService(const QString &tag)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("taskapp-test.%1.%2.%3")
        .arg(QCoreApplication::applicationPid())
        .arg(++counter)
        .arg(tag);
}

// Switches the keychain backend for one scope; the system backend after.
class BackendScope
{
public:
    explicit BackendScope(Keychain::Backend b) { Keychain::setBackend(b); }
    ~BackendScope() { Keychain::setBackend(Keychain::Backend::System); }
    BackendScope(const BackendScope &) = delete;
    BackendScope &operator=(const BackendScope &) = delete;
};

// Records every log line while alive (and still prints them).
class LogCapture
{
public:
    struct Line {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QList<Line> lines(const QString &category, QtMsgType type) const
    {
        QList<Line> out;
        for (const Line &l : m_lines)
            if (l.category == category && l.type == type)
                out.append(l);
        return out;
    }
    const QList<Line> &all() const { return m_lines; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
    {
        if (s_current) {
            s_current->m_lines.append({type, QString::fromUtf8(ctx.category ? ctx.category : ""), msg});
            if (s_current->m_previous)
                s_current->m_previous(type, ctx, msg);
        }
    }
    static inline LogCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QList<Line> m_lines;
};

// Names of the backends for parameterised tests.
inline std::string backendName(Keychain::Backend b)
{
    switch (b) {
    case Keychain::Backend::System:
        return "System";
    case Keychain::Backend::InMemory:
        return "InMemory";
    case Keychain::Backend::Unavailable:
        return "Unavailable";
    }
    return "Unknown";
}

} // namespace keychain_testing

// Readable backend names in test listings (found by argument lookup).
inline void PrintTo(Keychain::Backend b, std::ostream *os)
{
    *os << keychain_testing::backendName(b);
}
