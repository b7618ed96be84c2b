/*
 * Creates the picture row from its form, keeps a pointer to the form's image view, and stretches
 * that image over the whole cell on each resize.
 */
#include "missions/buyershow/SKCell.h"

#include "platform/Controls.h"

#include "ui_SKCell.h"

SKCell::SKCell(QWidget *parent)
    : FormCell(parent)
{
}

SKCell *SKCell::fromNib(QWidget *parent)
{
    auto *cell = new SKCell(parent);
    Ui::SKCell &form = cell->loadForm();
    cell->SK_imge = form.SK_imge;
    ui::setBackgroundColor(cell, Qt::white);
    return cell;
}

void SKCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Before fromNib assigns SK_imge, the pointer is null, so a resize at that point is skipped.
    if (SK_imge)
        SK_imge->setGeometry(rect());
}
