#pragma once
// The picture row of the buyer-show mission detail (form "SKCell").
#include <QPointer>

#include "common/views/FormCell.h"

class ImageView;

namespace Ui {
class SKCell;
}

class SKCell : public FormCell<Ui::SKCell>
{
    Q_OBJECT
public:
    static SKCell *fromNib(QWidget *parent = nullptr);

    QPointer<ImageView> SK_imge;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit SKCell(QWidget *parent);
};
