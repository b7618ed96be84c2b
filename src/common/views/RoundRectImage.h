#pragma once
// Pictures with rounded corners.
#include <QImage>
#include <QSizeF>

namespace RoundRectImage {

// The smallest and largest corner radius drawn: a picture is never
// square-cornered, and never rounded more than this.
constexpr double kMinRadius = 5;
constexpr double kMaxRadius = 10;

// `image` drawn scaled over a new picture of `size` (whole pixels) whose
// corners are cut round with `radius` (kept within kMinRadius..kMaxRadius).
// A null image or an empty size gives a null image.
QImage imageOfRoundRectWithImage(const QImage &image, const QSizeF &size, double radius);

} // namespace RoundRectImage
