#pragma once
// Text measurement for row heights: the height a text takes in a font when
// wrapped at word boundaries within a width (and at most a height).
#include <QFont>
#include <QString>

namespace ui {
// 0 for an empty text; otherwise the wrapped text's height, rounded up.
double measuredTextHeight(const QString &text, const QFont &font, double width, double maxHeight = 1000);
} // namespace ui
