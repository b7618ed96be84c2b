// The member's buyer-show missions by status: the first showing, tabs
// and the strip, paging, stale replies, rows and hostile replies.
#include "BuyerShowFixture.h"
#include "support/Lists.h"

#include "missions/buyershow/BuyCell.h"
#include "missions/buyershow/JoinNowViewController.h"
#include "missions/buyershow/SubBuyView2.h"
#include "platform/HttpClient.h"
#include "platform/RefreshHeader.h"
#include "platform/TableView.h"
#include "platform/Window.h"

#include <QScrollBar>

namespace {
const QString kSearch = bp::searchAccepts;

// Builds a successful page of count rows with ids from `from` upward, all with missionStatus 5 and
// the given status text. For example, rows(812, 2) gives ids 812 and 813 showing 待下单.
QByteArray rows(int from, int count, const char *status = "待下单")
{
    QByteArray out = "{\"isOk\":1,\"res\":[";
    for (int i = 0; i < count; ++i)
        out += QStringLiteral(R"(%1{"id":%2,"missionStatus":5,"missionStatusStr":"%3"})")
                   .arg(i ? "," : "")
                   .arg(from + i)
                   .arg(QString::fromUtf8(status))
                   .toUtf8();
    return out + "]}";
}
} // namespace

class MissionsByStatusTest : public BuyerShowFixture
{
protected:
    // Waits for exactly one search request beyond those already made, then lets its rows reach the
    // table.
    std::shared_ptr<JoinNowViewController> open()
    {
        const int before = count(kSearch);
        auto list = push(std::make_shared<JoinNowViewController>(), false);
        EXPECT_TRUE(waitForRequests(kSearch, before + 1));
        settle();
        return list;
    }
    // Tab i is the button named status<i> inside the strip's content; the tests use status0 to
    // status4.
    Button *tab(JoinNowViewController &list, int i)
    {
        return list.bnt_scroll->contentView()->findChild<Button *>(QStringLiteral("status%1").arg(i));
    }
    BuyCell *cell(JoinNowViewController &list, int row)
    {
        return lists::scrolledCell<BuyCell>(list.tabview, {0, row});
    }
    // Rows the table holds, in view or not.
    static int rowCount(JoinNowViewController &list) { return list.tabview->numberOfRowsInSection(0); }
    // The member pulls the table down at its top, or up past its end.
    static void pull(JoinNowViewController &list, bool header)
    {
        if (header) {
            lists::scrollToTop(list.tabview);
            list.header()->pull();
        } else {
            lists::scrollToEnd(list.tabview);
            list.footer()->pull();
        }
    }
    // Waits until n search requests have been made in all, counting earlier ones, then settles so
    // the reply is drawn.
    void reply(int n)
    {
        ASSERT_TRUE(waitForRequests(kSearch, n));
        settle();
    }
    // Unlike the hall's check, this one looks only at visibility, not at the notice text.
    static bool noticeShown(ViewController &screen)
    {
        auto *n = screen.view()->findChild<QWidget *>("emptyNotice");
        return n && n->isVisible();
    }
};

TEST_F(MissionsByStatusTest, FirstShowingAsksOnceForApprovedMissions)
{
    server().setOverride(kSearch, CannedReply::json(rows(812, 2)), 1);
    auto list = open();
    settle();
    EXPECT_EQ(count(kSearch), 1) << "one request for the first showing";
    const auto rq = last(kSearch);
    // The first tab asks for status 5, page 1, in pages of 10.
    EXPECT_EQ(rq.formValue("status"), "5");
    EXPECT_EQ(rq.formValue("pn"), "1");
    EXPECT_EQ(rq.formValue("ps"), "10");
    // The chosen tab's title has the colour ui::rgb(0, 0.48, 1.0), and the other tab's is black.
    EXPECT_EQ(tab(*list, 0)->titleColor(), ui::rgb(0, 0.48, 1.0));
    EXPECT_EQ(tab(*list, 1)->titleColor(), QColor(Qt::black));
    ASSERT_EQ(rowCount(*list), 2);
    EXPECT_EQ(cell(*list, 0)->task_ID->text(), "812");
    EXPECT_EQ(cell(*list, 0)->details->text(), "待下单");
    EXPECT_FALSE(cell(*list, 0)->next_stepLable->isHidden());
    EXPECT_EQ(list->tabview->separatorLines().size(), 2) << "a line under each row, no empty ruled rows below";
    saveShot("buyershow-my-missions");

    // A row opens the taken mission with its id as text.
    list->tabview->selectRow({0, 0});
    auto detail = std::dynamic_pointer_cast<SubBuyView2>(nav().topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->Task_id, "812");
    EXPECT_EQ(detail->missionStatusStr, "待下单");
    settle();
    // Coming back reloads the first page.
    const int before = count(kSearch);
    // The count is taken before the pop because the reload is sent on returning, and reply then
    // waits for exactly that one request.
    nav().popViewController(false);
    reply(before + 1);
    EXPECT_EQ(last(kSearch).formValue("pn"), "1");
}

TEST_F(MissionsByStatusTest, TabsAskForTheirStatusAndOnlyTheFirstOpensRows)
{
    auto list = open();
    // Status values sent by tabs 0 to 4, in that order.
    const char *codes[] = {"5", "6", "7", "240", "241"};
    // Visiting the tabs out of order makes each tap leave a different tab.
    for (int i : {3, 1, 4, 2, 0}) {
        SCOPED_TRACE(i);
        server().setOverride(kSearch, CannedReply::json(rows(900 + i, 2, "任务结束")), 1);
        const int before = count(kSearch);
        tab(*list, i)->tap();
        reply(before + 1);
        EXPECT_EQ(last(kSearch).formValue("status"), codes[i]);
        EXPECT_EQ(last(kSearch).formValue("pn"), "1");
        // num holds the index of the chosen tab.
        EXPECT_EQ(list->num, i);
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(tab(*list, j)->titleColor(), j == i ? ui::rgb(0, 0.48, 1.0) : QColor(Qt::black));
        advance(250); // the indicator slides for 200 ms
        // The indicator with tag 2000 sits under the chosen tab at 80 points per tab plus 10; tab
        // 3, for example, puts it at x 250, 60 wide, at y 38.
        const QRectF indicator = ui::frame(ui::viewWithTag(list->bnt_scroll->contentView(), 2000));
        EXPECT_DOUBLE_EQ(indicator.x(), 80 * i + 10);
        EXPECT_DOUBLE_EQ(indicator.y(), 38);
        EXPECT_DOUBLE_EQ(indicator.width(), 60);
        ASSERT_EQ(rowCount(*list), 2);
        // Only the first tab's rows show the next-step hint and open a detail when selected; on
        // the other tabs the list stays on top.
        EXPECT_EQ(cell(*list, 0)->next_stepLable->isHidden(), i != 0);
        list->tabview->selectRow({0, 0});
        EXPECT_EQ(nav().topViewController() != list, i == 0);
        if (i == 0)
            nav().popViewController(false);
        settle();
    }
}

TEST_F(MissionsByStatusTest, StripScrollsOnNarrowScreens)
{
    const struct {
        int width;
        double offset;
    } cases[] = {{320, 81}, {375, 26}, {400, 0}, {414, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        Window::setScreenSize(QSize(c.width, 667));
        auto list = std::make_shared<JoinNowViewController>();
        list->view()->resize(c.width, 667);
        list->viewDidLoad(); // the strip is laid out for the view's width
        EXPECT_DOUBLE_EQ(list->offset, c.offset);
        list->view()->show(); // the strip's scroll range as it shows
        QCoreApplication::processEvents();
        const struct {
            int tag;
            double to;
        } taps[] = {{1002, c.offset / 2}, {1004, c.offset}, {1003, c.offset / 2}, {1000, 0}, {1001, 0}};
        QScrollBar *strip = list->bnt_scroll->horizontalScrollBar();
        for (const auto &t : taps) {
            const int from = strip->value();
            list->btn(t.tag);
            // stripOffset reports the target at once, while the scroll bar itself is still moving.
            EXPECT_DOUBLE_EQ(list->stripOffset(), t.to) << t.tag;
            advance(100);
            // Only a move to a new place can be checked mid-way; at widths 400 and 414 every
            // target is 0, so nothing moves.
            if (from != qRound(t.to)) {
                EXPECT_NE(strip->value(), from) << t.tag << ": the strip is on its way";
                EXPECT_NE(strip->value(), qRound(t.to)) << t.tag << ": not there before 300 ms";
            }
            advance(200);
            // After 300 ms in all, the bar has reached the target, rounded to whole points.
            EXPECT_EQ(strip->value(), qRound(t.to)) << t.tag;
        }
    }
    settle();
}

TEST_F(MissionsByStatusTest, PagesAdvanceOnlyWithRows)
{
    server().setOverride(kSearch, CannedReply::json(rows(1, 10)), 1);
    auto list = open();
    EXPECT_EQ(rowCount(*list), 10);
    // Each step sets the next reply, pulls, then checks the page asked for, the rows kept and the
    // notice; an empty body makes the request fail with status 500.
    const struct {
        const char *title;
        bool header;
        QByteArray body;
        const char *pageAsked;
        int rowsAfter;
        bool notice = false;
    } steps[] = {
        {"second page of 3", false, rows(11, 3), "2", 13},
        {"empty third page", false, R"({"res":[]})", "3", 13},
        {"third page asked again", false, R"({"res":[]})", "3", 13},
        {"a failed third page", false, {}, "3", 13},
        {"header", true, rows(1, 10), "1", 10},
        {"second page again", false, rows(11, 3), "2", 13},
        {"header whose rows are all unlisted", true, R"({"res":[{"id":1},{"id":2}]})", "1", 0, true},
        {"then the second page", false, rows(11, 3), "2", 3},
    };
    // Walk-through: page 2 brings 10 + 3 = 13 rows. Empty or failed pages keep 13, and the next
    // pull asks for 3 again. A header resets to page 1 and 10 rows. A header whose rows lack
    // missionStatus leaves 0 rows and the notice, yet the next pull asks for page 2 and shows only
    // its 3 rows.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.title);
        server().setOverride(kSearch, s.body.isEmpty() ? CannedReply::statusPage(500) : CannedReply::json(s.body), 1);
        const int before = count(kSearch);
        pull(*list, s.header);
        advance(2000);
        reply(before + 1);
        EXPECT_EQ(last(kSearch).formValue("pn"), s.pageAsked);
        EXPECT_EQ(rowCount(*list), s.rowsAfter);
        EXPECT_EQ(noticeShown(*list), s.notice);
        EXPECT_FALSE(AlertView::topAlert()) << "failures are only logged";
    }
}

TEST_F(MissionsByStatusTest, StaleRepliesAreDropped)
{
    server().setOverride(kSearch, CannedReply::json(rows(1, 4)), 1);
    auto list = open();
    // "任务结束" answers slowly; "投诉" is tapped before it answers.
    testserver::CannedReply slow = CannedReply::json(rows(600, 3, "任务结束"));
    slow.delayMs = 300;
    server().setOverride(kSearch, slow, 1);
    tab(*list, 1)->tap();
    EXPECT_EQ(rowCount(*list), 0) << "redrawn at the tap: another tab's rows never show";
    ASSERT_TRUE(waitForRequests(kSearch, 2));
    server().setOverride(kSearch, CannedReply::json(rows(700, 1, "投诉处理中")), 1);
    // Tab 3 is tapped while tab 1's reply may still be on its way, and reply(3) waits for this
    // third request.
    tab(*list, 3)->tap();
    reply(3);
    ASSERT_EQ(rowCount(*list), 1);
    // "任务结束"'s slow reply has arrived too (if it had not already).
    ASSERT_TRUE(waitUntil([] { return HttpClient::pendingCount() == 0; }));
    settle();
    ASSERT_EQ(rowCount(*list), 1);
    EXPECT_EQ(cell(*list, 0)->task_ID->text(), "700");
    // lists is indexed by tab; entry 1 is checked because that is where the slow reply for tab 1
    // would have landed.
    EXPECT_TRUE(list->lists[1].isEmpty()) << "the late reply went nowhere";
}

TEST_F(MissionsByStatusTest, EmptyAndHostileReplies)
{
    // A row needs missionStatus, and replies that leave no row show the notice. In the mixed case
    // two of the five entries become rows, so no notice shows.
    const struct {
        const char *title;
        QByteArray body;
        int rows;
        bool notice;
    } cases[] = {
        {"empty first page", R"({"res":[]})", 0, true},
        {"no res", R"({"isOk":0,"msg":"x"})", 0, true},
        {"only rows without missionStatus", R"({"res":[{"id":1,"missionStatusStr":"a"}]})", 0, true},
        {"mixed", R"({"res":[{"id":1,"missionStatus":5,"missionStatusStr":"a"},{"id":2},null,
                            {"missionStatus":5},{"id":3,"missionStatus":5,"missionStatusStr":null}]})",
         2, false},
        {"res an object", R"({"res":{"id":1,"missionStatus":5}})", 0, true},
        {"res a string", R"({"res":"x"})", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        server().setOverride(kSearch, CannedReply::json(c.body), 1);
        auto list = open();
        EXPECT_EQ(rowCount(*list), c.rows);
        EXPECT_EQ(noticeShown(*list), c.notice);
        advance(1500);
        settle();
        EXPECT_FALSE(noticeShown(*list)) << "gone after 1500 ms";
        nav().popViewController(false);
    }
}

TEST_F(MissionsByStatusTest, ReusedRowsShowTheirOwnMission)
{
    // Two pages on the first tab (the next-step hint shown), then a tab whose
    // rows hide it: a reused row keeps nothing of the row it showed before.
    QByteArray first = "{\"isOk\":1,\"res\":[";
    // First page: ids 0 to 9, each with its own text 状态0 to 状态9. The footer page then adds ids 10
    // to 19 showing 待下单.
    for (int i = 0; i < 10; ++i)
        first += QStringLiteral(R"(%1{"id":%2,"missionStatus":5,"missionStatusStr":"状态%2"})").arg(i ? "," : "").arg(i).toUtf8();
    server().setOverride(kSearch, CannedReply::json(first + "]}"), 1);
    auto list = open();
    server().setOverride(kSearch, CannedReply::json(rows(10, 10, "待下单")), 1);
    pull(*list, false);
    advance(2000);
    reply(2);
    ASSERT_EQ(rowCount(*list), 20);

    // Scrolls the whole table and checks that every row shows its own id and text, and that the
    // hint shows only when hint is true.
    const auto check = [&](bool hint) {
        QSet<int> seen;
        lists::scrollThrough(list->tabview, [&](IndexPath p, QWidget *w) {
            auto *c = qobject_cast<BuyCell *>(w);
            ASSERT_TRUE(c);
            SCOPED_TRACE(p.row);
            EXPECT_EQ(c->task_ID->text(), QString::number(p.row));
            EXPECT_EQ(c->details->text(), p.row < 10 ? QStringLiteral("状态%1").arg(p.row) : "待下单");
            EXPECT_EQ(c->next_stepLable->isHidden(), !hint);
            seen.insert(p.row);
        });
        EXPECT_EQ(seen.size(), 20);
        EXPECT_LT(list->tabview->cellCount(), 20) << "only the rows in view have cells";
    };
    {
        SCOPED_TRACE("first tab");
        check(true);
    }

    // The second tab gets the same ids and texts with missionStatus 6, so only the hint differs,
    // and rows reused from the first tab must not keep it.
    QByteArray other = "{\"isOk\":1,\"res\":[";
    for (int i = 0; i < 20; ++i)
        other += QStringLiteral(R"(%1{"id":%2,"missionStatus":6,"missionStatusStr":"%3"})")
                     .arg(i ? "," : "")
                     .arg(i)
                     .arg(i < 10 ? QStringLiteral("状态%1").arg(i) : QStringLiteral("待下单"))
                     .toUtf8();
    server().setOverride(kSearch, CannedReply::json(other + "]}"), 1);
    tab(*list, 1)->tap();
    // This is the third search request: first page, footer page, then this tab.
    reply(3);
    ASSERT_EQ(rowCount(*list), 20);
    {
        SCOPED_TRACE("second tab");
        check(false);
    }
}
