/*
 * Builds the ledger header cell from its generated form, gives it its reuse name and sets the
 * three headings to bold 15-point dark grey.
 */
#include "wallet/Detail_Cell.h"

#include "platform/Controls.h"

#include "ui_Detail_Cell.h"

#include <QPainter>

Detail_Cell::Detail_Cell(QWidget *parent)
    : FormCell(parent)
{
}

Detail_Cell *Detail_Cell::fromNib(QWidget *parent)
{
    auto *cell = new Detail_Cell(parent);
    Ui::Detail_Cell &form = cell->loadForm();
    cell->setObjectName(kReuseIdentifier);
    for (Label *l : {form.dateTitle, form.inTitle, form.outTitle}) {
        l->setFont(ui::boldSystemFont(15));
        l->setTextColor(ui::rgb(0.3, 0.3, 0.3));
    }
    return cell;
}

void Detail_Cell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(ui::rgb(0.8, 0.8, 0.8), 1));
    // The line sits half a pixel up so the 1-wide pen lies wholly inside the cell.
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}
