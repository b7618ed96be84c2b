/*
 * The item header cell loaded from a Designer form. fromNib copies ten outlets, greys and sizes
 * the captions, turns the title and price into coloured rounded tags and rounds the picture.
 * resizeEvent keeps the three text values reaching the right edge.
 */
#include "missions/netflow/Task_Detail_Cell.h"

#include "platform/Controls.h"

#include "ui_Task_Detail_Cell.h"

namespace {
constexpr int kRightMargin = 10;
}

Task_Detail_Cell::Task_Detail_Cell(QWidget *parent)
    : FormCell(parent)
{
}

Task_Detail_Cell *Task_Detail_Cell::fromNib(QWidget *parent)
{
    auto *cell = new Task_Detail_Cell(parent);
    Ui::Task_Detail_Cell &form = cell->loadForm();
    // The form must provide every one of these widgets, because the styling below uses each one
    // without a null check.
    cell->image_View = form.image_View;
    cell->itemTitle = form.itemTitle;
    cell->itemPrice = form.itemPrice;
    cell->shop_name = form.shop_name;
    cell->Two_title = form.Two_title;
    cell->FuTitleLable = form.FuTitleLable;
    cell->Shop_Lable = form.Shop_Lable;
    cell->Pro_name = form.Pro_name;
    cell->Price_lab = form.Price_lab;
    cell->price_2_lab = form.price_2_lab;

    ui::setBackgroundColor(cell, Qt::white);
    for (Label *caption : {cell->Pro_name.data(), cell->FuTitleLable.data(), cell->Price_lab.data(),
                           cell->price_2_lab.data(), cell->Shop_Lable.data()}) {
        caption->setFont(ui::systemFont(12));
        caption->setTextColor(ui::rgb(0.45, 0.45, 0.45));
    }
    for (Label *value : {cell->shop_name.data(), cell->Two_title.data()})
        value->setFont(ui::systemFont(12));
    // Title and price stand out as white text on coloured tags.
    cell->itemTitle->setFont(ui::systemFont(12));
    cell->itemTitle->setBackgroundColor(ui::rgb(0.15, 0.51, 0.80));
    // Only the price tag is bold; the title keeps the regular 12 pt face.
    cell->itemPrice->setFont(ui::boldSystemFont(12));
    cell->itemPrice->setBackgroundColor(ui::rgb(0.95, 0.35, 0.20));
    ui::setCornerRadius(cell->itemTitle, 3);
    ui::setCornerRadius(cell->itemPrice, 3);

    // When loaded: the picture gets its rounded corners.
    cell->image_View->setCornerRadius(kImageCornerRadius);
    return cell;
}

void Task_Detail_Cell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *label : {static_cast<QWidget *>(itemTitle), static_cast<QWidget *>(shop_name),
                           static_cast<QWidget *>(Two_title)}) {
        if (!label)
            continue;
        QRect r = label->geometry();
        // Unlike RightCell, the height stays as the form set it; the width runs to 10 px from the
        // right edge and never goes below zero.
        r.setWidth(qMax(0, width() - r.x() - kRightMargin));
        label->setGeometry(r);
    }
}
