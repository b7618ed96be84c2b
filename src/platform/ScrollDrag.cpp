/*
 * Filters the application's mouse and wheel events to turn a left-button press over a ScrollView
 * into a drag. The press is recorded as a gesture. Once the pointer has moved the start distance,
 * beginDrag picks the axis and view and sends the pressed widget a far-away release. Each later
 * move, dragTo, sets the scroll bar from the anchor, or reports a pull past a pullable end. The
 * release either reports the pull's end or starts a glide stepped on the platform clock. One
 * gesture and one glide live in the members at a time, and m_sending marks the synthetic release
 * so the filter lets it pass.
 */
#include "platform/ScrollDrag.h"

#include "platform/Controls.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

// Interval of the repeating glide timer; the decay uses the real elapsed time, so late ticks still
// travel the right distance.
constexpr qint64 kGlideStepMs = 16;
// The share of its speed a glide keeps after each millisecond.
constexpr double kGlideDecayPerMs = 0.997;
// Points per millisecond.
constexpr double kGlideStopSpeed = 0.02;
// Top glide speed in points per millisecond; a faster flick is clamped to it.
constexpr double kGlideMaxSpeed = 6;
// The pointer's speed at the release is measured over its last moves.
constexpr qint64 kSpeedWindowMs = 100;

QScrollBar *barOf(const ScrollView *view, Qt::Orientation axis)
{
    return axis == Qt::Vertical ? view->verticalScrollBar() : view->horizontalScrollBar();
}

double along(QPointF p, Qt::Orientation axis)
{
    return axis == Qt::Vertical ? p.y() : p.x();
}

// Widgets whose own drag means something else: selecting text, moving a
// slider, scrolling an area of their own.
bool keepsItsOwnDrag(const QWidget *w)
{
    // Any other scroll area ends the search for a view, but a ScrollView never counts as keeping
    // its own drag.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) ||
           (qobject_cast<const QAbstractScrollArea *>(w) && !qobject_cast<const ScrollView *>(w));
}

ScrollView *enclosingScrollView(QWidget *w)
{
    // The walk stops at a window, so a view in a parent window is never found.
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto *view = qobject_cast<ScrollView *>(w))
            return view;
    return nullptr;
}

// The nearest view around `target` that a drag along `axis` moves.
ScrollView *viewToDrag(QWidget *target, Qt::Orientation axis)
{
    for (QWidget *w = target; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto *view = qobject_cast<ScrollView *>(w)) {
            // A disabled view is skipped, not final, so an outer view can still take the drag.
            if (!view->isDragScrollEnabled() || !view->isEnabled())
                continue;
            const QScrollBar *bar = barOf(view, axis);
            // The view scrolls along this axis when its range is not empty.
            if (bar->maximum() > bar->minimum())
                return view;
            // A vertical drag can still take a view with nothing to scroll when it can be pulled
            // at an edge, so a short list can be pulled to refresh.
            if (axis == Qt::Vertical && (view->canBePulled(Qt::TopEdge) || view->canBePulled(Qt::BottomEdge)))
                return view;
        } else if (keepsItsOwnDrag(w)) {
            // A widget with a drag of its own between the target and any view means nothing
            // scrolls.
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace

ScrollDrag::ScrollDrag(QObject *parent)
    : QObject(parent)
{
}

ScrollDrag &ScrollDrag::instance()
{
    // Owned by the application, so that it goes with it.
    static QPointer<ScrollDrag> drag;
    // The QPointer clears when the application deletes the instance, so a later application gets a
    // new one.
    if (!drag)
        drag = new ScrollDrag(QCoreApplication::instance());
    return *drag;
}

void ScrollDrag::install()
{
    static QPointer<QCoreApplication> installedOn;
    QCoreApplication *app = QCoreApplication::instance();
    // Repeat calls with the same application do nothing; a new application instance is filtered
    // afresh.
    if (!app || installedOn == app)
        return;
    installedOn = app;
    app->installEventFilter(&instance());
}

bool ScrollDrag::eventFilter(QObject *obj, QEvent *ev)
{
    switch (ev->type()) {
    case QEvent::MouseButtonPress:
        // Only widget receivers count, and events sent by beginDrag itself pass straight through.
        if (m_sending || !obj->isWidgetType())
            return false;
        return press(static_cast<QWidget *>(obj), static_cast<QMouseEvent *>(ev));
    case QEvent::MouseMove:
        if (m_sending || !obj->isWidgetType())
            return false;
        return move(static_cast<QMouseEvent *>(ev));
    case QEvent::MouseButtonRelease:
        if (m_sending || !obj->isWidgetType())
            return false;
        return release(static_cast<QMouseEvent *>(ev));
    case QEvent::Wheel:
        // A wheel on the gliding view or inside it stops the glide but is not consumed, so it
        // still scrolls.
        if (m_glide.view && obj->isWidgetType() &&
            (obj == m_glide.view || m_glide.view->isAncestorOf(static_cast<QWidget *>(obj))))
            stopGliding();
        return false;
    default: return false;
    }
}

bool ScrollDrag::press(QWidget *target, const QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return false;
    // The same press on its way up to a parent that takes it.
    if (m_gesture.active && e->timestamp() == m_gesture.timestamp && e->globalPosition() == m_gesture.start)
        return m_gesture.swallowed;
    m_gesture = Gesture();
    // Presses outside every ScrollView leave the gesture inactive, so move and release ignore
    // them.
    if (!enclosingScrollView(target))
        return false;
    m_gesture.active = true;
    m_gesture.target = target;
    m_gesture.timestamp = e->timestamp();
    m_gesture.start = e->globalPosition();
    // A press on a gliding view stops it, and taps nothing.
    if (ScrollView *gliding = m_glide.view; gliding && (gliding == target || gliding->isAncestorOf(target))) {
        stopGliding();
        m_gesture.swallowed = true;
    }
    return m_gesture.swallowed;
}

bool ScrollDrag::move(const QMouseEvent *e)
{
    if (!m_gesture.active || !(e->buttons() & Qt::LeftButton))
        return false;
    if (m_gesture.dragging) {
        // The same move on its way up to a parent has been handled.
        if (e->timestamp() != m_gesture.lastMove || m_gesture.lastMove == 0) {
            m_gesture.lastMove = e->timestamp();
            dragTo(e->globalPosition());
        }
        return true;
    }
    // Once a move found nothing to drag, the rest of the gesture goes to the widgets as usual.
    if (m_gesture.passive)
        return m_gesture.swallowed;
    const QPointF moved = e->globalPosition() - m_gesture.start;
    if (moved.manhattanLength() < QApplication::startDragDistance())
        return m_gesture.swallowed;
    if (!beginDrag(e->globalPosition())) {
        m_gesture.passive = true;
        return m_gesture.swallowed;
    }
    m_gesture.lastMove = e->timestamp();
    dragTo(e->globalPosition());
    return true;
}

bool ScrollDrag::beginDrag(QPointF at)
{
    const QPointF moved = at - m_gesture.start;
    // Ties go vertical: a move of (3, -10) or (5, 5) drags vertically.
    const Qt::Orientation axis = std::abs(moved.y()) >= std::abs(moved.x()) ? Qt::Vertical : Qt::Horizontal;
    ScrollView *view = m_gesture.target ? viewToDrag(m_gesture.target, axis) : nullptr;
    if (!view)
        return false;
    m_gesture.dragging = true;
    m_gesture.view = view;
    m_gesture.axis = axis;
    // Anchored where the drag begins, not at the press, so the content does not jump by the start
    // distance.
    m_gesture.anchor = at;
    const QScrollBar *bar = barOf(view, axis);
    m_gesture.startValue = bar->value();
    // The end is measured against this maximum, so a range that changes while edge space is added
    // does not move the pull distance.
    m_gesture.startMaximum = bar->maximum();
    view->willBeginDragging();
    // The press has become a drag: take it back from the widget it went to.
    if (!m_gesture.swallowed && m_gesture.target) {
        // The release lands far outside the widget, so it is not taken as a click there.
        const QPointF away(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
        QMouseEvent cancel(QEvent::MouseButtonRelease, away, away, away, Qt::LeftButton, Qt::NoButton,
                           QGuiApplication::keyboardModifiers());
        m_sending = true;
        QCoreApplication::sendEvent(m_gesture.target, &cancel);
        m_sending = false;
    }
    return true;
}

void ScrollDrag::dragTo(QPointF at)
{
    ScrollView *view = m_gesture.view;
    if (!view)
        return;
    const Qt::Orientation axis = m_gesture.axis;
    QScrollBar *bar = barOf(view, axis);
    const double position = along(at, axis);
    m_gesture.samples.emplace_back(Clock::instance().nowMs(), position);
    // Keeps at least two samples and drops the oldest while they span more than the speed window.
    while (m_gesture.samples.size() > 2 &&
           m_gesture.samples.back().first - m_gesture.samples.front().first > kSpeedWindowMs)
        m_gesture.samples.pop_front();

    // The content moves against the pointer: startValue 200, anchor y 300, pointer at y 340 gives
    // 160.
    const double wanted = m_gesture.startValue - (position - along(m_gesture.anchor, axis));
    if (axis == Qt::Vertical) {
        // Past an end where the view can be pulled: the content stays at
        // that end, and the distance goes to whoever answers the pull.
        const double pastTop = bar->minimum() - wanted;
        // With minimum 0 and wanted -30, pastTop is 30, and that distance is reported while the
        // bar stays at 0.
        const double pastEnd = wanted - m_gesture.startMaximum;
        if (pastTop > 0 && view->canBePulled(Qt::TopEdge)) {
            reportPull(Qt::TopEdge, pastTop);
            bar->setValue(bar->minimum());
            return;
        }
        if (pastEnd > 0 && view->canBePulled(Qt::BottomEdge)) {
            reportPull(Qt::BottomEdge, pastEnd);
            bar->setValue(bar->maximum());
            return;
        }
        // Back inside the range after a pull: a zero distance is reported so the pulled edge goes
        // back in.
        if (m_gesture.pull > 0)
            reportPull(m_gesture.pullEdge, 0);
    }
    bar->setValue(std::clamp(int(std::lround(wanted)), bar->minimum(), bar->maximum()));
}

void ScrollDrag::reportPull(Qt::Edge edge, double distance)
{
    // Switching edges first reports zero at the old one.
    if (m_gesture.pull > 0 && edge != m_gesture.pullEdge && m_gesture.view)
        m_gesture.view->reportPull(m_gesture.pullEdge, 0);
    m_gesture.pullEdge = edge;
    m_gesture.pull = distance;
    if (m_gesture.view)
        m_gesture.view->reportPull(edge, distance);
}

bool ScrollDrag::release(const QMouseEvent *e)
{
    if (!m_gesture.active || e->button() != Qt::LeftButton)
        return false;
    if (m_gesture.dragging)
        dragTo(e->globalPosition());
    // Read before the gesture is reset, since releaseSpeed uses its samples.
    const double speed = m_gesture.dragging ? releaseSpeed() : 0;
    const Gesture gesture = std::exchange(m_gesture, Gesture());
    if (!gesture.dragging)
        return gesture.swallowed;
    if (gesture.view) {
        // A release held past an end ends the pull instead of gliding.
        if (gesture.pull > 0) {
            gesture.view->reportPullEnd(gesture.pullEdge, gesture.pull);
        } else {
            stopGliding();
            m_glide.view = gesture.view;
            m_glide.axis = gesture.axis;
            glide(speed);
        }
    }
    return true;
}

double ScrollDrag::releaseSpeed() const
{
    const auto &samples = m_gesture.samples;
    if (samples.size() < 2)
        return 0;
    const auto &[lastTime, lastPosition] = samples.back();
    // A pointer held still before the release lets go of a still list.
    if (Clock::instance().nowMs() - lastTime > kSpeedWindowMs)
        return 0;
    for (const auto &[time, position] : samples) {
        // The oldest sample inside the window sets the speed: y 100 at 0 ms and y 80 at 50 ms give
        // -(80-100)/50 = 0.4 points per ms.
        if (lastTime - time <= kSpeedWindowMs && time < lastTime)
            return -(lastPosition - position) / double(lastTime - time); // the content moves against the pointer
    }
    return 0;
}

void ScrollDrag::glide(double speed)
{
    ScrollView *view = m_glide.view;
    if (!view || std::abs(speed) < kGlideStopSpeed) {
        stopGliding();
        return;
    }
    const QScrollBar *bar = barOf(view, m_glide.axis);
    m_glide.speed = std::clamp(speed, -kGlideMaxSpeed, kGlideMaxSpeed);
    m_glide.position = bar->value();
    m_glide.lastValue = bar->value();
    m_glide.lastTick = Clock::instance().nowMs();
    m_glide.timer = Clock::instance().schedule(
        kGlideStepMs, [this] { glideStep(); }, true, view);
}

void ScrollDrag::glideStep()
{
    ScrollView *view = m_glide.view;
    if (!view) {
        stopGliding();
        return;
    }
    QScrollBar *bar = barOf(view, m_glide.axis);
    // A value changed by anyone else between steps ends the glide.
    if (bar->value() != m_glide.lastValue) {
        stopGliding(); // moved by the screen or the member meanwhile
        return;
    }
    const qint64 now = Clock::instance().nowMs();
    const double elapsed = double(now - m_glide.lastTick);
    m_glide.lastTick = now;
    // The distance travelled while the speed decays over the elapsed time.
    const double decay = std::pow(kGlideDecayPerMs, elapsed);
    // Integral of speed times decay over the elapsed time: speed 1 over 16 ms gives 0.997^16 ≈
    // 0.953, so about 0.047 / 0.0030 ≈ 15.6 points.
    m_glide.position += m_glide.speed * (1 - decay) / -std::log(kGlideDecayPerMs);
    m_glide.speed *= decay;
    // The position stays fractional between steps, so slow glides still add up to whole points.
    const int value = std::clamp(int(std::lround(m_glide.position)), bar->minimum(), bar->maximum());
    bar->setValue(value);
    m_glide.lastValue = bar->value();
    if (value == bar->minimum() || value == bar->maximum() || std::abs(m_glide.speed) < kGlideStopSpeed)
        stopGliding();
}

void ScrollDrag::stopGliding()
{
    if (m_glide.timer)
        Clock::instance().cancel(m_glide.timer);
    // Resetting the glide clears its view, so glidingView() reports nullptr.
    m_glide = Glide();
}
