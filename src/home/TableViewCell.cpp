/*
 * Builds the mission-kind row from its form and keeps its extra parts fitted to the row's real
 * width. fromNib copies the form's widgets into the outlets, styles them and adds the bottom line.
 * layoutLines runs once at build and again on every resize: it places that line and stretches or
 * moves the two labels on the right.
 */
#include "home/TableViewCell.h"

#include "platform/Controls.h"

#include "ui_TableViewCell.h"

#include <QPainter>

namespace {
// Gap in points at both ends of the bottom line and of the painted lines.
constexpr double kLineInset = 5;
}

TableViewCell::TableViewCell(QWidget *parent)
    : FormCell(parent)
{
}

TableViewCell *TableViewCell::fromNib(QWidget *parent)
{
    auto *cell = new TableViewCell(parent);
    Ui::TableViewCell &form = cell->loadForm();
    cell->task_name = form.task_name;
    cell->tast_content = form.tast_content;
    cell->image_view = form.image_view;
    cell->Detail_lable = form.Detail_lable;

    cell->task_name->setFont(ui::boldSystemFont(16));
    cell->tast_content->setFont(ui::systemFont(13));
    cell->tast_content->setTextColor(ui::rgb(0.45, 0.45, 0.45));
    cell->Detail_lable->setFont(ui::systemFont(12));
    cell->image_view->setCornerRadius(10);
    ui::setCornerRadius(cell->Detail_lable, 6);

    // The line under the row.
    cell->m_bottomLine = new QWidget(cell);
    cell->m_bottomLine->setObjectName(QStringLiteral("bottomLine"));
    ui::setBackgroundColor(cell->m_bottomLine, ui::rgb(0.78, 0.78, 0.78));
    cell->layoutLines();
    return cell;
}

void TableViewCell::layoutLines()
{
    const double w = width();
    // The line is 0.7 points tall, flush with the bottom edge; in a 375-point row it spans x 5 to
    // 370.
    if (m_bottomLine)
        ui::setFrame(m_bottomLine, kLineInset, height() - 0.7, w - 2 * kLineInset, 0.7);
    // The form is laid out for a 375-point row; the description and the
    // detail label follow the row's real width.
    if (tast_content) {
        QRect r = tast_content->geometry();
        // Example: in a 414-point row with the description at x 80, its width becomes 414 - 80 -
        // 15 = 319; qMax gives 0 in a row too narrow for it.
        r.setWidth(qMax(0, int(w) - r.x() - 15));
        tast_content->setGeometry(r);
    }
    if (Detail_lable) {
        QRect r = Detail_lable->geometry();
        // The detail label keeps its width and is shifted so its right edge stays 15 points from
        // the row's right edge.
        r.moveLeft(qMax(0, int(w) - r.width() - 15));
        Detail_lable->setGeometry(r);
        ui::setCornerRadius(Detail_lable, 6);
    }
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLines();
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    // The cell's own ground is clear: the table shows through.
    QPainter p(this);
    p.setPen(QPen(Qt::gray, 1));
    const double right = width() - kLineInset;
    // The half-point offsets put the 1-wide pen on the first and last pixel rows.
    p.drawLine(QPointF(kLineInset, 0.5), QPointF(right, 0.5));
    p.drawLine(QPointF(kLineInset, height() - 0.5), QPointF(right, height() - 0.5));
}
