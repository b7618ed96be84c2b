#include "platform/ViewAnimation.h"

#include "platform/Clock.h"
#include "platform/Controls.h"

#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kStepMs = 16;
const char *const kTimerProperty = "viewAnimationTimer";

double ease(double t)
{
    return 0.5 - 0.5 * std::cos(t * M_PI);
}

QRectF mix(const QRectF &a, const QRectF &b, double t)
{
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t,
            a.width() + (b.width() - a.width()) * t, a.height() + (b.height() - a.height()) * t};
}

Clock::TimerId timerOf(const QWidget *view)
{
    return view->property(kTimerProperty).toULongLong();
}

void stop(QWidget *view)
{
    if (const Clock::TimerId id = timerOf(view))
        Clock::instance().cancel(id);
    view->setProperty(kTimerProperty, QVariant());
}

} // namespace

namespace ViewAnimation {

void animateFrame(QWidget *view, const QRectF &target, qint64 durationMs,
                  std::function<void()> completion)
{
    if (!view)
        return;
    stop(view);
    if (durationMs <= 0) {
        ui::setFrame(view, target.x(), target.y(), target.width(), target.height());
        if (completion)
            completion();
        return;
    }
    const QRectF start = ui::frame(view);
    const qint64 begin = Clock::instance().nowMs();
    QPointer<QWidget> guard(view);
    auto step = [guard, start, target, begin, durationMs, completion]() {
        if (!guard)
            return;
        const double t = std::clamp(double(Clock::instance().nowMs() - begin) / double(durationMs), 0.0, 1.0);
        const QRectF r = t >= 1.0 ? target : mix(start, target, ease(t));
        ui::setFrame(guard, r.x(), r.y(), r.width(), r.height());
        if (t >= 1.0) {
            stop(guard);
            if (completion)
                completion();
        }
    };
    const Clock::TimerId id = Clock::instance().schedule(kStepMs, step, true, view);
    view->setProperty(kTimerProperty, QVariant::fromValue<qulonglong>(id));
}

bool isAnimating(const QWidget *view)
{
    if (!view)
        return false;
    const Clock::TimerId id = timerOf(view);
    return id != 0 && Clock::instance().isActive(id);
}

} // namespace ViewAnimation
