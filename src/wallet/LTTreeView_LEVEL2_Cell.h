#pragma once
// An entry row of the ledger tree, built from the form "Level2_Cell": the
// date, the income and the expense column. It moves nothing on redisplay.
#include "wallet/LTTreeViewNode.h"

#include <QPointer>

#include "common/views/FormCell.h"

class Label;

namespace Ui {
class Level2_Cell;
}

class LTTreeView_LEVEL2_Cell : public FormCell<Ui::Level2_Cell>
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("level2cell");

    static LTTreeView_LEVEL2_Cell *fromNib(QWidget *parent = nullptr);

    LTTreeViewNodePtr node;
    QPointer<Label> out_money;
    QPointer<Label> in_money;
    QPointer<Label> Date;

    void setNeedsDisplay() { update(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit LTTreeView_LEVEL2_Cell(QWidget *parent);
};
