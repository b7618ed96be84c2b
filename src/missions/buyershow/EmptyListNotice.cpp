/*
 * Shows the empty-list notice over a view: a clear holder with the picture and the caption, placed
 * by one of two layouts, and a timer that removes it. The holder is sized to enclose both the
 * picture and the caption, even where the caption sticks out to the left of the picture.
 */
#include "missions/buyershow/EmptyListNotice.h"

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Images.h"

#include <QPointer>

namespace buyershow {

namespace {

// A clear holder with the picture at its top left and the caption at the
// given place relative to the picture; removed with everything it holds.
QWidget *notice(QWidget *view, double x, double y, double side, const QRectF &caption)
{
    // A caption that starts left of the picture moves the holder left by that much and the picture
    // right inside it: with a caption x of -10, the holder starts 10 points further left and the
    // picture sits at 10.
    const double left = qMin(0.0, caption.x());
    auto *holder = new QWidget(view);
    holder->setObjectName(QStringLiteral("emptyNotice"));
    // Touches pass through to the list beneath while the notice is up.
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui::setFrame(holder, x + left, y, qMax(side, caption.right()) - left, qMax(side, caption.bottom()));
    new ImageView(holder, -left, 0, side, side, Images::named(QStringLiteral("空页")));
    auto *label = new Label(holder, caption.x() - left, caption.y(), caption.width(), caption.height(),
                            QStringLiteral("列表为空"));
    label->setObjectName(QStringLiteral("emptyNoticeText"));
    label->setFont(ui::systemFont(13));
    label->setTextColor(ui::rgb(0.59, 0.60, 0.62));
    label->setAlignment(Qt::AlignCenter);
    label->setNumberOfLines(0);
    holder->show();
    holder->raise();
    // The guard turns the timer into a no-op if the holder has already been deleted.
    QPointer<QWidget> guard(holder);
    Clock::singleShot(kEmptyNoticeMs, [guard] {
        if (guard)
            ui::removeFromSuperview(guard);
    }, holder);
    return holder;
}

} // namespace

QWidget *showEmptyNotice(QWidget *view)
{
    const double w = view->width();
    const double side = w / 4;
    // For a width of 320: side 80, x 120, and a caption 80 wide and 30 tall just below the
    // picture.
    return notice(view, (w - side) / 2, view->height() / 2.0, side, QRectF(0, side, side, 30));
}

QWidget *showEmptyListNotice(QWidget *view)
{
    const double w = view->width();
    const double side = w / 4;
    // For a width of 320 the picture's left edge is 120, the same as the hall's, but the caption
    // at -10 moves the holder's left edge to 110.
    return notice(view, 3 * w / 8, view->height() / 2.0, side, QRectF(-10, 80, side, 30));
}

} // namespace buyershow
