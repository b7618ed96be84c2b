#pragma once
// Table and collection views: cells are widgets made by the screen's data
// source for each row or item; reloadData() builds them again. Selection
// calls the delegate, as a tap would.
#include "platform/Controls.h"

#include <functional>
#include <vector>

struct IndexPath {
    int section = 0;
    int row = 0;
    int item() const { return row; }
    bool operator==(const IndexPath &) const = default;
};

class TableView : public ScrollView
{
    Q_OBJECT
public:
    explicit TableView(QWidget *parent = nullptr);
    TableView(QWidget *parent, double x, double y, double w, double h);

    std::function<int()> numberOfSections = [] { return 1; };
    std::function<int(int section)> numberOfRows;
    std::function<double(IndexPath)> heightForRow;
    std::function<QWidget *(IndexPath)> cellForRow;
    std::function<void(IndexPath)> didSelectRow;

    void reloadData();
    QWidget *cellAt(IndexPath path) const;
    int cellCount() const { return int(m_cells.size()); }
    void selectRow(IndexPath path); // the member's tap
    void setSeparatorNone(bool none) { m_noSeparators = none; }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    struct Cell {
        IndexPath path;
        QPointer<QWidget> widget;
    };
    std::vector<Cell> m_cells;
    bool m_noSeparators = false;
};

class CollectionView : public ScrollView
{
    Q_OBJECT
public:
    explicit CollectionView(QWidget *parent = nullptr);
    CollectionView(QWidget *parent, double x, double y, double w, double h);

    // Vertical flow layout.
    QSizeF itemSize = QSizeF(50, 50);
    QMarginsF sectionInset;
    double minimumInteritemSpacing = 10;
    double minimumLineSpacing = 10;

    std::function<int(int section)> numberOfItems;
    std::function<QWidget *(IndexPath)> cellForItem;
    std::function<void(IndexPath)> didSelectItem;

    void reloadData();
    QWidget *cellAt(int item) const;
    int cellCount() const { return int(m_cells.size()); }
    void selectItem(int item); // the member's tap

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    std::vector<QPointer<QWidget>> m_cells;
};
