/*
 * Creates the status row from its form and styles it. fromNib constructs the cell, loads the form,
 * keeps the form's three labels in the cell's own pointers so callers reach them through the cell,
 * then sets a white background and the fonts and colours of the title, description and count.
 */
#include "missions/netflow/Task_Tao_baoCell.h"

#include "platform/Controls.h"

#include "ui_Task_Tao_baoCell.h"

Task_Tao_baoCell::Task_Tao_baoCell(QWidget *parent)
    : FormCell(parent)
{
}

Task_Tao_baoCell *Task_Tao_baoCell::fromNib(QWidget *parent)
{
    auto *cell = new Task_Tao_baoCell(parent);
    Ui::Task_Tao_baoCell &form = cell->loadForm();
    cell->Task_name_lab_1 = form.Task_name_lab_1;
    cell->Task_name_lab_3 = form.Task_name_lab_3;
    cell->Task_all_type = form.Task_all_type;
    ui::setBackgroundColor(cell, Qt::white);
    cell->Task_name_lab_1->setFont(ui::boldSystemFont(15));
    cell->Task_name_lab_1->setTextColor(ui::rgb(0.2, 0.2, 0.2));
    cell->Task_name_lab_3->setFont(ui::systemFont(12));
    cell->Task_name_lab_3->setTextColor(ui::rgb(0.55, 0.55, 0.55));
    cell->Task_name_lab_3->setNumberOfLines(0);
    cell->Task_all_type->setFont(ui::boldSystemFont(16));
    cell->Task_all_type->setTextColor(ui::rgb(1.0, 0.4, 0.0));
    return cell;
}
