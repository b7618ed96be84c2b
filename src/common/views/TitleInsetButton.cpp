/*
 * Paints the whole button by hand. It fills the background only when it is not fully transparent,
 * draws the picture centred and only ever scaled down, then draws the title in titleRect with its
 * own alignment.
 */
#include "common/views/TitleInsetButton.h"

#include <QPainter>

void TitleInsetButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (backgroundColor().alpha() > 0)
        p.fillRect(rect(), backgroundColor());
    const QImage img = image();
    if (!img.isNull()) {
        QSizeF sz = img.size();
        // For example, a 60 x 30 picture in a 44 x 44 button becomes 44 x 22 and is drawn at (0,
        // 11). A picture that already fits keeps its size.
        if (sz.width() > width() || sz.height() > height())
            sz.scale(size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(QPointF((width() - sz.width()) / 2, (height() - sz.height()) / 2), sz), img);
    }
    if (!text().isEmpty()) {
        QColor c = titleColor();
        if (isDown())
            c.setAlphaF(c.alphaF() * 0.5f);
        // The disabled grey replaces the pressed half-alpha colour, so a disabled button never
        // shows the pressed tint.
        if (!isEnabled())
            c = QColor(150, 150, 150);
        p.setPen(c);
        p.setFont(font());
        p.drawText(titleRect(), int(m_alignment) | Qt::TextSingleLine, text());
    }
}
