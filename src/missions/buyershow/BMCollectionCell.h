#pragma once
// A card of the buyer-show hall: the item's picture, the member's
// commission, whether the item is the member's to keep, and the fixed
// kind and join captions of its form "BMCollectionCell".
#include <QPointer>

#include "common/views/FormCell.h"

class ImageView;
class Label;

namespace Ui {
class BMCollectionCell;
}

class BMCollectionCell : public FormCell<Ui::BMCollectionCell>
{
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "CELL_ID";

    static BMCollectionCell *fromNib(QWidget *parent = nullptr);

    QPointer<ImageView> img;
    QPointer<Label> Money;
    QPointer<Label> song;
    QPointer<Label> Type;
    QPointer<Label> lab_join;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit BMCollectionCell(QWidget *parent);
};
