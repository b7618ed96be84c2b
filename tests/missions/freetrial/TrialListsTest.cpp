// The trial grid and "我的参与": paging by the pulls (the page advances
// only with rows, stale replies are dropped), the empty-list notice, the
// transport alert of the grid, the cards' and rows' texts, the status tabs
// and their codes, and where a tap leads.
#include "FreeTrialFixture.h"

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

using testserver::RecordedRequest;

namespace {
const QString kTrials = QStringLiteral("/FreeTrialController/availableTrials");
const QString kOrders = QStringLiteral("/FreeTrialController/queryUserApplyOrders");
const QColor kBlue = QColor::fromRgbF(0, 0.48f, 1.0f);
} // namespace

class TrialListsTest : public FreeTrialFixture
{
protected:
    std::shared_ptr<New_SK_View> openGrid()
    {
        auto s = push(std::make_shared<New_SK_View>(), false);
        EXPECT_TRUE(waitForRequests(kTrials));
        settle();
        return s;
    }
    std::shared_ptr<NewNowSkView> openMine()
    {
        auto s = push(std::make_shared<NewNowSkView>(), false);
        EXPECT_TRUE(waitForRequests(kOrders));
        settle();
        return s;
    }
    // A pull, the 2000 ms the member waits, and the reply.
    void pullAndWait(RefreshHeader *pull, const QString &path)
    {
        const int before = count(path);
        pull->pull();
        advance(2000);
        EXPECT_TRUE(waitForRequests(path, before + 1));
        settle();
    }
    QStringList pagesAsked(const QString &path) const
    {
        QStringList out;
        for (const RecordedRequest &r : m_server->requestsTo(path))
            out << r.formValue("pn");
        return out;
    }
    static NewSkCollectionViewCell *card(New_SK_View &s, int i)
    {
        return qobject_cast<NewSkCollectionViewCell *>(s.conllectionView->cellAt(i));
    }
};

TEST_F(TrialListsTest, GridPagesThroughTheTrialsAndShowsEachCardsOwnTexts)
{
    auto s = openGrid();
    EXPECT_EQ(pagesAsked(kTrials), QStringList{"1"}) << "the first page is asked once";
    EXPECT_EQ(m_server->requestsTo(kTrials).first().formValue("ps"), "10");
    ASSERT_EQ(s->conllectionView->cellCount(), 10);

    NewSkCollectionViewCell *first = card(*s, 0);
    const AttributedText price = ui::attributedText(first->price);
    EXPECT_EQ(price.text(), "59.90");
    EXPECT_TRUE(price.isStruckAt(0) && price.isStruckAt(4));
    const AttributedText valid = ui::attributedText(first->valid);
    EXPECT_EQ(valid.text(), "限量20份");
    EXPECT_EQ(valid.colorAt(0), kBlue);
    EXPECT_EQ(valid.colorAt(2), QColor(Qt::red));
    EXPECT_EQ(valid.colorAt(4), kBlue);
    EXPECT_EQ(ui::attributedText(first->JL).text(), "已申请7份");
    const AttributedText award = ui::attributedText(first->num);
    EXPECT_EQ(award.text(), "二次未中奖奖1.5元") << "the seeded not-drawn application counts once";
    EXPECT_EQ(award.colorAt(6), QColor(Qt::red));
    EXPECT_EQ(ui::attributedText(card(*s, 2)->num).text(), "") << "a trial without award shows none";

    pullAndWait(s->footer, kTrials);
    EXPECT_EQ(s->conllectionView->cellCount(), 12);
    pullAndWait(s->footer, kTrials); // page 3 is empty
    pullAndWait(s->footer, kTrials);
    EXPECT_EQ(pagesAsked(kTrials), (QStringList{"1", "2", "3", "3"})) << "an empty page does not advance";
    EXPECT_EQ(s->conllectionView->cellCount(), 12);
    pullAndWait(s->header, kTrials);
    EXPECT_EQ(s->conllectionView->cellCount(), 10);
    EXPECT_FALSE(s->notice.isShown());

    s->conllectionView->selectItem(11 - 2);
    auto detail = std::dynamic_pointer_cast<newJoinSk>(nav().topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->Task_id, "10");
    EXPECT_TRUE(detail->imgUrl.endsWith("/trials/10/main.jpg_310x310.jpg")) << "the address as listed";
    EXPECT_EQ(detail->searchTip, "无");
}

TEST_F(TrialListsTest, GridDropsAReplyOvertakenByALaterRequest)
{
    auto s = openGrid();
    // The header's page 1 answers late; the footer's page 2 was asked after it.
    testserver::CannedReply late = json(R"({"isOk":1,"res":[{"missionId":99,"itemTitle":"stale"}]})");
    late.delayMs = 400;
    server().setOverride(kTrials, late, 1);
    s->header->pull();
    advance(1000);
    s->footer->pull();
    advance(1000);
    ASSERT_TRUE(waitForRequests(kTrials, 2));
    advance(1000);
    ASSERT_TRUE(waitForRequests(kTrials, 3));
    settle();
    ASSERT_TRUE(waitUntil([&] { return s->conllectionView->cellCount() == 12; }));
    settle();
    EXPECT_EQ(s->conllectionView->cellCount(), 12);
    for (int i = 0; i < s->dataArr.size(); ++i)
        EXPECT_NE(s->dataArr.at(i).itemTitle, "stale");
}

TEST_F(TrialListsTest, GridEmptyPagesFailuresAndHostileReplies)
{
    const struct {
        const char *title;
        testserver::CannedReply reply;
        int cards;
        bool notice;
        const char *alert;
    } cases[] = {
        {"empty first page", json(R"({"isOk":1,"res":[]})"), 0, true, nullptr},
        {"no res", json(R"({"isOk":0})"), 0, true, nullptr},
        {"res not a list", json(R"({"isOk":1,"res":{"missionId":1}})"), 0, true, nullptr},
        {"only some elements are objects", json(R"({"res":[3,null,{"missionId":"5","itemPrice":"x"},"t"]})"), 1, false, nullptr},
        {"transport failure", serverError(), 0, false, "网络繁忙/请刷新后操作"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        server().setOverride(kTrials, c.reply, 1);
        auto s = openGrid();
        EXPECT_EQ(s->conllectionView->cellCount(), c.cards);
        EXPECT_EQ(s->notice.isShown(), c.notice);
        if (c.alert) {
            ASSERT_TRUE(waitForAlert());
            EXPECT_EQ(AlertView::topAlert()->title() + "/" + AlertView::topAlert()->message(), c.alert);
            EXPECT_EQ(AlertView::topAlert()->buttonTitles(), QStringList{"确定"});
        }
        if (c.cards == 1)
            EXPECT_EQ(ui::attributedText(card(*s, 0)->price).text(), "0.00");
        advance(1500);
        EXPECT_FALSE(s->notice.isShown()) << "the notice goes after 1500 ms";
        AlertView::dismissAll();
        nav().popViewController(false);
    }
    // A failed page keeps the cards shown.
    auto s = openGrid();
    server().setOverride(kTrials, serverError(), 1);
    pullAndWait(s->footer, kTrials);
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(s->conllectionView->cellCount(), 10);
}

TEST_F(TrialListsTest, EachStatusTabAsksForItsCodesAndFillsItsRows)
{
    auto s = openMine();
    const RecordedRequest first = m_server->requestsTo(kOrders).first();
    EXPECT_EQ(first.formValue("pn"), "1");
    EXPECT_EQ(first.formValue("ps"), "10");
    EXPECT_EQ(first.formValue("statusStr"), "1,2,8");
    ASSERT_TRUE(s->tabview);
    ASSERT_EQ(s->tabview->cellCount(), 1);
    auto *row = qobject_cast<NewSKCell *>(s->tabview->cellAt({0, 0}));
    EXPECT_EQ(row->Task_id->text(), "任务编号:10");
    EXPECT_EQ(row->statusStr->text(), "等待商家确认,请耐心等待商家确认");
    EXPECT_TRUE(row->next->isVisibleTo(row));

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
    for (const auto &t : tabs) {
        SCOPED_TRACE(t.codes);
        const int before = count(kOrders);
        qobject_cast<Button *>(ui::viewWithTag(s->bnt_scroll->contentView(), 1000 + t.tab))->tap();
        ASSERT_TRUE(waitForRequests(kOrders, before + 1));
        settle();
        const RecordedRequest sent = m_server->requestsTo(kOrders).last();
        EXPECT_EQ(sent.formValue("statusStr"), t.codes);
        EXPECT_EQ(sent.formValue("pn"), "1");
        EXPECT_EQ(s->tabview->cellCount(), t.rows);
        EXPECT_EQ(s->notice.isShown(), t.rows == 0);
        if (t.rows) {
            auto *r = qobject_cast<NewSKCell *>(s->tabview->cellAt({0, 0}));
            EXPECT_EQ(r->statusStr->text(), t.status);
            EXPECT_EQ(r->next->isVisibleTo(r), t.action != nullptr);
            if (t.action)
                EXPECT_EQ(r->next->text(), t.action);
        }
        advance(1000);
        EXPECT_FALSE(s->notice.isShown()) << "the notice goes after 1000 ms";
    }
}

TEST_F(TrialListsTest, ARowOpensTheDetailOnlyWhenTheOrderAcceptsProof)
{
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
    ASSERT_TRUE(waitForRequests(kOrders, 2));
    settle();
    ASSERT_EQ(s->tabview->cellCount(), 1);
    auto *row = qobject_cast<NewSKCell *>(s->tabview->cellAt({0, 0}));
    EXPECT_EQ(row->next->text(), "继续任务");
    s->tabview->selectRow({0, 0});
    auto detail = std::dynamic_pointer_cast<NewSubSkView>(nav().topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->task_id, won);
    settle();
}

TEST_F(TrialListsTest, ATabSwitchDropsTheEarlierTabsLateReply)
{
    auto s = openMine();
    testserver::CannedReply late = json(R"({"isOk":1,"res":[{"orderId":1,"missionId":77,"statusStr":"旧的",)"
                                        R"("canSubmitOrderImgs":0,"canUploadCheckImgs":0}]})");
    late.delayMs = 400;
    server().setOverride(kOrders, late, 1);
    qobject_cast<Button *>(ui::viewWithTag(s->bnt_scroll->contentView(), 1001))->tap();
    qobject_cast<Button *>(ui::viewWithTag(s->bnt_scroll->contentView(), 1004))->tap();
    ASSERT_TRUE(waitForRequests(kOrders, 3));
    settle();
    ASSERT_TRUE(waitUntil([&] { return HttpClient::pendingCount() == 0; }));
    settle();
    ASSERT_EQ(s->tabview->cellCount(), 1);
    auto *row = qobject_cast<NewSKCell *>(s->tabview->cellAt({0, 0}));
    EXPECT_EQ(row->statusStr->text(), "已取消");
    EXPECT_FALSE(row->next->isVisibleTo(row));
}

TEST_F(TrialListsTest, ApplicationsPageOnlyForwardWithRows)
{
    // Twelve applications waiting for the draw (trials 3 and 15 are full,
    // 10 to 12 already applied for).
    EXPECT_EQ(admin(QStringLiteral("/_admin/freetrial/addTrials?count=5")), "5\n");
    for (int mission : {1, 2, 4, 5, 6, 7, 8, 9, 13, 14, 16, 17})
        serverPost(QStringLiteral("/FreeTrialController/applyTrial"), {{QStringLiteral("missionId"), QString::number(mission)}});
    server().clearLog();
    auto s = openMine();
    qobject_cast<Button *>(ui::viewWithTag(s->bnt_scroll->contentView(), 1001))->tap();
    ASSERT_TRUE(waitForRequests(kOrders, 2));
    settle();
    EXPECT_EQ(s->tabview->cellCount(), 10);
    pullAndWait(s->footer, kOrders);
    EXPECT_EQ(s->tabview->cellCount(), 12);
    pullAndWait(s->footer, kOrders);
    pullAndWait(s->footer, kOrders);
    QStringList pages;
    for (const RecordedRequest &r : m_server->requestsTo(kOrders))
        pages << r.formValue("pn");
    EXPECT_EQ(pages, (QStringList{"1", "1", "2", "3", "3"})) << "an empty page does not advance";
    EXPECT_EQ(s->tabview->cellCount(), 12);
}
