/*
 * A two-label table cell loaded from a Designer form, whose labels are stretched again on every
 * resize.
 */
#include "missions/netflow/RightCell.h"

#include "platform/Controls.h"

#include "ui_RightCell.h"

namespace {
constexpr int kRightMargin = 10;
}

RightCell::RightCell(QWidget *parent)
    : FormCell(parent)
{
}

RightCell *RightCell::fromNib(QWidget *parent)
{
    auto *cell = new RightCell(parent);
    Ui::RightCell &form = cell->loadForm();
    cell->One_lal = form.One_lal;
    cell->Two_lal = form.Two_lal;
    ui::setBackgroundColor(cell, Qt::white);
    cell->One_lal->setFont(ui::systemFont(14));
    cell->Two_lal->setFont(ui::systemFont(14));
    return cell;
}

void RightCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *label : {static_cast<QWidget *>(One_lal), static_cast<QWidget *>(Two_lal)}) {
        if (!label)
            continue;
        QRect r = label->geometry();
        // Both labels take the full cell height, and the value label also reaches 10 px short of
        // the right edge: a width of 320 with x at 100 gives 210. qMax stops a narrow cell from
        // getting a negative width.
        r.setHeight(height());
        if (label == Two_lal)
            r.setWidth(qMax(0, width() - r.x() - kRightMargin));
        label->setGeometry(r);
    }
}
