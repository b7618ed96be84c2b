/*
 * Stores a clamped progress value and paints it as two rounded bars, the grey track and the tinted
 * fill, centred vertically in the widget.
 */
#include "platform/ProgressView.h"

#include <QPainter>
#include <cmath>

ProgressView::ProgressView(QWidget *parent) : QWidget(parent) {}

void ProgressView::setProgress(double progress)
{
    m_progress = std::isnan(progress) ? 0.0 : qBound(0.0, progress, 1.0);
    update();
}

void ProgressView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bar is at most 2.5 px tall: a 20 px high widget draws it from y = 8.75, and a 1 px
    // widget fills its whole height.
    const double h = qMin<double>(height(), 2.5);
    const QRectF track(0, (height() - h) / 2, width(), h);
    p.setPen(Qt::NoPen);
    p.setBrush(m_track);
    p.drawRoundedRect(track, h / 2, h / 2);
    p.setBrush(m_tint);
    p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * m_progress, h), h / 2, h / 2);
}
