#pragma once
// A step row of the taken buyer-show mission's detail and of the
// free-trial application's detail: the name of a step or fact and its
// value, laid out by the form "BuySubCell". The screens fill both labels.
#include <QPointer>

#include "common/views/FormCell.h"

class Label;

namespace Ui {
class BuySubCell;
}

class BuySubCell : public FormCell<Ui::BuySubCell>
{
    Q_OBJECT
public:
    // A new cell built from its form.
    static BuySubCell *fromNib(QWidget *parent = nullptr);

    // Outlets.
    QPointer<Label> one_lab; // the name of a step or fact
    QPointer<Label> two_lab; // its value

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit BuySubCell(QWidget *parent);
};
