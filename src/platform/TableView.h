#pragma once
// Table and collection views as the phone has them: only the rows (items,
// section headers and footers) that intersect the visible area, plus a
// margin of kMargin points above and below it, exist as widgets. A cell that
// scrolls out of that area goes to a reuse pool keyed by its reuse
// identifier; the data source asks the pool for it again with
// dequeueReusableCell(). reloadData() asks the data source for the counts
// and heights once, sums them for the content size, and puts every cell
// that was in view back into the pool before asking for the cells in view.
//
// A reused cell still shows whatever it showed for its last row, so a data
// source sets or clears EVERY field its cell shows. A typical data source:
//
//     table->numberOfRows = [this](int) { return int(rows.size()); };
//     table->heightForRow = [](IndexPath) { return 70.0; };
//     table->cellForRow = [this](IndexPath p) -> QWidget * {
//         auto *cell = table->dequeueCell<MissionCell>(QStringLiteral("cell"));
//         const Row &r = rows[p.row];
//         cell->title->setText(r.title);           // every field, every time
//         cell->price->setText(r.price);
//         cell->badge->setVisible(r.isNew);        // hidden when not new
//         ImageLoader::shared().setImage(cell->picture, r.picture, placeholder);
//         return cell;
//     };
//     table->didSelectRow = [this](IndexPath p) { open(rows[p.row]); };
//     table->reloadData();
//
// dequeueCell<T>(identifier) hands back a pooled cell of that identifier or
// makes a new T() carrying it; dequeueCell<T>(identifier, [] { return
// T::fromNib(); }) makes it from its form instead. The plain form dequeueReusableCell(id)
// returns a pooled cell or nullptr, as the phone does; a data source that
// makes its own cell then gives it the identifier with setReuseIdentifier().
// A collection view registers a cell form first, and dequeueReusableCell(id,
// path) never returns nullptr:
//
//     grid->registerCell(QStringLiteral("CELL_ID"), [] { return new PhotoCell; });
//     grid->cellForItem = [this](IndexPath p) -> QWidget * {
//         auto *cell = static_cast<PhotoCell *>(grid->dequeueReusableCell(QStringLiteral("CELL_ID"), p));
//         cell->picture->setImage(pictures.value(p.item()));
//         return cell;
//     };
//
// The table owns the cells and the header and footer views; it deletes a
// header or footer view (and a cell without an identifier) once it leaves
// the area, so a screen never keeps pointers to them: it asks cellAt() (or
// indexPathForRowAtPoint() for a button inside a cell) when it needs one.
// Cells made by the data source do not need a parent.
#include "platform/Clock.h"
#include "platform/Controls.h"

#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <compare>
#include <functional>
#include <map>
#include <optional>
#include <vector>

struct IndexPath {
    int section = 0;
    int row = 0;
    int item() const { return row; }
    bool operator==(const IndexPath &) const = default;
    auto operator<=>(const IndexPath &) const = default;
};

// What tables and collection views share: the reuse pool, the cells in view,
// the content offset and the member's scrolling.
class ReusingScrollView : public ScrollView
{
    Q_OBJECT
public:
    // Points above and below the visible area whose cells exist too.
    static constexpr double kMargin = 88;

    explicit ReusingScrollView(QWidget *parent = nullptr);
    ~ReusingScrollView() override;

    // ---- reuse
    static void setReuseIdentifier(QWidget *cell, const QString &identifier);
    static QString reuseIdentifier(const QWidget *cell);
    // A cell form: dequeueReusableCell(identifier, path) makes one with it
    // when the pool has none.
    void registerCell(const QString &identifier, std::function<QWidget *()> make);
    // A pooled cell of that identifier, or nullptr.
    QWidget *dequeueReusableCell(const QString &identifier);
    // A pooled cell, or a new one of the registered form (nullptr only when
    // no form is registered under the identifier).
    QWidget *dequeueReusableCell(const QString &identifier, IndexPath path);
    // A pooled T of that identifier, or a new one from make() (new T() when
    // not given) carrying it.
    template<class T, class Make>
    T *dequeueCell(const QString &identifier, Make make)
    {
        if (QWidget *pooled = dequeueReusableCell(identifier)) {
            if (auto *cell = dynamic_cast<T *>(pooled))
                return cell;
            pooled->deleteLater(); // another form under the same identifier
        }
        T *cell = make();
        setReuseIdentifier(cell, identifier);
        return cell;
    }
    template<class T>
    T *dequeueCell(const QString &identifier)
    {
        return dequeueCell<T>(identifier, [] { return new T(); });
    }
    // Cells waiting in the pool (all identifiers when empty).
    int pooledCount(const QString &identifier = {}) const;

    // ---- what is in view
    // The cell of a row or item that exists now, or nullptr.
    QWidget *cellAt(IndexPath path) const;
    std::optional<IndexPath> indexPathForCell(const QWidget *cell) const;
    // Rows or items whose cells exist, in order.
    QList<IndexPath> indexPathsForVisibleCells() const;
    int cellCount() const;
    // The header (or footer) view of a section that exists now, or nullptr.
    QWidget *headerViewAt(int section) const;
    QWidget *footerViewAt(int section) const;

    // ---- geometry (content coordinates)
    QSizeF contentSize() const { return m_contentSize; }
    QRectF rectForCell(IndexPath path) const;
    QRectF rectForHeader(int section) const;
    QRectF rectForFooter(int section) const;
    // The row (or item) under a point of the content, if any.
    std::optional<IndexPath> indexPathAtPoint(QPointF contentPoint) const;

    // ---- scrolling
    QPointF contentOffset() const;
    // Animated moves take 300 ms on the platform clock.
    void setContentOffset(QPointF offset, bool animated = false);
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }
    // Whether the member can pull the list when it is shorter than the view.
    bool alwaysBounceVertical() const { return m_alwaysBounce; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounce = on; }
    // Whether a pull gesture moves the list at all.
    bool canPull() const;
    bool isAtTop() const;
    bool isAtBottom() const;

    // The member drags the list by dy points (positive: further down the
    // list), as far as the content goes; nothing when scrolling is off.
    void scrollBy(double dy);

    bool isDragScrollEnabled() const override { return m_scrollEnabled; }
    bool bouncesVertically() const override { return m_alwaysBounce; }
    void willBeginDragging() override { stopOffsetAnimation(); }

signals:
    void didScroll();

protected:
    enum class Kind { Cell, Header, Footer, TableFooter };
    struct Slot {
        Kind kind;
        IndexPath path; // row -1 for headers and footers
        QRectF frame;
    };
    // The subclass says where everything goes (slots sorted by top) and how
    // big the content is; it asks the data source only for what changed.
    virtual void buildSlots(std::vector<Slot> &out, QSizeF &contentSize) = 0;
    // The view of a slot, from the data source (nullptr: none).
    virtual QWidget *viewForSlot(const Slot &slot) = 0;
    virtual void selectPath(IndexPath path) = 0;
    // Something to draw over the cells in view (the table's separators).
    virtual void paintOverlay(QPainter &, const QRect &) {}

    // Recomputes the slots and the content size; with reloadAll every view in
    // the area is asked again, else only those of `sections`.
    void relayout(bool reloadAll, const QList<int> &sections = {});
    // Places the views of the area, making and releasing as needed.
    void layoutArea();
    double layoutWidth() const;
    double layoutHeight() const;
    const std::vector<Slot> &layoutSlots() const { return m_slots; }
    // Indexes [first, last) of the slots that may meet [top, bottom).
    std::pair<size_t, size_t> slotRange(double top, double bottom) const;
    void updateOverlay();
    bool m_wantsOverlay = false;

    bool eventFilter(QObject *obj, QEvent *ev) override;
    void resizeEvent(QResizeEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void viewportMarginsChanged() override { relayout(false); }

private:
    using Key = std::pair<Kind, IndexPath>;
    struct Shown {
        QPointer<QWidget> view;
        QRectF frame;
    };
    void release(const Key &key, QWidget *view);
    void hideUnplaced();
    void applyContentSize();
    void stopOffsetAnimation();

    std::vector<Slot> m_slots;
    double m_tallestSlot = 0;
    QSizeF m_contentSize;
    std::map<Key, Shown> m_shown;
    QHash<const QWidget *, Key> m_keyOf;
    QHash<QString, QList<QPointer<QWidget>>> m_pool;
    QHash<QString, std::function<QWidget *()>> m_forms;
    QList<QPointer<QWidget>> m_retired;
    QList<QPointer<QWidget>> m_unplaced; // pooled in this layout, still shown
    bool m_inLayout = false;
    bool m_scrollEnabled = true;
    bool m_alwaysBounce = false;
    QWidget *m_overlay = nullptr;
    friend class ListOverlay;
};

class TableView : public ReusingScrollView
{
    Q_OBJECT
public:
    enum class SeparatorStyle { None, SingleLine };

    explicit TableView(QWidget *parent = nullptr);
    TableView(QWidget *parent, double x, double y, double w, double h);

    // ---- data source and delegate (asked at reloadData, and for cells
    // when they come into view)
    std::function<int()> numberOfSections = [] { return 1; };
    std::function<int(int section)> numberOfRows;
    std::function<double(IndexPath)> heightForRow; // rowHeight when unset
    std::function<QWidget *(IndexPath)> cellForRow;
    std::function<double(int section)> heightForHeader; // 0 when unset
    std::function<QWidget *(int section)> viewForHeader;
    std::function<double(int section)> heightForFooter; // 0 when unset
    std::function<QWidget *(int section)> viewForFooter;
    std::function<void(IndexPath)> didSelectRow;

    double rowHeight = 44;

    void reloadData();
    // Asks again for the rows, heights and views of these sections only.
    void reloadSections(const QList<int> &sections);
    int numberOfRowsInSection(int section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(QPointF contentPoint) const
    {
        return indexPathAtPoint(contentPoint);
    }
    void selectRow(IndexPath path); // the member's tap

    // ---- separators: a line under each row, inset from the left (15 points
    // by default) and right; a cell may carry its own inset.
    void setSeparatorStyle(SeparatorStyle style);
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorNone(bool none) { setSeparatorStyle(none ? SeparatorStyle::None : SeparatorStyle::SingleLine); }
    void setSeparatorInset(const QMarginsF &inset);
    QMarginsF separatorInset() const { return m_separatorInset; }
    static void setCellSeparatorInset(QWidget *cell, const QMarginsF &inset);
    static void clearCellSeparatorInset(QWidget *cell);
    // Where separator lines are drawn now, in content coordinates.
    QList<QLineF> separatorLines() const;

    // A view under the last section, as high as its own height (a widget
    // never resized counts as empty). Without one, a short table shows
    // empty separated rows down to the bottom of the view, as the phone
    // does; setTableFooterView(new QWidget) removes them.
    void setTableFooterView(QWidget *footer);
    QWidget *tableFooterView() const { return m_tableFooter; }

protected:
    void buildSlots(std::vector<Slot> &out, QSizeF &contentSize) override;
    QWidget *viewForSlot(const Slot &slot) override;
    void selectPath(IndexPath path) override;
    void paintOverlay(QPainter &p, const QRect &visible) override;

private:
    struct SectionMetrics {
        double header = 0;
        double footer = 0;
        std::vector<double> rows;
    };
    SectionMetrics measure(int section) const;

    std::vector<SectionMetrics> m_sections;
    QList<int> m_dirtySections;
    bool m_measureAll = true;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QMarginsF m_separatorInset{15, 0, 0, 0};
    QPointer<QWidget> m_tableFooter;
};

class CollectionView : public ReusingScrollView
{
    Q_OBJECT
public:
    explicit CollectionView(QWidget *parent = nullptr);
    CollectionView(QWidget *parent, double x, double y, double w, double h);

    // ---- vertical flow layout: each section is its header (as high as
    // headerReferenceSize), the section inset, then lines of items of
    // itemSize, as many to a line as fit with minimumInteritemSpacing,
    // spread over the width, lines minimumLineSpacing apart.
    QSizeF itemSize = QSizeF(50, 50);
    QMarginsF sectionInset;
    double minimumInteritemSpacing = 10;
    double minimumLineSpacing = 10;
    QSizeF headerReferenceSize = QSizeF(0, 0);

    // ---- data source and delegate
    std::function<int()> numberOfSections = [] { return 1; };
    std::function<int(int section)> numberOfItems;
    std::function<QWidget *(IndexPath)> cellForItem;
    std::function<QWidget *(int section)> viewForHeader; // optional
    std::function<void(IndexPath)> didSelectItem;

    void reloadData();
    void reloadSections(const QList<int> &sections);
    int numberOfItemsInSection(int section) const;

    using ReusingScrollView::cellAt;
    QWidget *cellAt(int item) const { return cellAt(IndexPath{0, item}); }
    std::optional<IndexPath> indexPathForItemAtPoint(QPointF contentPoint) const
    {
        return indexPathAtPoint(contentPoint);
    }
    void selectItem(int item) { selectItem(IndexPath{0, item}); }
    void selectItem(IndexPath path); // the member's tap

protected:
    void buildSlots(std::vector<Slot> &out, QSizeF &contentSize) override;
    QWidget *viewForSlot(const Slot &slot) override;
    void selectPath(IndexPath path) override;

private:
    std::vector<int> m_counts;
    QList<int> m_dirtySections;
    bool m_countAll = true;
};
