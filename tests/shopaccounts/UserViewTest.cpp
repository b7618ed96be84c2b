// The shop-account list: which accounts are listed and counted, the
// default mark, making an account the default, the limit of five and the
// recount on "tongzhi_bangding".
#include "ShopFixture.h"

#include "platform/Controls.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "platform/TableView.h"
#include "shopaccounts/TaoBao_info_View.h"
#include "shopaccounts/UserView.h"
#include "support/PlainText.h"

namespace {
// Request paths the tests filter the server log by: the account list, reading the default account,
// and setting it.
const QString kAll = QStringLiteral("/TbAccountController/allAccount");
const QString kGetDefault = QStringLiteral("/TbAccountController/getDefault");
const QString kSetDefault = QStringLiteral("/TbAccountController/setDefault");
} // namespace

// Fixture for the account list. Each test starts from a server with no accounts, so every tile,
// mark and count comes only from the accounts the test itself adds.
class UserViewTest : public ShopFixture
{
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // Runs after the base set-up, so the accounts are cleared on the server that the fixture
        // has just prepared.
        server().clearAccounts();
    }

    // Returns only after the whole load has finished, so the tile and mark helpers read a fully
    // drawn list rather than a partly loaded one.
    std::shared_ptr<UserView> openList()
    {
        auto screen = open<UserView>();
        loaded(*screen);
        return screen;
    }

    // Waits until the load chain has ended (the spinner is gone).
    void loaded(UserView &screen)
    {
        EXPECT_TRUE(waitUntil([&] { return !Hud::hudOver(screen.view()); }));
        // The settle step lets any redraw queued by the last reply take effect before a test reads
        // the cells.
        settle();
    }

    // Reads each cell's "name" label in cell order. A cell without one is recorded as "+", which
    // is how the plus tile appears: accounts a and b give {"a", "b", "+"}.
    static QStringList tileNames(UserView &screen)
    {
        QStringList names;
        for (int i = 0; i < screen.collectionView->cellCount(); ++i) {
            auto *label = child<Label>(screen.collectionView->cellAt(i), QStringLiteral("name"));
            names << (label ? label->text() : QStringLiteral("+"));
        }
        return names;
    }

    // Returns one image name per account tile, in order. A tile without a mark adds an empty
    // string, so positions still line up with tileNames.
    static QStringList markNames(UserView &screen)
    {
        QStringList marks;
        // The bound i + 1 < count leaves out the last cell, the plus tile. With only the plus tile
        // (count 1) the loop never runs and the list is empty.
        for (int i = 0; i + 1 < screen.collectionView->cellCount(); ++i) {
            auto *mark = child<ImageView>(screen.collectionView->cellAt(i), QStringLiteral("mark"));
            marks << (mark ? mark->imageName() : QString());
        }
        return marks;
    }

    // The plus tile is always the last cell, so it is selected at index count - 1; with no
    // accounts listed that index is 0.
    void tapPlus(UserView &screen) { screen.collectionView->selectItem(screen.collectionView->cellCount() - 1); }
};

TEST_F(UserViewTest, ListingCountingMarksAndThePlusTile)
{
    struct Account {
        const char *name;
        int status;
    };
    struct Case {
        const char *title;
        std::vector<Account> accounts;
        int defaultIndex; // -1: none
        QStringList tiles;
        QStringList marks;
        // True when a tap on the plus tile should push the binding screen; false when the
        // five-account limit alert should appear and the list stay on top.
        bool plusOpensBinding;
    };
    // The cases pin down the rules. Status 2 is listed and counted, status 1 is counted but not
    // listed, and statuses 4 and 8 are neither. The third case counts five (three listed plus two
    // under review), so plus is refused. The fourth counts only four, so plus still binds. The
    // default tile carries "默认3" and every other tile "默认". Both tiles named like the default get
    // "默认3". A default that is under review marks no tile.
    const Case cases[] = {
        {"no accounts", {}, -1, {"+"}, {}, true},
        {"all under review", {{"a", 1}, {"b", 1}}, -1, {"+"}, {}, true},
        {"three approved, two under review", {{"a", 2}, {"b", 1}, {"c", 2}, {"d", 1}, {"e", 2}}, 2,
         {"a", "c", "e", "+"}, {"默认", "默认3", "默认"}, false},
        {"four approved, one in state 4", {{"a", 2}, {"b", 2}, {"c", 4}, {"d", 2}, {"e", 2}}, 0,
         {"a", "b", "d", "e", "+"}, {"默认3", "默认", "默认", "默认"}, true},
        {"states 4 and 8 neither listed nor counted", {{"a", 8}, {"b", 4}, {"c", 2}, {"d", 8}, {"e", 4}, {"f", 1}, {"g", 1}, {"h", 1}}, -1,
         {"c", "+"}, {"默认"}, true},
        {"same name as the default twice", {{"same", 2}, {"other", 2}, {"same", 2}}, 0,
         {"same", "other", "same", "+"}, {"默认3", "默认", "默认3"}, true},
        {"default not listed", {{"a", 2}, {"b", 1}}, 1, {"a", "+"}, {"默认"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // All cases share one test, so the server is emptied first; otherwise the accounts of
        // earlier cases would be listed and counted again.
        server().clearAccounts();
        // Holds the server ids in case order, so defaultIndex can name the account that becomes
        // the default.
        std::vector<int> ids;
        for (const Account &a : c.accounts)
            ids.push_back(server().addAccount(QString::fromUtf8(a.name), a.status));
        if (c.defaultIndex >= 0)
            server().setDefaultAccount(ids[size_t(c.defaultIndex)]);
        auto screen = openList();
        EXPECT_EQ(tileNames(*screen), c.tiles);
        EXPECT_EQ(markNames(*screen), c.marks);
        tapPlus(*screen);
        if (c.plusOpensBinding) {
            EXPECT_TRUE(std::dynamic_pointer_cast<TaoBao_info_View>(nav().topViewController()));
            EXPECT_EQ(AlertView::topAlert(), nullptr);
        } else {
            // In the refused case no screen is pushed, and the limit alert must be dismissed
            // before the next case opens its own list.
            EXPECT_EQ(nav().topViewController(), screen);
            AlertView *alert = expectAlert(QStringLiteral("温馨提示"), QStringLiteral("最多绑定5个账号，包括正在审核的账号"),
                                           {QStringLiteral("好的")});
            if (alert)
                alert->tapButton(0);
        }
        // Pops without animation, so the next case pushes its list onto a bare stack.
        nav().popToRootViewController(false);
    }
}

TEST_F(UserViewTest, LayoutOfHeaderAndTiles)
{
    server().addAccount(QStringLiteral("tb_first"), 2);
    const int second = server().addAccount(QStringLiteral("tb_second"), 2);
    server().setDefaultAccount(second);
    auto screen = openList();
    EXPECT_TRUE(tabs().isTabBarHidden());
    // On the 375 x 667 screen the collection view starts at y 130 and is 667 - 64 = 603 tall.
    EXPECT_EQ(ui::frame(screen->collectionView), QRectF(0, 130, 375, 667 - 64));
    // Two columns: (375 - 60) / 2 = 157.5 wide. Three rows: (667 - 90) / 3 ≈ 192.33 tall.
    EXPECT_DOUBLE_EQ(screen->collectionView->itemSize.width(), (375 - 60) / 2.0);
    EXPECT_DOUBLE_EQ(screen->collectionView->itemSize.height(), (667 - 90) / 3.0);
    ASSERT_EQ(screen->collectionView->cellCount(), 3);
    EXPECT_EQ(screen->collectionView->cellAt(0)->pos(), QPoint(20, 20));
    // The third tile opens the second row: 20 + 192.33 + 10 = 222.33, rounded to 222.
    EXPECT_EQ(screen->collectionView->cellAt(2)->y(), qRound(20 + (667 - 90) / 3.0 + 10));
    auto *mark = child<ImageView>(screen->collectionView->cellAt(1), QStringLiteral("mark"));
    ASSERT_NE(mark, nullptr);
    // The mark of a tile is expected to carry the view tag 901.
    EXPECT_EQ(ui::tag(mark), 901);
    EXPECT_EQ(child<Button>(screen->view(), QStringLiteral("Btn_back"))->title(), QStringLiteral("    选择淘宝账号"));
    saveShot(QStringLiteral("shop_account_list"));
}

TEST_F(UserViewTest, MarkTapMakesTheAccountTheDefaultAndTheMarkMoves)
{
    const int first = server().addAccount(QStringLiteral("tb_first"), 2);
    const int second = server().addAccount(QStringLiteral("tb_second"), 2);
    server().setDefaultAccount(first);
    auto screen = openList();
    ASSERT_EQ(markNames(*screen), (QStringList{"默认3", "默认"}));
    // Clears the log, so only the requests caused by the tap are counted below.
    server().clearLog();

    auto *mark = child<ImageView>(screen->collectionView->cellAt(1), QStringLiteral("mark"));
    ASSERT_NE(mark, nullptr);
    mark->tap();
    // Setting the default shows no spinner, unlike the first load.
    EXPECT_EQ(Hud::hudOver(screen->view()), nullptr);
    // The tap sets the default, reads it back and then reloads the list. Waiting for the list
    // request means the whole chain has run.
    ASSERT_TRUE(waitForRequests(kAll));
    settle();
    const auto sets = server().requestsTo(kSetDefault);
    ASSERT_EQ(sets.size(), 1);
    // The set-default request sends the server id of the tapped account as the form field "id".
    EXPECT_EQ(sets[0].formValue(QStringLiteral("id")), QString::number(second));
    EXPECT_EQ(server().requestsTo(kGetDefault).size(), 1);
    EXPECT_EQ(server().defaultAccount(), second);
    // The default mark moves from the first tile to the second.
    EXPECT_EQ(markNames(*screen), (QStringList{"默认", "默认3"}));
    // A tap on the name area of a tile does nothing.
    screen->collectionView->selectItem(0);
    // Settle so that any push caused by the selection would already have happened before the
    // checks below.
    settle();
    EXPECT_EQ(nav().topViewController(), screen);
    EXPECT_EQ(server().requestsTo(kSetDefault).size(), 1);
}

TEST_F(UserViewTest, LargeIdsGoBackWithEveryDigit)
{
    // The list reply carries ids of sixteen and nineteen digits. The second is beyond the integers
    // a double holds exactly, so the test catches any conversion to a number.
    server().setOverride(kAll, CannedReply::json(R"({"isOk":1,"res":[
        {"id":1000000000000000,"name":"tb_a","status":2},
        {"id":1234567890123456789,"name":"tb_b","status":2}]})"));
    // A refused set-default keeps the listed tiles unchanged between the two taps.
    server().setOverride(kSetDefault, CannedReply::json(R"({"isOk":0,"msg":"no"})"));
    auto screen = openList();
    // Pairs each tile index with the id text that its mark tap must send.
    const std::pair<int, QString> tiles[] = {{0, "1000000000000000"}, {1, "1234567890123456789"}};
    for (const auto &[tile, id] : tiles) {
        SCOPED_TRACE(id.toStdString());
        server().clearLog();
        child<ImageView>(screen->collectionView->cellAt(tile), QStringLiteral("mark"))->tap();
        ASSERT_TRUE(waitForRequests(kSetDefault));
        EXPECT_EQ(server().requestsTo(kSetDefault).first().formValue(QStringLiteral("id")), id);
        settle();
    }
}

TEST_F(UserViewTest, RefusedSetDefaultChangesNothingAndFailureAlerts)
{
    server().addAccount(QStringLiteral("tb_first"), 2);
    auto screen = openList();
    server().clearLog();
    server().setOverride(kSetDefault, CannedReply::json(R"({"isOk":0,"msg":"no"})"), 1);
    child<ImageView>(screen->collectionView->cellAt(0), QStringLiteral("mark"))->tap();
    ASSERT_TRUE(waitForRequests(kSetDefault));
    settle();
    // A refusal (isOk 0) ends the chain quietly: the default is not read back and no alert is
    // shown.
    EXPECT_TRUE(server().requestsTo(kGetDefault).isEmpty());
    EXPECT_EQ(AlertView::topAlert(), nullptr);

    server().clearLog();
    // A dropped connection, unlike a refusal, brings up the "网络繁忙" alert.
    server().setOverride(kSetDefault, CannedReply::dropped(), 1);
    child<ImageView>(screen->collectionView->cellAt(0), QStringLiteral("mark"))->tap();
    expectAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"), {QStringLiteral("确定")});
    EXPECT_EQ(server().requestsTo(kSetDefault).size(), 1);
    // No default was ever set, so the server still reports 0.
    EXPECT_EQ(server().defaultAccount(), 0);
}

TEST_F(UserViewTest, DefaultRequestFailureRemovesTheSpinnerAndLeavesThePlusTileAlone)
{
    // Five approved accounts would normally make the plus tile refuse, if the list were ever
    // loaded.
    for (int i = 0; i < 5; ++i)
        server().addAccount(QStringLiteral("tb_%1").arg(i), 2);
    // Reading the default is the first step of the load, so failing it stops the load before the
    // list is requested.
    server().setOverride(kGetDefault, CannedReply::dropped(), 1);
    auto screen = open<UserView>();
    expectAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"), {QStringLiteral("确定")})->tapButton(0);
    EXPECT_EQ(Hud::hudOver(screen->view()), nullptr);
    settle();
    // The account list is never asked for, so only the plus tile exists and the count stays null.
    EXPECT_TRUE(server().requestsTo(kAll).isEmpty());
    EXPECT_EQ(screen->collectionView->cellCount(), 1);
    EXPECT_TRUE(screen->taobao_num.isNull());
    tapPlus(*screen);
    // A null count is not treated as full, so the plus tile still opens the binding screen.
    EXPECT_TRUE(std::dynamic_pointer_cast<TaoBao_info_View>(nav().topViewController()));
}

TEST_F(UserViewTest, ListRefusedAfterSetDefaultKeepsTilesAndZeroesTheCount)
{
    server().addAccount(QStringLiteral("tb_first"), 2);
    server().addAccount(QStringLiteral("tb_second"), 2);
    auto screen = openList();
    EXPECT_EQ(screen->taobao_num, QStringLiteral("2"));
    // The list reload that follows a set-default is refused this time.
    server().setOverride(kAll, CannedReply::json(R"({"isOk":0,"msg":"busy","res":[]})"), 1);
    child<ImageView>(screen->collectionView->cellAt(0), QStringLiteral("mark"))->tap();
    // A refused list sets the count to "0" but leaves the tiles as they were drawn.
    ASSERT_TRUE(waitUntil([&] { return screen->taobao_num == QStringLiteral("0"); }));
    EXPECT_EQ(tileNames(*screen), (QStringList{"tb_first", "tb_second", "+"}));
    // The tapped first tile now carries the default mark, even though the list reload was refused.
    EXPECT_EQ(markNames(*screen), (QStringList{"默认3", "默认"}));
}

TEST_F(UserViewTest, BindingNotificationRecountsWithoutRedrawing)
{
    for (int i = 0; i < 4; ++i)
        server().addAccount(QStringLiteral("tb_%1").arg(i), 2);
    auto screen = openList();
    EXPECT_EQ(screen->taobao_num, QStringLiteral("4"));
    // An account under review adds to the count but gets no tile.
    server().addAccount(QStringLiteral("tb_pending"), 1);
    server().clearLog();
    NotificationCenter::defaultCenter().post(QStringLiteral("tongzhi_bangding"));
    ASSERT_TRUE(waitUntil([&] { return screen->taobao_num == QStringLiteral("5"); }));
    // The notification triggers only a list request and no default read. The cell count stays at 5
    // (four tiles plus the plus tile), so nothing is redrawn.
    EXPECT_EQ(server().requestsTo(kAll).size(), 1);
    EXPECT_TRUE(server().requestsTo(kGetDefault).isEmpty());
    EXPECT_EQ(screen->collectionView->cellCount(), 5);
    // With the count now 5, the plus tile refuses with the limit alert.
    tapPlus(*screen);
    expectAlert(QStringLiteral("温馨提示"), QStringLiteral("最多绑定5个账号，包括正在审核的账号"), {QStringLiteral("好的")})
        ->tapButton(0);

    // Without a network the recount is not even asked for.
    Reachability::setOverride(NetworkStatus::NotReachable);
    server().clearLog();
    NotificationCenter::defaultCenter().post(QStringLiteral("tongzhi_bangding"));
    // The network check fails before any request is made, and the member is told to check the
    // connection.
    expectAlert(QStringLiteral("您好"), QStringLiteral("请检查网络连接"), {QStringLiteral("确定")})->tapButton(0);
    settle();
    EXPECT_TRUE(server().requestsTo(kAll).isEmpty());

    // A failed recount alerts and keeps the count.
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    server().setOverride(kAll, CannedReply::dropped(), 1);
    NotificationCenter::defaultCenter().post(QStringLiteral("tongzhi_bangding"));
    expectAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"), {QStringLiteral("确定")});
    // After the dropped recount the count keeps its last value, "5".
    EXPECT_EQ(screen->taobao_num, QStringLiteral("5"));
}

// A Taobao nickname is shown as the member typed it, markup and all.
TEST_F(UserViewTest, NicknamesShowAsText)
{
    // The nickname contains markup that must reach the label unchanged.
    server().addAccount(QStringLiteral("<b>tb</b>_nick"), 2);
    auto screen = openList();
    ASSERT_EQ(tileNames(*screen), (QStringList{QStringLiteral("<b>tb</b>_nick"), QStringLiteral("+")}));
    auto *label = child<Label>(screen->collectionView->cellAt(0), QStringLiteral("name"));
    ASSERT_TRUE(label);
    // The label must draw the markup as plain characters rather than format it.
    EXPECT_TRUE(paintsLiterally(*label));
}
