#pragma once
// The member's scrolling of a table or collection view in screen tests. Only
// the rows in view (plus a margin) have cells, so a test scrolls to a row
// before it reads its cell, and to the end of the list before it pulls the
// load-more footer there.
#include "platform/TableView.h"

#include <QPointF>
#include <functional>

namespace lists {

// Drags the list to its end.
inline void scrollToEnd(ReusingScrollView *list)
{
    list->scrollBy(list->contentSize().height() - list->contentOffset().y());
}

inline void scrollToTop(ReusingScrollView *list)
{
    list->scrollBy(-list->contentOffset().y());
}

// Drags the list until the row's top is at the top of the view (or the list
// ends) and returns the row's cell, nullptr when there is no such row.
inline QWidget *scrollToCell(ReusingScrollView *list, IndexPath path)
{
    const QRectF frame = list->rectForCell(path);
    if (frame.isNull())
        return nullptr;
    list->scrollBy(frame.top() - list->contentOffset().y());
    return list->cellAt(path);
}

template<class T>
T *scrolledCell(ReusingScrollView *list, IndexPath path)
{
    return qobject_cast<T *>(scrollToCell(list, path));
}

// Drags the list from its top to its end a view at a time and hands every
// cell in view at each stop to check(path, cell). Returns the number of
// stops.
inline int scrollThrough(ReusingScrollView *list, const std::function<void(IndexPath, QWidget *)> &check)
{
    scrollToTop(list);
    int stops = 0;
    for (;;) {
        ++stops;
        for (const IndexPath &path : list->indexPathsForVisibleCells())
            check(path, list->cellAt(path));
        const double before = list->contentOffset().y();
        list->scrollBy(list->height());
        if (list->contentOffset().y() == before)
            return stops; // at the end, or a list that does not scroll
    }
}

} // namespace lists
