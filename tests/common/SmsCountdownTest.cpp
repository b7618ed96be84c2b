// The resend countdown of the SMS code buttons, driven on the manual clock.
#include "support/ScreenHost.h"

#include "common/views/SmsCountdown.h"
#include "platform/Controls.h"

#include <QCoreApplication>
#include <memory>

namespace {

// The idle background the test expects after SmsCountdown::styleIdle and after each run ends; the
// comparison is exact, so it must equal the colour the countdown itself sets.
const QColor kBlue = ui::rgb(0, 0.47, 0.91);
// The background expected on every counting step, compared exactly like the idle colour.
const QColor kGrey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);

// Builds the expected counting title: the seconds left, written as two decimal digits padded with
// '0'. For example, tickTitle(5) gives "05秒后重新发送" and tickTitle(0) gives "00秒后重新发送".
QString tickTitle(int n)
{
    return QStringLiteral("%1秒后重新发送").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// A code button on a screen of the host.
class SmsCountdownTest : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        // The button needs a real screen view to live in, because one test releases that view to
        // destroy the button mid-count.
        screen = push(std::make_shared<ViewController>(), false);
        // The button is a child of the screen's view, so it is deleted along with that view; the
        // QPointer field then reads as null.
        button = new Button(screen->view(), 0, 0, 165, 30);
        // Gives the button the first idle state, with the title "获取验证码", that the first test and
        // the AfterOneSecond cases check.
        SmsCountdown::styleIdle(button);
    }
    void TearDown() override
    {
        screen.reset();
        ScreenHost::TearDown();
    }

    // Checks all three parts of a counting step at once: the title for n seconds left, the grey
    // background and a disabled button. The where text labels any failure.
    void expectCounting(int n, const char *where)
    {
        EXPECT_EQ(button->title(), tickTitle(n)) << where;
        EXPECT_EQ(button->backgroundColor(), kGrey) << where;
        EXPECT_FALSE(button->isEnabled()) << where;
    }

    // The title is passed in because the idle title differs: "获取验证码" before any run and "发送验证码"
    // after a run has ended.
    void expectIdle(const QString &title, const char *where)
    {
        EXPECT_EQ(button->title(), title) << where;
        EXPECT_EQ(button->backgroundColor(), kBlue) << where;
        EXPECT_TRUE(button->isEnabled()) << where;
    }

    std::shared_ptr<ViewController> screen;
    // A QPointer, so a test can see the button being deleted along with its view.
    QPointer<Button> button;
};

TEST_F(SmsCountdownTest, ButtonStartsIdleWithItsFirstTitle)
{
    expectIdle(QStringLiteral("获取验证码"), "before any countdown");
}

TEST_F(SmsCountdownTest, BothModesCountOncePerSecondAndEndAtSixtySeconds)
{
    struct Case {
        const char *label;
        SmsCountdown::Mode mode;
        int firstShown; // shown at 0 s (-1: nothing yet) ...
        int atOneSecond;
    };
    const Case cases[] = {
        {"immediate", SmsCountdown::Mode::Immediate, 59, 58},
        {"after one second", SmsCountdown::Mode::AfterOneSecond, -1, 58},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SmsCountdown::styleIdle(button);
        // Counting the manual clock's pending timers before start lets the test prove that the
        // countdown removes its own timer at the end.
        const int timersBefore = Clock::instance().pendingCount();
        SmsCountdown countdown;
        countdown.start(button, c.mode, nullptr);
        EXPECT_TRUE(countdown.isRunning());
        // AfterOneSecond shows nothing during the first second; the first visible step is 58 at 1
        // s, so 59 is never shown.
        if (c.firstShown < 0) {
            // The first second: nothing changes, the button still takes taps.
            expectIdle(QStringLiteral("获取验证码"), "at 0 s");
            advance(999);
            expectIdle(QStringLiteral("获取验证码"), "at 0.999 s");
            advance(1);
        } else {
            // Immediate shows 59 at once, with no time advanced.
            expectCounting(c.firstShown, "at 0 s");
            advance(1000);
        }
        expectCounting(c.atOneSecond, "at 1 s");
        // One step a second: 58 at 1 s ... 00 at 59 s.
        for (int second = 2; second <= 59; ++second) {
            advance(1000);
            expectCounting(59 - second, "counting");
            // count() must always match the number shown in the title.
            EXPECT_EQ(countdown.count(), 59 - second);
        }
        EXPECT_TRUE(countdown.isRunning());
        // The end falls exactly at 60 s: at 59.999 s the button still shows 00, and the next
        // millisecond ends the run.
        advance(999);
        expectCounting(0, "at 59.999 s");
        advance(1);
        // The end title "发送验证码" differs from the first idle title.
        expectIdle(QStringLiteral("发送验证码"), "at 60 s");
        EXPECT_FALSE(countdown.isRunning());
        // The timer is gone: nothing changes any more.
        EXPECT_EQ(Clock::instance().pendingCount(), timersBefore);
        // Five more seconds change nothing, because no timer is left to fire.
        advance(5000);
        expectIdle(QStringLiteral("发送验证码"), "after the end");
    }
}

TEST_F(SmsCountdownTest, ALockedButtonTakesNoTapsAndASecondRunBehavesLikeTheFirst)
{
    int taps = 0;
    // The action counts taps, so the test can show that a disabled button swallows them.
    button->addAction([&] { ++taps; });
    SmsCountdown countdown;
    countdown.start(button, SmsCountdown::Mode::Immediate, nullptr);
    // Taps at 0 s and at 30 s both fall while the button is disabled, so taps stays 0.
    button->tap();
    advance(30000);
    button->tap();
    EXPECT_EQ(taps, 0);
    advance(30000);
    expectIdle(QStringLiteral("发送验证码"), "first end");
    // Once idle again after 60 s, the same button takes a tap.
    button->tap();
    EXPECT_EQ(taps, 1);

    // Restarting the same SmsCountdown object after its end must show 59 at once and take the full
    // 60 s again.
    countdown.start(button, SmsCountdown::Mode::Immediate, nullptr);
    expectCounting(59, "second run, 0 s");
    advance(59000);
    expectCounting(0, "second run, 59 s");
    advance(1000);
    expectIdle(QStringLiteral("发送验证码"), "second end");
}

TEST_F(SmsCountdownTest, TheCountdownKeepsItsScreenAliveUntilItEnds)
{
    for (auto mode : {SmsCountdown::Mode::Immediate, SmsCountdown::Mode::AfterOneSecond}) {
        SmsCountdown::styleIdle(button);
        // A QPointer copy, so the button can still be checked after the Screen structure is gone.
        QPointer<Button> screenButton = button;
        // The screen owns the countdown; the countdown holds the screen.
        struct Screen {
            SmsCountdown countdown;
        };
        auto screen = std::make_shared<Screen>();
        std::weak_ptr<Screen> weak = screen;
        // The countdown is given a shared_ptr to the structure that owns it. After the reset
        // below, that held reference is the only thing keeping Screen, and so the countdown,
        // alive.
        screen->countdown.start(screenButton, mode, screen);
        screen.reset(); // the screen is closed

        advance(30000);
        // At 30 s the countdown still holds the screen and the button is still locked.
        EXPECT_FALSE(weak.expired());
        ASSERT_TRUE(screenButton);
        EXPECT_FALSE(screenButton->isEnabled());
        advance(30000);
        // The hold ends only after the final update at 60 s has re-enabled the button; the title
        // and enabled checks below confirm that update ran.
        EXPECT_TRUE(weak.expired()) << "released once the end update has run";
        EXPECT_EQ(screenButton->title(), QStringLiteral("发送验证码"));
        EXPECT_TRUE(screenButton->isEnabled());
    }
}

TEST_F(SmsCountdownTest, AButtonThatGoesAwayMidCountIsLeftAlone)
{
    SmsCountdown countdown;
    countdown.start(button, SmsCountdown::Mode::Immediate, nullptr);
    // The view goes away 10 s into the count.
    advance(10000);
    // The screen is closed and its view released.
    nav().popViewController(false);
    screen->didReceiveMemoryWarning();
    // Objects queued with deleteLater are destroyed only when their DeferredDelete events are
    // processed. Sending those events here makes the view and the button go away now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(button);
    // Running past the end with no button must not fail, and it must leave the countdown stopped.
    advance(60000);
    EXPECT_FALSE(countdown.isRunning());
}

TEST_F(SmsCountdownTest, ARestartWhileRunningDoesNotDoubleCount)
{
    struct Case {
        const char *label;
        SmsCountdown::Mode mode;
        qint64 restartAfterMs;
    };
    const Case cases[] = {
        {"immediate, restarted at 10 s", SmsCountdown::Mode::Immediate, 10000},
        {"after one second, restarted within the first second", SmsCountdown::Mode::AfterOneSecond, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        SmsCountdown::styleIdle(button);
        const int timersBefore = Clock::instance().pendingCount();
        SmsCountdown countdown;
        countdown.start(button, c.mode, nullptr);
        advance(c.restartAfterMs);
        // The second start comes while the first run is still going.
        countdown.start(button, c.mode, nullptr);
        // Exactly one timer more than before the first start means the restart replaced the
        // running timer instead of adding another.
        EXPECT_EQ(Clock::instance().pendingCount(), timersBefore + 1) << "one timer";

        // From the restart on, exactly one step a second.
        int expected = 59;
        // Counting restarts from the second start: Immediate shows 59 at once, while
        // AfterOneSecond shows nothing for a further second.
        if (c.mode == SmsCountdown::Mode::Immediate) {
            expectCounting(expected, "at the restart");
        } else {
            advance(999);
            expectIdle(QStringLiteral("获取验证码"), "0.999 s after the restart");
            advance(1);
            expected = 58;
            expectCounting(expected, "1 s after the restart");
        }
        // One step per 1000 ms down to 00, so a leftover timer would show up as a skipped number.
        while (expected > 0) {
            advance(1000);
            --expected;
            expectCounting(expected, "counting after the restart");
        }
        // The run ends 60 s after the restart and every timer is gone.
        advance(1000);
        expectIdle(QStringLiteral("发送验证码"), "60 s after the restart");
        EXPECT_EQ(Clock::instance().pendingCount(), timersBefore);
    }
}
