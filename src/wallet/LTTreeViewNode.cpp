#include "wallet/LTTreeViewNode.h"

QList<LTTreeViewNodePtr> LTTreeViewNode::visibleRows(const QList<LTTreeViewNodePtr> &topLevel,
                                                     qint64 changeAt)
{
    QList<LTTreeViewNodePtr> rows;
    qint64 counter = 0;
    // Appends a node, flips it when the walk is at the tapped row, counts it;
    // only then is its own flag read for its children.
    const auto visit = [&](const LTTreeViewNodePtr &node, bool mayFlip) {
        rows.append(node);
        if (mayFlip && counter == changeAt)
            node->isExpanded = !node->isExpanded;
        ++counter;
    };
    for (const LTTreeViewNodePtr &top : topLevel) {
        if (!top)
            continue;
        visit(top, true);
        if (!top->isExpanded)
            continue;
        for (const LTTreeViewNodePtr &child : top->sonNodes) {
            if (!child)
                continue;
            visit(child, true);
            if (!child->isExpanded)
                continue;
            for (const LTTreeViewNodePtr &grandchild : child->sonNodes) {
                if (grandchild)
                    visit(grandchild, false);
            }
        }
    }
    return rows;
}
