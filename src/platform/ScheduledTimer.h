#pragma once
// A repeating timer with a fire date, on the platform clock: it first fires
// at its fire date and then every interval. Moving the fire date to the
// distant future pauses it; moving it to the distant past (or any moment
// already gone) makes it fire at the next turn of the event loop and go on
// every interval from then. Invalidating it stops it for good.
#include "platform/Clock.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

class ScheduledTimer
{
public:
    // A timer whose first fire comes one interval from now.
    static std::shared_ptr<ScheduledTimer> scheduledTimer(qint64 intervalMs, std::function<void()> fn);
    ~ScheduledTimer();
    ScheduledTimer(const ScheduledTimer &) = delete;
    ScheduledTimer &operator=(const ScheduledTimer &) = delete;

    static QDateTime distantFuture();
    static QDateTime distantPast();

    QDateTime fireDate() const { return m_fireDate; }
    void setFireDate(const QDateTime &date);
    void invalidate();
    bool isValid() const { return m_valid; }
    // Paused: valid, with its fire date in the distant future.
    bool isPaused() const { return m_valid && m_fireDate >= distantFuture(); }
    qint64 interval() const { return m_interval; }

private:
    ScheduledTimer(qint64 intervalMs, std::function<void()> fn);
    void arm();
    void fire();

    qint64 m_interval;
    std::function<void()> m_fn;
    QDateTime m_fireDate;
    Clock::TimerId m_pending = 0;
    bool m_valid = true;
    // Lets a pending clock callback see that the timer is gone.
    std::shared_ptr<ScheduledTimer *> m_self;
};
