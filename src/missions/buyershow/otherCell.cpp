/*
 * Builds the buyer-show detail's text row from its form. fromNib copies each form label into the
 * cell's own guarded pointer, then sets fonts and colours once: the price bold and red, the four
 * step lines small and grey.
 */
#include "missions/buyershow/otherCell.h"

#include "platform/Controls.h"

#include "ui_otherCell.h"

otherCell::otherCell(QWidget *parent)
    : FormCell(parent)
{
}

otherCell *otherCell::fromNib(QWidget *parent)
{
    auto *cell = new otherCell(parent);
    Ui::otherCell &form = cell->loadForm();
    cell->HeadTitle = form.HeadTitle;
    cell->title = form.title;
    cell->step1 = form.step1;
    cell->step2 = form.step2;
    cell->step3 = form.step3;
    cell->step4 = form.step4;
    cell->shop_price = form.shop_price;
    cell->sendBack = form.sendBack;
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
    // The line sits on the title's last point row, sized from the title's geometry at load time. A
    // later change of the title's size leaves the line where it was.
    ui::setFrame(line, 0, cell->title->height() - 1, cell->title->width(), 1);
    ui::setBackgroundColor(line, ui::rgb(0.93, 0.93, 0.93));
    return cell;
}
