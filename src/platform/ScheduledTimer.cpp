#include "platform/ScheduledTimer.h"

std::shared_ptr<ScheduledTimer> ScheduledTimer::scheduledTimer(qint64 intervalMs, std::function<void()> fn)
{
    return std::shared_ptr<ScheduledTimer>(new ScheduledTimer(intervalMs, std::move(fn)));
}

ScheduledTimer::ScheduledTimer(qint64 intervalMs, std::function<void()> fn)
    : m_interval(qMax<qint64>(1, intervalMs)), m_fn(std::move(fn)), m_self(std::make_shared<ScheduledTimer *>(this))
{
    m_fireDate = Clock::instance().now().addMSecs(m_interval);
    arm();
}

ScheduledTimer::~ScheduledTimer()
{
    *m_self = nullptr;
    invalidate();
}

QDateTime ScheduledTimer::distantFuture()
{
    return QDateTime(QDate(4001, 1, 1), QTime(0, 0), Qt::UTC);
}

QDateTime ScheduledTimer::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

void ScheduledTimer::setFireDate(const QDateTime &date)
{
    if (!m_valid)
        return;
    m_fireDate = date;
    arm();
}

void ScheduledTimer::invalidate()
{
    m_valid = false;
    if (m_pending)
        Clock::instance().cancel(m_pending);
    m_pending = 0;
}

void ScheduledTimer::arm()
{
    if (m_pending)
        Clock::instance().cancel(m_pending);
    m_pending = 0;
    if (!m_valid || m_fireDate >= distantFuture())
        return;
    // A fire date already gone fires at the next turn of the event loop.
    const qint64 wait = qMax<qint64>(0, m_fireDate.toMSecsSinceEpoch() - Clock::instance().nowMs());
    std::weak_ptr<ScheduledTimer *> self = m_self;
    m_pending = Clock::singleShot(wait, [self] {
        if (auto p = self.lock(); p && *p)
            (*p)->fire();
    });
}

void ScheduledTimer::fire()
{
    m_pending = 0;
    // The next fire date is set before the callback runs, so the callback
    // may move it (pause) or invalidate the timer.
    m_fireDate = Clock::instance().now().addMSecs(m_interval);
    arm();
    auto fn = m_fn; // the callback may release the timer
    fn();
}
