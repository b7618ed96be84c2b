/*
 * Encodes a picture as JPEG into an in-memory buffer. Quality from 0 to 1 becomes the writer's 0
 * to 100, and a picture with alpha is painted onto white first.
 */
#include "platform/JpegEncoder.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace JpegEncoder {

int writerQuality(double quality)
{
    // NaN or infinite quality counts as best.
    if (!std::isfinite(quality))
        quality = 1.0;
    // For example, 0.755 gives 75.5, rounded to 76; 1.5 is clamped to 100.
    return int(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
}

QByteArray encode(const QImage &image, double quality)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(writerQuality(quality));
    // JPEG has no alpha channel: transparent parts become white.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QImage source = image;
        // At ratio 1, drawImage paints pixel for pixel, filling flat exactly.
        source.setDevicePixelRatio(1.0);
        {
            QPainter p(&flat);
            p.drawImage(0, 0, source);
        }
        if (!writer.write(flat))
            return {};
    } else if (!writer.write(image)) {
        return {};
    }
    return bytes;
}

} // namespace JpegEncoder
