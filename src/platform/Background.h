#pragma once
// Work off the main thread: a job runs on Qt's global thread pool and its
// result is handed to a continuation on the main thread, through the event
// loop (never synchronously from inside run()). The continuation keeps
// alive whatever it captures until it has run. The job must not touch
// widgets or anything the main thread uses meanwhile.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <functional>
#include <memory>

namespace Background {

// Jobs started and whose continuation has not run yet (tests wait for 0).
int pendingCount();

namespace detail {
void started();
void finished();
} // namespace detail

template <typename T>
void run(std::function<T()> job, std::function<void(T)> done)
{
    detail::started();
    QThreadPool::globalInstance()->start([job = std::move(job), done = std::move(done)]() mutable {
        auto result = std::make_shared<T>(job());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [result, done = std::move(done)] {
                detail::finished();
                if (done)
                    done(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace Background
