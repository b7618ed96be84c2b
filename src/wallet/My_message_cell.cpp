/*
 * Builds one notices-list row in code: a white row as wide as the screen and kHeight tall, with a
 * 16-point title and, below it, a grey 13-point date, both inset 15 from each side.
 */
#include "wallet/My_message_cell.h"

#include "platform/Controls.h"
#include "platform/Window.h"

My_message_cell::My_message_cell(QWidget *parent)
    : QWidget(parent)
{
}

My_message_cell *My_message_cell::fromNib(QWidget *parent)
{
    auto *cell = new My_message_cell(parent);
    // The width comes from the screen rather than from a parent, so both labels are the screen
    // width minus 30.
    const double width = Window::screenSize().width();
    ui::setFrame(cell, 0, 0, width, kHeight);
    ui::setBackgroundColor(cell, Qt::white);

    cell->Message_lab = new Label(cell, 15, 12, width - 30, 24);
    cell->Message_lab->setObjectName(QStringLiteral("Message_lab"));
    cell->Message_lab->setFont(ui::systemFont(16));

    cell->Year_lab = new Label(cell, 15, 40, width - 30, 18);
    cell->Year_lab->setObjectName(QStringLiteral("Year_lab"));
    cell->Year_lab->setFont(ui::systemFont(13));
    cell->Year_lab->setTextColor(ui::rgb(0.55, 0.55, 0.55));
    return cell;
}
