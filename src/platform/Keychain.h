#pragma once
// The platform keychain: generic-password items keyed by (service, account)
// that hold bytes, kept by the desktop's secret service through QtKeychain.
//
// Jobs run one at a time, in the order they were asked for. Every operation
// exists twice: asynchronous, with a callback on the main thread, and
// synchronous, for callers whose contract is synchronous (it spins a local
// event loop, without user input, until its job is done).
//
// When no secret service answers, the first failure is logged once and the
// keychain behaves like a failed one: writes fail without further notice,
// reads find nothing.
//
// Tests of screens switch to an in-memory backend so they need no D-Bus
// session; tests of the failure paths switch to a backend that always fails
// as if no secret service were running. The system backend is the default.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class Keychain
{
public:
    enum class Backend {
        System,      // the desktop's secret service (QtKeychain)
        InMemory,    // a map in this process, empty when switched on
        Unavailable, // every job fails as if no secret service answered
    };

    enum class Status {
        Ok,       // written, read or removed
        NotFound, // no such item (reads only; removing a missing item is Ok)
        Failed,   // the keychain could not be used
    };

    struct Result {
        Status status = Status::Failed;
        QByteArray data; // the item's bytes after a successful read
        QString error;   // the backend's reason after a failure
        bool ok() const { return status == Status::Ok; }
    };
    using Callback = std::function<void(const Result &)>;

    // Asynchronous: the callback (optional) runs on the main thread once the
    // job is done. Jobs queued earlier finish first.
    static void write(const QString &service, const QString &account, const QByteArray &data,
                      Callback done = {});
    static void read(const QString &service, const QString &account, Callback done);
    static void remove(const QString &service, const QString &account, Callback done = {});

    // Synchronous forms of the same jobs.
    static bool writeSync(const QString &service, const QString &account, const QByteArray &data);
    static std::optional<QByteArray> readSync(const QString &service, const QString &account);
    static Result readSyncResult(const QString &service, const QString &account);
    static bool removeSync(const QString &service, const QString &account);

    // Backend switches (tests). Switching to InMemory always starts from an
    // empty store.
    static void setBackend(Backend backend);
    static Backend backend();
    static void useInMemoryBackend(bool on);

    // True once a job has failed because the keychain could not be used.
    static bool hasReportedUnavailable();
    // Lets the next failure be logged again (tests of the one-time notice).
    static void resetUnavailableNoticeForTesting();
    // Jobs queued or running.
    static int pendingJobs();
};
