/*
 * A mission row loaded from a Designer form. fromNib copies the form's outlets into guarded
 * pointers and styles them once at creation, so callers only set the texts.
 */
#include "missions/netflow/TaskCell.h"

#include "platform/Controls.h"

#include "ui_TaskCell.h"

TaskCell::TaskCell(QWidget *parent)
    : FormCell(parent)
{
}

TaskCell *TaskCell::fromNib(QWidget *parent)
{
    auto *cell = new TaskCell(parent);
    Ui::TaskCell &form = cell->loadForm();
    cell->baby_name = form.baby_name;
    cell->shop_name = form.shop_name;
    cell->baby_Price = form.baby_Price;
    cell->baby_Type = form.baby_Type;
    cell->take_baby = form.take_baby;
    // The three caption labels are styled here from the form directly and get no outlet of their
    // own.
    for (Label *l : {cell->baby_name.data(), cell->shop_name.data(), cell->baby_Price.data(), cell->baby_Type.data(),
                     form.shop_caption, form.price_caption, form.type_caption}) {
        l->setTextColor(Qt::white);
        l->setFont(ui::systemFont(13));
    }
    // The title is styled again after the loop, which replaces the 13 pt font the loop gave it.
    cell->baby_name->setFont(ui::boldSystemFont(14));
    cell->baby_name->setNumberOfLines(0);
    cell->take_baby->setCornerRadius(7);
    cell->take_baby->setBackgroundColor(ui::rgb(0.33, 0.87, 0.46));
    cell->take_baby->setTitleColor(Qt::white);
    return cell;
}
