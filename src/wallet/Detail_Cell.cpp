#include "wallet/Detail_Cell.h"

#include "platform/Controls.h"

#include "ui_Detail_Cell.h"

#include <QPainter>

Detail_Cell::Detail_Cell(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::Detail_Cell)
{
}

Detail_Cell::~Detail_Cell()
{
    delete m_ui;
}

Detail_Cell *Detail_Cell::fromNib(QWidget *parent)
{
    auto *cell = new Detail_Cell(parent);
    cell->m_ui->setupUi(cell);
    cell->setObjectName(kReuseIdentifier);
    for (Label *l : {cell->m_ui->dateTitle, cell->m_ui->inTitle, cell->m_ui->outTitle}) {
        l->setFont(ui::boldSystemFont(15));
        l->setTextColor(ui::rgb(0.3, 0.3, 0.3));
    }
    return cell;
}

void Detail_Cell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(ui::rgb(0.8, 0.8, 0.8), 1));
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}
