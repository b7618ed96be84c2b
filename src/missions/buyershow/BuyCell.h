#pragma once
// A row of the member's buyer-show missions (form "BuyCell"): the
// acceptance id, its status text and the "next step" caption.
#include <QPointer>

#include "common/views/FormCell.h"

class Label;

namespace Ui {
class BuyCell;
}

class BuyCell : public FormCell<Ui::BuyCell>
{
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "buyid";

    static BuyCell *fromNib(QWidget *parent = nullptr);

    QPointer<Label> task_ID;
    QPointer<Label> details;
    QPointer<Label> next_stepLable;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit BuyCell(QWidget *parent);
};
