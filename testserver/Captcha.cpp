/*
 * Makes captcha codes for the test server and draws them as small PNG images. `makeCaptchaCode`
 * picks four characters from a fixed 32-symbol alphabet. `renderCaptchaPng` paints six noise
 * lines, then each character rotated at its own slot, then 80 noise dots, and encodes the image as
 * PNG in memory. Both use the global random generator, so the output is never repeatable.
 */
#include "Captcha.h"

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace testserver {

QString makeCaptchaCode()
{
    static const char alphabet[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    // Subtracts the string's terminating NUL, so `bounded(size)` picks an index from 0 to 31.
    const int size = int(sizeof(alphabet)) - 1;
    QString code;
    for (int i = 0; i < 4; ++i)
        code.append(QLatin1Char(alphabet[QRandomGenerator::global()->bounded(size)]));
    return code;
}

QByteArray renderCaptchaPng(const QString &code)
{
    auto *rng = QRandomGenerator::global();
    QImage image(120, 39, QImage::Format_RGB32);
    image.fill(QColor(236, 240, 244));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 6; ++i) {
            p.setPen(QPen(QColor(rng->bounded(120, 200), rng->bounded(120, 200), rng->bounded(120, 200)), 1));
            p.drawLine(rng->bounded(120), rng->bounded(39), rng->bounded(120), rng->bounded(39));
        }
        // Glyphs are drawn only under a QGuiApplication; under a plain QCoreApplication the image
        // holds noise only.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(24);
            font.setBold(true);
            p.setFont(font);
            for (int i = 0; i < code.size(); ++i) {
                p.save();
                // Glyph i sits at x = 14 + 26i, so four glyphs land at 14, 40, 66 and 92 within
                // the 120 px width, on baseline 29.
                p.translate(14 + i * 26, 29);
                // The upper bound is exclusive, so the angle ranges from −15 to 15 degrees.
                p.rotate(rng->bounded(-15, 16));
                p.setPen(QColor(rng->bounded(20, 110), rng->bounded(20, 110), rng->bounded(60, 140)));
                p.drawText(0, 0, code.mid(i, 1));
                p.restore();
            }
        }
        for (int i = 0; i < 80; ++i) {
            p.setPen(QColor(rng->bounded(100, 220), rng->bounded(100, 220), rng->bounded(100, 220)));
            p.drawPoint(rng->bounded(120), rng->bounded(39));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace testserver
