// The member's missions by status: rows against the server's seeded
// history, the remarks of a rejected mission, reopening an unfinished one,
// paging that only advances on a page with rows, the empty-page notice and
// the reload after leaving the execution screen.
#include "NetflowListFixture.h"
#include "support/Lists.h"

#include "common/Money.h"
#include "common/views/Integral_task_detail_cell.h"
#include "missions/netflow/Task_going_View.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/RefreshHeader.h"

using namespace netflowlists;

namespace {

// A page of `n` rows with ids from `first`.
QByteArray page(int first, int n)
{
    // Rows are joined with commas. Every row carries 150 as ownCoin and the same fixed fields;
    // only the id changes.
    QByteArray rows;
    for (int i = 0; i < n; ++i) {
        if (i)
            rows += ',';
        rows += QStringLiteral(R"({"id":%1,"viewTypeStr":"浏览宝贝","ownCoin":150,"itemImgPath":"","tbAccountName":"tb"})")
                    .arg(first + i)
                    .toUtf8();
    }
    // The rows go under res in a reply with isOk 1, the shape every page below uses.
    return R"({"isOk":1,"res":[)" + rows + "]}";
}

} // namespace

// Each test opens the status list without animation and waits until its first page has been
// answered before looking at rows.
class TaskGoingViewTest : public NetflowListFixture
{
protected:
    std::shared_ptr<Task_going_View> open(const QString &status)
    {
        auto list = std::make_shared<Task_going_View>();
        // status is set before the push so the first request already carries it; the form checks
        // below read it from that request.
        list->status = status;
        list->titleStr = QStringLiteral("标题");
        push(list, false);
        answered();
        return list;
    }
    // cellAt gives the cell widget at that index path. Rows without a cell give none, so this can
    // be null.
    Integral_task_detail_cell *row(Task_going_View &list, int r)
    {
        return static_cast<Integral_task_detail_cell *>(list.tabView->cellAt({0, r}));
    }
    // The pn form value of each request to myMissions, in sending order, is the page number each
    // load asked for.
    QStringList pagesAsked()
    {
        QStringList out;
        for (const auto &rq : server().requestsTo(kMine))
            out.append(rq.formValue("pn"));
        return out;
    }
};

// The seeded history gives one mission each for statuses 4, 8 and 16. Only the rejected status 16
// shows the note label and, on a tap, an alert with both remarks. No status here pushes the
// execution screen. Each request asks for pages of 10.
TEST_F(TaskGoingViewTest, RowsByStatusAndWhatATapDoes)
{
    struct Case {
        const char *status;
        bool noteShown;
        const char *note;
        const char *alert; // nullptr: no alert
    };
    const Case cases[] = {
        {"4", false, "", nullptr},
        {"8", false, "", nullptr},
        {"16", true, "原因", "商家备注:(收藏店铺截图不清晰) ; 管理员备注:(等待管理员操作)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        auto list = open(c.status);
        ASSERT_EQ(list->task_count, 1);
        auto *cell = row(*list, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->number->text().isEmpty());
        EXPECT_FALSE(cell->step->text().isEmpty());
        EXPECT_EQ(cell->detaile->isVisibleTo(cell), c.noteShown);
        if (c.noteShown) {
            EXPECT_EQ(cell->detaile->text(), c.note);
        }
        const auto sent = server().requestsTo(kMine).last();
        EXPECT_EQ(sent.formValue("status"), c.status);
        EXPECT_EQ(sent.formValue("ps"), "10");
        EXPECT_EQ(list->tabView->separatorLines().size(), 1) << "one line under the one row, none below it";
        list->tabView->selectRow({0, 0});
        EXPECT_EQ(top<Task_going_View>(), list) << "no row opens the execution screen";
        if (c.alert) {
            ASSERT_NE(AlertView::topAlert(), nullptr);
            EXPECT_EQ(AlertView::topAlert()->title(), "提示");
            EXPECT_EQ(AlertView::topAlert()->message(), QString::fromUtf8(c.alert));
        } else {
            EXPECT_EQ(AlertView::topAlert(), nullptr);
        }
        // Dismissing the alert and popping the list before the next case keeps one case's alert or
        // screen from being read by the next.
        AlertView::dismissAll();
        nav().popViewController(false);
        answered();
    }
}

// A status 2 row shows the continue label and opens the execution screen on a tap. The id above
// 2^53 must reach both the row and the screen as the same digits, and ownCoin 5 shows as 0.05.
TEST_F(TaskGoingViewTest, AnUnfinishedMissionOpensAgainAndLeavingReloadsPageOne)
{
    server().setOverride(kMine, CannedReply::json(R"({"isOk":1,"res":[{"id":9007199254740993,"viewTypeStr":"浏览宝贝",
        "ownCoin":5,"itemImgPath":"http://127.0.0.1:9/a.jpg","tbAccountName":"小鱼"}]})"));
    auto list = open("2");
    ASSERT_EQ(list->task_count, 1);
    EXPECT_EQ(row(*list, 0)->number->text(), "0.05");
    EXPECT_EQ(row(*list, 0)->detaile->text(), "继续任务");
    EXPECT_EQ(row(*list, 0)->Task_id->text(), "9007199254740993");
    list->tabView->selectRow({0, 0});
    auto screen = top<D0_task_View>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->task_id, "9007199254740993");
    EXPECT_EQ(screen->tbAccountName, "小鱼");
    EXPECT_EQ(screen->notice_AB, "A");
    // This lets the execution screen's own load finish; the fixture answers it with isOk 0.
    answered();

    // The count is taken before the notification, so exactly one more request can be checked for
    // below.
    const int asked = int(server().requestsTo(kMine).size());
    // Posting this notification makes the list reload once, and the reload asks for page 1 again.
    NotificationCenter::defaultCenter().post(QStringLiteral("tongzhi_task_A"));
    answered();
    ASSERT_EQ(server().requestsTo(kMine).size(), asked + 1);
    EXPECT_EQ(server().requestsTo(kMine).last().formValue("pn"), "1");
}

// Each override covers one reply. The page number advances only after a page that brought rows.
// The pages asked are 1, 2, 3, then 3 again after the empty page and once more after the dropped
// one, so the 14th row arrives as page 3.
TEST_F(TaskGoingViewTest, PagingAdvancesOnlyOnAPageWithRows)
{
    server().setOverride(kMine, CannedReply::json(page(1, 10)), 1);
    auto list = open("2");
    ASSERT_EQ(list->task_count, 10);

    // A pull-up sends nothing for 1999 ms and sends its request at 2000 ms; answered() then lets
    // the reply be handled.
    auto pullUp = [&] {
        const int before = int(server().requestsTo(kMine).size());
        list->refreshFooter->beginRefreshing();
        advance(1999);
        EXPECT_EQ(int(server().requestsTo(kMine).size()), before) << "the pull waits 2000 ms";
        advance(1);
        answered();
    };
    server().setOverride(kMine, CannedReply::json(page(11, 3)), 1);
    pullUp();
    EXPECT_EQ(list->task_count, 13);
    server().setOverride(kMine, CannedReply::json(R"({"isOk":1,"res":[]})"), 1);
    pullUp(); // page 3 is empty: nothing changes
    EXPECT_EQ(list->task_count, 13);
    server().setOverride(kMine, CannedReply::dropped(), 1);
    const auto beforeDrop = server().requestsTo(kMine).size();
    pullUp(); // page 3 again, fails
    // The dropped request is not retried by the list: only one more request reaches the server,
    // and the failure shows the busy-network alert.
    EXPECT_EQ(server().requestsTo(kMine).size(), beforeDrop + 1) << "the dropped page is not sent again";
    AlertView *alert = AlertView::topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "网络繁忙");
    EXPECT_EQ(alert->message(), "请刷新后操作");
    AlertView::dismissAll();
    server().setOverride(kMine, CannedReply::json(page(14, 1)), 1);
    pullUp();
    EXPECT_EQ(list->task_count, 14);
    const QStringList asked = pagesAsked();
    EXPECT_EQ(asked.mid(0, 3), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(asked.last(), "3") << "a failed or empty page is asked again";

    // The header replaces everything with page 1.
    server().setOverride(kMine, CannedReply::json(page(100, 2)), 1);
    // A header pull waits the same 2000 ms, asks for page 1 and replaces every row, so 14 rows
    // become 2 with id 100 on top.
    list->refreshHeader->beginRefreshing();
    advance(2000);
    answered();
    EXPECT_EQ(list->task_count, 2);
    EXPECT_EQ(row(*list, 0)->Task_id->text(), "100");
}

// Page 1 with no res clears the rows and shows the empty-list tip. The tip is taken off after 1500
// ms and deleted at the next turn of the loop, hence flushDeletes before the last check.
TEST_F(TaskGoingViewTest, AnEmptyFirstPageShowsTheNoticeForAMomentAndClearsTheList)
{
    server().setOverride(kMine, CannedReply::json(page(1, 2)), 1);
    auto list = open("2");
    ASSERT_EQ(list->task_count, 2);
    // This reply has isOk 1 but no res key.
    server().setOverride(kMine, CannedReply::json(R"({"isOk":1})"), 1);
    list->refreshHeader->beginRefreshing();
    advance(2000);
    answered();
    EXPECT_EQ(list->task_count, 0);
    EXPECT_EQ(list->tabView->cellAt({0, 0}), nullptr);
    QWidget *tip = list->view()->findChild<QWidget *>("empty_tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->findChild<Label *>()->text(), "列表为空");
    advance(1499);
    // At 1499 ms the tip still exists; one more millisecond removes it.
    EXPECT_TRUE(list->tip);
    advance(1);
    flushDeletes();
    EXPECT_FALSE(list->tip);
}

// With no network the pull shows the connection alert, ends itself without a HUD and sends
// nothing.
TEST_F(TaskGoingViewTest, NoNetworkSendsNothingAndEndsThePull)
{
    auto list = open("2");
    const int asked = int(server().requestsTo(kMine).size());
    Reachability::setOverride(NetworkStatus::NotReachable);
    list->refreshHeader->beginRefreshing();
    advance(2000);
    ASSERT_NE(AlertView::topAlert(), nullptr);
    EXPECT_EQ(AlertView::topAlert()->title(), "您好");
    EXPECT_EQ(AlertView::topAlert()->message(), "请检查网络连接");
    EXPECT_FALSE(list->refreshHeader->isRefreshing());
    EXPECT_EQ(Hud::hudOver(list->view()), nullptr);
    answered();
    // answered() waits for pending requests, so an unchanged count means none was sent.
    EXPECT_EQ(int(server().requestsTo(kMine).size()), asked);
}

// The 25 rows alternate their step text and carry ownCoin 1 to 25, so a cell reused for another
// row would show that row's values.
TEST_F(TaskGoingViewTest, ReusedRowsShowTheirOwnMission)
{
    QByteArray rows;
    for (int i = 0; i < 25; ++i)
        rows += QStringLiteral(R"(%1{"id":%2,"viewTypeStr":"%3","ownCoin":%4,"itemImgPath":"","tbAccountName":"tb"})")
                    .arg(i ? "," : "")
                    .arg(500 + i)
                    .arg(i % 2 ? "货比三家" : "浏览宝贝")
                    .arg(i + 1)
                    .toUtf8();
    server().setOverride(kMine, CannedReply::json(R"({"isOk":1,"res":[)" + rows + "]}"), 1);
    auto list = open("2");
    ASSERT_EQ(list->task_count, 25);
    QSet<int> seen;
    // scrollThrough visits every row through the table's cells, and each visit checks the cell
    // against the data of its own row.
    lists::scrollThrough(list->tabView, [&](IndexPath p, QWidget *w) {
        auto *c = qobject_cast<Integral_task_detail_cell *>(w);
        ASSERT_TRUE(c);
        SCOPED_TRACE(p.row);
        EXPECT_EQ(c->Task_id->text(), QString::number(500 + p.row));
        EXPECT_EQ(c->step->text(), p.row % 2 ? "货比三家" : "浏览宝贝");
        // yuanText formats the amount as the row does, so row 0, with ownCoin 1, is compared with
        // yuanText(1).
        EXPECT_EQ(c->number->text(), yuanText(p.row + 1));
        EXPECT_EQ(c->detaile->text(), "继续任务");
        seen.insert(p.row);
    });
    EXPECT_EQ(seen.size(), 25);
    // Fewer cells than rows shows that cells are reused as the table scrolls.
    EXPECT_LT(list->tabView->cellCount(), 25) << "only the rows in view have cells";
}
