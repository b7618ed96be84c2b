/*
 * Builds the entry row of the ledger tree from its form. fromNib loads the form, keeps the date,
 * income and expense labels, and sets their fonts and colours. resizeEvent keeps the expense
 * column 15 points from the right edge. paintEvent fills a light grey background and draws a
 * separator that starts 50 points in.
 */
#include "wallet/LTTreeView_LEVEL2_Cell.h"

#include "platform/Controls.h"

#include "ui_Level2_Cell.h"

#include <QPainter>

LTTreeView_LEVEL2_Cell::LTTreeView_LEVEL2_Cell(QWidget *parent)
    : FormCell(parent)
{
}

LTTreeView_LEVEL2_Cell *LTTreeView_LEVEL2_Cell::fromNib(QWidget *parent)
{
    // The constructor is private, so fromNib is how cells are made outside the class.
    auto *cell = new LTTreeView_LEVEL2_Cell(parent);
    Ui::Level2_Cell &form = cell->loadForm();
    cell->setObjectName(kReuseIdentifier);
    cell->Date = form.Date;
    cell->in_money = form.in_money;
    cell->out_money = form.out_money;
    cell->Date->setFont(ui::systemFont(14));
    cell->Date->setTextColor(ui::rgb(0.35, 0.35, 0.35));
    cell->in_money->setFont(ui::systemFont(15));
    cell->in_money->setTextColor(ui::rgb(0.9, 0.3, 0.2));
    cell->out_money->setFont(ui::systemFont(15));
    cell->out_money->setTextColor(ui::rgb(0.2, 0.6, 0.3));
    return cell;
}

void LTTreeView_LEVEL2_Cell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The columns follow the header's, laid out for a 375-point row: the
    // expense column keeps to the right edge of the real row.
    if (out_money) {
        QRect r = out_money->geometry();
        // For example, a 414-wide row with an 80-wide label puts it at x = 319. qMax stops it at 0
        // on a very narrow row.
        r.moveLeft(qMax(0, width() - r.width() - 15));
        out_money->setGeometry(r);
    }
}

void LTTreeView_LEVEL2_Cell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole rect is filled before the line is drawn, so the separator stays visible on top of
    // the grey.
    p.fillRect(rect(), ui::rgb(0.97, 0.97, 0.97));
    p.setPen(QPen(ui::rgb(0.88, 0.88, 0.88), 1));
    p.drawLine(QPointF(50, height() - 0.5), QPointF(width(), height() - 0.5));
}
