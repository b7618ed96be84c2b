#pragma once
// The open row of a mission on the available list: the item's title, shop,
// price and type name, and the take button, laid out by the form
// "TaskCell".
#include <QPointer>

#include "common/views/FormCell.h"

class Button;
class Label;

namespace Ui {
class TaskCell;
}

class TaskCell : public FormCell<Ui::TaskCell>
{
    Q_OBJECT
public:
    static TaskCell *fromNib(QWidget *parent = nullptr);

    QPointer<Label> baby_name;   // the item's title
    QPointer<Label> shop_name;   // the shop's name
    QPointer<Label> baby_Price;  // the item's price
    QPointer<Label> baby_Type;   // the type name
    QPointer<Button> take_baby;  // take this mission

private:
    explicit TaskCell(QWidget *parent);
};
