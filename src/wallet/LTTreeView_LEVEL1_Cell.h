#pragma once
// The summary row of the ledger tree, built from the form "Level1_Cell":
// the disclosure arrow, the title and the short text at the right. Each
// redisplay indents the arrow and the title by the node's level.
#include "wallet/LTTreeViewNode.h"

#include <QPointer>

#include "common/views/FormCell.h"

class Label;
class TreeArrowView;

namespace Ui {
class Level1_Cell;
}

class LTTreeView_LEVEL1_Cell : public FormCell<Ui::Level1_Cell>
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("level1cell");

    // A new cell built from its form.
    static LTTreeView_LEVEL1_Cell *fromNib(QWidget *parent = nullptr);

    LTTreeViewNodePtr node;
    QPointer<TreeArrowView> arrowView;
    QPointer<Label> sonCount;
    QPointer<Label> name;

    // Marks the filled cell for redisplay: indents it and repaints.
    void setNeedsDisplay();
    // The indentation: arrow at x = level * 25 + 14, title at level * 25 + 40;
    // y, width and height stay as they are.
    void drawRect();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit LTTreeView_LEVEL1_Cell(QWidget *parent);
};
