#pragma once
// JPEG bytes of a picture at a quality from 0 (smallest) to 1 (best), the
// platform's JPEG representation of an image. A null picture gives no bytes.
#include <QByteArray>
#include <QImage>

namespace JpegEncoder {

QByteArray encode(const QImage &image, double quality);

// The writer's quality setting (0..100) for a quality from 0 to 1.
int writerQuality(double quality);

} // namespace JpegEncoder
