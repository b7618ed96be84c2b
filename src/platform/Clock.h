#pragma once
// The one source of time of the client. Every timer, delayed call, countdown
// and animation goes through it, so that tests can switch to a manual clock
// and advance it instead of sleeping.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

class QTimer;

class Clock
{
public:
    using TimerId = quint64;

    static Clock &instance();

    // Current moment (real time, or the manual clock's time).
    QDateTime now() const;
    qint64 nowMs() const;

    // Manual mode: time stands still until advance() is called.
    void useManual(const QDateTime &start);
    void useReal();
    bool isManual() const { return m_manual; }

    // Moves the manual clock forward, firing every due timer in deadline
    // order (and processing posted events after each one).
    void advance(qint64 ms);

    // Blocks the calling (main) thread: a real sleep in real mode, an
    // advance of the manual clock otherwise.
    void block(qint64 ms);

    // Schedules fn after ms milliseconds (repeating every ms when asked).
    // When a context object is given the timer dies with it.
    TimerId schedule(qint64 ms, std::function<void()> fn, bool repeating = false,
                     QObject *context = nullptr);
    void cancel(TimerId id);
    bool isActive(TimerId id) const;

    static TimerId singleShot(qint64 ms, std::function<void()> fn, QObject *context = nullptr)
    {
        return instance().schedule(ms, std::move(fn), false, context);
    }

    // Number of pending timers (tests use it to see that nothing spins).
    int pendingCount() const { return int(m_timers.size()); }

private:
    Clock() = default;
    struct Entry {
        qint64 interval = 0;
        qint64 deadline = 0; // manual mode only
        bool repeating = false;
        bool hasContext = false;
        QPointer<QObject> context;
        std::function<void()> fn;
        QTimer *timer = nullptr; // real mode only
    };
    void startReal(TimerId id, Entry &e);
    void fire(TimerId id);

    bool m_manual = false;
    qint64 m_manualNow = 0;
    TimerId m_next = 1;
    std::map<TimerId, Entry> m_timers;
};

// A repeating timer owned by a screen: stops when destroyed.
class RepeatingTimer
{
public:
    RepeatingTimer() = default;
    RepeatingTimer(qint64 ms, std::function<void()> fn);
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer &) = delete;
    RepeatingTimer &operator=(const RepeatingTimer &) = delete;
    void start(qint64 ms, std::function<void()> fn);
    void stop();
    bool isActive() const;

private:
    Clock::TimerId m_id = 0;
};
