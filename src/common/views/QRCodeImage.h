#pragma once
// QR-code pictures of a text: sharp square modules in a chosen colour on a
// transparent background, optionally with a small picture in the centre on
// a white rounded square. Built with libqrencode at the highest error
// correction level, so that the centre picture does not stop a scan.
//
// Each step of imageOfQRFromURL is usable alone.
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace QRCodeImage {

// Smallest code size drawn, in points.
constexpr double kMinCodeSize = 160;
// Room kept free beside the code on the screen (the code is at most the
// screen width minus this).
constexpr double kScreenMargin = 80;
// Light modules around the code, in modules.
constexpr int kQuietZone = 1;
// A pixel whose colour read as the 24-bit number r*65536 + g*256 + b is
// below this is a dark module.
constexpr quint32 kDarkBelow = 0x999999;
// The white rim around the centre picture, in points.
constexpr double kCentreRim = 2;

// The QR code of `text` at `codeSize` (see validateCodeSize) in the colour
// (red, green, blue), channels 0..255; with `insertImage` in its centre
// rounded with `roundRadius` when one is given. A null text, a text that is
// empty or too long for a QR code gives a null image.
QImage imageOfQRFromURL(const QString &text, double codeSize, int red, int green, int blue,
                        const QImage &insertImage = {}, double roundRadius = 0);

// The size drawn: at least kMinCodeSize, at most the main screen's width
// minus kScreenMargin (the latter wins on a screen narrower than 240).
double validateCodeSize(double codeSize);

// One pixel per module, quiet zone included: dark modules black (0), light
// ones white (255), 8-bit grey. Null when the text cannot be encoded.
QImage createQRFromAddress(const QString &text);

// The code scaled without interpolation by the largest factor that fits in
// size × size, each side cut to whole pixels: every module becomes a block
// of whole pixels with sharp edges. 8-bit grey.
QImage excludeFuzzyImageFromCIImage(const QImage &qr, double size);

// The picture as 32-bit ARGB in which the dark pixels take the colour and
// stay opaque, and all others become fully transparent.
QImage imageFillBlackColorAndTransparent(const QImage &image, int red, int green, int blue);

// In place over `pixelNum` pixels: a pixel below kDarkBelow becomes the
// opaque colour, any other pixel fully transparent.
void fillWhiteToTransparentOnPixel(QRgb *pixels, qsizetype pixelNum, int red, int green, int blue);

// The code with `insertImage` (rounded with `radius`) in its centre square
// of a quarter of its width and height, on the rounded picture "whiteBG",
// with a white rim of kCentreRim. Without a centre picture: `qr` itself.
QImage imageInsertedImage(const QImage &qr, const QImage &insertImage, double radius);

} // namespace QRCodeImage
