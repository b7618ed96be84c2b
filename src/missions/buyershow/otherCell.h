#pragma once
// The text row of the buyer-show mission detail (form "otherCell"): the
// search hint, the send-back rule, the price, and a heading with four
// fixed step lines.
#include <QPointer>

#include "common/views/FormCell.h"

class Label;

namespace Ui {
class otherCell;
}

class otherCell : public FormCell<Ui::otherCell>
{
    Q_OBJECT
public:
    static otherCell *fromNib(QWidget *parent = nullptr);

    QPointer<Label> HeadTitle;
    QPointer<Label> title;
    QPointer<Label> step1;
    QPointer<Label> step2;
    QPointer<Label> step3;
    QPointer<Label> step4;
    QPointer<Label> shop_price;
    QPointer<Label> sendBack;

private:
    explicit otherCell(QWidget *parent);
};
