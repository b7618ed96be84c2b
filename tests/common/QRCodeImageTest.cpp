// The QR-code picture and the rounded picture: the module matrix against
// qrencode's own, the code size rule, sharp module blocks, the colour and
// transparency rule, the centre picture on its white square, and the
// corner radius limits.
#include "support/AppFixture.h"

#include "common/views/QRCodeImage.h"
#include "common/views/RoundRectImage.h"
#include "platform/Images.h"
#include "platform/Window.h"

#include <QImage>
#include <gtest/gtest.h>
#include <qrencode.h>

#include <memory>

namespace {

const QString kLink = QStringLiteral("http://www.renwuhui.example/downloadMobile");

// qrencode's own matrix of a text at level H, for comparison.
struct Matrix {
    int width = 0;
    std::vector<bool> dark;
    bool at(int col, int row) const { return dark[size_t(row * width + col)]; }
};
Matrix reference(const QString &text)
{
    const QByteArray data = text.toUtf8();
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0,
                          QR_ECLEVEL_H),
        QRcode_free);
    Matrix m;
    if (!code)
        return m;
    m.width = code->width;
    for (int i = 0; i < code->width * code->width; ++i)
        m.dark.push_back(code->data[i] & 1);
    return m;
}

QImage solid(QColor colour, int w = 100, int h = 100)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

} // namespace

// The platform reset of the fixture puts the screen size back after a test.
class QRCodeImageTest : public AppFixture
{
};

TEST_F(QRCodeImageTest, ModulesMatchQrencodeWithOneModuleQuietZone)
{
    for (const QString &text : {QStringLiteral("A"), kLink, QStringLiteral("邀请码 A8K3Q9 %d %@")}) {
        SCOPED_TRACE(text.toStdString());
        const Matrix ref = reference(text);
        ASSERT_GT(ref.width, 0);
        const QImage qr = QRCodeImage::createQRFromAddress(text);
        ASSERT_EQ(qr.width(), ref.width + 2 * QRCodeImage::kQuietZone);
        ASSERT_EQ(qr.height(), qr.width());
        for (int row = 0; row < qr.height(); ++row)
            for (int col = 0; col < qr.width(); ++col) {
                const int mc = col - QRCodeImage::kQuietZone, mr = row - QRCodeImage::kQuietZone;
                const bool inCode = mc >= 0 && mr >= 0 && mc < ref.width && mr < ref.width;
                const bool dark = inCode && ref.at(mc, mr);
                ASSERT_EQ(qGray(qr.pixel(col, row)), dark ? 0 : 255) << col << "," << row;
            }
    }
    // Level H: a single letter needs version 1 (21 modules).
    EXPECT_EQ(QRCodeImage::createQRFromAddress(QStringLiteral("A")).width(), 23);
    EXPECT_TRUE(QRCodeImage::createQRFromAddress(QString()).isNull());
    EXPECT_TRUE(QRCodeImage::createQRFromAddress(QStringLiteral("")).isNull());
    // Beyond the capacity of the largest code at level H.
    EXPECT_TRUE(QRCodeImage::createQRFromAddress(QString(2000, QLatin1Char('x'))).isNull());
}

TEST_F(QRCodeImageTest, CodeSizeIsAtLeast160AndAtMostTheScreenLess80)
{
    const struct {
        int screen;
        double asked, drawn;
    } cases[] = {
        {320, 100, 160}, {320, 160, 160}, {320, 200, 200}, {320, 1000, 240},
        {375, 1000, 295}, {414, 0, 160},  {200, 100, 120}, // narrower than 240: the screen wins
    };
    for (const auto &c : cases) {
        Window::setScreenSize(QSize(c.screen, 667));
        EXPECT_EQ(QRCodeImage::validateCodeSize(c.asked), c.drawn) << c.screen << " " << c.asked;
        const QImage img = QRCodeImage::imageOfQRFromURL(kLink, c.asked, 0, 0, 0);
        EXPECT_EQ(img.size(), QSize(int(c.drawn), int(c.drawn))) << c.screen << " " << c.asked;
    }
}

TEST_F(QRCodeImageTest, ScalingMakesSharpWholePixelBlocks)
{
    const QImage qr = QRCodeImage::createQRFromAddress(kLink);
    for (double size : {160.0, 180.0, 295.0}) {
        SCOPED_TRACE(size);
        const QImage big = QRCodeImage::excludeFuzzyImageFromCIImage(qr, size);
        ASSERT_EQ(big.size(), QSize(int(size), int(size)));
        const double scale = size / qr.width();
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x) {
                // No blur: each pixel is exactly its module's value.
                const int expected = qGray(qr.pixel(int(x / scale), int(y / scale)));
                ASSERT_EQ(qGray(big.pixel(x, y)), expected) << x << "," << y;
            }
    }
    // A code of 23 modules at 160: blocks of 6 or 7 whole pixels.
    const QImage a = QRCodeImage::excludeFuzzyImageFromCIImage(QRCodeImage::createQRFromAddress("A"), 160);
    EXPECT_EQ(a.size(), QSize(160, 160));
    EXPECT_TRUE(QRCodeImage::excludeFuzzyImageFromCIImage(QImage(), 160).isNull());
}

TEST_F(QRCodeImageTest, DarkPixelsTakeTheColourAndTheRestTurnsTransparent)
{
    const QColor colour(200, 30, 60);
    const struct {
        QRgb in;
        bool coloured;
    } cases[] = {
        {qRgb(0, 0, 0), true},        {qRgb(255, 255, 255), false}, {qRgb(152, 152, 152), true},
        {qRgb(153, 153, 153), false}, {qRgb(153, 153, 152), true},  // read as one 24-bit number
        {qRgb(153, 0, 0), true},      {qRgb(154, 0, 0), false},     {qRgba(10, 10, 10, 0), true},
    };
    std::vector<QRgb> pixels;
    for (const auto &c : cases)
        pixels.push_back(c.in);
    QRCodeImage::fillWhiteToTransparentOnPixel(pixels.data(), qsizetype(pixels.size()), colour.red(),
                                               colour.green(), colour.blue());
    for (size_t i = 0; i < pixels.size(); ++i) {
        SCOPED_TRACE(i);
        if (cases[i].coloured)
            EXPECT_EQ(pixels[i], qRgba(200, 30, 60, 255));
        else
            EXPECT_EQ(qAlpha(pixels[i]), 0);
    }

    // The whole code: black modules opaque, the light ones transparent, so
    // the code shows on whatever lies behind it.
    const QImage qr = QRCodeImage::createQRFromAddress(kLink);
    for (const QColor &c : {QColor(0, 0, 0), colour}) {
        const QImage img = QRCodeImage::imageOfQRFromURL(kLink, 160, c.red(), c.green(), c.blue());
        ASSERT_EQ(img.size(), QSize(160, 160));
        const double scale = 160.0 / qr.width();
        int dark = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x) {
                const bool module = qGray(qr.pixel(int(x / scale), int(y / scale))) == 0;
                const QRgb p = img.pixel(x, y);
                if (module) {
                    ++dark;
                    ASSERT_EQ(p, qRgba(c.red(), c.green(), c.blue(), 255)) << x << "," << y;
                } else {
                    ASSERT_EQ(qAlpha(p), 0) << x << "," << y;
                }
            }
        EXPECT_GT(dark, 160 * 160 / 4);
    }
    EXPECT_TRUE(QRCodeImage::imageOfQRFromURL(QString(), 160, 0, 0, 0).isNull());
}

TEST_F(QRCodeImageTest, CentrePictureSitsOnAWhiteSquareWithATwoPointRim)
{
    ASSERT_FALSE(Images::named(QStringLiteral("whiteBG")).isNull()) << "the white square ships with the client";
    const QImage plain = QRCodeImage::imageOfQRFromURL(kLink, 160, 0, 0, 0);
    const QImage centre = solid(QColor(0, 0, 255), 120, 120);
    const QImage withCentre = QRCodeImage::imageOfQRFromURL(kLink, 160, 0, 0, 0, centre, 15);
    ASSERT_EQ(withCentre.size(), plain.size());

    // The centred square of a quarter of the size: 40 x 40 at (60, 60).
    const QRect square(60, 60, 40, 40);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            if (square.adjusted(-1, -1, 1, 1).contains(x, y))
                continue;
            ASSERT_EQ(withCentre.pixel(x, y), plain.pixel(x, y)) << "outside the square: " << x << "," << y;
        }
    // The picture inside, the white rim of 2 points around it.
    EXPECT_EQ(withCentre.pixel(80, 80), qRgb(0, 0, 255));
    EXPECT_EQ(withCentre.pixel(70, 80), qRgb(0, 0, 255));
    EXPECT_EQ(withCentre.pixel(60, 80), qRgb(255, 255, 255)) << "left rim";
    EXPECT_EQ(withCentre.pixel(99, 80), qRgb(255, 255, 255)) << "right rim";
    EXPECT_EQ(withCentre.pixel(80, 60), qRgb(255, 255, 255)) << "top rim";
    EXPECT_EQ(withCentre.pixel(80, 99), qRgb(255, 255, 255)) << "bottom rim";

    // Without a centre picture: the code alone.
    EXPECT_EQ(QRCodeImage::imageInsertedImage(plain, QImage(), 15), plain);
}

TEST_F(QRCodeImageTest, RoundedPictureKeepsItsCornersBetween5And10)
{
    const QImage red = solid(Qt::red);
    const struct {
        double radius;
        QPoint cut, kept; // a pixel cut off by the corner, one still fully drawn
    } cases[] = {
        // 15 is drawn as 10: (4, 4) lies inside a 10 corner, not a 15 one.
        {15, {1, 1}, {4, 4}},
        {10, {1, 1}, {4, 4}},
        // 0 is drawn as 5: never square-cornered.
        {0, {0, 0}, {2, 2}},
        {-3, {0, 0}, {2, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.radius);
        const QImage img = RoundRectImage::imageOfRoundRectWithImage(red, QSizeF(100, 100), c.radius);
        ASSERT_EQ(img.size(), QSize(100, 100));
        for (const QPoint corner : {c.cut, QPoint(99 - c.cut.x(), c.cut.y()), QPoint(c.cut.x(), 99 - c.cut.y()),
                                    QPoint(99 - c.cut.x(), 99 - c.cut.y())})
            EXPECT_EQ(qAlpha(img.pixel(corner)), 0) << corner.x() << "," << corner.y();
        EXPECT_EQ(img.pixel(c.kept), qRgb(255, 0, 0));
        EXPECT_EQ(img.pixel(50, 0), qRgb(255, 0, 0)) << "edges are straight between the corners";
    }
    // The picture is scaled over the whole output size.
    const QImage scaled = RoundRectImage::imageOfRoundRectWithImage(solid(Qt::green, 10, 10), QSizeF(60.7, 30.2), 5);
    EXPECT_EQ(scaled.size(), QSize(60, 30));
    EXPECT_EQ(scaled.pixel(30, 15), qRgb(0, 255, 0));
    EXPECT_TRUE(RoundRectImage::imageOfRoundRectWithImage(QImage(), QSizeF(10, 10), 5).isNull());
}
