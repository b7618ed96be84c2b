/*
 * Builds the white keyword row of the netflow execution screen from its form: fromNib creates the
 * cell, wires the three labels and styles them, and resizeEvent keeps the red-framed hint against
 * the right edge.
 */
#include "missions/netflow/Do_task_Cope_Cell.h"

#include "platform/Controls.h"

#include "ui_Do_task_Cope_Cell.h"

namespace {
constexpr int kRightMargin = 10;
constexpr int kHintGap = 5;
}

Do_task_Cope_Cell::Do_task_Cope_Cell(QWidget *parent)
    : FormCell(parent)
{
}

QString Do_task_Cope_Cell::defaultCaption()
{
    return QStringLiteral("搜索关键字");
}

Do_task_Cope_Cell *Do_task_Cope_Cell::fromNib(QWidget *parent)
{
    // The constructor is private, so this is the only way to get a cell with its labels wired; a
    // cell built otherwise has null outlets, which resizeEvent tolerates.
    auto *cell = new Do_task_Cope_Cell(parent);
    Ui::Do_task_Cope_Cell &form = cell->loadForm();
    cell->One_lab = form.One_lab;
    cell->Two_lab = form.Two_lab;
    cell->Task_Word = form.Task_Word;
    ui::setBackgroundColor(cell, Qt::white);
    cell->Task_Word->setFont(ui::systemFont(14));
    cell->One_lab->setFont(ui::boldSystemFont(14));
    cell->Two_lab->setFont(ui::systemFont(12));
    cell->Two_lab->setTextColor(Qt::red);
    ui::setBorder(cell->Two_lab, 1, Qt::red);
    return cell;
}

void Do_task_Cope_Cell::resizeEvent(QResizeEvent *event)
{
    // The base class lays out first, so the hint's geometry read next already reflects the new
    // width.
    QWidget::resizeEvent(event);
    if (!Two_lab || !One_lab)
        return;
    QRect hint = Two_lab->geometry();
    // Right-aligns the hint 10 px from the edge. For example, a width of 320 and a hint 60 wide
    // put its left edge at 250.
    hint.moveLeft(qMax(0, width() - kRightMargin - hint.width()));
    Two_lab->setGeometry(hint);
    QRect word = One_lab->geometry();
    // Stretches One_lab up to 5 px before the hint. In the example, an x of 100 gives a width of
    // 250 - 5 - 100 = 145. The 0 clamp stops a negative width on narrow rows.
    word.setWidth(qMax(0, hint.left() - kHintGap - word.x()));
    One_lab->setGeometry(word);
}
