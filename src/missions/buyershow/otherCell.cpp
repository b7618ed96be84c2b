#include "missions/buyershow/otherCell.h"

#include "platform/Controls.h"

#include "ui_otherCell.h"

otherCell::otherCell(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::otherCell)
{
}

otherCell::~otherCell()
{
    delete m_ui;
}

otherCell *otherCell::fromNib(QWidget *parent)
{
    auto *cell = new otherCell(parent);
    cell->m_ui->setupUi(cell);
    cell->HeadTitle = cell->m_ui->HeadTitle;
    cell->title = cell->m_ui->title;
    cell->step1 = cell->m_ui->step1;
    cell->step2 = cell->m_ui->step2;
    cell->step3 = cell->m_ui->step3;
    cell->step4 = cell->m_ui->step4;
    cell->shop_price = cell->m_ui->shop_price;
    cell->sendBack = cell->m_ui->sendBack;
    ui::setBackgroundColor(cell, Qt::white);
    cell->title->setFont(ui::systemFont(14));
    cell->sendBack->setFont(ui::systemFont(13));
    cell->shop_price->setFont(ui::boldSystemFont(16));
    cell->shop_price->setTextColor(ui::rgb(1.0, 0.37, 0.32));
    cell->HeadTitle->setFont(ui::boldSystemFont(15));
    for (Label *step : {cell->step1.data(), cell->step2.data(), cell->step3.data(), cell->step4.data()}) {
        step->setFont(ui::systemFont(12));
        step->setTextColor(ui::rgb(0.4, 0.4, 0.4));
    }
    // Waking from the form: a light grey line under the search hint.
    auto *line = new QWidget(cell->title);
    line->setObjectName(QStringLiteral("titleLine"));
    ui::setFrame(line, 0, cell->title->height() - 1, cell->title->width(), 1);
    ui::setBackgroundColor(line, ui::rgb(0.93, 0.93, 0.93));
    return cell;
}
