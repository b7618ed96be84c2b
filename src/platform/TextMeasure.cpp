/*
 * Returns the height of word-wrapped text in a font, capped at a maximum height and rounded up to
 * a whole unit.
 */
#include "platform/TextMeasure.h"

#include <QFontMetricsF>
#include <cmath>

namespace ui {

double measuredTextHeight(const QString &text, const QFont &font, double width, double maxHeight)
{
    // A width of zero or less has no room to wrap into, so it counts as 0, the same as empty text.
    if (text.isEmpty() || width <= 0)
        return 0;
    const QFontMetricsF fm(font);
    const QRectF r = fm.boundingRect(QRectF(0, 0, width, maxHeight), Qt::TextWordWrap, text);
    return std::ceil(qMin(r.height(), maxHeight));
}

} // namespace ui
