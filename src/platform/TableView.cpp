#include "platform/TableView.h"

#include <QEvent>
#include <QMouseEvent>

TableView::TableView(QWidget *parent)
    : ScrollView(parent)
{
}

TableView::TableView(QWidget *parent, double x, double y, double w, double h)
    : TableView(parent)
{
    ui::setFrame(this, x, y, w, h);
    show();
}

void TableView::reloadData()
{
    for (auto &c : m_cells)
        if (c.widget)
            ui::removeFromSuperview(c.widget);
    m_cells.clear();
    if (!numberOfRows || !cellForRow)
        return;
    double y = 0;
    const int sections = numberOfSections ? numberOfSections() : 1;
    for (int s = 0; s < sections; ++s) {
        const int rows = numberOfRows(s);
        for (int r = 0; r < rows; ++r) {
            const IndexPath p{s, r};
            const double h = heightForRow ? heightForRow(p) : 44.0;
            QWidget *cell = cellForRow(p);
            if (!cell)
                continue;
            cell->setParent(contentView());
            cell->setGeometry(QRectF(0, y, viewport()->width(), h).toRect());
            cell->installEventFilter(this);
            cell->show();
            m_cells.push_back({p, cell});
            y += h;
        }
    }
    setContentSize(viewport()->width(), y);
}

void TableView::resizeEvent(QResizeEvent *e)
{
    ScrollView::resizeEvent(e);
    // Rows span the table's width, whenever it gets its final size.
    const int w = viewport()->width();
    for (const auto &c : m_cells)
        if (c.widget)
            c.widget->resize(w, c.widget->height());
}

QWidget *TableView::cellAt(IndexPath path) const
{
    for (const auto &c : m_cells)
        if (c.path == path)
            return c.widget;
    return nullptr;
}

void TableView::selectRow(IndexPath path)
{
    if (didSelectRow)
        didSelectRow(path);
}

bool TableView::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::MouseButtonRelease) {
        for (const auto &c : m_cells) {
            if (c.widget == obj) {
                selectRow(c.path);
                return true;
            }
        }
    }
    return ScrollView::eventFilter(obj, ev);
}

CollectionView::CollectionView(QWidget *parent)
    : ScrollView(parent)
{
}

CollectionView::CollectionView(QWidget *parent, double x, double y, double w, double h)
    : CollectionView(parent)
{
    ui::setFrame(this, x, y, w, h);
    show();
}

void CollectionView::reloadData()
{
    for (auto &c : m_cells)
        if (c)
            ui::removeFromSuperview(c);
    m_cells.clear();
    if (!numberOfItems || !cellForItem)
        return;
    const int n = numberOfItems(0);
    const double avail = width() - sectionInset.left() - sectionInset.right();
    // Items per row of a flow layout: as many as fit with the minimum spacing.
    int perRow = qMax(1, int((avail + minimumInteritemSpacing) / (itemSize.width() + minimumInteritemSpacing)));
    const double spacing = perRow > 1 ? (avail - perRow * itemSize.width()) / (perRow - 1) : 0;
    double bottom = sectionInset.top();
    for (int i = 0; i < n; ++i) {
        const int row = i / perRow;
        const int col = i % perRow;
        const double x = sectionInset.left() + col * (itemSize.width() + spacing);
        const double y = sectionInset.top() + row * (itemSize.height() + minimumLineSpacing);
        QWidget *cell = cellForItem(IndexPath{0, i});
        if (!cell) {
            m_cells.emplace_back(nullptr);
            continue;
        }
        cell->setParent(contentView());
        cell->setGeometry(QRectF(QPointF(x, y), itemSize).toRect());
        cell->installEventFilter(this);
        cell->show();
        m_cells.emplace_back(cell);
        bottom = y + itemSize.height();
    }
    setContentSize(width(), bottom + sectionInset.bottom());
}

QWidget *CollectionView::cellAt(int item) const
{
    if (item < 0 || item >= int(m_cells.size()))
        return nullptr;
    return m_cells[item];
}

void CollectionView::selectItem(int item)
{
    if (didSelectItem)
        didSelectItem(IndexPath{0, item});
}

bool CollectionView::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < int(m_cells.size()); ++i) {
            if (m_cells[i] == obj) {
                selectItem(i);
                return true;
            }
        }
    }
    return ScrollView::eventFilter(obj, ev);
}
