/*
 * Turns a text into a coloured QR picture through a chain of steps: encoding with libqrencode into
 * one grey pixel per module plus quiet zone, nearest-neighbour scaling to blocks, recolouring dark
 * pixels while clearing the rest, and drawing the optional centre picture. imageOfQRFromURL runs
 * them in that order after clamping the size, and a null result from any step ends it with a null
 * image.
 */
#include "common/views/QRCodeImage.h"

#include "common/views/RoundRectImage.h"
#include "platform/Images.h"
#include "platform/Window.h"

#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace QRCodeImage {

namespace {
int channel(int v)
{
    // Keeps each channel in the byte range: 300 draws as 255, −5 as 0.
    return std::clamp(v, 0, 255);
}
} // namespace

QImage imageOfQRFromURL(const QString &text, double codeSize, int red, int green, int blue,
                        const QImage &insertImage, double roundRadius)
{
    // A null text stops here; an empty but non-null text reaches createQRFromAddress and gives
    // null there.
    if (text.isNull())
        return {};
    const double size = validateCodeSize(codeSize);
    const QImage qr = createQRFromAddress(text);
    if (qr.isNull())
        return {};
    const QImage sharp = excludeFuzzyImageFromCIImage(qr, size);
    if (sharp.isNull())
        return {};
    const QImage coloured = imageFillBlackColorAndTransparent(sharp, red, green, blue);
    return imageInsertedImage(coloured, insertImage, roundRadius);
}

double validateCodeSize(double codeSize)
{
    const double screenWidth = Window::screenSize().width();
    // On a 375-point screen, 100 becomes 160 and 400 becomes 295; on a 200-point screen any size
    // becomes 120, as the upper bound is applied last.
    return std::min(std::max(codeSize, kMinCodeSize), screenWidth - kScreenMargin);
}

QImage createQRFromAddress(const QString &text)
{
    const QByteArray data = text.toUtf8();
    if (data.isEmpty())
        return {};
    // Version 0 lets libqrencode choose the smallest version that fits; it returns null when the
    // data is too long. The deleter frees the code on every return path.
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0,
                          QR_ECLEVEL_H),
        QRcode_free);
    if (!code || code->width <= 0)
        return {};
    const int modules = code->width;
    // A version 1 code has 21 modules, so the picture is 21 + 2 × 1 = 23 pixels a side.
    const int side = modules + 2 * kQuietZone;
    QImage out(side, side, QImage::Format_Grayscale8);
    // Starting all white leaves the quiet zone and light modules with nothing to write.
    out.fill(255);
    for (int row = 0; row < modules; ++row) {
        uchar *line = out.scanLine(row + kQuietZone);
        for (int col = 0; col < modules; ++col) {
            // Bit 0 of each module is its colour: 1 dark, 0 light.
            if (code->data[row * modules + col] & 0x01)
                line[col + kQuietZone] = 0;
        }
    }
    return out;
}

QImage excludeFuzzyImageFromCIImage(const QImage &qr, double size)
{
    if (qr.isNull() || size <= 0)
        return {};
    const QImage grey = qr.convertToFormat(QImage::Format_Grayscale8);
    // One scale for both sides keeps modules square: 23 pixels into 160 gives scale 160 / 23 ≈
    // 6.96.
    const double scale = std::min(size / grey.width(), size / grey.height());
    // Cut to whole pixels; the small allowance keeps 160 / 23 * 23 at 160
    // instead of letting the rounding of the division make it 159.
    const int w = int(grey.width() * scale + 1e-9);
    const int h = int(grey.height() * scale + 1e-9);
    if (w <= 0 || h <= 0)
        return {};
    QImage out(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        // Each target row reads source row int(y / scale), e.g. y 159 reads row 22; the min keeps
        // rounding from passing the last row.
        const uchar *src = grey.constScanLine(std::min(int(y / scale), grey.height() - 1));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < w; ++x)
            dst[x] = src[std::min(int(x / scale), grey.width() - 1)];
    }
    return out;
}

QImage imageFillBlackColorAndTransparent(const QImage &image, int red, int green, int blue)
{
    if (image.isNull())
        return {};
    // ARGB32 rows hold exactly width pixels, so the buffer is one run.
    QImage buffer = image.convertToFormat(QImage::Format_ARGB32);
    // The count is taken in qsizetype, so width × height is not computed in int.
    fillWhiteToTransparentOnPixel(reinterpret_cast<QRgb *>(buffer.bits()),
                                  qsizetype(buffer.width()) * buffer.height(), red, green, blue);
    return buffer;
}

void fillWhiteToTransparentOnPixel(QRgb *pixels, qsizetype pixelNum, int red, int green, int blue)
{
    if (!pixels)
        return;
    const QRgb dark = qRgba(channel(red), channel(green), channel(blue), 255);
    for (qsizetype i = 0; i < pixelNum; ++i) {
        const QRgb p = pixels[i];
        // The grey input has equal channels, so this compares a grey level: black (0) is below
        // kDarkBelow, white (0xFFFFFF) is not. Alpha is ignored.
        const quint32 value = quint32(qRed(p)) << 16 | quint32(qGreen(p)) << 8 | quint32(qBlue(p));
        pixels[i] = value < kDarkBelow ? dark : qRgba(0, 0, 0, 0);
    }
}

QImage imageInsertedImage(const QImage &qr, const QImage &insertImage, double radius)
{
    // Without a centre picture the code is returned as it came, in non-premultiplied ARGB32.
    if (insertImage.isNull() || qr.isNull())
        return qr;
    const QImage centre = RoundRectImage::imageOfRoundRectWithImage(insertImage, insertImage.size(), radius);
    const QImage whiteSource = Images::named(QStringLiteral("whiteBG"));
    // If "whiteBG" does not load, the white square is skipped and the centre picture is still
    // drawn.
    const QImage white = RoundRectImage::imageOfRoundRectWithImage(whiteSource, whiteSource.size(), radius);

    const double w = qr.width();
    const double h = qr.height();
    // A 160-pixel code gets a 40-pixel square at (60, 60); the centre picture fills 36 pixels at
    // (62, 62) inside the 2-point rim.
    const QRectF square((w - w / 4) / 2, (h - h / 4) / 2, w / 4, h / 4);

    QImage out(qr.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, w, h), qr);
    if (!white.isNull())
        p.drawImage(square, white);
    if (!centre.isNull())
        p.drawImage(square.adjusted(kCentreRim, kCentreRim, -kCentreRim, -kCentreRim), centre);
    p.end();
    return out;
}

} // namespace QRCodeImage
