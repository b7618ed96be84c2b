/*
 * Animates a widget's frame or a scroll bar's value with one repeating Clock timer per widget,
 * stepping every kStepMs with cosine easing. The timer id is kept in a dynamic property on the
 * widget, which stop and isAnimating read, so starting an animation cancels the one already
 * running on that widget. Progress comes from elapsed clock time rather than a count of steps, so
 * late steps catch up.
 */
#include "platform/ViewAnimation.h"

#include "platform/Clock.h"
#include "platform/Controls.h"

#include <QPointer>
#include <QScrollBar>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kStepMs = 16;
const char *const kTimerProperty = "viewAnimationTimer";

double ease(double t)
{
    // Goes from 0 to 1, slow at both ends: t = 0.25 gives 0.5 - 0.5·cos(π/4) ≈ 0.146.
    return 0.5 - 0.5 * std::cos(t * M_PI);
}

QRectF mix(const QRectF &a, const QRectF &b, double t)
{
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t,
            a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t};
}

Clock::TimerId timerOf(const QWidget *view)
{
    // A widget without the property yields 0, which means no timer.
    return view->property(kTimerProperty).toULongLong();
}

// Runs `apply` with the eased progress once a step, the last time with
// exactly 1 once `durationMs` have passed (at once when it is 0 or less).
void run(QWidget *view, qint64 durationMs, std::function<void(double)> apply, std::function<void()> completion)
{
    ViewAnimation::stop(view);
    if (durationMs <= 0) {
        apply(1.0);
        if (completion)
            completion();
        return;
    }
    const qint64 begin = Clock::instance().nowMs();
    // If the widget is destroyed mid-animation, later steps do nothing.
    QPointer<QWidget> guard(view);
    auto step = [guard, begin, durationMs, apply = std::move(apply), completion = std::move(completion)]() {
        if (!guard)
            return;
        const double t = std::clamp(double(Clock::instance().nowMs() - begin) / double(durationMs), 0.0, 1.0);
        // The last step applies exactly 1, so the end state is reached exactly.
        apply(t >= 1.0 ? 1.0 : ease(t));
        if (t >= 1.0) {
            ViewAnimation::stop(guard);
            if (completion)
                completion();
        }
    };
    // The timer repeats until a step at full progress, or a stop, cancels it.
    const Clock::TimerId id = Clock::instance().schedule(kStepMs, std::move(step), true, view);
    view->setProperty(kTimerProperty, QVariant::fromValue<qulonglong>(id));
}

} // namespace

namespace ViewAnimation {

void animateFrame(QWidget *view, const QRectF &target, qint64 durationMs, std::function<void()> completion)
{
    if (!view)
        return;
    const QRectF start = ui::frame(view);
    QPointer<QWidget> guard(view);
    run(
        view, durationMs,
        [guard, start, target](double progress) {
            if (!guard)
                return;
            // At full progress the target itself is used, so no rounding drift is left behind.
            const QRectF r = progress >= 1.0 ? target : mix(start, target, progress);
            ui::setFrame(guard, r.x(), r.y(), r.width(), r.height());
        },
        std::move(completion));
}

void animateScroll(QScrollBar *bar, int target, qint64 durationMs)
{
    if (!bar)
        return;
    stop(bar);
    // The target is clamped to the bar's range: with a maximum of 200, a target of 250 becomes
    // 200. An equal target does nothing more, though the stop above has already ended any running
    // scroll.
    target = std::clamp(target, bar->minimum(), bar->maximum());
    const int from = bar->value();
    if (from == target)
        return;
    QPointer<QScrollBar> guard(bar);
    run(bar, durationMs,
        [guard, from, target](double progress) {
            if (guard)
                guard->setValue(int(std::lround(from + (target - from) * progress)));
        },
        {});
}

bool isAnimating(const QWidget *view)
{
    if (!view)
        return false;
    const Clock::TimerId id = timerOf(view);
    // An id left over after its timer finished reads as inactive.
    return id != 0 && Clock::instance().isActive(id);
}

void stop(QWidget *view)
{
    if (!view)
        return;
    if (const Clock::TimerId id = timerOf(view))
        Clock::instance().cancel(id);
    view->setProperty(kTimerProperty, QVariant());
}

} // namespace ViewAnimation
