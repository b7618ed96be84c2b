/*
 * Builds a hall card from its form and styles its texts. On each resize it lays the picture across
 * the top and the two text rows under it.
 */
#include "missions/buyershow/BMCollectionCell.h"

#include "platform/Controls.h"

#include "ui_BMCollectionCell.h"

BMCollectionCell::BMCollectionCell(QWidget *parent)
    : FormCell(parent)
{
}

BMCollectionCell *BMCollectionCell::fromNib(QWidget *parent)
{
    auto *cell = new BMCollectionCell(parent);
    Ui::BMCollectionCell &form = cell->loadForm();
    cell->img = form.img;
    cell->Money = form.Money;
    cell->song = form.song;
    cell->Type = form.Type;
    cell->lab_join = form.lab_join;
    ui::setBackgroundColor(cell, Qt::white);
    cell->Money->setFont(ui::boldSystemFont(16));
    cell->Money->setTextColor(ui::rgb(1.0, 0.37, 0.32));
    cell->song->setFont(ui::systemFont(12));
    cell->Type->setFont(ui::systemFont(12));
    cell->Type->setTextColor(ui::rgb(0.52, 0.52, 0.52));
    cell->lab_join->setFont(ui::systemFont(12));
    cell->lab_join->setTextColor(Qt::white);
    cell->lab_join->setBackgroundColor(ui::rgb(0, 0.48, 1.0));
    // Waking from the form: the join caption gets rounded corners, the
    // send-back text turns red.
    ui::setCornerRadius(cell->lab_join, 3);
    cell->song->setTextColor(ui::rgb(1.0, 0.37, 0.32));
    return cell;
}

void BMCollectionCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture is square across the card; the texts sit under it.
    const int w = width();
    // The picture spans the width but leaves 56 points below for the texts. Example: a 170 by 250
    // card gets a 170-point square, and a 170 by 200 card gets a 170 by 144 picture.
    const int pic = qMax(0, qMin(w, height() - 56));
    if (img)
        img->setGeometry(0, 0, w, pic);
    if (Money)
        Money->setGeometry(8, pic + 4, w - 80, 24);
    if (Type)
        Type->setGeometry(w - 66, pic + 4, 58, 24);
    if (song)
        song->setGeometry(8, pic + 30, w - 80, 22);
    if (lab_join)
        lab_join->setGeometry(w - 68, pic + 30, 60, 22);
}
