// The buyer-show hall and the mission detail: pages of cards, the empty
// page, transport failures and hostile replies; the detail's rows and
// where its buttons lead.
#include "BuyerShowFixture.h"
#include "support/Lists.h"

#include "common/Money.h"
#include "missions/buyershow/BD_WWView.h"
#include "missions/buyershow/BMCollectionCell.h"
#include "missions/buyershow/BuyJoinViewController.h"
#include "missions/buyershow/NewBuyViewController.h"
#include "missions/buyershow/SKCell.h"
#include "missions/buyershow/otherCell.h"
#include "platform/HttpClient.h"
#include "platform/ImageLoader.h"
#include "platform/RefreshHeader.h"
#include "platform/TableView.h"

namespace {
const QString kHall = bp::availableMissions;

// Builds a successful hall page whose ids run from `from` to from+count-1. basicBonus is 100 plus
// the id, and sendBack alternates 0 and 1 by position. For example, missions(100, 3) gives ids
// 100, 101 and 102 with bonuses 200, 201 and 202, and commas go only between entries.
QByteArray missions(int from, int count)
{
    QByteArray out = "{\"isOk\":1,\"res\":[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += QStringLiteral(R"({"id":%1,"basicBonus":%2,"sendBack":%3,"itemPrice":999})")
                   .arg(from + i)
                   .arg(100 + from + i)
                   .arg(i % 2)
                   .toUtf8();
    }
    return out + "]}";
}
} // namespace

class HallTest : public BuyerShowFixture
{
protected:
    // Counts the hall requests already made, so the wait is for exactly one more, whatever earlier
    // screens sent. It then lets that reply reach the grid before returning the pushed hall.
    std::shared_ptr<NewBuyViewController> open()
    {
        const int before = count(kHall);
        auto hall = push(std::make_shared<NewBuyViewController>(), false);
        EXPECT_TRUE(waitForRequests(kHall, before + 1));
        settle();
        return hall;
    }
    BMCollectionCell *card(NewBuyViewController &hall, int i)
    {
        return lists::scrolledCell<BMCollectionCell>(hall.conllectionView, {0, i});
    }
    // Cards the grid holds, in view or not.
    static int cardCount(NewBuyViewController &hall) { return hall.conllectionView->numberOfItemsInSection(0); }
    // The member pulls past the last card.
    static void pullMore(NewBuyViewController &hall)
    {
        lists::scrollToEnd(hall.conllectionView);
        hall.footer()->pull();
    }
    // The member pulls the grid down at its top.
    static void refresh(NewBuyViewController &hall)
    {
        lists::scrollToTop(hall.conllectionView);
        hall.header()->pull();
    }
    QString pageAsked() const { return last(kHall).formValue("pn"); }
    // Shown means the notice widget exists, is visible and carries the empty-list text; a missing
    // widget counts as not shown.
    static bool noticeShown(ViewController &screen)
    {
        auto *n = screen.view()->findChild<QWidget *>("emptyNotice");
        return n && n->isVisible() && n->findChild<Label *>("emptyNoticeText")->text() == "列表为空";
    }
};

TEST_F(HallTest, PagesOfCardsFromTheServer)
{
    auto hall = open();
    EXPECT_EQ(pageAsked(), "1");
    EXPECT_EQ(last(kHall).formValue("ps"), "10");
    EXPECT_EQ(cardCount(*hall), 10);
    saveShot("buyershow-hall");

    pullMore(*hall);
    EXPECT_EQ(count(kHall), 1) << "the footer waits 2000 ms";
    advance(2000);
    ASSERT_TRUE(waitForRequests(kHall, 2));
    settle();
    EXPECT_EQ(pageAsked(), "2");
    // The server's second page adds 3 cards to the 10 already there, 13 in all, so a later page is
    // appended rather than replacing the grid.
    EXPECT_EQ(cardCount(*hall), 13);

    // An empty later page changes nothing, and the next pull asks for it again.
    for (int n : {3, 4}) {
        pullMore(*hall);
        advance(2000);
        ASSERT_TRUE(waitForRequests(kHall, n));
        settle();
        // Both rounds ask for page 3 and keep 13 cards; the empty-list notice stays hidden because
        // cards are already showing.
        EXPECT_EQ(pageAsked(), "3");
        EXPECT_EQ(cardCount(*hall), 13);
        EXPECT_FALSE(noticeShown(*hall));
    }

    refresh(*hall);
    advance(2000);
    ASSERT_TRUE(waitForRequests(kHall, 5));
    settle();
    // The header refresh starts over at page 1 and replaces the grid, so 13 cards drop back to 10.
    EXPECT_EQ(pageAsked(), "1");
    EXPECT_EQ(cardCount(*hall), 10);
}

TEST_F(HallTest, OvertakenPagesAreDropped)
{
    auto hall = open();
    // A slow second page, then a header refresh that answers first.
    testserver::CannedReply slow = CannedReply::json(missions(100, 3));
    // The 300 ms delay keeps the second-page reply in flight while the refresh is sent and
    // answered.
    slow.delayMs = 300;
    server().setOverride(kHall, slow, 1);
    pullMore(*hall);
    advance(2000);
    ASSERT_TRUE(waitForRequests(kHall, 2));
    server().setOverride(kHall, CannedReply::json(missions(200, 2)), 1);
    refresh(*hall);
    advance(2000);
    ASSERT_TRUE(waitForRequests(kHall, 3));
    // The refresh's 2 cards, ids 200 and 201, replace the grid before the slow page lands.
    ASSERT_TRUE(waitUntil([&] { return cardCount(*hall) == 2; }));
    // The slow page arrives too, and is dropped.
    EXPECT_EQ(HttpClient::pendingCount(), 1) << "the slow reply is still on its way";
    // Waiting until nothing is pending makes sure the slow page has been delivered before the
    // final check; had it been appended, the grid would hold 5 cards.
    ASSERT_TRUE(waitUntil([] { return HttpClient::pendingCount() == 0; }));
    settle();
    EXPECT_EQ(cardCount(*hall), 2);
    EXPECT_EQ(hall->dataArr.first().id, "200");
}

TEST_F(HallTest, CardsShowTheirOwnMissionOnly)
{
    // Three missions: one with a picture and a search tip, a bare one, and one with a non-numeric
    // bonus, a sendBack of 2 and an empty tip.
    server().setOverride(kHall, CannedReply::json(R"({"res":[
        {"id":1,"basicBonus":1250,"sendBack":0,"itemPrice":500,
         "detail":{"itemImgPath":"http://127.0.0.1:1/p_310x310.jpg","searchTip":"看销量"}},
        {"id":2,"basicBonus":5,"sendBack":1,"itemPrice":99},
        {"id":3,"basicBonus":"x","sendBack":2,"itemPrice":250,"detail":{"searchTip":""}}]})"),
                         1);
    auto hall = open();
    // Expected card faces. basicBonus is read in hundredths, so 1250 shows as 12.50, 5 as 0.05 and
    // the text "x" as 0.00. sendBack 0 and 1 each have a line, while 2 has none. A card with a
    // picture address names its image default, and one without names it u26TT.
    const struct {
        const char *money, *song, *picture;
    } cards[] = {
        {"12.50元", "商品免费赠送", "default"},
        {"0.05元", "商品需要寄回", "u26TT"},
        {"0.00元", "", "u26TT"},
    };
    ASSERT_EQ(cardCount(*hall), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        BMCollectionCell *c = card(*hall, i);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->Money->text(), cards[i].money);
        EXPECT_EQ(c->song->text(), cards[i].song);
        EXPECT_EQ(c->img->imageName(), cards[i].picture);
        EXPECT_EQ(c->lab_join->text(), "立即预约");
    }
    // Two cards to a row on a 375-point screen.
    EXPECT_EQ(hall->conllectionView->itemSize, QSizeF(185.5, 217.5));

    // What each selection hands the detail: itemPrice in hundredths (500 becomes 5.00), the
    // picture address or the 默认图片 placeholder, the search tip or 无 when it is absent or empty, the
    // bonus as the commission, and a send-back line only for sendBack 0 and 1.
    const struct {
        int item;
        const char *imgUrl, *price, *tip, *commission;
        std::optional<QString> song;
    } opens[] = {
        {0, "http://127.0.0.1:1/p_310x310.jpg", "5.00", "看销量", "12.50", QStringLiteral("(商品免费赠送)")},
        {1, "默认图片", "0.99", "无", "0.05", QStringLiteral("(商品寄回,卖家出10元邮费)")},
        {2, "默认图片", "2.50", "无", "0.00", std::nullopt},
    };
    for (const auto &o : opens) {
        SCOPED_TRACE(o.item);
        hall->conllectionView->selectItem(o.item);
        auto detail = std::dynamic_pointer_cast<BuyJoinViewController>(nav().topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->imgUrl, o.imgUrl);
        EXPECT_EQ(detail->Task_id, QString::number(o.item + 1));
        EXPECT_EQ(detail->shop_price, o.price);
        EXPECT_EQ(detail->searchTip, o.tip);
        EXPECT_EQ(detail->Commission, o.commission);
        EXPECT_EQ(detail->songLab, o.song);
        nav().popViewController(false);
    }
}

TEST_F(HallTest, ReusedCardsShowTheirOwnMission)
{
    // Cards alternate between a picture and none, and among the send-back
    // codes: a reused card that kept a field of its last mission shows it.
    QByteArray body = "{\"isOk\":1,\"res\":[";
    // Forty missions. A bonus of 100 * i + 1 makes every card's money unique (item 3 shows
    // yuanText(301)), i % 3 cycles the send-back codes 0, 1 and 2, and only even items get a
    // picture address.
    for (int i = 0; i < 40; ++i) {
        body += QStringLiteral(R"(%1{"id":%2,"basicBonus":%3,"sendBack":%4%5})")
                    .arg(i ? "," : "")
                    .arg(i)
                    .arg(100 * i + 1)
                    .arg(i % 3)
                    .arg(i % 2 ? "" : R"(,"detail":{"itemImgPath":"http://127.0.0.1:1/p.jpg"})")
                    .toUtf8();
    }
    server().setOverride(kHall, CannedReply::json(body + "]}"), 1);
    auto hall = open();
    ASSERT_EQ(cardCount(*hall), 40);
    const char *songs[] = {"商品免费赠送", "商品需要寄回", ""};
    QSet<int> seen;
    QSet<QWidget *> widgets;
    // scrollThrough calls back once per cell it meets while scrolling the grid and returns how
    // many scroll stops it made.
    const int stops = lists::scrollThrough(hall->conllectionView, [&](IndexPath p, QWidget *w) {
        auto *c = qobject_cast<BMCollectionCell *>(w);
        ASSERT_TRUE(c);
        SCOPED_TRACE(p.item());
        EXPECT_EQ(c->Money->text(), QStringLiteral("%1元").arg(yuanText(100 * p.item() + 1)));
        EXPECT_EQ(c->song->text(), songs[p.item() % 3]);
        EXPECT_EQ(c->img->imageName(), p.item() % 2 ? "u26TT" : "default");
        seen.insert(p.item());
        widgets.insert(w);
    });
    EXPECT_GT(stops, 3);
    EXPECT_EQ(seen.size(), 40);
    // Fewer distinct widgets than half the 40 items means cells were reused, so the per-item
    // checks above also cover reused cells.
    EXPECT_LT(widgets.size(), 20) << "cards were reused";
}

TEST_F(HallTest, EmptyFirstPageShowsTheNoticeForAMoment)
{
    auto hall = open();
    ASSERT_EQ(cardCount(*hall), 10);
    // The refresh returns an empty first page, which clears the 10 cards instead of keeping them
    // as an empty later page does.
    server().setOverride(kHall, CannedReply::json(R"({"isOk":1,"res":[]})"), 1);
    refresh(*hall);
    advance(2000);
    ASSERT_TRUE(waitForRequests(kHall, 2));
    settle();
    EXPECT_EQ(cardCount(*hall), 0);
    EXPECT_TRUE(noticeShown(*hall));
    // The notice lasts 1500 ms: it is still up after 1499 and gone once the last millisecond
    // passes and the screen settles.
    advance(1499);
    EXPECT_TRUE(noticeShown(*hall));
    advance(1);
    settle();
    EXPECT_FALSE(noticeShown(*hall));
}

TEST_F(HallTest, TransportFailureAlertsAndKeepsTheGrid)
{
    auto hall = open();
    server().setOverride(kHall, CannedReply::statusPage(500), 1);
    pullMore(*hall);
    advance(2000);
    AlertView *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "网络繁忙");
    EXPECT_EQ(alert->message(), "请刷新后操作");
    EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
    alert->tapButton(0);
    EXPECT_EQ(cardCount(*hall), 10);
    // The failed page is asked for again.
    pullMore(*hall);
    advance(2000);
    // Three requests in all: the first page, the failed page 2 and its retry, which still asks for
    // 2 because the failure did not advance the page.
    ASSERT_TRUE(waitForRequests(kHall, 3));
    EXPECT_EQ(pageAsked(), "2");
}

TEST_F(HallTest, HostileRepliesShowAnEmptyOrBlankGrid)
{
    // Replies the hall must survive. Only an object entry with a usable id becomes a card, so the
    // mixed list yields one card from {"id":7}, and ids that are null, empty, objects or absent
    // yield none.
    const struct {
        const char *title;
        QByteArray body;
        int cards;
    } cases[] = {
        {"no res", R"({"isOk":0,"msg":"x"})", 0},
        {"res null", R"({"res":null})", 0},
        {"res an object", R"({"res":{"id":1}})", 0},
        {"res a string", R"({"res":"[]"})", 0},
        {"elements of other types", R"({"res":[null,1,"x",[],{"id":7}]})", 1},
        {"entries without an id", R"({"res":[{"basicBonus":100},{"id":null},{"id":""},{"id":{}}]})", 0},
        {"a JSON array reply", R"([{"id":1}])", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        server().setOverride(kHall, CannedReply::json(c.body), 1);
        auto hall = open();
        EXPECT_EQ(cardCount(*hall), c.cards);
        EXPECT_FALSE(AlertView::topAlert());
        nav().popViewController(false);
        // Lets 1500 ms pass after leaving the hall, the empty notice's lifetime, before the next
        // case opens a fresh one.
        advance(1500);
    }
}

TEST_F(HallTest, DetailShowsItsPropertiesAndLeads)
{
    const struct {
        const char *title;
        QString imgUrl;
        std::optional<QString> song;
        const char *picture, *sendBackText;
    } cases[] = {
        {"no picture, no send-back rule", "默认图片", std::nullopt, "u26TT", "(商品寄回规则以任务为准)"},
        {"a picture address", "http://img.x.invalid/p_310x310.jpg", QStringLiteral("(商品免费赠送)"), "u26TT",
         "(商品免费赠送)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Counting downloads before the push shows whether this detail started one: a real address
        // does, and the placeholder does not.
        const int downloads = ImageLoader::shared().downloadCount();
        auto detail = std::make_shared<BuyJoinViewController>();
        detail->imgUrl = c.imgUrl;
        detail->Task_id = "31";
        detail->shop_price = "88.00";
        detail->searchTip = "按销量排序";
        detail->Commission = "12.50";
        detail->songLab = c.song;
        push(detail, false);
        settle();
        EXPECT_TRUE(tabs().isTabBarHidden());
        EXPECT_TRUE(nav().isNavigationBarHidden());
        auto *pic = qobject_cast<SKCell *>(detail->tabView->cellAt({0, 0}));
        auto *text = qobject_cast<otherCell *>(detail->tabView->cellAt({1, 0}));
        ASSERT_TRUE(pic && text);
        EXPECT_EQ(pic->SK_imge->imageName(), c.picture);
        EXPECT_EQ(ImageLoader::shared().downloadCount() > downloads, c.imgUrl != "默认图片");
        EXPECT_EQ(text->title->text(), "按销量排序");
        // Without a send-back line the detail falls back to its fixed rule text; with one it shows
        // that line.
        EXPECT_EQ(text->sendBack->text(), c.sendBackText);
        EXPECT_EQ(text->shop_price->text(), "88.00元");
        EXPECT_EQ(detail->view()->findChild<Label *>("Commission")->text(), "12.50");
        if (!c.song)
            saveShot("buyershow-detail");

        detail->view()->findChild<Button *>("newJoin")->tap();
        auto join = std::dynamic_pointer_cast<BD_WWView>(nav().topViewController());
        ASSERT_TRUE(join);
        EXPECT_EQ(join->sub_task_id, "31");
        settle();
        nav().popViewController(false);
        // back_btn returns to the root screen rather than just the previous one, and the
        // navigation bar shows again.
        detail->view()->findChild<Button *>("back_btn")->tap();
        EXPECT_EQ(nav().viewControllers().size(), 1u) << "back to the root";
        EXPECT_FALSE(nav().isNavigationBarHidden());
    }
}
