/*
 * Draws an image view's picture turned about its centre by m_angle and animates that angle on the
 * platform Clock. setRotation and animateRotation both cancel any running timer first through
 * stopAnimation, so at most one animation changes m_angle at a time. Each tick works out the angle
 * from the time elapsed instead of adding a fixed step.
 */
#include "wallet/TreeArrowView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TreeArrowView::TreeArrowView(QWidget *parent)
    : ImageView(parent)
{
}

void TreeArrowView::stopAnimation()
{
    if (m_timer != 0)
        Clock::instance().cancel(m_timer);
    // m_timer is reset to 0 even after a cancel, so isAnimating reports false at once.
    m_timer = 0;
}

void TreeArrowView::setRotation(double radians)
{
    stopAnimation();
    m_angle = radians;
    update();
}

void TreeArrowView::animateRotation(double radians, qint64 durationMs)
{
    stopAnimation();
    // A zero or negative duration jumps straight to the target and avoids dividing by zero in the
    // tick.
    if (durationMs <= 0) {
        setRotation(radians);
        return;
    }
    const double from = m_angle;
    const qint64 begin = Clock::instance().nowMs();
    m_timer = Clock::instance().schedule(
        16,
        [this, from, radians, begin, durationMs] {
            const double t =
                std::clamp(double(Clock::instance().nowMs() - begin) / double(durationMs), 0.0, 1.0);
            // Quadratic ease-in-out: t 0.25 gives 0.125, t 0.5 gives 0.5 and t 0.75 gives 0.875.
            const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
            m_angle = from + (radians - from) * eased;
            update();
            // Because t is clamped to 1, the last tick sets exactly radians before the timer
            // stops.
            if (t >= 1.0)
                stopAnimation();
        },
        true, this);
}

void TreeArrowView::paintEvent(QPaintEvent *)
{
    const QImage img = image();
    if (img.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    // QPainter rotates in degrees, so the radians are converted; positive angles turn clockwise on
    // screen.
    p.rotate(m_angle * 180.0 / M_PI);
    const QRectF target(-width() / 2.0, -height() / 2.0, width(), height());
    p.drawImage(target, img);
}
