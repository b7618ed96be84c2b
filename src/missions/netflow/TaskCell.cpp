#include "missions/netflow/TaskCell.h"

#include "platform/Controls.h"

#include "ui_TaskCell.h"

TaskCell::TaskCell(QWidget *parent)
    : QWidget(parent), m_ui(new Ui::TaskCell)
{
}

TaskCell::~TaskCell()
{
    delete m_ui;
}

TaskCell *TaskCell::fromNib(QWidget *parent)
{
    auto *cell = new TaskCell(parent);
    cell->m_ui->setupUi(cell);
    cell->baby_name = cell->m_ui->baby_name;
    cell->shop_name = cell->m_ui->shop_name;
    cell->baby_Price = cell->m_ui->baby_Price;
    cell->baby_Type = cell->m_ui->baby_Type;
    cell->take_baby = cell->m_ui->take_baby;
    for (Label *l : {cell->baby_name.data(), cell->shop_name.data(), cell->baby_Price.data(), cell->baby_Type.data(),
                     cell->m_ui->shop_caption, cell->m_ui->price_caption, cell->m_ui->type_caption}) {
        l->setTextColor(Qt::white);
        l->setFont(ui::systemFont(13));
    }
    cell->baby_name->setFont(ui::boldSystemFont(14));
    cell->baby_name->setNumberOfLines(0);
    cell->take_baby->setCornerRadius(7);
    cell->take_baby->setBackgroundColor(ui::rgb(0.33, 0.87, 0.46));
    cell->take_baby->setTitleColor(Qt::white);
    return cell;
}
