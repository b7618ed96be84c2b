// Tables and collection views: only what is in view exists, cells are
// reused by identifier, heights and sections add up, pulls refresh.
#include "support/AppFixture.h"
#include "support/Hand.h"

#include "platform/RefreshHeader.h"
#include "platform/TableView.h"

#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <memory>

namespace {

// A cell that shows which row it was last filled for.
class RowCell : public QLabel
{
public:
    // Each construction bumps the static counter `made`, so a test can tell whether scrolling
    // built new cells or handed back pooled ones. SetUp sets it back to zero.
    RowCell() { ++made; }
    static inline int made = 0;
};

// Gives the text a cell must show for its row, such as "1/2" for section 1, row 2. A reused cell
// that was not filled again keeps its old text, and the text check then fails.
QString rowText(IndexPath p)
{
    return QStringLiteral("%1/%2").arg(p.section).arg(p.row);
}

// Each test builds its lists on a fresh, shown 320×480 window. The lists are 320 wide, and the
// column and separator numbers below depend on that width.
class ListViewTest : public AppFixture
{
public:
    void SetUp() override
    {
        AppFixture::SetUp();
        // `made` is static and outlives each test, so without this reset the counts would pile up.
        // Every later bound check on RowCell::made would then fail.
        RowCell::made = 0;
        m_window = std::make_unique<QWidget>();
        m_window->resize(320, 480);
        m_window->show();
    }
    void TearDown() override
    {
        // The window is released before the base fixture's TearDown runs, so its widgets go away
        // while the fixture's own state still exists.
        m_window.reset();
        AppFixture::TearDown();
    }
    QWidget *window() { return m_window.get(); }

    // Every cell widget alive in the list, pooled ones included.
    static int liveCells(ReusingScrollView *list) { return int(list->contentView()->findChildren<RowCell *>().size()); }
    // Cell widgets drawn: a pooled cell left shown would show a stale row.
    static int shownCells(ReusingScrollView *list)
    {
        // Counts only the cells visible inside the content view. The tests compare this with
        // cellCount, and a match means every pooled cell is hidden.
        int n = 0;
        for (RowCell *cell : list->contentView()->findChildren<RowCell *>())
            n += cell->isVisibleTo(list->contentView()) ? 1 : 0;
        return n;
    }

    // Each row or item meeting the visible area has its cell, at its place,
    // showing its own row.
    static void expectVisibleCellsShowTheirRows(ReusingScrollView *list, int total, int section = 0)
    {
        // The visible band runs from top to bottom in content coordinates. A row that only touches
        // an edge is skipped. Example: at offset 173 with a 400-high viewport the band is 173 to
        // 573, so row 3 (132 to 176) and row 13 (572 to 616) are both checked.
        const double top = list->contentOffset().y();
        const double bottom = top + list->viewport()->height();
        for (int r = 0; r < total; ++r) {
            const IndexPath p{section, r};
            const QRectF rect = list->rectForCell(p);
            if (rect.bottom() <= top || rect.top() >= bottom)
                continue;
            // The ASSERT inside this void helper returns only from the helper, which is why
            // callers test HasFatalFailure before going on.
            auto *cell = dynamic_cast<RowCell *>(list->cellAt(p));
            ASSERT_NE(cell, nullptr) << "row " << r << " at offset " << top;
            EXPECT_TRUE(cell->isVisible());
            EXPECT_EQ(cell->text(), rowText(p));
            // The cell's integer geometry is compared with the rounded rect that the list computed
            // for that row.
            EXPECT_EQ(cell->geometry(), rect.toRect());
        }
    }

    // A table of `rows` rows 44 points high whose cells are reused.
    TableView *makeTable(int rows, double height = 400)
    {
        auto *table = new TableView(window(), 0, 0, 320, height);
        table->numberOfRows = [rows](int) { return rows; };
        // The cell comes from dequeueCell under the identifier "cell", and its text is always set
        // again. The RowCell::made checks show whether a pooled cell was handed back.
        table->cellForRow = [table](IndexPath p) -> QWidget * {
            auto *cell = table->dequeueCell<RowCell>(QStringLiteral("cell"));
            cell->setText(rowText(p));
            return cell;
        };
        // The callbacks are read by reloadData, so they must be set before it is called. The table
        // is filled once it returns.
        table->reloadData();
        return table;
    }

    CollectionView *makeGrid(int items, double height = 400)
    {
        // Items are 150×100 with an inset of 5 on each side. That leaves 310 points of width,
        // enough for two items per line. Lines come out 110 apart, as the content-height check in
        // the grid test shows.
        auto *grid = new CollectionView(window(), 0, 0, 320, height);
        grid->itemSize = QSizeF(150, 100);
        grid->sectionInset = QMarginsF(5, 5, 5, 5);
        // The grid makes its cells from this registered factory. The static_cast in cellForItem
        // relies on the factory always returning a RowCell.
        grid->registerCell(QStringLiteral("CELL_ID"), [] { return new RowCell; });
        grid->numberOfItems = [items](int) { return items; };
        grid->cellForItem = [grid](IndexPath p) -> QWidget * {
            auto *cell = static_cast<RowCell *>(grid->dequeueReusableCell(QStringLiteral("CELL_ID"), p));
            cell->setText(rowText(p));
            return cell;
        };
        grid->reloadData();
        return grid;
    }

    std::unique_ptr<QWidget> m_window;
};

} // namespace

TEST_F(ListViewTest, ScrollingAThousandRowsKeepsOnlyTheRowsInView)
{
    TableView *table = makeTable(1000);
    // 1000 rows of 44 points each give 44000.
    ASSERT_EQ(table->contentSize().height(), 44000);
    // In view plus the margin above and below, a row cut at each end.
    const int bound = int((400 + 2 * ReusingScrollView::kMargin) / 44) + 2;
    int steps = 0;
    while (true) {
        ASSERT_LE(liveCells(table), bound) << "at offset " << table->contentOffset().y();
        ASSERT_EQ(shownCells(table), table->cellCount()) << "pooled cells are hidden";
        expectVisibleCellsShowTheirRows(table, 1000);
        // This stops after a failed ASSERT in a helper. Without it the loop would go on for about
        // 250 more steps and report the same fault each time.
        if (HasFatalFailure() || table->isAtBottom())
            break;
        // The offset steps to 173, 346 and so on, so rows are cut at a different point on every
        // step.
        table->scrollBy(173); // not a multiple of the row height
        ++steps;
    }
    // There is 43600 of scrolling (44000 − 400), and 43600 / 173 is about 252 steps. More than 200
    // steps shows the loop did not stop early.
    EXPECT_GT(steps, 200);
    // Scrolling is clamped at the content height minus the viewport height.
    EXPECT_EQ(table->contentOffset().y(), 44000 - 400);
    EXPECT_TRUE(table->cellAt({0, 999}));
    EXPECT_FALSE(table->cellAt({0, 0}));
    EXPECT_LE(RowCell::made, bound) << "cells leaving the view are reused";

    // A reload reuses the cells in view and asks for the rows again.
    const int before = RowCell::made;
    // The test goes back to the top first, so the reload fills the same on-screen slots. An
    // unchanged `made` then shows no new cells were built.
    table->setContentOffset(QPointF(0, 0));
    table->reloadData();
    EXPECT_EQ(RowCell::made, before);
    expectVisibleCellsShowTheirRows(table, 1000);

    // A reload down to two rows leaves the other cells pooled and hidden.
    table->numberOfRows = [](int) { return 2; };
    table->reloadData();
    EXPECT_EQ(table->cellCount(), 2);
    EXPECT_EQ(shownCells(table), 2);
    EXPECT_GT(table->pooledCount(QStringLiteral("cell")), 0);

    // Cells made without an identifier are not kept once out of view.
    delete table;
    table = new TableView(window(), 0, 0, 320, 400);
    table->numberOfRows = [](int) { return 1000; };
    table->cellForRow = [](IndexPath p) -> QWidget * {
        auto *cell = new RowCell;
        cell->setText(rowText(p));
        return cell;
    };
    table->reloadData();
    for (int i = 0; i < 30; ++i) {
        table->scrollBy(200);
        // Pending deferred deletions are processed here, so a cell the table dropped through
        // deleteLater is really destroyed before liveCells counts the children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_LE(liveCells(table), bound);
    expectVisibleCellsShowTheirRows(table, 1000);
}

TEST_F(ListViewTest, ScrollingAGridKeepsOnlyTheItemsInView)
{
    CollectionView *grid = makeGrid(1000);
    // Two to a line, 110 points a line: 500 lines.
    ASSERT_EQ(grid->contentSize().height(), 5 + 500 * 100 + 499 * 10 + 5);
    // Each line holds two items and lines are 110 apart (100 for the item plus 10 of spacing), so
    // the table's per-row bound is doubled.
    const int bound = 2 * (int((400 + 2 * ReusingScrollView::kMargin) / 110) + 2);
    while (!HasFatalFailure()) {
        ASSERT_LE(liveCells(grid), bound);
        expectVisibleCellsShowTheirRows(grid, 1000);
        if (grid->isAtBottom())
            break;
        grid->scrollBy(400);
    }
    EXPECT_TRUE(grid->cellAt(999));
    EXPECT_LE(RowCell::made, bound);
}

// Section 0: header 30, rows 40 and 60, footer 10; section 1: header 20,
// one row of 50; section 2: no header, three rows of 25.
TEST_F(ListViewTest, HeightsAndSectionsAddUp)
{
    // Row heights per section. The callbacks below capture this by reference, so changing it later
    // changes what reloadSections reads.
    std::vector<std::vector<double>> heights = {{40, 60}, {50}, {25, 25, 25}};
    const double headers[] = {30, 20, 0};
    const double footers[] = {10, 0, 0};
    int heightCalls = 0;
    QList<int> headerAsks;
    auto *table = new TableView(window(), 0, 0, 320, 400);
    table->numberOfSections = [&] { return int(heights.size()); };
    table->numberOfRows = [&](int s) { return int(heights[s].size()); };
    table->heightForRow = [&](IndexPath p) {
        ++heightCalls;
        return heights[p.section][p.row];
    };
    table->heightForHeader = [&](int s) { return headers[s]; };
    table->heightForFooter = [&](int s) { return footers[s]; };
    table->viewForHeader = [&](int s) -> QWidget * {
        headerAsks.append(s);
        auto *v = new QLabel(QStringLiteral("header %1").arg(s));
        return v;
    };
    table->cellForRow = [table](IndexPath p) -> QWidget * {
        auto *cell = table->dequeueCell<RowCell>(QStringLiteral("cell"));
        cell->setText(rowText(p));
        return cell;
    };
    table->reloadData();

    // Six rows in all (2 + 1 + 3), and each row's height is asked for exactly once.
    EXPECT_EQ(heightCalls, 6) << "each height asked once";
    // Section 0 spans 0 to 140 and section 1 spans 140 to 210. Section 2 adds 75, for 285 in all.
    EXPECT_EQ(table->contentSize().height(), 30 + 40 + 60 + 10 + 20 + 50 + 75);
    // Section 1's header starts at 140 and is 20 high, so row {1, 0} starts at 160.
    EXPECT_EQ(table->rectForCell({1, 0}), QRectF(0, 160, 320, 50));
    ASSERT_TRUE(table->headerViewAt(0));
    EXPECT_EQ(table->headerViewAt(0)->geometry(), QRect(0, 0, 320, 30));
    EXPECT_EQ(table->headerViewAt(1)->geometry(), QRect(0, 140, 320, 20));
    // Section 2's header height is 0, so viewForHeader is never called for it.
    EXPECT_EQ(headerAsks, (QList<int>{0, 1})) << "no header view for a section without header height";

    // Footer 0 (130 to 140) and header 1 (140 to 160) belong to no row. Section 2's rows start at
    // 210, 235 and 260. The content ends at 285, which is exclusive, so 285 and −5 hit nothing.
    const struct {
        double y;
        std::optional<IndexPath> row;
    } points[] = {
        {0, std::nullopt},     {29.9, std::nullopt}, {30, IndexPath{0, 0}},  {69.9, IndexPath{0, 0}},
        {70, IndexPath{0, 1}}, {129, IndexPath{0, 1}}, {130, std::nullopt}, {145, std::nullopt},
        {160, IndexPath{1, 0}}, {210, IndexPath{2, 0}}, {235, IndexPath{2, 1}}, {284, IndexPath{2, 2}},
        {285, std::nullopt},   {-5, std::nullopt},
    };
    for (const auto &c : points)
        EXPECT_EQ(table->indexPathForRowAtPoint(QPointF(100, c.y)), c.row) << "y " << c.y;

    // A button inside a cell finds its row through the content's coordinates.
    auto *button = new QWidget(table->cellAt({0, 1}));
    button->setGeometry(250, 10, 40, 20);
    EXPECT_EQ(table->indexPathForRowAtPoint(button->mapTo(table->contentView(), QPoint(5, 5))), (IndexPath{0, 1}));

    // Section 1 grows to three rows of 10: only it is asked again.
    QWidget *keptRow = table->cellAt({0, 0});
    QWidget *keptHeader = table->headerViewAt(0);
    // Section 1 becomes 20 + 30 = 50 high, so section 2 now starts at 190.
    heights[1] = {10, 10, 10};
    heightCalls = 0;
    headerAsks.clear();
    table->reloadSections({1});
    // Only section 1's three rows are measured again. Sections 0 and 2 keep their heights, and
    // section 0's cell and header widgets stay the same objects.
    EXPECT_EQ(heightCalls, 3);
    EXPECT_EQ(headerAsks, QList<int>{1});
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    EXPECT_EQ(table->contentSize().height(), 30 + 40 + 60 + 10 + 20 + 30 + 75);
    EXPECT_EQ(table->cellAt({0, 0}), keptRow);
    EXPECT_EQ(table->headerViewAt(0), keptHeader);
    // Section 1's rows now start at 160, 170 and 180, so y 185 is in row 2 and y 190 is in the
    // first row of section 2.
    EXPECT_EQ(table->indexPathForRowAtPoint(QPointF(10, 185)), (IndexPath{1, 2}));
    EXPECT_EQ(table->indexPathForRowAtPoint(QPointF(10, 190)), (IndexPath{2, 0}));
    expectVisibleCellsShowTheirRows(table, 3, 1);
    expectVisibleCellsShowTheirRows(table, 3, 2);
}

TEST_F(ListViewTest, FlowLayoutPlacesHeadersAndItems)
{
    // The header takes 30 and the top inset 5, so the first line starts at 35. The second line
    // starts at 35 + 50 + 8 = 93. Section 0 ends at 93 + 50 + 15 = 158, where header 1 begins.
    auto *grid = new CollectionView(window(), 0, 0, 320, 400);
    grid->itemSize = QSizeF(100, 50);
    grid->sectionInset = QMarginsF(10, 5, 10, 15);
    grid->minimumLineSpacing = 8;
    grid->headerReferenceSize = QSizeF(320, 30);
    grid->numberOfSections = [] { return 2; };
    grid->numberOfItems = [](int s) { return s == 0 ? 4 : 1; };
    grid->viewForHeader = [](int s) -> QWidget * { return new QLabel(QString::number(s)); };
    // Cells here are new labels that are never dequeued. This test checks only where they are
    // placed.
    grid->cellForItem = [](IndexPath p) -> QWidget * { return new QLabel(rowText(p)); };
    grid->reloadData();

    // 300 points inside the insets: two items a line, 100 apart.
    const struct {
        IndexPath path;
        QRectF rect;
    } cases[] = {
        {{0, 0}, QRectF(10, 35, 100, 50)},
        {{0, 1}, QRectF(210, 35, 100, 50)},
        {{0, 3}, QRectF(210, 93, 100, 50)},
        {{1, 0}, QRectF(10, 158 + 30 + 5, 100, 50)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(grid->rectForCell(c.path), c.rect) << c.path.section << "/" << c.path.row;
    EXPECT_EQ(grid->rectForHeader(1), QRectF(0, 158, 320, 30));
    // Section 1's single line ends at 193 + 50, and the bottom inset of 15 brings the content to
    // 258.
    EXPECT_EQ(grid->contentSize().height(), 158 + 30 + 5 + 50 + 15);
    // x 150 lies between the first item (10 to 110) and the second (210 to 310). y 100 with x 250
    // falls inside {0, 3}, which spans 93 to 143.
    EXPECT_EQ(grid->indexPathForItemAtPoint(QPointF(150, 50)), std::nullopt) << "between items";
    EXPECT_EQ(grid->indexPathForItemAtPoint(QPointF(250, 100)), (IndexPath{0, 3}));
    ASSERT_TRUE(grid->headerViewAt(1));
    EXPECT_EQ(static_cast<QLabel *>(grid->headerViewAt(1))->text(), QStringLiteral("1"));
}

TEST_F(ListViewTest, ContentOffsetMovesOnTheClockAndScrollingCanBeTurnedOff)
{
    TableView *table = makeTable(100);
    // An animated move starts from the current offset and moves only as the clock advances. 880 is
    // 20 rows of 44, so afterwards row 20 is at the top and row 0 is gone.
    table->setContentOffset(QPointF(0, 880), true);
    EXPECT_EQ(table->contentOffset().y(), 0);
    advance(150);
    const double halfway = table->contentOffset().y();
    EXPECT_GT(halfway, 200);
    EXPECT_LT(halfway, 700);
    advance(200);
    EXPECT_EQ(table->contentOffset().y(), 880);
    EXPECT_TRUE(table->cellAt({0, 20}));
    EXPECT_FALSE(table->cellAt({0, 0}));

    // Beyond the end it stops at the last screen.
    table->setContentOffset(QPointF(0, 1e6));
    // 100 rows come to 4400, and the offset is clamped to 4400 − 400.
    EXPECT_EQ(table->contentOffset().y(), 4400 - 400);

    table->setContentOffset(QPointF(0, 0));
    wheel(table->viewport(), -120);
    EXPECT_GT(table->contentOffset().y(), 0) << "the wheel scrolls";
    table->setContentOffset(QPointF(0, 0));
    // With scrolling turned off, neither the wheel nor scrollBy moves the content.
    table->setScrollEnabled(false);
    wheel(table->viewport(), -120);
    table->scrollBy(300);
    EXPECT_EQ(table->contentOffset().y(), 0);
}

TEST_F(ListViewTest, SeparatorsFollowStyleInsetsAndFooter)
{
    // Three rows of 44 in a view 400 high.
    const auto ys = [](const QList<QLineF> &lines) {
        // Each line sits half a point above its row boundary, so adding 0.5 gives back the
        // boundary. Without a footer the lines go on every 44 points through the empty space up to
        // 396.
        QList<double> out;
        for (const QLineF &l : lines)
            out.append(l.y1() + 0.5);
        return out;
    };
    TableView *table = makeTable(3);
    EXPECT_EQ(ys(table->separatorLines()), (QList<double>{44, 88, 132, 176, 220, 264, 308, 352, 396}))
        << "empty rows below the last one without a footer view";
    EXPECT_EQ(table->separatorLines().first(), QLineF(15, 43.5, 320, 43.5));

    // A footer view ends the lines at the last row. This one is empty and adds no height.
    table->setTableFooterView(new QWidget);
    EXPECT_EQ(ys(table->separatorLines()), (QList<double>{44, 88, 132}));
    EXPECT_EQ(table->contentSize().height(), 132) << "an empty footer adds nothing";
    auto *footer = new QWidget;
    footer->resize(10, 30);
    // The footer keeps its 30 of height, is placed right after the last row and is stretched to
    // the table's width.
    table->setTableFooterView(footer);
    EXPECT_EQ(table->contentSize().height(), 162);
    EXPECT_EQ(footer->geometry(), QRect(0, 132, 320, 30));

    // The table's inset moves the lines to run from 10 to 310. Row 1's inset of 600 is wider than
    // the table, so that row loses its line. Clearing the inset for the other rows stops a reused
    // cell from carrying it to a different row.
    table->setSeparatorInset(QMarginsF(10, 0, 10, 0));
    table->cellForRow = [table](IndexPath p) -> QWidget * {
        auto *cell = table->dequeueCell<RowCell>(QStringLiteral("cell"));
        cell->setText(rowText(p));
        if (p.row == 1)
            TableView::setCellSeparatorInset(cell, QMarginsF(600, 0, 0, 0));
        else
            TableView::clearCellSeparatorInset(cell);
        return cell;
    };
    table->reloadData();
    const QList<QLineF> lines = table->separatorLines();
    ASSERT_EQ(lines.size(), 2) << "the row with an inset of 600 shows no line";
    EXPECT_EQ(lines[0], QLineF(10, 43.5, 310, 43.5));
    EXPECT_EQ(lines[1], QLineF(10, 131.5, 310, 131.5));

    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    EXPECT_TRUE(table->separatorLines().isEmpty());
}

// Header refresh and footer load-more behave alike on tables and grids.
TEST_F(ListViewTest, PullsRefreshAndLoadMoreOnTablesAndGrids)
{
    // The same pull checks run on a table and on a grid through their shared ReusingScrollView
    // base.
    const std::function<ReusingScrollView *(ListViewTest *, int)> kinds[] = {
        [](ListViewTest *t, int n) -> ReusingScrollView * { return t->makeTable(n); },
        [](ListViewTest *t, int n) -> ReusingScrollView * { return t->makeGrid(n); },
    };
    for (const auto &make : kinds) {
        ReusingScrollView *list = make(this, 50);
        int refreshes = 0;
        int loads = 0;
        auto *header = new RefreshHeader(list, [&] { ++refreshes; });
        auto *footer = new RefreshFooter(list, [&] { ++loads; });
        EXPECT_EQ(header->text(), QStringLiteral("下拉可以加载最新数据"));
        EXPECT_EQ(footer->text(), QStringLiteral("上拉可以加载最新数据"));

        header->pull();
        EXPECT_EQ(refreshes, 1);
        EXPECT_TRUE(header->isRefreshing());
        EXPECT_TRUE(header->text().startsWith(QStringLiteral("正在加载最新数据,请稍候")));
        header->pull();
        EXPECT_EQ(refreshes, 1) << "no second refresh while one runs";
        // A minute passes on the clock, and the text after endRefreshing carries the clock's
        // current time as HH:mm.
        advance(60 * 1000);
        header->endRefreshing();
        EXPECT_EQ(header->text(), QStringLiteral("下拉可以加载最新数据\n最后更新：")
                                      + Clock::instance().now().toString(QStringLiteral("HH:mm")));

        footer->pullPastEnd();
        EXPECT_EQ(loads, 0) << "the end of the list is not in view";
        list->scrollBy(300);
        header->pull();
        EXPECT_EQ(refreshes, 1) << "the top is not in view";

        // An offset past the content is clamped to the end, which puts the footer's position in
        // view.
        list->setContentOffset(QPointF(0, list->contentSize().height()));
        footer->pullPastEnd();
        EXPECT_EQ(loads, 1);
        EXPECT_TRUE(footer->isRefreshing());
        footer->pullPastEnd();
        EXPECT_EQ(loads, 1);
        footer->endRefreshing();
        wheel(list->viewport(), -120); // the member pulls further with the wheel, and lets it rest
        advance(300);
        EXPECT_EQ(loads, 2);
        footer->endRefreshing();

        // At the top, a wheel turn the other way pulls the header, and it refreshes once the wheel
        // has rested for 300.
        list->setContentOffset(QPointF(0, 0));
        wheel(list->viewport(), 120);
        advance(300);
        EXPECT_EQ(refreshes, 2);
        header->endRefreshing();
    }
}

TEST_F(ListViewTest, AShortListPullsOnlyWhenItBounces)
{
    // Two items make a single 110-high line in a 400-high view, so the list has nothing to scroll.
    // The pulls count only once bouncing is turned on, and they stop counting again when scrolling
    // is turned off.
    CollectionView *grid = makeGrid(2); // one line, shorter than the view
    int refreshes = 0;
    int loads = 0;
    auto *header = new RefreshHeader(grid, [&] { ++refreshes; });
    auto *footer = new RefreshFooter(grid, [&] { ++loads; });
    header->pull();
    footer->pullPastEnd();
    EXPECT_EQ(refreshes + loads, 0) << "a collection does not bounce by default";

    grid->setAlwaysBounceVertical(true);
    header->pull();
    footer->pullPastEnd();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(loads, 1);
    header->endRefreshing();
    footer->endRefreshing();

    grid->setScrollEnabled(false);
    header->pull();
    EXPECT_EQ(refreshes, 1);

    TableView *table = makeTable(2); // a table bounces anyway
    auto *tableHeader = new RefreshHeader(table, [&] { ++refreshes; });
    tableHeader->pull();
    EXPECT_EQ(refreshes, 2);
}

TEST_F(ListViewTest, TapsSelectTheRowUnderThem)
{
    TableView *table = makeTable(100);
    QList<IndexPath> selected;
    table->didSelectRow = [&](IndexPath p) { selected.append(p); };
    // An offset of 1760 puts row 40 at the top, so row 42 is in view. Scrolling another 20 rows
    // takes row 42 out of view, and its cell is reused for another row. A click selects the cell's
    // current row, not the row it showed when first clicked.
    table->setContentOffset(QPointF(0, 44 * 40));
    QWidget *cell = table->cellAt({0, 42});
    ASSERT_TRUE(cell);
    QTest::mouseClick(cell, Qt::LeftButton);
    table->scrollBy(44 * 20); // the cell is reused for another row
    const auto reused = table->indexPathForCell(cell);
    ASSERT_TRUE(reused);
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_EQ(selected, (QList<IndexPath>{{0, 42}, *reused}));
    EXPECT_NE(*reused, (IndexPath{0, 42}));
}
