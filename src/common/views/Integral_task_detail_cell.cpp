#include "common/views/Integral_task_detail_cell.h"

#include "platform/Controls.h"

#include "ui_Integral_task_detail_cell.h"

#include <QEvent>

namespace {
constexpr int kFormWidth = 375;
constexpr int kRightMargin = 10;

// Whether the label is clipped to a rounded rectangle of `radius` that
// matches its present size.
bool isRounded(const QWidget *w, double radius)
{
    if (w->property("cornerRadius").toDouble() != radius)
        return false;
    const QRegion mask = w->mask();
    return !mask.isEmpty() && mask.boundingRect() == w->rect();
}
} // namespace

Integral_task_detail_cell::Integral_task_detail_cell(QWidget *parent)
    : FormCell(parent)
{
}

Integral_task_detail_cell *Integral_task_detail_cell::fromNib(QWidget *parent)
{
    auto *cell = new Integral_task_detail_cell(parent);
    Ui::Integral_task_detail_cell &form = cell->loadForm();
    cell->image = form.image;
    cell->step = form.step;
    cell->number = form.number;
    cell->detaile = form.detaile;
    cell->tit = form.tit;
    cell->Task_id = form.Task_id;

    // Fonts and colours of the form.
    ui::setBackgroundColor(cell, Qt::white);
    cell->Task_id->setFont(ui::systemFont(13));
    cell->Task_id->setTextColor(ui::rgb(0.45, 0.45, 0.45));
    cell->tit->setFont(ui::systemFont(13));
    cell->tit->setTextColor(ui::rgb(0.45, 0.45, 0.45));
    cell->step->setFont(ui::systemFont(14));
    cell->number->setFont(ui::boldSystemFont(15));
    cell->number->setTextColor(ui::rgb(1.0, 0.4, 0.0));
    cell->detaile->setFont(ui::systemFont(12));
    cell->detaile->setTextColor(Qt::white);
    cell->detaile->setBackgroundColor(ui::rgb(0, 0.48, 1.0));

    // When loaded: the picture is rounded and clipped to its corners.
    cell->image->setCornerRadius(kImageCornerRadius);

    // The status note's rounding follows the label whatever size a user
    // gives it, and it is there before the cell is first shown.
    cell->detaile->installEventFilter(cell);
    cell->applyDrawingSetup();
    return cell;
}

void Integral_task_detail_cell::applyDrawingSetup()
{
    if (detaile && !isRounded(detaile, kDetaileCornerRadius))
        ui::setCornerRadius(detaile, kDetaileCornerRadius);
    if (step && !step->wordWrap())
        step->setNumberOfLines(0); // wraps by words, as many lines as needed
}

bool Integral_task_detail_cell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == detaile && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        applyDrawingSetup();
    return QWidget::eventFilter(watched, event);
}

void Integral_task_detail_cell::paintEvent(QPaintEvent *)
{
    // The ground is filled by the widget's own background colour.
    applyDrawingSetup();
}

void Integral_task_detail_cell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The form is laid out for a 375-point row: the texts keep their right
    // margin and the status note its place at the right end of any row.
    const int w = width() > 0 ? width() : kFormWidth;
    if (step) {
        QRect r = step->geometry();
        r.setWidth(qMax(0, w - r.x() - kRightMargin));
        step->setGeometry(r);
    }
    if (tit) {
        QRect r = tit->geometry();
        r.moveLeft(qMax(0, w - r.width() - kRightMargin));
        tit->setGeometry(r);
    }
    if (detaile) {
        QRect r = detaile->geometry();
        r.moveLeft(qMax(0, w - r.width() - kRightMargin));
        detaile->setGeometry(r);
    }
}
