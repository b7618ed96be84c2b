#include "common/views/SubHeadCell.h"

#include "platform/Controls.h"

#include "ui_SubHeadCell.h"

namespace {
constexpr int kRightMargin = 10;
// The form's frames, laid out for a row 100 points high.
constexpr int kPictureTop = 10;
constexpr int kPictureSide = 80;
constexpr int kTitleHeight = 50;
constexpr int kPriceTop = 65;
constexpr int kPriceHeight = 25;
} // namespace

SubHeadCell::SubHeadCell(QWidget *parent)
    : FormCell(parent)
{
}

SubHeadCell *SubHeadCell::fromNib(QWidget *parent)
{
    auto *cell = new SubHeadCell(parent);
    Ui::SubHeadCell &form = cell->loadForm();
    cell->name = form.name;
    cell->price = form.price;
    cell->img = form.img;

    // Fonts and colours of the form.
    ui::setBackgroundColor(cell, Qt::white);
    cell->name->setFont(ui::systemFont(15));
    cell->price->setFont(ui::systemFont(14));
    cell->price->setTextColor(ui::rgb(1.0, 0.3, 0.2));

    // When loaded: the picture gets its rounded corners.
    cell->img->setCornerRadius(kImageCornerRadius);
    return cell;
}

void SubHeadCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A row too low for the form's picture (the taken buyer-show mission's
    // is 84 points) keeps it whole: the picture shrinks to leave as much
    // under it as above, the price stays level with its bottom and the title
    // ends where the price begins.
    if (img && name && price) {
        int side = kPictureSide;
        int priceTop = kPriceTop;
        int titleHeight = kTitleHeight;
        if (kPictureTop + kPictureSide > height()) {
            side = qMax(0, height() - 2 * kPictureTop);
            priceTop = qMax(0, kPictureTop + side - kPriceHeight);
            titleHeight = qMax(0, priceTop - kPictureTop);
        }
        img->setGeometry(img->x(), kPictureTop, side, side);
        price->setGeometry(price->x(), priceTop, price->width(), kPriceHeight);
        name->setGeometry(name->x(), kPictureTop, name->width(), titleHeight);
    }
    // The texts keep their right margin on rows of any width.
    for (QWidget *label : {static_cast<QWidget *>(name), static_cast<QWidget *>(price)}) {
        if (!label)
            continue;
        QRect r = label->geometry();
        r.setWidth(qMax(0, width() - r.x() - kRightMargin));
        label->setGeometry(r);
    }
}
