/*
 * Opens and closes the zoom preview. Opening puts a dim Backdrop over the key window, stores the
 * tapped view's frame in window coordinates, and animates a copy of the picture to zoomedFrame
 * while the backdrop's opacity effect fades in. A release inside the Backdrop calls hideImageView,
 * which fades the backdrop out, animates the copy back to the stored frame and then removes the
 * backdrop. Fades run as repeating clock timers whose id is kept as a property of the faded
 * widget.
 */
#include "common/views/PVScanImage.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Log.h"
#include "platform/ViewAnimation.h"
#include "platform/Window.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

namespace {

QRectF &oldframeStore()
{
    // One frame for the whole program, created on first use; each new preview overwrites it.
    static QRectF frame;
    return frame;
}

constexpr qint64 kStepMs = 16;
const char *const kFadeTimerProperty = "pvScanFadeTimer";

// The dim backdrop: closes the preview on a single tap.
class Backdrop : public QWidget
{
public:
    explicit Backdrop(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QString::fromLatin1(PVScanImage::kBackdropName));
        setAttribute(Qt::WA_StyledBackground, true);
    }

protected:
    // Accepting the press makes Qt deliver the matching release to this widget.
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        e->accept();
        // A press dragged out of the backdrop and released elsewhere keeps the preview open.
        if (rect().contains(e->position().toPoint()))
            PVScanImage::hideImageView(this);
    }
};

QGraphicsOpacityEffect *opacityOf(QWidget *w)
{
    return qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
}

// Fades the view's alpha to `target` over `durationMs` on the platform
// clock; a new fade of the same view replaces the one under way.
void fadeTo(QWidget *view, double target, qint64 durationMs)
{
    QGraphicsOpacityEffect *effect = opacityOf(view);
    if (!effect)
        return;
    // A property of 0 (none stored, or cleared by a finished fade) means no fade is under way; an
    // invalid QVariant converts to 0.
    if (const Clock::TimerId old = view->property(kFadeTimerProperty).toULongLong())
        Clock::instance().cancel(old);
    // The fade starts from the present opacity, so a close during the opening fade reverses from
    // wherever it has got.
    const double start = effect->opacity();
    const qint64 begin = Clock::instance().nowMs();
    QPointer<QWidget> guard(view);
    const Clock::TimerId id = Clock::instance().schedule(
        kStepMs,
        [guard, start, target, begin, durationMs] {
            if (!guard)
                return;
            // Progress is elapsed time over duration, clamped: 200 ms into a 400 ms fade from 0 to
            // 1 sets 0.5, and a late tick lands exactly on the target.
            const double t = std::clamp(double(Clock::instance().nowMs() - begin) / double(durationMs), 0.0, 1.0);
            if (QGraphicsOpacityEffect *e = opacityOf(guard))
                e->setOpacity(start + (target - start) * t);
            // The finished fade cancels its own timer through the stored id and clears the
            // property, so the next fadeTo has nothing to cancel.
            if (t >= 1.0) {
                Clock::instance().cancel(guard->property(kFadeTimerProperty).toULongLong());
                guard->setProperty(kFadeTimerProperty, QVariant());
            }
        },
        true, view);
    view->setProperty(kFadeTimerProperty, QVariant::fromValue<qulonglong>(id));
}

QRectF frameInWindow(QWidget *view, QWidget *window)
{
    // A view inside the window maps directly; any other view is mapped through global coordinates.
    if (window->isAncestorOf(view))
        return QRectF(QRect(view->mapTo(window, QPoint(0, 0)), view->size()));
    return QRectF(QRect(window->mapFromGlobal(view->mapToGlobal(QPoint(0, 0))), view->size()));
}

} // namespace

QRectF PVScanImage::oldframe()
{
    return oldframeStore();
}

QRectF PVScanImage::zoomedFrame(const QSizeF &picture, const QSizeF &screen)
{
    const double W = screen.width();
    const double H = screen.height();
    // A 600 × 400 picture on a 375 × 667 screen: h = 400 × 375 / 600 = 250, y = (667 − 250) / 2 =
    // 208.5; a picture taller than the screen gets a negative y.
    const double h = picture.height() * W / picture.width();
    return QRectF(0, (H - h) / 2, W, h);
}

void PVScanImage::scanBigImageWithImageView(ImageView *avatarImageView)
{
    if (!avatarImageView)
        return;
    const QImage image = avatarImageView->image();
    Window *window = Application::shared().keyWindow();
    if (!window)
        return;
    // A picture that has not arrived yet (or has no size) cannot be grown
    // to the screen's width: the tap opens nothing.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        qCDebug(lcApp) << "no picture to preview";
        return;
    }

    const QSize screen = Window::screenSize();
    auto *backdrop = new Backdrop(window);
    backdrop->setGeometry(0, 0, screen.width(), screen.height());
    ui::setBackgroundColor(backdrop, ui::rgb(0.4196, 0.4196, 0.3882, 0.6));
    auto *effect = new QGraphicsOpacityEffect(backdrop);
    // Starts invisible; the graphics effect also fades the zoomed picture, as it is a child of the
    // backdrop.
    effect->setOpacity(0);
    backdrop->setGraphicsEffect(effect);

    // Stored before animating so hideImageView can shrink the picture back to the same place.
    oldframeStore() = frameInWindow(avatarImageView, window);
    const QRectF start = oldframeStore();

    // The copy starts exactly over the tapped view, so the growth seems to come from it.
    auto *zoom = new ImageView(backdrop, start.x(), start.y(), start.width(), start.height(), image);
    zoom->setObjectName(QString::fromLatin1(kZoomImageName));
    backdrop->show();
    backdrop->raise();

    ViewAnimation::animateFrame(zoom, zoomedFrame(image.size(), screen), kAnimationMs);
    fadeTo(backdrop, 1.0, kAnimationMs);
}

void PVScanImage::hideImageView(QWidget *backdrop)
{
    if (!backdrop)
        return;
    // Found by its object name; without it, the backdrop is removed by a single-shot timer after
    // the same 400 ms instead.
    auto *zoom = backdrop->findChild<ImageView *>(QString::fromLatin1(kZoomImageName));
    fadeTo(backdrop, 0.0, kAnimationMs);
    QPointer<QWidget> guard(backdrop);
    // The guard makes a backdrop already deleted before the animation ends a no-op.
    auto remove = [guard] {
        if (guard)
            ui::removeFromSuperview(guard);
    };
    if (zoom)
        ViewAnimation::animateFrame(zoom, oldframeStore(), kAnimationMs, remove);
    else
        Clock::singleShot(kAnimationMs, remove, backdrop);
}
