/*
 * Rounds a picture's corners by painting it, scaled to the asked size, through an antialiased
 * rounded-rectangle clip onto a transparent premultiplied ARGB image.
 */
#include "common/views/RoundRectImage.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace RoundRectImage {

QImage imageOfRoundRectWithImage(const QImage &image, const QSizeF &size, double radius)
{
    if (image.isNull())
        return {};
    // Fractional sizes are cut, not rounded: 40.9 becomes 40.
    const int w = int(size.width());
    const int h = int(size.height());
    if (w <= 0 || h <= 0)
        return {};
    // A radius of 0 is drawn as 5 and one of 12 as 10.
    const double r = std::min(std::max(radius, kMinRadius), kMaxRadius);

    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, w, h), r, r);
    p.setClipPath(clip);
    p.drawImage(QRectF(0, 0, w, h), image);
    p.end();
    return out;
}

} // namespace RoundRectImage
