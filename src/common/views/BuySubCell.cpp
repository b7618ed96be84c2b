/*
 * Builds the step row from its form and keeps both labels fitted: fromNib lays the form, takes its
 * labels as outlets and styles them, and each resize stretches both to the row's height and the
 * value label to 15 points short of the right edge.
 */
#include "common/views/BuySubCell.h"

#include "platform/Controls.h"

#include "ui_BuySubCell.h"

namespace {
constexpr int kRightMargin = 15;
}

BuySubCell::BuySubCell(QWidget *parent)
    : FormCell(parent)
{
}

BuySubCell *BuySubCell::fromNib(QWidget *parent)
{
    auto *cell = new BuySubCell(parent);
    Ui::BuySubCell &form = cell->loadForm();
    cell->one_lab = form.one_lab;
    cell->two_lab = form.two_lab;
    ui::setBackgroundColor(cell, Qt::white);
    cell->one_lab->setFont(ui::systemFont(14));
    cell->one_lab->setTextColor(ui::rgb(0.45, 0.45, 0.45));
    cell->two_lab->setFont(ui::systemFont(14));
    return cell;
}

void BuySubCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Both labels span the row's height; the value keeps its right margin.
    if (one_lab) {
        QRect r = one_lab->geometry();
        r.setHeight(height());
        one_lab->setGeometry(r);
    }
    if (two_lab) {
        QRect r = two_lab->geometry();
        // A 320-wide row with the value at x 120 gives 320 − 120 − 15 = 185; a row narrower than x
        // plus the margin gives width 0, never a negative one.
        r.setWidth(qMax(0, width() - r.x() - kRightMargin));
        r.setHeight(height());
        two_lab->setGeometry(r);
    }
}
