#include "common/views/SubHeadCell.h"

#include "platform/Controls.h"

#include "ui_SubHeadCell.h"

namespace {
constexpr int kRightMargin = 10;
}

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
    // The texts keep their right margin on rows of any width.
    for (QWidget *label : {static_cast<QWidget *>(name), static_cast<QWidget *>(price)}) {
        if (!label)
            continue;
        QRect r = label->geometry();
        r.setWidth(qMax(0, width() - r.x() - kRightMargin));
        label->setGeometry(r);
    }
}
