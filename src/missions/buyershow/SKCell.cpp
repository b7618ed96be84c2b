#include "missions/buyershow/SKCell.h"

#include "platform/Controls.h"

#include "ui_SKCell.h"

SKCell::SKCell(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::SKCell)
{
}

SKCell::~SKCell()
{
    delete m_ui;
}

SKCell *SKCell::fromNib(QWidget *parent)
{
    auto *cell = new SKCell(parent);
    cell->m_ui->setupUi(cell);
    cell->SK_imge = cell->m_ui->SK_imge;
    ui::setBackgroundColor(cell, Qt::white);
    return cell;
}

void SKCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (SK_imge)
        SK_imge->setGeometry(rect());
}
