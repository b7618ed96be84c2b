#pragma once
// A one-label row of the netflow execution screen, laid out by the form
// "MiViewCell". The screen fills the label.
#include <QPointer>

#include "common/views/FormCell.h"

class Label;

namespace Ui {
class MiViewCell;
}

class MiViewCell : public FormCell<Ui::MiViewCell>
{
    Q_OBJECT
public:
    // A new cell built from its form.
    static MiViewCell *fromNib(QWidget *parent = nullptr);

    // Outlet.
    QPointer<Label> UserName_Lable;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit MiViewCell(QWidget *parent);
};
