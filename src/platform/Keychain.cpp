/*
 * Runs keychain jobs one at a time from a first-in, first-out queue kept in one process-wide
 * State. enqueue pushes a Job, and startNext pops it whenever nothing is running. startNext hands
 * the job to QtKeychain, to the in-memory map or to an immediate failure, depending on the
 * backend. Every backend reports back through a queued call to finish, which clears the running
 * flag, starts the next job and only then calls the job's callback. The synchronous forms put
 * their jobs on the same queue and wait on a local event loop until their own callback fires.
 */
#include "platform/Keychain.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <deque>
#include <map>
#include <utility>

#include <qt6keychain/keychain.h>

namespace {

enum class Op { Read, Write, Remove };

// One queued request; data is read only by Write, and done may be empty.
struct Job {
    Op op = Op::Read;
    QString service;
    QString account;
    QByteArray data;
    Keychain::Callback done;
};

// running is true from the moment startNext pops a job until finish ends it; memory is keyed by
// the (service, account) pair; reportedUnavailable stays set until the testing reset clears it.
struct State {
    Keychain::Backend backend = Keychain::Backend::System;
    std::map<std::pair<QString, QString>, QByteArray> memory;
    std::deque<Job> queue;
    bool running = false;
    bool reportedUnavailable = false;
};

State &state()
{
    // Never destroyed: jobs may still finish while the application ends.
    static State *s = new State;
    return *s;
}

void startNext();

// A queued invocation on the application object runs fn from the event loop of the application's
// thread, after the current call has returned; an application instance must exist.
void postToMainThread(std::function<void()> fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    Q_ASSERT(app);
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

// Only the first failure is a warning; later ones go to debug level, so an absent secret service
// does not flood the log. NotFound never comes here.
void noteFailure(const Job &job, const QString &reason)
{
    State &s = state();
    if (!s.reportedUnavailable) {
        s.reportedUnavailable = true;
        qCWarning(lcPlatform).noquote()
            << "Keychain unavailable, nothing is kept in it:" << reason;
    } else {
        qCDebug(lcPlatform).noquote() << "Keychain job failed for" << job.service << ":" << reason;
    }
}

// Ends the running job: the next one starts before this one's callback runs,
// so a callback that waits synchronously for another job cannot stall the
// queue.
void finish(Job job, Keychain::Result result)
{
    State &s = state();
    if (result.status == Keychain::Status::Failed)
        noteFailure(job, result.error);
    // Cleared before startNext, or startNext would take the job as still running and return,
    // leaving the queue stalled.
    s.running = false;
    startNext();
    if (job.done)
        job.done(result);
}

// Write overwrites any earlier value. Reading a missing key gives NotFound. Erasing a missing key
// does nothing and still reports Ok, the same outcome resultOf gives for a system remove.
Keychain::Result runInMemory(const Job &job)
{
    State &s = state();
    const auto key = std::make_pair(job.service, job.account);
    Keychain::Result r;
    r.status = Keychain::Status::Ok;
    switch (job.op) {
    case Op::Write:
        s.memory[key] = job.data;
        break;
    case Op::Read: {
        auto it = s.memory.find(key);
        if (it == s.memory.end())
            r.status = Keychain::Status::NotFound;
        else
            r.data = it->second;
        break;
    }
    case Op::Remove:
        s.memory.erase(key);
        break;
    }
    return r;
}

// The static_cast relies on startSystemJob having built a ReadPasswordJob for every Read.
Keychain::Result resultOf(const Job &job, QKeychain::Job *kjob)
{
    Keychain::Result r;
    switch (kjob->error()) {
    case QKeychain::NoError:
        r.status = Keychain::Status::Ok;
        if (job.op == Op::Read)
            r.data = static_cast<QKeychain::ReadPasswordJob *>(kjob)->binaryData();
        break;
    case QKeychain::EntryNotFound:
        // Removing an item that is not there leaves the keychain as asked.
        r.status = job.op == Op::Remove ? Keychain::Status::Ok : Keychain::Status::NotFound;
        break;
    default:
        // NoBackendAvailable, AccessDenied(ByUser), NotImplemented,
        // CouldNotDeleteEntry, OtherError: the keychain could not be used.
        r.status = Keychain::Status::Failed;
        r.error = kjob->errorString();
        // With no text from QtKeychain, the reason becomes "error " followed by the error enum's
        // integer value.
        if (r.error.isEmpty())
            r.error = QStringLiteral("error %1").arg(int(kjob->error()));
        break;
    }
    return r;
}

// The service becomes QtKeychain's service name and the account its key. Auto-delete lets the job
// free itself after finished(). Because the connection's context is kjob, the connection ends with
// the job.
void startSystemJob(Job job)
{
    QKeychain::Job *kjob = nullptr;
    switch (job.op) {
    case Op::Read:
        kjob = new QKeychain::ReadPasswordJob(job.service);
        break;
    case Op::Write: {
        auto *w = new QKeychain::WritePasswordJob(job.service);
        w->setBinaryData(job.data);
        kjob = w;
        break;
    }
    case Op::Remove:
        kjob = new QKeychain::DeletePasswordJob(job.service);
        break;
    }
    kjob->setKey(job.account);
    kjob->setAutoDelete(true);
    kjob->setInsecureFallback(false); // never a clear-text file instead
    // The result is taken at once (the job deletes itself later) but handed
    // on from the event loop: QtKeychain's own job queue learns that this job
    // ended only after every receiver of finished() has returned, and a
    // callback that waited for a further job here would wait forever.
    QObject::connect(kjob, &QKeychain::Job::finished, kjob,
                     [job = std::move(job)](QKeychain::Job *done) mutable {
                         Keychain::Result r = resultOf(job, done);
                         postToMainThread([job = std::move(job), r = std::move(r)]() mutable {
                             finish(std::move(job), std::move(r));
                         });
                     });
    kjob->start();
}

// Does nothing while a job runs or the queue is empty, so a job enqueued meanwhile waits until
// finish calls this again.
void startNext()
{
    State &s = state();
    if (s.running || s.queue.empty())
        return;
    s.running = true;
    Job job = std::move(s.queue.front());
    s.queue.pop_front();

    switch (s.backend) {
    case Keychain::Backend::System:
        startSystemJob(std::move(job));
        break;
    case Keychain::Backend::InMemory:
        // Answer later, like the real keychain, so callers see the same order.
        postToMainThread([job = std::move(job)]() mutable {
            Keychain::Result r = runInMemory(job);
            finish(std::move(job), std::move(r));
        });
        break;
    case Keychain::Backend::Unavailable:
        // The failure is posted like a real answer, so it still passes through finish and
        // noteFailure and keeps the queue order.
        postToMainThread([job = std::move(job)]() mutable {
            Keychain::Result r;
            r.status = Keychain::Status::Failed;
            r.error = QStringLiteral("No keychain service available");
            finish(std::move(job), std::move(r));
        });
        break;
    }
}

// Main thread only: State has no lock, and callbacks are posted to that thread.
void enqueue(Job job)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    state().queue.push_back(std::move(job));
    startNext();
}

// ExcludeUserInputEvents keeps clicks and keys queued during the wait, but timers and other posted
// events still run, so other code can run before this returns. A nested runSync inside another
// job's callback does not deadlock, because finish has already started the next job.
Keychain::Result runSync(Job job)
{
    std::optional<Keychain::Result> out;
    QEventLoop loop;
    job.done = [&out, &loop](const Keychain::Result &r) {
        out = r;
        loop.quit();
    };
    enqueue(std::move(job));
    // If the callback has already run, exec is skipped: a quit() sent before exec() would not end
    // the loop, and the wait would never end.
    if (!out)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *out;
}

Job makeJob(Op op, const QString &service, const QString &account, QByteArray data = {},
            Keychain::Callback done = {})
{
    Job j;
    j.op = op;
    j.service = service;
    j.account = account;
    j.data = std::move(data);
    j.done = std::move(done);
    return j;
}

} // namespace

void Keychain::write(const QString &service, const QString &account, const QByteArray &data,
                     Callback done)
{
    enqueue(makeJob(Op::Write, service, account, data, std::move(done)));
}

void Keychain::read(const QString &service, const QString &account, Callback done)
{
    enqueue(makeJob(Op::Read, service, account, {}, std::move(done)));
}

void Keychain::remove(const QString &service, const QString &account, Callback done)
{
    enqueue(makeJob(Op::Remove, service, account, {}, std::move(done)));
}

bool Keychain::writeSync(const QString &service, const QString &account, const QByteArray &data)
{
    return runSync(makeJob(Op::Write, service, account, data)).ok();
}

Keychain::Result Keychain::readSyncResult(const QString &service, const QString &account)
{
    return runSync(makeJob(Op::Read, service, account));
}

std::optional<QByteArray> Keychain::readSync(const QString &service, const QString &account)
{
    // NotFound and Failed both become nullopt here; readSyncResult tells them apart.
    Result r = readSyncResult(service, account);
    if (!r.ok())
        return std::nullopt;
    return r.data;
}

bool Keychain::removeSync(const QString &service, const QString &account)
{
    return runSync(makeJob(Op::Remove, service, account)).ok();
}

// A job takes the backend that is set when it starts, so switching affects queued jobs but not the
// running one. Memory is cleared only when InMemory is switched on.
void Keychain::setBackend(Backend backend)
{
    State &s = state();
    if (backend == Backend::InMemory)
        s.memory.clear();
    s.backend = backend;
}

Keychain::Backend Keychain::backend()
{
    return state().backend;
}

void Keychain::useInMemoryBackend(bool on)
{
    setBackend(on ? Backend::InMemory : Backend::System);
}

bool Keychain::hasReportedUnavailable()
{
    return state().reportedUnavailable;
}

void Keychain::resetUnavailableNoticeForTesting()
{
    state().reportedUnavailable = false;
}

int Keychain::pendingJobs()
{
    const State &s = state();
    // The running job counts as one, so one running job plus two queued gives 3.
    return int(s.queue.size()) + (s.running ? 1 : 0);
}
