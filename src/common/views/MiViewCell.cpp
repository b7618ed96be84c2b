/*
 * Builds the one-label row from its form, styles the label, and on each resize stretches it to the
 * row's height and to 15 points short of the row's right edge.
 */
#include "common/views/MiViewCell.h"

#include "platform/Controls.h"

#include "ui_MiViewCell.h"

namespace {
constexpr int kRightMargin = 15;
}

MiViewCell::MiViewCell(QWidget *parent)
    : FormCell(parent)
{
}

MiViewCell *MiViewCell::fromNib(QWidget *parent)
{
    auto *cell = new MiViewCell(parent);
    Ui::MiViewCell &form = cell->loadForm();
    cell->UserName_Lable = form.UserName_Lable;
    ui::setBackgroundColor(cell, Qt::white);
    cell->UserName_Lable->setFont(ui::systemFont(15));
    return cell;
}

void MiViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (UserName_Lable) {
        QRect r = UserName_Lable->geometry();
        // A row narrower than the label's x plus the margin gives the label width 0, not a
        // negative width.
        r.setWidth(qMax(0, width() - r.x() - kRightMargin));
        r.setHeight(height());
        UserName_Lable->setGeometry(r);
    }
}
