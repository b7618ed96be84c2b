#pragma once
// The zoom preview of a tapped picture: the picture of an image view grows
// from where it sits to the screen's full width over a dim backdrop that
// covers the whole key window, and shrinks back and goes away on a tap.
// Only one preview is open at a time, since its backdrop covers the window.
#include <QRectF>
#include <QSizeF>

class ImageView;
class QWidget;

class PVScanImage
{
public:
    static constexpr qint64 kAnimationMs = 400;
    static constexpr const char *kBackdropName = "PVScanImageBackdrop";
    static constexpr const char *kZoomImageName = "PVScanImageZoom";

    PVScanImage() = delete;

    // Opens the preview of the image view's picture. A view without a
    // picture (not downloaded yet, or of no width or height) opens nothing.
    static void scanBigImageWithImageView(ImageView *avatarImageView);
    // The backdrop's tap: shrinks the picture back and removes the backdrop.
    static void hideImageView(QWidget *backdrop);

    // The window-coordinate frame of the image view the last preview
    // started from; kept after the preview closes.
    static QRectF oldframe();

    // Where a picture of `picture` size ends up on a screen of `screen`
    // size: the full width at its own aspect ratio, centred vertically.
    static QRectF zoomedFrame(const QSizeF &picture, const QSizeF &screen);
};
