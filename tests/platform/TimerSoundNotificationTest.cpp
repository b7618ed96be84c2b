// The repeating timer with a movable fire date, system sounds and local
// notifications, on the manual clock.
#include "support/AppFixture.h"

#include "platform/LocalNotifications.h"
#include "platform/ScheduledTimer.h"
#include "platform/SystemSound.h"

namespace {

// Adds nothing to AppFixture; the tests below move time only through its advance(), so every fire
// time they check is exact rather than wall-clock.
class TimerSoundNotificationTest : public AppFixture
{
};

TEST_F(TimerSoundNotificationTest, FireDateMovesPauseAndResume)
{
    QList<qint64> fired;
    const qint64 start = Clock::instance().nowMs();
    // The callback records each fire as an offset from start, so the list checks when the timer
    // fired and not just how often.
    auto timer = ScheduledTimer::scheduledTimer(10000, [&] { fired.append(Clock::instance().nowMs() - start); });

    // 9999 ms is one short of the first 10000 ms interval, so nothing may fire yet; the next 20001
    // ms bring the total to 30000 and cross 10000, 20000 and 30000, giving three fires.
    advance(9999);
    EXPECT_TRUE(fired.isEmpty());
    advance(20001);
    EXPECT_EQ(fired, (QList<qint64>{10000, 20000, 30000}));

    // Setting the fire date to distantFuture is how a timer is paused here; isPaused reports it.
    timer->setFireDate(ScheduledTimer::distantFuture());
    EXPECT_TRUE(timer->isPaused());
    advance(60000);
    EXPECT_EQ(fired.size(), 3) << "a paused timer never fires";

    // Resuming with a past date fires at once, then every interval.
    timer->setFireDate(ScheduledTimer::distantPast());
    // By now the clock stands at 90000; advance(0) runs what is already due without moving time,
    // so the resumed timer fires at 90000 and the next fire is one interval later, at 100000.
    advance(0);
    EXPECT_EQ(fired.size(), 4);
    EXPECT_EQ(fired.last(), 90000);
    advance(10000);
    EXPECT_EQ(fired.last(), 100000);

    timer->invalidate();
    timer->setFireDate(ScheduledTimer::distantPast()); // no effect once invalid
    // After invalidate, 30000 more ms add nothing: the count stays at the five fires recorded so
    // far.
    advance(30000);
    EXPECT_EQ(fired.size(), 5);
}

TEST_F(TimerSoundNotificationTest, CallbackMayPauseOrReleaseItsTimer)
{
    int fires = 0;
    std::shared_ptr<ScheduledTimer> timer;
    timer = ScheduledTimer::scheduledTimer(1000, [&] {
        ++fires;
        // The callback pauses its own timer while firing, so 5000 ms bring one fire instead of
        // five.
        timer->setFireDate(ScheduledTimer::distantFuture());
    });
    advance(5000);
    EXPECT_EQ(fires, 1);

    int releases = 0;
    std::shared_ptr<ScheduledTimer> other = ScheduledTimer::scheduledTimer(1000, [&] {
        ++releases;
        // Resetting the only shared_ptr releases the timer from inside its own callback; the test
        // expects exactly one fire and no crash.
        other.reset();
    });
    advance(5000);
    EXPECT_EQ(releases, 1);
    // The first timer is still held, only paused, yet nothing may remain pending, so neither a
    // paused nor a released timer keeps an entry on the clock.
    EXPECT_EQ(Clock::instance().pendingCount(), 0) << "nothing is left on the clock";
}

TEST_F(TimerSoundNotificationTest, SoundsOnlyForKnownAddresses)
{
    const auto chime = SystemSound::create("/System/Library/Audio/UISounds/sms-received1.caf");
    const auto none = SystemSound::create("/tmp/whatever.wav");
    EXPECT_NE(chime, 0u);
    EXPECT_EQ(none, 0u);
    SystemSound::play(chime);
    SystemSound::play(none);
    // play(0) is still recorded, so played() lists the ids in call order whether or not they are
    // valid, and createdCount counts both create calls.
    EXPECT_EQ(SystemSound::played(), (QList<SystemSound::SoundId>{chime, 0}));
    EXPECT_EQ(SystemSound::createdCount(), 2);
}

TEST_F(TimerSoundNotificationTest, NotificationsArriveAtTheirFireDate)
{
    LocalNotification n;
    n.fireDate = Clock::instance().now().addMSecs(1000);
    n.alertBody = "新任务来了";
    n.soundName = "ring";
    LocalNotifications::shared().scheduleLocalNotification(n);
    EXPECT_EQ(LocalNotifications::shared().scheduled().size(), 1);

    // At 999 ms the notification is not due; the 1000th ms delivers it and moves it out of
    // scheduled().
    advance(999);
    EXPECT_TRUE(LocalNotifications::shared().delivered().isEmpty());
    advance(1);
    ASSERT_EQ(LocalNotifications::shared().delivered().size(), 1);
    EXPECT_EQ(LocalNotifications::shared().delivered()[0].alertBody, "新任务来了");
    EXPECT_TRUE(LocalNotifications::shared().scheduled().isEmpty());
    EXPECT_EQ(LocalNotifications::shared().lastRoute(), "log") << "tests never reach the desktop";

    // A reset drops what is still pending.
    LocalNotifications::shared().scheduleLocalNotification(n);
    // reset drops the pending notification, so five seconds later nothing has been delivered.
    LocalNotifications::reset();
    advance(5000);
    EXPECT_TRUE(LocalNotifications::shared().delivered().isEmpty());
}

} // namespace
