/*
 * A single clock that serves time and timers in one of two modes. In real mode each scheduled
 * entry owns a QTimer whose timeout calls fire. In manual mode no QTimer exists; each entry has a
 * deadline, and advance fires due entries in deadline order, then id order. Entries live in a map
 * keyed by a rising id. fire either moves a repeating entry's deadline on or removes a one-shot
 * entry before it runs the callback, so the callback can cancel or schedule timers safely.
 */
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

Clock &Clock::instance()
{
    static Clock clock;
    return clock;
}

QDateTime Clock::now() const
{
    if (m_manual)
        return QDateTime::fromMSecsSinceEpoch(m_manualNow);
    return QDateTime::currentDateTime();
}

qint64 Clock::nowMs() const
{
    return m_manual ? m_manualNow : QDateTime::currentMSecsSinceEpoch();
}

void Clock::useManual(const QDateTime &start)
{
    // Real QTimers are deleted on the switch, because manual mode fires entries only from advance.
    for (auto &[id, e] : m_timers)
        delete e.timer;
    m_timers.clear();
    m_manual = true;
    m_manualNow = start.toMSecsSinceEpoch();
}

void Clock::useReal()
{
    m_timers.clear();
    m_manual = false;
}

void Clock::startReal(TimerId id, Entry &e)
{
    e.timer = new QTimer;
    e.timer->setSingleShot(!e.repeating);
    e.timer->setTimerType(Qt::PreciseTimer);
    // The QTimer is the connection's context, so the slot dies with it; fire looks the id up, so a
    // cancelled id is ignored.
    QObject::connect(e.timer, &QTimer::timeout, e.timer, [this, id] { fire(id); });
    e.timer->start(int(e.interval));
}

Clock::TimerId Clock::schedule(qint64 ms, std::function<void()> fn, bool repeating, QObject *context)
{
    const TimerId id = m_next++;
    Entry e;
    e.interval = qMax<qint64>(0, ms);
    e.repeating = repeating;
    e.hasContext = context != nullptr;
    e.context = context;
    e.fn = std::move(fn);
    // The deadline is set in both modes but only read in manual mode.
    e.deadline = m_manualNow + e.interval;
    auto &stored = m_timers.emplace(id, std::move(e)).first->second;
    if (!m_manual)
        startReal(id, stored);
    return id;
}

void Clock::cancel(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    // deleteLater, because cancel can run inside this timer's own timeout, through fire.
    if (it->second.timer)
        it->second.timer->deleteLater();
    m_timers.erase(it);
}

bool Clock::isActive(TimerId id) const
{
    return m_timers.count(id) != 0;
}

void Clock::fire(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    Entry &e = it->second;
    // When the context object is gone, the timer is removed without running.
    if (e.hasContext && !e.context) {
        cancel(id);
        return;
    }
    // Copy the callback: it may cancel its own timer or schedule others.
    std::function<void()> fn = e.fn;
    if (e.repeating) {
        // The deadline moves by the interval, or by at least 1 ms, so a zero-interval timer cannot
        // fire forever at the same instant during advance.
        e.deadline += qMax<qint64>(1, e.interval);
    } else {
        cancel(id);
    }
    if (fn)
        fn();
}

void Clock::advance(qint64 ms)
{
    if (!m_manual) {
        qWarning("Clock::advance called on the real clock");
        return;
    }
    const qint64 target = m_manualNow + ms;
    for (;;) {
        QCoreApplication::processEvents();
        TimerId due = 0;
        // Looks for the earliest deadline not past the target, taking the lower id on a tie; e.g.
        // ids 2 and 3 both due at 100 fire as 2 and then 3.
        qint64 best = target + 1;
        for (const auto &[id, e] : m_timers) {
            if (e.deadline < best || (e.deadline == best && id < due)) {
                best = e.deadline;
                due = id;
            }
        }
        if (due == 0 || best > target)
            break;
        // block() moves time on without firing anything, so deadlines can lie in the past; qMax
        // keeps the clock from going backwards.
        m_manualNow = qMax(m_manualNow, best);
        fire(due);
    }
    // The clock ends exactly at the target, even when the last timer fired earlier.
    m_manualNow = target;
    QCoreApplication::processEvents();
}

void Clock::block(qint64 ms)
{
    if (m_manual)
        m_manualNow += ms; // time passes, but nothing runs meanwhile
    else
        QThread::msleep(ulong(ms));
}

RepeatingTimer::RepeatingTimer(qint64 ms, std::function<void()> fn)
{
    start(ms, std::move(fn));
}

RepeatingTimer::~RepeatingTimer()
{
    stop();
}

void RepeatingTimer::start(qint64 ms, std::function<void()> fn)
{
    // Starting again cancels the previous schedule first.
    stop();
    m_id = Clock::instance().schedule(ms, std::move(fn), true);
}

void RepeatingTimer::stop()
{
    if (m_id)
        Clock::instance().cancel(m_id);
    m_id = 0;
}

bool RepeatingTimer::isActive() const
{
    // Also checks the Clock, because the entry may be gone, e.g. after useManual cleared every
    // timer.
    return m_id && Clock::instance().isActive(m_id);
}
