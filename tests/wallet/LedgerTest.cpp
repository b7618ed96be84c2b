// The ledger tab: the 90-day request, the tree built from the money log
// (rows in reply order, income and expense columns, zero entries left out),
// opening and closing the summary row with its arrow, reloads that rebuild
// the tree closed, failures that keep the last ledger, the top bar; and the
// tree walk and row indentation on their own.
#include "support/ScreenHost.h"

#include "accounts/View_login.h"
#include "platform/Controls.h"
#include "platform/NotificationCenter.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "wallet/DetailedViewController.h"
#include "wallet/LTTreeViewNode.h"
#include "wallet/LTTreeView_LEVEL1_Cell.h"
#include "wallet/LTTreeView_LEVEL2_Cell.h"
#include "wallet/TreeArrowView.h"

#include "TestServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The money-log path; every ledger load and reload sends one request here.
const QString kLog = QStringLiteral("/FinanceController/userMoneyEditLog");

// Builds one log entry. An Undefined argument leaves that key out, which lets cases cover an entry
// with no amount or no date. Amounts are in fen, so 1000 shows as 10.00.
QJsonObject entry(const QJsonValue &fen, const QJsonValue &createTs)
{
    QJsonObject e;
    if (!fen.isUndefined())
        e.insert("addedMoney", fen);
    if (!createTs.isUndefined())
        e.insert("createTs", createTs);
    return e;
}

} // namespace

// The ledger as the root of the second tab of the host's frame, whose first
// tab is a blank screen; its view loads with the frame, as in the client.
class LedgerTest : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer(false);
        // Emptying the server's stored money log lets each test add only the entries it checks.
        server().clearMoneyLog();
    }
    void TearDown() override
    {
        // The ledger is released before the host is torn down, so the controller does not outlive
        // the frame that holds it.
        ledger.reset();
        ScreenHost::TearDown();
    }

    // Builds the frame (the first request goes out) and waits for the reply.
    void open(bool waitForReply = true)
    {
        ledger = std::make_shared<DetailedViewController>();
        // The view is loaded before hosting, and host then places the ledger as the tab at index
        // 1.
        ledger->view();
        host(ledger, 1);
        if (waitForReply) {
            EXPECT_TRUE(waitForRequests(kLog, 1));
            settle();
        }
    }
    // Asks for a reload as a tap on the tab does and waits for its reply.
    void reload()
    {
        const auto before = server().requestsTo(kLog).size();
        // Posting DetailedView is what triggers a reload; the controller's observer sends a new
        // request for it.
        NotificationCenter::defaultCenter().post("DetailedView");
        EXPECT_TRUE(waitForRequests(kLog, int(before) + 1));
        settle();
    }

    // The visible rows: "name|sonCount" for a summary row, "date|in|out"
    // for an entry row.
    QStringList rows()
    {
        QStringList out;
        TableView *t = ledger->myTableView;
        // A missing table produces a one-item list, so the comparison fails instead of the test
        // dereferencing null.
        if (!t)
            return {"<no table>"};
        for (int i = 0; i < t->cellCount(); ++i) {
            QWidget *w = t->cellAt({0, i});
            // qobject_cast returns null for any other class, which is how each row is told apart
            // as a summary row or an entry row.
            if (auto *c1 = qobject_cast<LTTreeView_LEVEL1_Cell *>(w))
                out << c1->name->text() + "|" + c1->sonCount->text();
            else if (auto *c2 = qobject_cast<LTTreeView_LEVEL2_Cell *>(w))
                out << c2->Date->text() + "|" + c2->in_money->text() + "|" + c2->out_money->text();
            else
                out << "<other>";
        }
        return out;
    }
    void tapRow(int row)
    {
        ASSERT_TRUE(ledger->myTableView);
        // selectRow acts like a user tap on the row at that index.
        ledger->myTableView->selectRow({0, row});
    }
    TreeArrowView *arrow()
    {
        // The arrow belongs to the summary row in the first cell. The result is null when there is
        // no table or the first cell is not a summary cell.
        auto *cell = ledger->myTableView
                         ? qobject_cast<LTTreeView_LEVEL1_Cell *>(ledger->myTableView->cellAt({0, 0}))
                         : nullptr;
        return cell ? cell->arrowView.data() : nullptr;
    }
    void cannedLog(const QJsonArray &res)
    {
        // Wraps the array as res inside an isOk 1 reply that answers the next money-log request.
        server().setOverride(kLog, CannedReply::json({{"isOk", 1}, {"msg", ""}, {"res", res}}), 1);
    }

    std::shared_ptr<DetailedViewController> ledger;
};

// The request runs from 90 days before today up to today. For example, 2020-03-01 minus 90 days
// goes back 29 days through the leap February, 31 through January and 30 into December, which
// gives 2019-12-02.
TEST_F(LedgerTest, RequestAsksForTheLast90DaysOfTheFirstPage)
{
    const struct {
        QDate today;
        const char *start;
        const char *end;
    } cases[] = {
        {{2020, 3, 1}, "2019-12-02", "2020-03-01"}, // across a leap February
        {{2019, 12, 31}, "2019-10-02", "2019-12-31"},
        {{2026, 12, 14}, "2026-09-15", "2026-12-14"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.end);
        // The manual clock fixes "today" for the controller's date range.
        Clock::instance().useManual(QDateTime(c.today, QTime(10, 0)));
        server().clearLog();
        ledger.reset();
        // Dropping the ledger and closing the host makes each case build a new frame, and clearLog
        // leaves only that frame's first load in the record.
        closeHost();
        open();
        const auto requests = server().requestsTo(kLog);
        ASSERT_EQ(requests.size(), 1) << "one load when the view loads";
        const auto &rq = requests.front();
        const QList<QPair<QString, QString>> expected{
            {"startDate", c.start}, {"endDate", c.end}, {"pn", "1"}, {"ps", "200"}};
        QList<QPair<QString, QString>> form = rq.form;
        // Sorting both lists compares the form fields without depending on the order they were
        // sent in.
        std::sort(form.begin(), form.end());
        QList<QPair<QString, QString>> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(form, sorted);
        EXPECT_EQ(rq.header("X-Requested-With"), "XMLHttpRequest");
    }
}

TEST_F(LedgerTest, EntriesBecomeRowsInReplyOrderUnderAClosedSummary)
{
    // A missing createTs is read as 0 ms. Its date depends on the local time zone, so computing
    // the expected day the same way keeps the test independent of the zone.
    const QString epochDay = QDateTime::fromMSecsSinceEpoch(0).toLocalTime().toString("yyyy-MM-dd");
    cannedLog({
        entry(1000, QJsonValue(qint64(1600000000000))),
        entry(0, QJsonValue(qint64(1600000000000))),     // no row
        entry(-250, QJsonValue(qint64(1600086400000))),
        entry(QJsonValue::Undefined, QJsonValue(qint64(1600000000000))), // no amount: no row
        entry(-1050, QJsonValue::Undefined),             // no date: the first day of 1970
        entry(16777217, QJsonValue(qint64(1600172800000))), // exact fen, no float rounding
        entry("300", QJsonValue(qint64(1600259200000))),  // an amount sent as text
    });
    open();

    EXPECT_EQ(rows(), QStringList{"最近3个月|明细"}) << "the tree arrives closed";
    ASSERT_EQ(ledger->dataArray.size(), 1);
    // Of the seven entries, the zero amount and the one with no amount are dropped, which leaves
    // five children under the single summary node.
    EXPECT_EQ(ledger->dataArray.front()->sonNodes.size(), 5);

    tapRow(0);
    // The rows follow the reply's order, and the amounts show in fen over 100. 1000 gives 10.00 as
    // income, -250 gives -2.50 in the expense column with its sign kept, and "300" as text gives
    // 3.00. 16777217 is 2^24+1, just past the exact range of a float, so 167772.17 shows the last
    // fen survives.
    EXPECT_EQ(rows(), (QStringList{
                          "最近3个月|明细",
                          "2020-09-13|10.00|0.00",
                          "2020-09-14|0.00|-2.50",
                          epochDay + "|0.00|-10.50",
                          "2020-09-15|167772.17|0.00",
                          "2020-09-16|3.00|0.00",
                      }));
    // Every entry node is created at level 1 with type 2 and no children, so tapping one cannot
    // open anything.
    for (const auto &node : ledger->displayArray.mid(1)) {
        EXPECT_EQ(node->nodeLevel, 1);
        EXPECT_EQ(node->type, 2);
        EXPECT_TRUE(node->sonNodes.isEmpty());
    }

    tapRow(0);
    EXPECT_EQ(rows(), QStringList{"最近3个月|明细"});
}

TEST_F(LedgerTest, SummaryRowOpensAndClosesTurningItsArrow)
{
    cannedLog({}); // an empty log: the summary row alone, which still opens
    open();
    ASSERT_EQ(rows(), QStringList{"最近3个月|明细"});
    ASSERT_TRUE(arrow());
    // A rotation of 0 is the closed arrow. After opening, the rotation is partway at 175 and at
    // pi/2 by 375, and it stays there until the next tap.
    EXPECT_DOUBLE_EQ(arrow()->rotation(), 0);

    tapRow(0);
    EXPECT_TRUE(ledger->dataArray.front()->isExpanded);
    EXPECT_EQ(rows(), QStringList{"最近3个月|明细"});
    ASSERT_TRUE(arrow());
    EXPECT_TRUE(arrow()->isAnimating());
    advance(175);
    EXPECT_GT(arrow()->rotation(), 0.1);
    EXPECT_LT(arrow()->rotation(), M_PI / 2 - 0.1);
    advance(200);
    EXPECT_FALSE(arrow()->isAnimating());
    EXPECT_NEAR(arrow()->rotation(), M_PI / 2, 1e-9);

    tapRow(0);
    EXPECT_FALSE(ledger->dataArray.front()->isExpanded);
    ASSERT_TRUE(arrow());
    // Closing starts the turn back from pi/2, not from 0.
    EXPECT_NEAR(arrow()->rotation(), M_PI / 2, 1e-9) << "turns back from where it stood";
    advance(400);
    EXPECT_NEAR(arrow()->rotation(), 0, 1e-9);
}

TEST_F(LedgerTest, TapOnAnEntryRowChangesNothingVisible)
{
    cannedLog({entry(500, QJsonValue(qint64(1600000000000))), entry(-100, QJsonValue(qint64(1600000000000)))});
    open();
    tapRow(0);
    advance(400);
    // The open tree has three rows: the summary row and two entries.
    const QStringList open = rows();
    ASSERT_EQ(open.size(), 3);

    tapRow(2);
    EXPECT_EQ(rows(), open);
    // The tapped entry node's isExpanded becomes true, but it has no children, so no row is added.
    EXPECT_TRUE(ledger->displayArray.at(2)->isExpanded) << "its own flag flips";
    ASSERT_TRUE(arrow());
    EXPECT_FALSE(arrow()->isAnimating()) << "no arrow turns for an entry row";
    EXPECT_NEAR(arrow()->rotation(), M_PI / 2, 1e-9) << "the summary's arrow stays open";
}

TEST_F(LedgerTest, EachReloadRebuildsTheTableClosedWithTheServersLog)
{
    server().addMoneyLog(800, QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
    server().addMoneyLog(-300, QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    server().addMoneyLog(100, QDateTime(QDate(2026, 8, 1), QTime(9, 0))); // older than 90 days
    open();
    tapRow(0);
    advance(400);
    // The server returns newest first, and the rows keep that order; the entry older than the
    // range is absent.
    EXPECT_EQ(rows(), (QStringList{"最近3个月|明细", "2026-12-12|0.00|-3.00", "2026-12-10|8.00|0.00"}))
        << "in the server's order, newest first";
    // A QPointer becomes null if the old table is deleted, so the comparison stays valid either
    // way.
    QPointer<TableView> first = ledger->myTableView;

    server().addMoneyLog(1500, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    reload();
    EXPECT_EQ(rows(), QStringList{"最近3个月|明细"}) << "closed after the reload";
    EXPECT_NE(ledger->myTableView.data(), first.data()) << "a new table";
    ASSERT_TRUE(arrow());
    EXPECT_DOUBLE_EQ(arrow()->rotation(), 0);
    // In a 667-point-high view, the table starts 130 points down and is 667 - 130 - 49 = 488
    // points high.
    EXPECT_EQ(ui::frame(ledger->myTableView), QRectF(0, 130, 375, 667 - 130 - 49));

    tapRow(0);
    EXPECT_EQ(rows().size(), 4);
    EXPECT_EQ(rows().at(1), "2026-12-13|15.00|0.00");
    // Exactly one table named myTableView remains, so the rebuild removes the old one instead of
    // stacking a second.
    ASSERT_EQ(ledger->view()->findChildren<TableView *>("myTableView").size(), 1) << "the old table is gone";
}

TEST_F(LedgerTest, FailuresKeepTheLastLedger)
{
    server().addMoneyLog(800, QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
    open();
    tapRow(0);
    const QStringList shown = rows();
    ASSERT_EQ(shown.size(), 2);

    // A 502 with an HTML body is the transport failure the ledger reports with the alert below.
    testserver::CannedReply broken;
    broken.status = 502;
    broken.contentType = "text/html";
    broken.body = "<html>bad gateway</html>";
    server().setOverride(kLog, broken, 1);
    reload();
    AlertView *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "网络繁忙");
    EXPECT_EQ(alert->message(), "请刷新后操作");
    EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
    alert->tapButton(0);
    EXPECT_EQ(rows(), shown) << "the ledger stays as it was";

    // The login reply presents the login screen over the frame and leaves the rows as they were.
    server().setOverride(kLog, CannedReply::json({{"isOk", 0}, {"needWarnLogin", 1}}), 1);
    reload();
    EXPECT_TRUE(std::dynamic_pointer_cast<View_login>(tabs().presentedViewController()));
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(AlertView::topAlert(), nullptr) << "no alert besides the login screen";
}

TEST_F(LedgerTest, UnusableResGivesTheSummaryRowAlone)
{
    const struct {
        const char *name;
        QJsonObject reply;
    } cases[] = {
        {"no res", {{"isOk", 1}}},
        {"res null", {{"isOk", 1}, {"res", QJsonValue::Null}}},
        {"res an object", {{"isOk", 1}, {"res", QJsonObject{{"addedMoney", 100}}}}},
        {"isOk 0 with entries still shows them", {{"isOk", 0}, {"res", QJsonArray{entry(100, 0)}}}},
    };
    // The ledger is opened once; each case reloads it, which rebuilds the tree closed, and
    // tapRow(0) then opens it.
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server().setOverride(kLog, CannedReply::json(c.reply), 1);
        reload();
        tapRow(0);
        // Only an array res gives an entry row, and it does so even with isOk 0. A missing, null
        // or object res leaves the summary row alone.
        const bool hasEntry = c.reply.value("res").isArray();
        EXPECT_EQ(rows().size(), hasEntry ? 2 : 1);
    }
}

TEST_F(LedgerTest, TopBarHeaderAndBackToHome)
{
    server().addMoneyLog(1200, QDateTime(QDate(2026, 12, 11), QTime(9, 0)));
    server().addMoneyLog(-450, QDateTime(QDate(2026, 12, 9), QTime(9, 0)));
    open();
    QWidget *v = ledger->view();
    auto *title = v->findChild<Button *>("Btn_back");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->title(), "收支明细");
    ASSERT_TRUE(ledger->DetailTabView);
    // The header's tag is 3000; its frame is 375 by 70 at y 40.
    EXPECT_EQ(ui::tag(ledger->DetailTabView), 3000);
    EXPECT_EQ(ui::frame(ledger->DetailTabView), QRectF(0, 40, 375, 70));
    // The header is transparent for mouse events, so taps fall through to whatever lies beneath
    // it.
    EXPECT_TRUE(ledger->DetailTabView->testAttribute(Qt::WA_TransparentForMouseEvents)) << "takes no touches";
    tapRow(0);
    advance(400);
    saveShot("ledger-open", window());

    auto *area = v->findChild<Button *>("Btn_back_area");
    ASSERT_TRUE(area);
    EXPECT_EQ(ui::frame(area), QRectF(0, 0, 140, 60));
    area->tap();
    EXPECT_EQ(tabs().selectedIndex(), 0);
    tabs().setSelectedIndex(1);
    title->tap();
    // Both the back area and the title button select tab 0.
    EXPECT_EQ(tabs().selectedIndex(), 0);
}

TEST_F(LedgerTest, ViewBuiltAgainAfterAMemoryWarningObservesOnce)
{
    open();
    // Selecting tab 0 takes the ledger's view out of the window, so the memory warning can unload
    // it.
    tabs().setSelectedIndex(0); // the ledger's view leaves the window
    ledger->didReceiveMemoryWarning();
    ASSERT_FALSE(ledger->isViewLoaded());
    tabs().setSelectedIndex(1); // built again: loads again
    ASSERT_TRUE(waitForRequests(kLog, 2));
    settle();
    // One observer after the rebuild shows that loading the view again does not register a second
    // one.
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount("DetailedView"), 1);
    reload();
    // Three requests in all: the first load, the load of the rebuilt view, and this reload.
    EXPECT_EQ(server().requestsTo(kLog).size(), 3) << "one request per tap";
}

// ------------------------------------------------------------ the tree walk

namespace {

// Builds a tree node. Level 0 gets type 1 and every deeper level gets type 2, matching the nodes
// the ledger itself builds.
LTTreeViewNodePtr node(int level, QList<LTTreeViewNodePtr> sons = {}, bool expanded = false)
{
    auto n = std::make_shared<LTTreeViewNode>();
    n->nodeLevel = level;
    n->type = level == 0 ? 1 : 2;
    n->sonNodes = std::move(sons);
    n->isExpanded = expanded;
    return n;
}

} // namespace

class TreeWalkTest : public ::testing::Test
{
protected:
    // A (A1 (g1 (deep), g2), A2), B (no children)
    void SetUp() override
    {
        deep = node(3);
        g1 = node(2, {deep}, true);
        g2 = node(2);
        a1 = node(1, {g1, g2});
        a2 = node(1);
        a = node(0, {a1, a2});
        b = node(0);
        top = {a, b};
    }
    using List = QList<LTTreeViewNodePtr>;
    LTTreeViewNodePtr a, a1, a2, g1, g2, deep, b;
    List top;
};

TEST_F(TreeWalkTest, OpensAndClosesTheNodeAtTheTappedRow)
{
    // With no row given, visibleRows only lists the visible nodes. With a row, it flips the node
    // at that visible row and then lists.
    EXPECT_EQ(LTTreeViewNode::visibleRows(top), (List{a, b}));
    EXPECT_EQ(LTTreeViewNode::visibleRows(top, 0), (List{a, a1, a2, b})) << "children right under it";
    // g1 is flagged open, yet deep is not listed, because the walk stops at grandchildren.
    EXPECT_EQ(LTTreeViewNode::visibleRows(top, 1), (List{a, a1, g1, g2, a2, b})) << "grandchildren; never deeper";
    EXPECT_TRUE(g1->isExpanded);

    // A tap on a third-level row flips nothing.
    EXPECT_EQ(LTTreeViewNode::visibleRows(top, 2), (List{a, a1, g1, g2, a2, b}));
    // Row 2 is g1 at level 2, so its flag stays as it was.
    EXPECT_TRUE(g1->isExpanded);

    // A node without children flips and adds nothing.
    EXPECT_EQ(LTTreeViewNode::visibleRows(top, 5), (List{a, a1, g1, g2, a2, b}));
    EXPECT_TRUE(b->isExpanded);

    // Closing A hides all its open descendants; reopening shows them as left.
    EXPECT_EQ(LTTreeViewNode::visibleRows(top, 0), (List{a, b}));
    // Closing a keeps a1's own flag, so reopening a shows a1's children again.
    EXPECT_TRUE(a1->isExpanded);
    EXPECT_EQ(LTTreeViewNode::visibleRows(top, 0), (List{a, a1, g1, g2, a2, b}));
}

TEST_F(TreeWalkTest, RowOutsideTheListFlipsNothing)
{
    // The rows lie before, at the end of, or far past the visible list; 2^40 is also beyond the
    // range of an int.
    for (qint64 row : {qint64(-1), qint64(2), qint64(99), qint64(1) << 40}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(LTTreeViewNode::visibleRows(top, row), (List{a, b}));
        EXPECT_FALSE(a->isExpanded);
        EXPECT_FALSE(b->isExpanded);
    }
}

TEST(LedgerRowCellTest, SummaryRowIndentsByItsLevel)
{
    const struct {
        int level;
        int arrowX, nameX;
    } cases[] = {{0, 14, 40}, {1, 39, 65}, {2, 64, 90}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        std::unique_ptr<LTTreeView_LEVEL1_Cell> cell(LTTreeView_LEVEL1_Cell::fromNib());
        const QRect arrowBefore = cell->arrowView->geometry();
        const QRect nameBefore = cell->name->geometry();
        cell->node = node(c.level);
        cell->setNeedsDisplay();
        EXPECT_EQ(cell->arrowView->geometry(), QRect(c.arrowX, arrowBefore.y(), arrowBefore.width(), arrowBefore.height()));
        EXPECT_EQ(cell->name->geometry(), QRect(c.nameX, nameBefore.y(), nameBefore.width(), nameBefore.height()));
        // A second redraw must give the same x, so the offset is set from the level each time, not
        // added to the current position.
        cell->setNeedsDisplay(); // again: no drift
        EXPECT_EQ(cell->arrowView->x(), c.arrowX);
    }
}
