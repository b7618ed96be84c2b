#pragma once
// The item header row of the taken buyer-show mission's detail and of the
// free-trial application's detail: the item title, its price and its
// picture, laid out by the form "SubHeadCell". The screens fill them.
#include <QPointer>

#include "common/views/FormCell.h"

class ImageView;
class Label;

namespace Ui {
class SubHeadCell;
}

class SubHeadCell : public FormCell<Ui::SubHeadCell>
{
    Q_OBJECT
public:
    static constexpr double kImageCornerRadius = 10;

    // A new cell built from its form.
    static SubHeadCell *fromNib(QWidget *parent = nullptr);

    // Outlets.
    QPointer<Label> name;    // the item title
    QPointer<Label> price;   // the item price
    QPointer<ImageView> img; // the item picture

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit SubHeadCell(QWidget *parent);
};
