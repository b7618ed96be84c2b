/*
 * Builds a row of the member's buyer-show missions from its form and styles its labels, including
 * the two captions that have no outlet.
 */
#include "missions/buyershow/BuyCell.h"

#include "platform/Controls.h"

#include "ui_BuyCell.h"

BuyCell::BuyCell(QWidget *parent)
    : FormCell(parent)
{
}

BuyCell *BuyCell::fromNib(QWidget *parent)
{
    auto *cell = new BuyCell(parent);
    Ui::BuyCell &form = cell->loadForm();
    cell->task_ID = form.task_ID;
    cell->details = form.details;
    cell->next_stepLable = form.next_stepLable;
    ui::setBackgroundColor(cell, Qt::white);
    for (Label *caption : {form.caption_id, form.caption_status}) {
        caption->setFont(ui::systemFont(14));
        caption->setTextColor(ui::rgb(0.52, 0.52, 0.52));
    }
    cell->task_ID->setFont(ui::systemFont(15));
    cell->details->setFont(ui::systemFont(15));
    cell->details->setTextColor(ui::rgb(1.0, 0.37, 0.32));
    cell->next_stepLable->setFont(ui::systemFont(13));
    cell->next_stepLable->setTextColor(ui::rgb(0, 0.48, 1.0));
    return cell;
}

void BuyCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the caption's x follows the width: it keeps its size and y and stays 15 points in from
    // the right edge.
    if (next_stepLable)
        next_stepLable->move(width() - 15 - next_stepLable->width(), next_stepLable->y());
}
