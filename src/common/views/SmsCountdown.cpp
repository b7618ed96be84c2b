/*
 * Runs a once-a-second countdown on an SMS code button through a State object that start and the
 * timer's step closure both hold. Each start makes a fresh State and stores it in m_state, so
 * count and isRunning always read the latest countdown. The closure keeps its own State, and the
 * screen through keepAlive, until the final step drops keepAlive.
 */
#include "common/views/SmsCountdown.h"

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Log.h"

struct SmsCountdown::State {
    QPointer<Button> button;
    std::shared_ptr<void> keepAlive;
    Clock::TimerId timer = 0;
    int count = 59;
    int shown = -1;
    bool running = false;
};

namespace {
const QColor kBlue = ui::rgb(0, 0.47, 0.91);
const QColor kGrey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
} // namespace

void SmsCountdown::styleIdle(Button *button, const char *title)
{
    if (!button)
        return;
    button->setTitle(QString::fromUtf8(title));
    button->setBackgroundColor(kBlue);
    button->setEnabled(true);
}

void SmsCountdown::start(Button *button, Mode mode, std::shared_ptr<void> keepAlive)
{
    // Only a running countdown has a live timer, so this cancel stops the previous countdown's
    // steps before a new timer is made for the same button.
    if (m_state && m_state->running)
        Clock::instance().cancel(m_state->timer);
    auto state = std::make_shared<State>();
    state->button = button;
    state->keepAlive = std::move(keepAlive);
    state->running = true;
    // Traced: in Immediate mode the step runs at once and shows 59, shows 0 at 59 s and ends at 60
    // s when count is -1. In AfterOneSecond mode the first tick at 1 s shows 58, the tick at 59 s
    // shows 0 and the one at 60 s ends it.
    state->count = mode == Mode::Immediate ? 59 : 58;
    m_state = state;

    // One step: show the count, or end when it has run out.
    auto step = [state] {
        if (!state->running)
            return;
        // The count has passed 0. The step stops the timer, gives the button its blue end look and
        // lets go of the screen.
        if (state->count < 0) {
            Clock::instance().cancel(state->timer);
            state->running = false;
            styleIdle(state->button, kEndTitle);
            state->keepAlive.reset();
            return;
        }
        // "%.2d" pads one digit to two, so 5 shows as "05".
        const QString text = QString::asprintf("%.2d", state->count);
        qCDebug(lcAccounts).noquote() << "____" + text;
        state->shown = state->count;
        if (state->button) {
            state->button->setTitle(text + QStringLiteral("秒后重新发送"));
            state->button->setBackgroundColor(kGrey);
            state->button->setEnabled(false);
        }
        --state->count;
    };
    state->timer = Clock::instance().schedule(1000, step, true);
    if (mode == Mode::Immediate)
        step();
}

int SmsCountdown::count() const
{
    return m_state ? m_state->shown : -1;
}

bool SmsCountdown::isRunning() const
{
    return m_state && m_state->running;
}
