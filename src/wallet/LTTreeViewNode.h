#pragma once
// The nodes of the ledger tree and the models of its two kinds of row, plus
// the walk that flattens the tree into the rows shown, top to bottom.
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

// Base of the row models a node carries.
struct LTTreeViewModel {
    virtual ~LTTreeViewModel() = default;
};

// A summary row: its title and the short text at the other side of the row.
struct LTTreeView_LEVEL1_Model : LTTreeViewModel {
    QString name;
    QString sonCnt;
};

// An entry row: the date text, the income text and the expense text.
struct LTTreeView_LEVEL2_Model : LTTreeViewModel {
    QString name;
    QString signture;
    QString out_money_str;
    QString headImgPath; // unused by the ledger
    QUrl headImgUrl;     // unused by the ledger
};

class LTTreeViewNode;
using LTTreeViewNodePtr = std::shared_ptr<LTTreeViewNode>;

class LTTreeViewNode
{
public:
    int nodeLevel = 0; // 0 top level, 1 its children; sets the indentation
    int type = 0;      // 1 summary row, 2 entry row
    std::shared_ptr<LTTreeViewModel> nodeData;
    bool isExpanded = false;
    QList<LTTreeViewNodePtr> sonNodes; // empty: no children

    // The visible rows of a tree, depth first in the order of the lists,
    // three levels deep at most. When changeAt is a row index, the node that
    // the walk reaches at that index (a first- or second-level node) has its
    // isExpanded flipped before its children are considered; a third-level
    // node or an index outside the list flips nothing.
    static QList<LTTreeViewNodePtr> visibleRows(const QList<LTTreeViewNodePtr> &topLevel,
                                                qint64 changeAt = -1);
};
