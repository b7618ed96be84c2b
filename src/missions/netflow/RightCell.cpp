#include "missions/netflow/RightCell.h"

#include "platform/Controls.h"

#include "ui_RightCell.h"

namespace {
constexpr int kRightMargin = 10;
}

RightCell::RightCell(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::RightCell)
{
}

RightCell::~RightCell()
{
    delete m_ui;
}

RightCell *RightCell::fromNib(QWidget *parent)
{
    auto *cell = new RightCell(parent);
    cell->m_ui->setupUi(cell);
    cell->One_lal = cell->m_ui->One_lal;
    cell->Two_lal = cell->m_ui->Two_lal;
    ui::setBackgroundColor(cell, Qt::white);
    cell->One_lal->setFont(ui::systemFont(14));
    cell->Two_lal->setFont(ui::systemFont(14));
    return cell;
}

void RightCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *label : {static_cast<QWidget *>(One_lal), static_cast<QWidget *>(Two_lal)}) {
        if (!label)
            continue;
        QRect r = label->geometry();
        r.setHeight(height());
        if (label == Two_lal)
            r.setWidth(qMax(0, width() - r.x() - kRightMargin));
        label->setGeometry(r);
    }
}
