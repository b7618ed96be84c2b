/*
 * Builds the summary row of the ledger tree from its form and lays it out. fromNib loads the form,
 * keeps pointers to the arrow, title and count labels, and gives them their images, fonts and
 * colours. setNeedsDisplay shifts the arrow and title by the node's level and then asks for a
 * repaint. resizeEvent keeps the count label at the right edge, and paintEvent draws the bottom
 * separator. Each layout step skips any of these pointers that has become null.
 */
#include "wallet/LTTreeView_LEVEL1_Cell.h"

#include "platform/Controls.h"
#include "platform/Images.h"
#include "wallet/TreeArrowView.h"

#include "ui_Level1_Cell.h"

#include <QPainter>

LTTreeView_LEVEL1_Cell::LTTreeView_LEVEL1_Cell(QWidget *parent)
    : FormCell(parent)
{
}

LTTreeView_LEVEL1_Cell *LTTreeView_LEVEL1_Cell::fromNib(QWidget *parent)
{
    // The constructor is private, so code outside the class gets a cell only through this
    // function.
    auto *cell = new LTTreeView_LEVEL1_Cell(parent);
    Ui::Level1_Cell &form = cell->loadForm();
    // The cell carries its reuse identifier "level1cell" as its object name.
    cell->setObjectName(kReuseIdentifier);
    cell->arrowView = form.arrowView;
    cell->name = form.name;
    cell->sonCount = form.sonCount;
    cell->arrowView->setImage(Images::named(QStringLiteral("ledger_arrow")));
    cell->name->setFont(ui::systemFont(16));
    cell->name->setTextColor(ui::rgb(0.2, 0.2, 0.2));
    cell->sonCount->setFont(ui::systemFont(14));
    cell->sonCount->setTextColor(ui::rgb(0.55, 0.55, 0.55));
    return cell;
}

void LTTreeView_LEVEL1_Cell::setNeedsDisplay()
{
    // The children are moved first, so the repaint that update schedules shows them in their new
    // places.
    drawRect();
    update();
}

void LTTreeView_LEVEL1_Cell::drawRect()
{
    // A cell with no node is laid out as level 0, with the arrow at 14 and the title at 40. At
    // level 2 the indent is 50, so the arrow goes to 64 and the title to 90.
    const int indent = (node ? node->nodeLevel : 0) * 25;
    if (arrowView) {
        QRect r = arrowView->geometry();
        r.moveLeft(indent + 14);
        arrowView->setGeometry(r);
    }
    if (name) {
        QRect r = name->geometry();
        r.moveLeft(indent + 40);
        name->setGeometry(r);
    }
}

void LTTreeView_LEVEL1_Cell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The form is laid out for a 375-point row; the short text keeps to
    // the right edge of the real row.
    if (sonCount) {
        QRect r = sonCount->geometry();
        // For example, a 390-wide row with a 60-wide label puts the label at x = 315, 15 from the
        // edge. qMax keeps it from going left of 0 on a row narrower than the label plus its
        // margin.
        r.moveLeft(qMax(0, width() - r.width() - 15));
        sonCount->setGeometry(r);
    }
}

void LTTreeView_LEVEL1_Cell::paintEvent(QPaintEvent *)
{
    // The separator along the bottom edge.
    QPainter p(this);
    p.setPen(QPen(ui::rgb(0.85, 0.85, 0.85), 1));
    // At height - 0.5 the 1-pixel pen covers exactly the last pixel row, running from 15 in to the
    // right edge.
    p.drawLine(QPointF(15, height() - 0.5), QPointF(width(), height() - 0.5));
}
