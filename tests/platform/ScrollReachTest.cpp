// What a member reaches of a scroll view in the window: the part hidden at
// its edges (by a parent's edge or a bar laid over it) is kept out of the
// rows' way, the refresh header makes room for itself instead of covering
// rows, and the mouse drags lists and strips (glides on, pulls, and still
// taps what it clicks). Everything goes through real widgets and real
// mouse and wheel events; time is the manual clock's.
#include "support/AppFixture.h"
#include "support/Hand.h"
#include "support/Lists.h"

#include "platform/Controls.h"
#include "platform/RefreshHeader.h"
#include "platform/ScrollDrag.h"
#include "platform/TableView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

namespace {

constexpr int kRows = 30;
constexpr int kRowHeight = 44;

// A row that shows its number, with a button at its right end.
class Row : public QLabel
{
public:
    Row()
    {
        button = new QPushButton(QStringLiteral("go"), this);
        button->setGeometry(250, 7, 60, 30);
    }
    QPushButton *button;
};

class ScrollReachTest : public AppFixture
{
public:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_window = std::make_unique<QWidget>();
        m_window->resize(320, 480);
    }
    void TearDown() override
    {
        ScrollDrag::instance().stopGliding();
        m_window.reset();
        AppFixture::TearDown();
    }
    QWidget *window() { return m_window.get(); }
    void show()
    {
        m_window->show();
        QCoreApplication::processEvents(); // the measures after the layout's moves
    }

    TableView *makeTable(QWidget *parent, QRect frame, int rows = kRows)
    {
        auto *table = new TableView(parent, frame.x(), frame.y(), frame.width(), frame.height());
        table->setObjectName(QStringLiteral("table"));
        table->rowHeight = kRowHeight;
        table->numberOfRows = [rows](int) { return rows; };
        table->cellForRow = [table](IndexPath p) -> QWidget * {
            auto *cell = table->dequeueCell<Row>(QStringLiteral("row"));
            cell->setText(QString::number(p.row));
            return cell;
        };
        table->didSelectRow = [this](IndexPath p) { selected.append(p.row); };
        table->reloadData();
        return table;
    }

    // The window's rows between two heights: the part a person sees.
    static void expectLastRowShowsBetween(TableView *table, int top, int bottom)
    {
        lists::scrollToEnd(table);
        QWidget *last = table->cellAt({0, table->numberOfRowsInSection(0) - 1});
        ASSERT_TRUE(last);
        const QRect r = inWindow(last);
        EXPECT_GE(r.top(), top);
        EXPECT_LE(r.bottom() + 1, bottom) << "the last row ends under what covers the list";
    }

    QList<int> selected;
    std::unique_ptr<QWidget> m_window;
};

} // namespace

// The list's frame runs to the window's bottom (480); what covers it there
// decides how much of it a person sees.
TEST_F(ScrollReachTest, TheLastRowScrollsAboveWhatCoversTheListsBottom)
{
    enum class Cover { ShorterParent, BarOver, BarUnder, NarrowButton, Shade, None };
    const struct {
        const char *what;
        Cover cover;
        int hiddenBottom;
    } cases[] = {
        {"a parent that stops 49 points short (a tab bar's place)", Cover::ShorterParent, 49},
        {"a bar laid over the bottom", Cover::BarOver, 49},
        {"a bar the list lies over", Cover::BarUnder, 0},
        {"a round button over the corner", Cover::NarrowButton, 0},
        {"a shade over everything (a HUD, an alert)", Cover::Shade, 0},
        {"nothing", Cover::None, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        m_window = std::make_unique<QWidget>();
        m_window->resize(320, 480);
        QWidget *parent = window();
        if (c.cover == Cover::ShorterParent) {
            parent = new QWidget(window());
            parent->setGeometry(0, 0, 320, 431);
        }
        auto *under = c.cover == Cover::BarUnder ? new QWidget(window()) : nullptr;
        TableView *table = makeTable(parent, QRect(0, 40, 320, 440));
        QWidget *over = nullptr;
        if (c.cover == Cover::BarOver)
            (over = new QWidget(window()))->setGeometry(0, 431, 320, 49);
        if (c.cover == Cover::NarrowButton)
            (over = new QWidget(window()))->setGeometry(260, 420, 50, 50);
        if (c.cover == Cover::Shade)
            (over = new QWidget(window()))->setGeometry(0, 0, 320, 480);
        if (under)
            under->setGeometry(0, 431, 320, 49);
        show();
        EXPECT_EQ(table->hiddenBottom(), c.hiddenBottom);
        EXPECT_EQ(table->viewport()->height(), 440 - c.hiddenBottom);
        expectLastRowShowsBetween(table, 40, 480 - c.hiddenBottom);
        if (over)
            over->hide();
    }
}

TEST_F(ScrollReachTest, TheHiddenPartFollowsWhatCoversIt)
{
    auto *content = new QWidget(window());
    content->setGeometry(0, 0, 320, 431); // the tab bar is shown
    TableView *table = makeTable(content, QRect(0, 40, 320, 440));
    auto *bar = new QWidget(window());
    bar->setGeometry(0, 400, 320, 80);
    show();
    EXPECT_EQ(table->hiddenBottom(), 80) << "the bar reaches higher than the parent's edge";

    bar->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(table->hiddenBottom(), 49);

    // The tab bar hides and the content grows over its place.
    content->resize(320, 480);
    QCoreApplication::processEvents();
    EXPECT_EQ(table->hiddenBottom(), 0);
    expectLastRowShowsBetween(table, 40, 480);

    // A bar laid over the top hides the top, but the rows stay where the
    // screen put them.
    auto *topBar = new QWidget(content);
    topBar->setGeometry(0, 0, 320, 64);
    topBar->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(table->hiddenTop(), 24);
    EXPECT_EQ(table->viewport()->geometry().top(), 0);

    // A list inside another scroll view is brought into view by that one.
    auto *outer = new ScrollView(window(), 0, 0, 320, 480);
    outer->setContentSize(320, 2000);
    TableView *inner = makeTable(outer->contentView(), QRect(0, 1500, 320, 400), 5);
    inner->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(inner->hiddenBottom(), 0);
    EXPECT_EQ(inner->viewport()->height(), 400);
}

TEST_F(ScrollReachTest, TheRefreshHeaderMakesRoomInThePartThatShows)
{
    TableView *table = makeTable(window(), QRect(0, 100, 320, 380));
    // A fixed area laid over the list's top 16 points, as the home tab's.
    auto *top = new QWidget(window());
    top->setGeometry(0, 0, 320, 116);
    int refreshes = 0;
    auto *header = new RefreshHeader(table, [&] { ++refreshes; });
    auto *footer = new RefreshFooter(table, [] {});
    show();
    auto *label = table->findChild<QLabel *>(QStringLiteral("refreshHeader"));
    ASSERT_TRUE(label);
    const int firstRowTop = inWindow(table->cellAt({0, 0})).top();
    EXPECT_EQ(firstRowTop, 100);

    header->beginRefreshing();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(inWindow(label).top(), 116) << "below what covers the list's top";
    EXPECT_GE(inWindow(label).height(), 50);
    EXPECT_EQ(inWindow(table->cellAt({0, 0})).top(), inWindow(label).bottom() + 1)
        << "the first row starts under the header, not under its text";
    header->endRefreshing();
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(inWindow(table->cellAt({0, 0})).top(), firstRowTop);

    // The footer shows under the last row, which stays in view.
    lists::scrollToEnd(table);
    auto *footerLabel = table->findChild<QLabel *>(QStringLiteral("refreshFooter"));
    footer->pullPastEnd();
    ASSERT_TRUE(footerLabel->isVisible());
    EXPECT_EQ(inWindow(footerLabel).bottom() + 1, 480);
    EXPECT_EQ(inWindow(table->cellAt({0, kRows - 1})).bottom() + 1, inWindow(footerLabel).top());
    footer->endRefreshing();
    EXPECT_EQ(inWindow(table->cellAt({0, kRows - 1})).bottom() + 1, 480);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ScrollReachTest, AMouseDragScrollsTheListAndAClickStillTaps)
{
    TableView *table = makeTable(window(), QRect(0, 0, 320, 480), 100);
    show();
    QWidget *viewport = table->viewport();
    Hand hand(viewport);

    // A click, and a press that moves less than a drag, tap the row.
    QTest::mouseClick(table->cellAt({0, 2}), Qt::LeftButton, {}, QPoint(100, 20));
    hand.drag(QPoint(100, 3 * kRowHeight + 20), QPoint(103, 3 * kRowHeight + 22), 2);
    EXPECT_EQ(selected, (QList<int>{2, 3}));
    EXPECT_EQ(table->contentOffset().y(), 0);

    // A drag: the rows follow the pointer, and nothing is tapped.
    hand.press(QPoint(100, 400));
    hand.moveTo(QPoint(100, 380));
    hand.moveTo(QPoint(100, 300));
    const double before = table->contentOffset().y();
    EXPECT_GT(before, 0);
    hand.moveTo(QPoint(100, 150));
    EXPECT_EQ(table->contentOffset().y(), before + 150) << "the content moves as far as the pointer";
    hand.release();
    EXPECT_EQ(selected.size(), 2) << "the drag's release selects no row";

    // A drag that starts on a button in a row does not click it.
    table->setContentOffset(QPointF(0, 0));
    Row *row = dynamic_cast<Row *>(table->cellAt({0, 5}));
    ASSERT_TRUE(row);
    int clicks = 0;
    QObject::connect(row->button, &QPushButton::clicked, [&] { ++clicks; });
    const QPoint onButton = row->button->geometry().center() + QPoint(0, 5 * kRowHeight);
    hand.drag(onButton, onButton - QPoint(0, 200), 4, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(row->button->isDown());
    EXPECT_GE(table->contentOffset().y(), 150);
    EXPECT_EQ(selected.size(), 2);
    // ... while a click on it clicks it, and only it.
    table->setContentOffset(QPointF(0, 0));
    QTest::mouseClick(row->button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(selected.size(), 2);

    // Scrolling off: a drag moves nothing.
    table->setScrollEnabled(false);
    hand.drag(QPoint(100, 400), QPoint(100, 100));
    EXPECT_EQ(table->contentOffset().y(), 0);
}

TEST_F(ScrollReachTest, ALetGoListGlidesOnTheClockUntilItStops)
{
    TableView *table = makeTable(window(), QRect(0, 0, 320, 480), 100);
    show();
    Hand hand(table->viewport());
    const int timers = Clock::instance().pendingCount();

    // A quick flick: 200 points in 64 ms.
    hand.drag(QPoint(100, 400), QPoint(100, 200), 4, 16);
    const double released = table->contentOffset().y();
    advance(100);
    const double early = table->contentOffset().y();
    EXPECT_GT(early, released) << "it glides on";
    advance(3000);
    const double stopped = table->contentOffset().y();
    EXPECT_GT(stopped, early);
    advance(1000);
    EXPECT_EQ(table->contentOffset().y(), stopped) << "and stops";
    EXPECT_EQ(Clock::instance().pendingCount(), timers);

    // A pointer held still before the release lets go of a still list.
    hand.drag(QPoint(100, 400), QPoint(100, 300), 4, 16, false);
    advance(500);
    hand.release();
    const double held = table->contentOffset().y();
    advance(1000);
    EXPECT_EQ(table->contentOffset().y(), held);

    // A press on a gliding list stops it, and taps nothing.
    table->setContentOffset(QPointF(0, 0));
    hand.drag(QPoint(100, 400), QPoint(100, 200), 4, 16);
    advance(48);
    const double caught = table->contentOffset().y();
    QTest::mouseClick(hand.widgetAt(QPoint(100, 100)), Qt::LeftButton);
    advance(1000);
    EXPECT_EQ(table->contentOffset().y(), caught);
    EXPECT_TRUE(selected.isEmpty());

    // So does a wheel turn.
    hand.drag(QPoint(100, 400), QPoint(100, 200), 4, 16);
    advance(48);
    wheel(table->viewport(), -120);
    const double wheeled = table->contentOffset().y();
    advance(1000);
    EXPECT_EQ(table->contentOffset().y(), wheeled);
}

// The header comes out with the pointer at half its pace and refreshes
// once it is out whole (50 points, a 100-point pull); the footer alike.
TEST_F(ScrollReachTest, DraggingPastTheTopOrEndPullsTheHeaderOrFooter)
{
    TableView *table = makeTable(window(), QRect(0, 0, 320, 480));
    int refreshes = 0;
    int loads = 0;
    auto *header = new RefreshHeader(table, [&] { ++refreshes; });
    auto *footer = new RefreshFooter(table, [&] { ++loads; });
    show();
    auto *label = table->findChild<QLabel *>(QStringLiteral("refreshHeader"));
    Hand hand(table->viewport());

    // Not far enough: it goes back.
    hand.drag(QPoint(100, 100), QPoint(100, 180), 4, 16, false);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("下拉可以加载最新数据"));
    EXPECT_EQ(inWindow(table->cellAt({0, 0})).top(), inWindow(label).bottom() + 1) << "the rows follow the pull";
    hand.release();
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(inWindow(table->cellAt({0, 0})).top(), 0);

    // Far enough.
    hand.drag(QPoint(100, 100), QPoint(100, 240));
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(inWindow(label).height(), 50);
    EXPECT_EQ(inWindow(table->cellAt({0, 0})).top(), 50);
    header->endRefreshing();

    // The footer, dragged up past the last row.
    lists::scrollToEnd(table);
    hand.drag(QPoint(100, 400), QPoint(100, 260));
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(footer->isRefreshing());
    EXPECT_EQ(inWindow(table->cellAt({0, kRows - 1})).bottom() + 1, 430) << "the last row stays over the footer";
    footer->endRefreshing();
    EXPECT_EQ(refreshes, 1);

    // A drag in the middle of the list pulls nothing.
    table->setContentOffset(QPointF(0, 400));
    hand.drag(QPoint(100, 100), QPoint(100, 300));
    hand.drag(QPoint(100, 300), QPoint(100, 100));
    EXPECT_EQ(refreshes + loads, 2);
}

// Held out far enough for a release to refresh, the header (footer) says
// so; pulled back under that point, it says what it says at rest. A drag
// and the wheel alike: a notch of the wheel brings it out whole, a notch
// back takes it in again, and the wheel lets go once it has rested 300 ms.
TEST_F(ScrollReachTest, APullFarEnoughSaysThatLettingGoRefreshes)
{
    const QString letGo = QStringLiteral("松开即可加载最新数据");
    const struct {
        bool footer;
        bool wheel;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.footer ? "footer" : "header") + (c.wheel ? ", wheel" : ", drag"));
        m_window = std::make_unique<QWidget>();
        m_window->resize(320, 480);
        TableView *table = makeTable(window(), QRect(0, 0, 320, 480));
        int refreshes = 0;
        RefreshHeader *refresh =
            c.footer ? new RefreshFooter(table, [&] { ++refreshes; }) : new RefreshHeader(table, [&] { ++refreshes; });
        show();
        if (c.footer)
            lists::scrollToEnd(table);
        auto *label =
            table->findChild<QLabel *>(c.footer ? QStringLiteral("refreshFooter") : QStringLiteral("refreshHeader"));
        ASSERT_TRUE(label);
        const QString atRest =
            c.footer ? QStringLiteral("上拉可以加载最新数据") : QStringLiteral("下拉可以加载最新数据");
        const int out = c.footer ? -1 : 1; // the pointer's way out of the list

        if (c.wheel) {
            wheel(table->viewport(), out * 120);
            EXPECT_TRUE(label->isVisible());
            EXPECT_EQ(label->text(), letGo);
            EXPECT_GE(label->height(), 50) << "out whole";
            wheel(table->viewport(), -out * 120);
            EXPECT_FALSE(label->isVisible()) << "turned back, it went in";
            advance(1000);
            EXPECT_EQ(refreshes, 0);
            wheel(table->viewport(), out * 120);
            advance(299);
            EXPECT_EQ(label->text(), letGo);
            EXPECT_EQ(refreshes, 0) << "the wheel has not rested yet";
            advance(1);
        } else {
            // The header comes out at half the pointer's pace from where
            // the drag began (20 points from the press): whole at 100.
            Hand hand(table->viewport());
            const QPoint from(100, 240);
            hand.drag(from, from + QPoint(0, out * 80), 4, 16, false);
            EXPECT_TRUE(label->isVisible());
            EXPECT_EQ(label->text(), atRest) << "30 points out of 50";
            hand.moveTo(from + QPoint(0, out * 130));
            EXPECT_EQ(label->text(), letGo) << "55 points out";
            hand.moveTo(from + QPoint(0, out * 100));
            EXPECT_EQ(label->text(), atRest) << "back to 40 points";
            hand.moveTo(from + QPoint(0, out * 140));
            EXPECT_EQ(label->text(), letGo);
            EXPECT_EQ(refreshes, 0);
            hand.release();
        }
        EXPECT_EQ(refreshes, 1);
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("正在加载最新数据,请稍候")));
        refresh->endRefreshing();
        m_window.reset();
    }
}

TEST_F(ScrollReachTest, AStripThatScrollsSidewaysFollowsTheDragAndTheWheel)
{
    // Five 80-point tabs on a strip 320 points wide.
    auto *strip = new ScrollView(window(), 0, 60, 320, 40);
    strip->setShowsScrollIndicators(false);
    strip->setContentSize(401, 40);
    QList<QPushButton *> tabs;
    int taps = 0;
    for (int i = 0; i < 5; ++i) {
        auto *tab = new QPushButton(QString::number(i), strip->contentView());
        tab->setGeometry(80 * i + 2, 0, 78, 40);
        QObject::connect(tab, &QPushButton::clicked, [&] { ++taps; });
        tabs.append(tab);
    }
    show();
    const auto lastTabShows = [&] { return inWindow(tabs.last()).right() < inWindow(strip->viewport()).right() + 1; };
    ASSERT_FALSE(lastTabShows());

    Hand hand(strip->viewport());
    hand.drag(QPoint(300, 20), QPoint(150, 22));
    EXPECT_TRUE(lastTabShows());
    EXPECT_EQ(taps, 0) << "the drag started on a tab and tapped none";

    hand.drag(QPoint(50, 20), QPoint(250, 20));
    EXPECT_EQ(strip->horizontalScrollBar()->value(), 0);
    wheel(strip->viewport(), -120);
    wheel(strip->viewport(), -120);
    EXPECT_TRUE(lastTabShows()) << "the wheel turned down moves it on";
    wheel(strip->viewport(), 120);
    wheel(strip->viewport(), 120);
    EXPECT_EQ(strip->horizontalScrollBar()->value(), 0);

    // A vertical drag over the strip moves nothing.
    hand.drag(QPoint(100, 5), QPoint(100, 35));
    EXPECT_EQ(strip->horizontalScrollBar()->value(), 0);
}

TEST_F(ScrollReachTest, ATextFieldInAScrollViewKeepsItsOwnDrag)
{
    auto *form = new ScrollView(window(), 0, 0, 320, 480);
    form->setContentSize(320, 1000);
    auto *field = new QLineEdit(form->contentView());
    field->setGeometry(10, 100, 300, 40);
    field->setText(QStringLiteral("a long enough text to select"));
    show();
    Hand hand(form->viewport());
    hand.drag(QPoint(20, 120), QPoint(200, 300));
    EXPECT_EQ(form->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(field->hasSelectedText()) << "the drag selected text";

    hand.drag(QPoint(100, 400), QPoint(100, 200));
    EXPECT_GT(form->verticalScrollBar()->value(), 100) << "outside the field the form scrolls";
}

// A form taller than its scroll view: the indicator lies over the content's
// right edge instead of taking width from it, so a row laid out for the
// whole width keeps its right end; it shows only while there is more to
// scroll, and it is drawn over the content.
TEST_F(ScrollReachTest, TheScrollIndicatorTakesNoWidthFromTheContent)
{
    auto *form = new ScrollView(window(), 0, 0, 320, 480);
    auto *edge = new QWidget(form->contentView());
    edge->setGeometry(0, 0, 320, 900);
    ui::setBackgroundColor(edge, Qt::white);
    form->setContentSize(320, 900);
    show();

    EXPECT_EQ(form->viewport()->width(), 320) << "no width taken by a scroll bar";
    QScrollBar *bar = form->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_LE(bar->width(), 8);
    EXPECT_EQ(inWindow(bar).right(), 319);
    const QImage shot = window()->grab().toImage();
    const QPoint knob(inWindow(bar).center().x(), inWindow(bar).top() + 20);
    EXPECT_LT(qGray(shot.pixel(knob)), 240) << "the indicator is drawn over the white content";
    EXPECT_EQ(qGray(shot.pixel(inWindow(bar).left() - 2, knob.y())), 255) << "and only at the edge";

    form->setContentSize(320, 300); // everything fits: nothing to indicate
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(form->viewport()->width(), 320);
}

// The indicator takes no click: on a page that scrolls, holding a list (as
// the execution screen holds its steps) and a button across its width, a
// click at the right-most points of a row or of the button reaches it and
// pages nothing, though the indicator lies over them. It still shows over
// the scrolled content.
TEST_F(ScrollReachTest, AClickUnderTheScrollIndicatorReachesTheContent)
{
    auto *page = new ScrollView(window(), 0, 0, 320, 480);
    page->setContentSize(320, 1000);
    makeTable(page->contentView(), QRect(0, 0, 320, 440), 10);
    auto *across = new QPushButton(QStringLiteral("across"), page->contentView());
    across->setGeometry(0, 600, 320, 40);
    int taps = 0;
    QObject::connect(across, &QPushButton::clicked, [&] { ++taps; });
    ui::setBackgroundColor(page, Qt::white);
    show();
    QScrollBar *indicator = page->verticalScrollBar();
    ASSERT_TRUE(indicator->isVisible());
    EXPECT_EQ(inWindow(indicator).right(), 319);

    QWindow *handle = window()->windowHandle();
    ASSERT_TRUE(handle);
    // Rows 1, 2 and 3, each at one of its three right-most points.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(319 - i, (1 + i) * kRowHeight + 20));
    EXPECT_EQ(selected, (QList<int>{1, 2, 3}));
    EXPECT_EQ(indicator->value(), 0) << "no page turned";

    indicator->setValue(300); // the button at 300 in the view
    for (int x : {319, 316, 313})
        QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(x, 320));
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(indicator->value(), 300);

    // The knob, moved down with the content, over the white page.
    QStyleOptionSlider option;
    option.initFrom(indicator);
    option.orientation = Qt::Vertical;
    option.minimum = indicator->minimum();
    option.maximum = indicator->maximum();
    option.sliderPosition = option.sliderValue = indicator->value();
    option.pageStep = indicator->pageStep();
    const QRect knob = indicator->style()
                           ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, indicator)
                           .translated(inWindow(indicator).topLeft());
    ASSERT_GT(knob.top(), 100);
    const QImage shot = window()->grab().toImage();
    EXPECT_LT(qGray(shot.pixel(knob.center())), 240) << "the knob shows";
    EXPECT_EQ(qGray(shot.pixel(knob.center().x(), knob.top() - 4)), 255) << "and only where it is";
}
