// The trial grid and "我的参与": paging by the pulls (the page advances
// only with rows, stale replies are dropped), the empty-list notice, the
// transport alert of the grid, the cards' and rows' texts, the status tabs
// and their codes, and where a tap leads.
#include "FreeTrialFixture.h"
#include "support/Hand.h"
#include "support/Lists.h"

#include "common/Money.h"
#include "missions/freetrial/FreeTrialCells.h"
#include "missions/freetrial/NewNowSkView.h"
#include "missions/freetrial/NewSubSkView.h"
#include "missions/freetrial/New_SK_View.h"
#include "missions/freetrial/newJoinSk.h"
#include "platform/AttributedText.h"
#include "platform/Controls.h"
#include "platform/NavigationController.h"
#include "platform/RefreshHeader.h"
#include "platform/TableView.h"
#include "platform/Window.h"

#include <QScrollBar>

using testserver::RecordedRequest;

namespace {
// Exercises the free-trial grid and the applications list end to end against the fixture's test
// server. Each test pushes a screen, waits until the server has recorded its request, lets the UI
// settle, and then reads labels, recorded form values, alerts and the navigation stack. Pulls,
// delays and animations are moved forward with advance(ms) calls. Per-test canned overrides
// replace the replies, some of them delayed, to reach empty, malformed, failing and out-of-order
// cases. Request counts are taken before an action and compared after it, so every check depends
// on the shared server log.
const QString kTrials = QStringLiteral("/FreeTrialController/availableTrials");
const QString kOrders = QStringLiteral("/FreeTrialController/queryUserApplyOrders");
const QString kOrderDetail = QStringLiteral("/FreeTrialController/showApplyOrderDetail");
const QColor kBlue = QColor::fromRgbF(0, 0.48f, 1.0f);
} // namespace

// Adds helpers that open each screen, pull its lists, read the pages asked for and reach the
// visible cells by index.
class TrialListsTest : public FreeTrialFixture
{
protected:
    // Pushes the grid without animation and returns only after its first trials request has been
    // recorded and the UI has settled, so callers can count cards at once.
    std::shared_ptr<New_SK_View> openGrid()
    {
        auto s = push(std::make_shared<New_SK_View>(), false);
        EXPECT_TRUE(waitForRequests(kTrials));
        settle();
        return s;
    }
    // Works like openGrid for the applications screen, whose opening request goes to the orders
    // path.
    std::shared_ptr<NewNowSkView> openMine()
    {
        auto s = push(std::make_shared<NewNowSkView>(), false);
        EXPECT_TRUE(waitForRequests(kOrders));
        settle();
        return s;
    }
    // A pull (down at the top, or up past the end for the footer), the
    // 2000 ms the member waits, and the reply.
    void pullAndWait(ReusingScrollView *list, RefreshHeader *pull, const QString &path, bool atEnd)
    {
        // Counts requests before the pull, so the wait below needs exactly one new request to that
        // path rather than any earlier one.
        const int before = count(path);
        // The list must be scrolled to the matching end first, or the pull would not start the
        // footer or header load.
        if (atEnd)
            lists::scrollToEnd(list);
        else
            lists::scrollToTop(list);
        pull->pull();
        advance(2000);
        EXPECT_TRUE(waitForRequests(path, before + 1));
        settle();
    }
    // Returns the "pn" form value of each recorded request to the path, oldest first, so a run of
    // pages reads as a list such as 1, 2, 3, 3.
    QStringList pagesAsked(const QString &path) const
    {
        QStringList out;
        for (const RecordedRequest &r : m_server->requestsTo(path))
            out << r.formValue("pn");
        return out;
    }
    // Scrolls the grid until item i is shown and returns its cell, because only cards in view have
    // cells.
    static NewSkCollectionViewCell *card(New_SK_View &s, int i)
    {
        return lists::scrolledCell<NewSkCollectionViewCell>(s.conllectionView, {0, i});
    }
    static NewSKCell *rowCell(NewNowSkView &s, int i) { return lists::scrolledCell<NewSKCell>(s.tabview, {0, i}); }
    static int cardCount(New_SK_View &s) { return s.conllectionView->numberOfItemsInSection(0); }
    static int rowCount(NewNowSkView &s) { return s.tabview->numberOfRowsInSection(0); }
};

TEST_F(TrialListsTest, GridPagesThroughTheTrialsAndShowsEachCardsOwnTexts)
{
    auto s = openGrid();
    // Opening the grid must not send its first page twice, and the page size of 10 asked for
    // matches the ten cards shown.
    EXPECT_EQ(pagesAsked(kTrials), QStringList{"1"}) << "the first page is asked once";
    EXPECT_EQ(m_server->requestsTo(kTrials).first().formValue("ps"), "10");
    ASSERT_EQ(cardCount(*s), 10);

    NewSkCollectionViewCell *first = card(*s, 0);
    const AttributedText price = ui::attributedText(first->price);
    EXPECT_EQ(price.text(), "59.90");
    // Checking the first and last characters of "59.90" shows that the strike covers the whole
    // price.
    EXPECT_TRUE(price.isStruckAt(0) && price.isStruckAt(4));
    const AttributedText valid = ui::attributedText(first->valid);
    EXPECT_EQ(valid.text(), "限量20份");
    // In "限量20份" index 0 is 限, 2 is the digit 2 and 4 is 份, so only the number is red and the text
    // around it is blue.
    EXPECT_EQ(valid.colorAt(0), kBlue);
    EXPECT_EQ(valid.colorAt(2), QColor(Qt::red));
    EXPECT_EQ(valid.colorAt(4), kBlue);
    EXPECT_EQ(ui::attributedText(first->JL).text(), "已申请7份");
    const AttributedText award = ui::attributedText(first->num);
    EXPECT_EQ(award.text(), "二次未中奖奖1.5元") << "the seeded not-drawn application counts once";
    // In "二次未中奖奖1.5元" index 6 is the 1 of the amount, so the amount is red.
    EXPECT_EQ(award.colorAt(6), QColor(Qt::red));
    EXPECT_EQ(ui::attributedText(card(*s, 2)->num).text(), "") << "a trial without award shows none";

    // Page 1 gave ten cards and page 2 adds two, giving twelve. The next two footer pulls each ask
    // for page 3, because an empty page 3 leaves the page number where it was.
    pullAndWait(s->conllectionView, s->footer, kTrials, true);
    EXPECT_EQ(cardCount(*s), 12);
    pullAndWait(s->conllectionView, s->footer, kTrials, true); // page 3 is empty
    pullAndWait(s->conllectionView, s->footer, kTrials, true);
    EXPECT_EQ(pagesAsked(kTrials), (QStringList{"1", "2", "3", "3"})) << "an empty page does not advance";
    EXPECT_EQ(cardCount(*s), 12);
    // A header pull asks for page 1 again and replaces the twelve cards with the first ten,
    // instead of adding to them.
    pullAndWait(s->conllectionView, s->header, kTrials, false);
    EXPECT_EQ(cardCount(*s), 10);
    EXPECT_FALSE(s->notice.isShown());

    // Item 9, the tenth card, is the one whose trial the test expects to be 10. Its detail screen
    // must receive that id, the listed image address and the search tip.
    s->conllectionView->selectItem(11 - 2);
    auto detail = std::dynamic_pointer_cast<newJoinSk>(nav().topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->Task_id, "10");
    EXPECT_TRUE(detail->imgUrl.endsWith("/trials/10/main.jpg_310x310.jpg")) << "the address as listed";
    EXPECT_EQ(detail->searchTip, "无");
}

namespace {
// The middle of the ink of a label's text, in the label's coordinates.
QPoint inkMiddle(QWidget *label)
{
    // Pixels darker than gray 200 count as ink. Their bounding rect is built up pixel by pixel,
    // and (-1, -1) is returned when nothing is drawn, which lies outside any label rect.
    const QImage img = label->grab().toImage();
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 200)
                ink |= QRect(x, y, 1, 1);
    return ink.isValid() ? ink.center() : QPoint(-1, -1);
}
} // namespace

// A click of the member's on any styled text of a card (the struck price,
// the counts, the award line) opens that card's trial, as a click beside
// the text does.
TEST_F(TrialListsTest, AClickOnACardsStyledTextsOpensItsTrial)
{
    auto s = openGrid();
    ASSERT_GE(cardCount(*s), 2);
    // Pointers to members let one loop run over the four styled labels of any card.
    const struct {
        const char *name;
        QPointer<Label> NewSkCollectionViewCell::*label;
    } texts[] = {{"price", &NewSkCollectionViewCell::price},
                 {"valid", &NewSkCollectionViewCell::valid},
                 {"JL", &NewSkCollectionViewCell::JL},
                 {"num", &NewSkCollectionViewCell::num}};
    for (const int item : {0, 1}) {
        for (const auto &t : texts) {
            SCOPED_TRACE(std::string(t.name) + " of card " + std::to_string(item));
            Label *label = card(*s, item)->*t.label;
            // Skips an empty label, because inkMiddle would find no ink on it and the containment
            // check would fail.
            if (ui::attributedText(label).text().isEmpty())
                continue; // a card without an award has no award line
            const QPoint at = inkMiddle(label);
            ASSERT_TRUE(label->rect().contains(at)) << "the text is drawn";
            // The hit test through the window must find the label itself, so no overlay sits above
            // the text and the click really lands on it.
            ASSERT_EQ(window()->childAt(label->mapTo(window(), at)), label) << "the click lands on the text";
            clickThroughWindow(label, at);
            auto detail = std::dynamic_pointer_cast<newJoinSk>(nav().topViewController());
            ASSERT_TRUE(detail);
            // The pushed trial must belong to the clicked card, compared through the screen's own
            // data, and is popped again so the next click starts from the grid.
            EXPECT_EQ(detail->Task_id, s->dataArr.at(item).missionId);
            nav().popViewController(false);
            settle();
        }
    }
    EXPECT_EQ(nav().topViewController(), s);
}

TEST_F(TrialListsTest, GridDropsAReplyOvertakenByALaterRequest)
{
    auto s = openGrid();
    // The header's page 1 answers late; the footer's page 2 was asked after it.
    testserver::CannedReply late = CannedReply::json(R"({"isOk":1,"res":[{"missionId":99,"itemTitle":"stale"}]})");
    late.delayMs = 400;
    server().setOverride(kTrials, late, 1);
    // The header pull and the footer pull overlap. Two recorded requests mean the header's page 1
    // has gone out; the third is the footer's page 2.
    s->header->pull();
    advance(1000);
    lists::scrollToEnd(s->conllectionView);
    s->footer->pull();
    advance(1000);
    ASSERT_TRUE(waitForRequests(kTrials, 2));
    advance(1000);
    ASSERT_TRUE(waitForRequests(kTrials, 3));
    settle();
    // Waiting for twelve cards and settling once more gives the delayed reply time to arrive, so
    // the checks below would see it if it replaced the list.
    ASSERT_TRUE(waitUntil([&] { return cardCount(*s) == 12; }));
    settle();
    EXPECT_EQ(cardCount(*s), 12);
    for (int i = 0; i < s->dataArr.size(); ++i)
        EXPECT_NE(s->dataArr.at(i).itemTitle, "stale");
}

TEST_F(TrialListsTest, GridEmptyPagesFailuresAndHostileReplies)
{
    // Each case gives the reply to the first request, the cards expected, whether the empty-list
    // notice shows and the alert text as "title/message", or nullptr for none.
    const struct {
        const char *title;
        testserver::CannedReply reply;
        int cards;
        bool notice;
        const char *alert;
    } cases[] = {
        {"empty first page", CannedReply::json(R"({"isOk":1,"res":[]})"), 0, true, nullptr},
        {"no res", CannedReply::json(R"({"isOk":0})"), 0, true, nullptr},
        {"res not a list", CannedReply::json(R"({"isOk":1,"res":{"missionId":1}})"), 0, true, nullptr},
        {"only some elements are objects", CannedReply::json(R"({"res":[3,null,{"missionId":"5","itemPrice":"x"},"t"]})"), 1, false, nullptr},
        {"transport failure", CannedReply::statusPage(500), 0, false, "网络繁忙/请刷新后操作"},
    };
    // Every case opens a fresh grid and pops it at the end, so no case sees another case's cards,
    // notice or alert.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        server().setOverride(kTrials, c.reply, 1);
        auto s = openGrid();
        EXPECT_EQ(cardCount(*s), c.cards);
        EXPECT_EQ(s->notice.isShown(), c.notice);
        if (c.alert) {
            ASSERT_TRUE(waitForAlert());
            EXPECT_EQ(AlertView::topAlert()->title() + "/" + AlertView::topAlert()->message(), c.alert);
            EXPECT_EQ(AlertView::topAlert()->buttonTitles(), QStringList{"确定"});
        }
        // The only card comes from the object whose itemPrice is "x", which reads as zero and
        // prints as 0.00.
        if (c.cards == 1) {
            EXPECT_EQ(ui::attributedText(card(*s, 0)->price).text(), "0.00");
        }
        // For cases where the notice never showed, this check also holds, since it is about the
        // notice being gone after 1500 ms.
        advance(1500);
        EXPECT_FALSE(s->notice.isShown()) << "the notice goes after 1500 ms";
        AlertView::dismissAll();
        nav().popViewController(false);
    }
    // A failed page keeps the cards shown.
    auto s = openGrid();
    // The override is set only after the grid has opened, so only the footer's page-2 request
    // fails. The ten cards already shown must stay.
    server().setOverride(kTrials, CannedReply::statusPage(500), 1);
    pullAndWait(s->conllectionView, s->footer, kTrials, true);
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(cardCount(*s), 10);
}

TEST_F(TrialListsTest, EachStatusTabAsksForItsCodesAndFillsItsRows)
{
    auto s = openMine();
    const RecordedRequest first = m_server->requestsTo(kOrders).first();
    EXPECT_EQ(first.formValue("pn"), "1");
    EXPECT_EQ(first.formValue("ps"), "10");
    // The first tab is selected on opening and asks for status codes 1, 2 and 8.
    EXPECT_EQ(first.formValue("statusStr"), "1,2,8");
    ASSERT_TRUE(s->tabview);
    ASSERT_EQ(rowCount(*s), 1);
    auto *row = rowCell(*s, 0);
    EXPECT_EQ(row->Task_id->text(), "任务编号:10");
    EXPECT_EQ(row->statusStr->text(), "等待商家确认,请耐心等待商家确认");
    EXPECT_TRUE(row->next->isVisibleTo(row));
    EXPECT_EQ(s->tabview->separatorLines().size(), 1) << "a line under the row, no empty ruled rows below";
    EXPECT_EQ(nav().navigationBar()->findChild<QWidget *>("backAction"), nullptr)
        << "the two-tab bar is closed from its first tab";

    // Each row gives a tab index, the codes it must send, the rows in its seeded reply, the first
    // row's status text and its action label.
    const struct {
        int tab;
        const char *codes;
        int rows;
        const char *status;
        const char *action; // nullptr: hidden
    } tabs[] = {
        {1, "4", 0, nullptr, nullptr},
        {2, "16", 1, "未中奖,获得1.00元补偿", "未中奖"},
        {4, "256,512,1024", 1, "已取消", nullptr},
        {3, "32,40,64,128", 0, nullptr, nullptr},
        {0, "1,2,8", 1, "等待商家确认,请耐心等待商家确认", "待处理"},
    };
    // Tabs are found by tag 1000 plus their index. The run ends on tab 0, which shows that
    // returning to a tab asks for its codes again from page 1.
    for (const auto &t : tabs) {
        SCOPED_TRACE(t.codes);
        const int before = count(kOrders);
        qobject_cast<Button *>(ui::viewWithTag(s->bnt_scroll->contentView(), 1000 + t.tab))->tap();
        ASSERT_TRUE(waitForRequests(kOrders, before + 1));
        settle();
        const RecordedRequest sent = m_server->requestsTo(kOrders).last();
        EXPECT_EQ(sent.formValue("statusStr"), t.codes);
        EXPECT_EQ(sent.formValue("pn"), "1");
        EXPECT_EQ(rowCount(*s), t.rows);
        // The notice shows exactly when a tab has no rows, and here it goes after 1000 ms, unlike
        // the grid's 1500.
        EXPECT_EQ(s->notice.isShown(), t.rows == 0);
        if (t.rows) {
            auto *r = rowCell(*s, 0);
            EXPECT_EQ(r->statusStr->text(), t.status);
            EXPECT_EQ(r->next->isVisibleTo(r), t.action != nullptr);
            if (t.action) {
                EXPECT_EQ(r->next->text(), t.action);
            }
        }
        advance(1000);
        EXPECT_FALSE(s->notice.isShown()) << "the notice goes after 1000 ms";
    }
}

TEST_F(TrialListsTest, ARowOpensTheDetailOnlyWhenTheOrderAcceptsProof)
{
    // wonOrder(2) comes from the fixture; its return value is the id the detail screen must
    // receive.
    const QString won = wonOrder(2);
    auto s = openMine();
    // The refused row of the first tab.
    s->tabview->selectRow({0, 0});
    ASSERT_TRUE(AlertView::topAlert());
    EXPECT_EQ(AlertView::topAlert()->title() + "/" + AlertView::topAlert()->message(), "提示/当前状态不可操作");
    EXPECT_EQ(AlertView::topAlert()->buttonTitles(), QStringList{"好的"});
    AlertView::dismissAll();
    EXPECT_EQ(nav().topViewController(), s);

    qobject_cast<Button *>(ui::viewWithTag(s->bnt_scroll->contentView(), 1003))->tap();
    // Two requests means the opening request plus the one from the tab with tag 1003.
    ASSERT_TRUE(waitForRequests(kOrders, 2));
    settle();
    ASSERT_EQ(rowCount(*s), 1);
    auto *row = rowCell(*s, 0);
    EXPECT_EQ(row->next->text(), "继续任务");
    s->tabview->selectRow({0, 0});
    auto detail = std::dynamic_pointer_cast<NewSubSkView>(nav().topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->task_id, won);
    settle();
    nav().popViewController(false);

    // Rows that accept proof but name no order open nothing.
    server().clearLog();
    // The three rows can take proof but have, in turn, no orderId, an empty one and a null one.
    server().setOverride(
        kOrders,
        CannedReply::json(R"({"isOk":1,"res":[{"missionId":5,"statusStr":"已中奖","canUploadCheckImgs":1},)"
                          R"({"orderId":"","missionId":6,"statusStr":"已中奖","canSubmitOrderImgs":1},)"
                          R"({"orderId":null,"missionId":7,"statusStr":"已中奖","canUploadCheckImgs":1}]})"),
        1);
    qobject_cast<Button *>(ui::viewWithTag(s->bnt_scroll->contentView(), 1003))->tap();
    ASSERT_TRUE(waitForRequests(kOrders));
    settle();
    ASSERT_EQ(rowCount(*s), 3);
    for (int r = 0; r < 3; ++r) {
        // Each selection must keep the list on top and raise no alert.
        s->tabview->selectRow({0, r});
        EXPECT_EQ(nav().topViewController(), s) << r;
        EXPECT_EQ(AlertView::topAlert(), nullptr) << r;
    }
    settle();
    EXPECT_EQ(count(kOrderDetail), 0);
}

TEST_F(TrialListsTest, TheStatusStripScrollsAndItsSelectionBarMovesAnimated)
{
    // A 320-wide screen is set before opening, so the status strip is too narrow for all five tabs
    // and must scroll.
    Window::setScreenSize(QSize(320, 568));
    auto s = openMine();
    QScrollBar *strip = s->bnt_scroll->horizontalScrollBar();
    QWidget *selection = ui::viewWithTag(s->bnt_scroll->contentView(), 2000);
    ASSERT_TRUE(selection);
    const auto tapTab = [&](int tab) {
        qobject_cast<Button *>(ui::viewWithTag(s->bnt_scroll->contentView(), 1000 + tab))->tap();
    };

    // Right after the tap nothing has moved: both changes are animated and not applied at once.
    tapTab(4); // "订单关闭"
    EXPECT_EQ(strip->value(), 0);
    EXPECT_EQ(ui::frame(selection).x(), 10);
    advance(100);
    EXPECT_GT(strip->value(), 0);
    EXPECT_LT(strip->value(), 81);
    EXPECT_GT(ui::frame(selection).x(), 10);
    EXPECT_LT(ui::frame(selection).x(), 330);
    // Moves of 200 ms and 300 ms, drawn in frames of 16 ms.
    advance(120);
    EXPECT_EQ(ui::frame(selection), QRectF(330, 38, 60, 2)) << "the bar has arrived";
    EXPECT_LT(strip->value(), 81);
    advance(100);
    EXPECT_EQ(strip->value(), 81) << "the strip has arrived";

    // Going back to tab 0 runs both moves in reverse, and after 320 ms the strip is at 0 and the
    // bar at x 10.
    tapTab(0);
    advance(320);
    EXPECT_EQ(strip->value(), 0);
    EXPECT_EQ(ui::frame(selection), QRectF(10, 38, 60, 2));
    settle();
}

TEST_F(TrialListsTest, ATabSwitchDropsTheEarlierTabsLateReply)
{
    auto s = openMine();
    // The stale reply's row, status "旧的", must never be shown.
    testserver::CannedReply late = CannedReply::json(R"({"isOk":1,"res":[{"orderId":1,"missionId":77,"statusStr":"旧的",)"
                                        R"("canSubmitOrderImgs":0,"canUploadCheckImgs":0}]})");
    late.delayMs = 400;
    server().setOverride(kOrders, late, 1);
    // Tab 1's request gets the 400 ms delayed reply, and tab 4 is tapped straight after, before
    // that reply has arrived.
    qobject_cast<Button *>(ui::viewWithTag(s->bnt_scroll->contentView(), 1001))->tap();
    qobject_cast<Button *>(ui::viewWithTag(s->bnt_scroll->contentView(), 1004))->tap();
    ASSERT_TRUE(waitForRequests(kOrders, 3));
    settle();
    // Waiting until no request is pending ensures the late reply has been handled before the rows
    // are checked.
    ASSERT_TRUE(waitUntil([&] { return HttpClient::pendingCount() == 0; }));
    settle();
    ASSERT_EQ(rowCount(*s), 1);
    auto *row = rowCell(*s, 0);
    EXPECT_EQ(row->statusStr->text(), "已取消");
    EXPECT_FALSE(row->next->isVisibleTo(row));
}

TEST_F(TrialListsTest, ApplicationsPageOnlyForwardWithRows)
{
    // Twelve applications waiting for the draw (trials 3 and 15 are full,
    // 10 to 12 already applied for).
    EXPECT_EQ(admin(QStringLiteral("/_admin/freetrial/addTrials?count=5")), "5\n");
    // Applying to these twelve missions creates the rows that tab 1, with tag 1001, lists.
    for (int mission : {1, 2, 4, 5, 6, 7, 8, 9, 13, 14, 16, 17})
        serverPost(QStringLiteral("/FreeTrialController/applyTrial"), {{QStringLiteral("missionId"), QString::number(mission)}});
    server().clearLog();
    auto s = openMine();
    qobject_cast<Button *>(ui::viewWithTag(s->bnt_scroll->contentView(), 1001))->tap();
    ASSERT_TRUE(waitForRequests(kOrders, 2));
    settle();
    EXPECT_EQ(rowCount(*s), 10);
    pullAndWait(s->tabview, s->footer, kOrders, true);
    EXPECT_EQ(rowCount(*s), 12);
    pullAndWait(s->tabview, s->footer, kOrders, true);
    pullAndWait(s->tabview, s->footer, kOrders, true);
    QStringList pages;
    for (const RecordedRequest &r : m_server->requestsTo(kOrders))
        pages << r.formValue("pn");
    // The five pages are the opening tab's page 1, tab 1's page 1, then pages 2, 3 and 3 from the
    // footer, since an empty page 3 is asked again.
    EXPECT_EQ(pages, (QStringList{"1", "1", "2", "3", "3"})) << "an empty page does not advance";
    EXPECT_EQ(rowCount(*s), 12);
}

TEST_F(TrialListsTest, ReusedCardsAndRowsShowTheirOwnTrial)
{
    // Fields that some entries have and others lack: a reused card or row
    // that kept one of its last entry shows it.
    QByteArray trials = "{\"isOk\":1,\"res\":[";
    // Odd trials lack awardPoint and validApplyCount, and nowApplyNum cycles through 0 to 3, so a
    // reused card that kept an earlier entry's award or count would show a wrong text.
    for (int i = 0; i < 30; ++i)
        trials += QStringLiteral(R"(%1{"missionId":%2,"itemTitle":"试用%2","itemPrice":%3,"maxApplyNum":%2,"nowApplyNum":%4%5})")
                      .arg(i ? "," : "")
                      .arg(i)
                      .arg(100 * i)
                      .arg(i % 4)
                      .arg(i % 2 ? "" : R"(,"awardPoint":150,"validApplyCount":1)")
                      .toUtf8();
    server().setOverride(kTrials, CannedReply::json(trials + "]}"), 1);
    auto grid = openGrid();
    ASSERT_EQ(cardCount(*grid), 30);
    QSet<int> seen;
    // scrollThrough visits each item with the cell it currently has. Thirty distinct items seen
    // with fewer than thirty cells shows that cells are reused.
    lists::scrollThrough(grid->conllectionView, [&](IndexPath p, QWidget *w) {
        auto *c = qobject_cast<NewSkCollectionViewCell *>(w);
        ASSERT_TRUE(c);
        const int i = p.item();
        SCOPED_TRACE(i);
        EXPECT_EQ(c->name->text(), QStringLiteral("试用%1").arg(i));
        EXPECT_EQ(ui::attributedText(c->price).text(), yuanText(100 * i));
        EXPECT_EQ(ui::attributedText(c->valid).text(), QStringLiteral("限量%1份").arg(i));
        EXPECT_EQ(ui::attributedText(c->JL).text(), QStringLiteral("已申请%1份").arg(i % 4));
        EXPECT_EQ(ui::attributedText(c->num).text(), i % 2 ? "" : "二次未中奖奖1.5元");
        seen.insert(i);
    });
    EXPECT_EQ(seen.size(), 30);
    EXPECT_LT(grid->conllectionView->cellCount(), 30) << "only the cards in view have cells";
    nav().popViewController(false);

    // Even orders carry a seller message and every third carries an image address that cannot be
    // reached.
    const auto orders = [](int n) {
        QByteArray out = "{\"isOk\":1,\"res\":[";
        for (int i = 0; i < n; ++i)
            out += QStringLiteral(R"(%1{"orderId":%2,"missionId":%2,"statusStr":"状态%2"%3%4})")
                       .arg(i ? "," : "")
                       .arg(i)
                       .arg(i % 2 ? "" : R"(,"sellerMessage":"留言")")
                       .arg(i % 3 ? "" : R"(,"itemImgPath":"http://127.0.0.1:1/p.jpg")")
                       .toUtf8();
        return CannedReply::json(out + "]}");
    };
    server().setOverride(kOrders, orders(20), 1);
    auto mine = openMine();
    const auto check = [&](int tab) {
        ASSERT_EQ(rowCount(*mine), 20);
        QSet<int> rows;
        lists::scrollThrough(mine->tabview, [&](IndexPath p, QWidget *w) {
            auto *r = qobject_cast<NewSKCell *>(w);
            ASSERT_TRUE(r);
            const int i = p.row;
            SCOPED_TRACE(i);
            EXPECT_EQ(r->Task_id->text(), QStringLiteral("任务编号:%1").arg(i));
            const QString status = QStringLiteral("状态%1").arg(i);
            // The seller message is added only on the first tab. Rows that have an image address
            // show "default" and the others "u26TT".
            EXPECT_EQ(r->statusStr->text(), tab == 0 && i % 2 == 0 ? status + ",留言" : status);
            EXPECT_EQ(r->image->imageName(), i % 3 ? "u26TT" : "default");
            EXPECT_EQ(r->next->isVisibleTo(r), tab == 0);
            rows.insert(i);
        });
        EXPECT_EQ(rows.size(), 20);
        EXPECT_LT(mine->tabview->cellCount(), 20) << "only the rows in view have cells";
    };
    {
        SCOPED_TRACE("first tab");
        check(0);
    }
    // The override is set again before switching to the cancelled tab, whose request then also
    // gets twenty rows.
    server().setOverride(kOrders, orders(20), 1);
    qobject_cast<Button *>(ui::viewWithTag(mine->bnt_scroll->contentView(), 1004))->tap();
    ASSERT_TRUE(waitForRequests(kOrders, 2));
    settle();
    {
        SCOPED_TRACE("cancelled tab");
        check(4);
    }
}
