#pragma once
// A step row of the netflow execution screen: a caption and its value,
// laid out by the form "RightCell".
#include <QPointer>

#include "common/views/FormCell.h"

class Label;

namespace Ui {
class RightCell;
}

class RightCell : public FormCell<Ui::RightCell>
{
    Q_OBJECT
public:
    static constexpr const char *kReuseIdentifier = "Rightcell";

    static RightCell *fromNib(QWidget *parent = nullptr);

    // Outlets.
    QPointer<Label> One_lal; // caption
    QPointer<Label> Two_lal; // value

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit RightCell(QWidget *parent);
};
