// The taken buyer-show mission: its rows and code tables, the copy rows,
// the submission with its confirmation, and the two forms it opens.
#include "BuyerShowFixture.h"
#include "support/Lists.h"

#include "common/views/BuySubCell.h"
#include "common/views/SubHeadCell.h"
#include "missions/buyershow/CancelView.h"
#include "missions/buyershow/SubBuyView2.h"
#include "missions/buyershow/TouSuView.h"
#include "platform/Hud.h"
#include "platform/Pasteboard.h"
#include "platform/TableView.h"

class TakenMissionTest : public BuyerShowFixture
{
protected:
    // Counts the getAccept requests before pushing, so that waiting for one more confirms this
    // screen's own load and not an earlier one. It settles before returning so that the rows are
    // laid out. The status defaults to "待下单".
    std::shared_ptr<SubBuyView2> open(const QString &id, const QString &status = "待下单")
    {
        const int before = count(bp::getAccept);
        auto detail = std::make_shared<SubBuyView2>();
        detail->Task_id = id;
        detail->missionStatusStr = status;
        push(detail, false);
        EXPECT_TRUE(waitForRequests(bp::getAccept, before + 1));
        settle();
        return detail;
    }
    std::shared_ptr<SubBuyView2> openWith(const QByteArray &res)
    {
        // Replaces only the next getAccept reply (count 1) and wraps `res` in an ok envelope. For
        // example, `{"compareItemNum":0}` becomes
        // `{"ok":1,"errorCode":0,"res":{"compareItemNum":0}}`.
        server().setOverride(bp::getAccept, CannedReply::json("{\"ok\":1,\"errorCode\":0,\"res\":" + res + "}"), 1);
        return open("81200");
    }
    // The row is scrolled into view first: the rows above the bottom bar
    // are the ones that exist.
    static Label *value(SubBuyView2 &d, int section, int row)
    {
        // Returns nullptr when no BuySubCell is at the path. two_lab holds the row's value, and
        // title() below reads one_lab.
        auto *c = lists::scrolledCell<BuySubCell>(d.tabView, {section, row});
        return c ? c->two_lab.data() : nullptr;
    }
    static Label *title(SubBuyView2 &d, int section, int row)
    {
        auto *c = lists::scrolledCell<BuySubCell>(d.tabView, {section, row});
        return c ? c->one_lab.data() : nullptr;
    }
    // Reserves a seeded mission for the demo member; returns the acceptance id.
    QString reserve()
    {
        // Binds an account, joins mission 1 with it, and then takes the id of the first status-5
        // acceptance on page 1. The result depends on this reservation being listed first.
        const int account = readyToReserve("tb_taken");
        call(bp::joinMission, {{"buyerQQ", "10086001"}, {"id", "1"}, {"accountId", QString::number(account)}});
        return QString::number(
            call(bp::searchAccepts, {{"pn", "1"}, {"ps", "10"}, {"status", "5"}})["res"][0]["id"].toInteger());
    }
};

TEST_F(TakenMissionTest, ShowsTheRecordFromTheServer)
{
    const QString id = reserve();
    auto d = open(id);
    // The load request carries nothing but the acceptance id.
    EXPECT_EQ(last(bp::getAccept).form, (QList<QPair<QString, QString>>{{"id", id}}));
    EXPECT_TRUE(tabs().isTabBarHidden());
    auto *head = lists::scrolledCell<SubHeadCell>(d->tabView, {0, 0});
    ASSERT_TRUE(head);
    EXPECT_EQ(head->name->text(), "加厚珊瑚绒睡衣女冬季套装");
    EXPECT_EQ(head->price->text(), "89.00");
    EXPECT_EQ(value(*d, 1, 1)->text(), "珊瑚绒睡衣 女 冬");
    EXPECT_EQ(value(*d, 1, 4)->text(), "2851603340");
    EXPECT_EQ(value(*d, 1, 5)->text(), "60-120");
    EXPECT_EQ(value(*d, 2, 1)->text(), "不需要货比");
    EXPECT_EQ(value(*d, 3, 1)->text(), "12.50元");
    EXPECT_EQ(value(*d, 3, 2)->text(), "tb_taken");
    EXPECT_EQ(d->view()->findChild<Label *>("Task_id")->text(), id);
    // The default "待下单" status gives the submit action.
    EXPECT_EQ(d->actionButton->title(), "提交任务");
    // The picture is asked for at 460 pixels and arrives.
    EXPECT_TRUE(d->BuyModelDic.value("itemImgPath").endsWith("_460x460.jpg"));
    // An empty imageName together with a non-null image means the downloaded picture has replaced
    // the named placeholder. That placeholder is "u26TT", as the empty record shows later.
    ASSERT_TRUE(waitUntil([&] {
        auto *h = lists::scrolledCell<SubHeadCell>(d->tabView, {0, 0});
        return h && h->img->imageName().isEmpty() && !h->img->image().isNull();
    }));
    saveShot("buyershow-taken-mission");
}

// Each case overrides one field and expects the text of one row. An empty `shown` means the code
// has no entry in the screen's table, so the label keeps its blank text.
TEST_F(TakenMissionTest, CodesAndValuesByTheirTables)
{
    const struct {
        const char *title;
        QByteArray res;
        int section, row;
        const char *shown; // "" : the initial (blank) text
    } cases[] = {
        {"compareItemNum 0", R"({"compareItemNum":0})", 2, 1, "不需要货比"},
        {"compareItemNum \"0\"", R"({"compareItemNum":"0"})", 2, 1, "不需要货比"},
        {"compareItemNum 4", R"({"compareItemNum":4})", 2, 1, ""},
        {"viewTimeMinute 5", R"({"viewTimeMinute":5})", 2, 2, "浏览5分钟"},
        {"viewOtherNum 12", R"({"viewOtherNum":12})", 2, 3, "1个副宝贝2分钟"},
        {"viewOtherNum 2", R"({"viewOtherNum":2})", 2, 3, ""},
        {"chattingType 1", R"({"chattingType":1})", 2, 4, "不要假聊"},
        {"chattingType 0", R"({"chattingType":0})", 2, 4, ""},
        {"sendBack 1", R"({"sendBack":1})", 2, 5, "商品寄回,卖家出10元邮费"},
        {"sendBack 3", R"({"sendBack":3})", 2, 5, ""},
        {"basicBonus 5", R"({"basicBonus":5})", 3, 1, "0.05元"},
        {"price range", R"({"detail":{"startSearchPrice":10,"endSearchPrice":"20"}})", 1, 5, "10-20"},
        {"half a range", R"({"detail":{"startSearchPrice":10}})", 1, 5, ""},
        {"quick search is always offered", R"({})", 1, 2, "复制搜索关键字"},
        {"sellerQQ null", R"({"sellerQQ":null})", 1, 4, ""},
        {"sellerQQ as a long number", R"({"sellerQQ":1000000000000000})", 1, 4, "1000000000000000"},
        {"buyerWangwang of another type", R"({"buyerWangwang":{"a":1}})", 3, 2, ""},
    };
    // Each case opens a fresh screen and pops it afterwards. This keeps open()'s request count
    // meaningful for the next case. Numeric and string forms of the same code show alike ("0" as
    // well as 0). basicBonus is in cents: 5 becomes "0.05元". A price range needs both ends.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        auto d = openWith(c.res);
        // Asserts that the row exists before it is dereferenced on the next line.
        ASSERT_TRUE(value(*d, c.section, c.row));
        EXPECT_EQ(value(*d, c.section, c.row)->text(), c.shown);
        nav().popViewController(false);
    }
    // Titles and headers.
    auto d = openWith("{}");
    EXPECT_EQ(title(*d, 1, 0)->text(), "搜索宝贝和卖家信息");
    EXPECT_TRUE(value(*d, 1, 0)->isHidden());
    EXPECT_EQ(title(*d, 1, 4)->text(), "  卖家联系QQ( 复制)");
    EXPECT_EQ(title(*d, 2, 0)->text(), "拍单浏览要求");
    EXPECT_EQ(title(*d, 3, 2)->text(), "  当前任务账号");
    auto *head = lists::scrolledCell<SubHeadCell>(d->tabView, {0, 0});
    EXPECT_EQ(head->img->imageName(), "u26TT");

    // A line under every row but the section headers (bottoms 124, 410, 650).
    const auto lineBottoms = [&] {
        QList<double> out;
        for (const QLineF &line : d->tabView->separatorLines())
            out << line.y1() + 0.5;
        return out;
    };
    // The rows show down to the bottom bar's top, 554 points below the
    // table's.
    EXPECT_EQ(lineBottoms(), (QList<double>{84, 164, 204, 290, 330, 370, 450, 490, 530}));
    // The lines are reported only for the rows laid out, in content coordinates. Scrolling to the
    // end therefore drops 84 and 164 and adds the rows down to 730.
    lists::scrollToEnd(d->tabView);
    EXPECT_EQ(lineBottoms(), (QList<double>{204, 290, 330, 370, 450, 490, 530, 570, 610, 690, 730}));
}

TEST_F(TakenMissionTest, HostileOrMissingRecordsKeepTheTitles)
{
    const QByteArray bodies[] = {
        R"({"ok":0,"msg":"任务不存在"})", R"({"res":null})", R"({"res":"x"})", R"({"res":[1,2]})",
        R"({"res":{"detail":[],"itemPrice":"abc"}})",
    };
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        // The whole body is replaced rather than just `res`, so the envelope itself is malformed
        // or missing. The titles must survive and the values stay blank.
        server().setOverride(bp::getAccept, CannedReply::json(body), 1);
        auto d = open("1");
        EXPECT_EQ(title(*d, 1, 1)->text(), "  搜索关键字");
        EXPECT_EQ(value(*d, 1, 1)->text(), "");
        EXPECT_FALSE(AlertView::topAlert()) << "msg is not shown";
        nav().popViewController(false);
    }
    // A transport error page shows no alert, and the titles are still laid out.
    server().setOverride(bp::getAccept, CannedReply::statusPage(500), 1);
    auto d = open("1");
    EXPECT_FALSE(AlertView::topAlert());
    EXPECT_EQ(title(*d, 3, 1)->text(), "  任务起步佣金");
}

TEST_F(TakenMissionTest, CopyRows)
{
    auto d = openWith(R"({"sellerQQ":"2851603340","detail":{"searchWord":"珊瑚绒睡衣"}})");
    // Seeds the clipboard so that a copy can be told apart from no copy.
    Pasteboard::generalPasteboard().setString("mine");
    d->tabView->selectRow({1, 2});
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "珊瑚绒睡衣");
    AlertView *alert = AlertView::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示:");
    EXPECT_EQ(alert->message(), "复制成功");
    EXPECT_TRUE(alert->buttonTitles().isEmpty());
    // The notice must still be up after 1499 ms and gone at 1500 ms.
    advance(1499);
    EXPECT_TRUE(AlertView::topAlert());
    advance(1);
    EXPECT_FALSE(AlertView::topAlert());
    d->tabView->selectRow({1, 4});
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "2851603340");
    // Lets the second notice close, so that the loop below sees only alerts its own taps raise.
    advance(1500);
    // Other rows copy nothing.
    for (IndexPath p : {IndexPath{1, 0}, IndexPath{1, 1}, IndexPath{1, 3}, IndexPath{2, 1}, IndexPath{3, 2}}) {
        d->tabView->selectRow(p);
        EXPECT_FALSE(AlertView::topAlert());
    }
    nav().popViewController(false);

    // Nothing to copy: the clipboard keeps the member's text, no alert.
    auto empty = openWith(R"({"sellerQQ":""})");
    Pasteboard::generalPasteboard().setString("mine");
    empty->tabView->selectRow({1, 2});
    empty->tabView->selectRow({1, 4});
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "mine");
    EXPECT_FALSE(AlertView::topAlert());
}

TEST_F(TakenMissionTest, SubmissionAfterConfirmation)
{
    const QString id = reserve();
    auto d = open(id);
    d->actionButton->tap();
    AlertView *confirm = AlertView::topAlert();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "提示");
    EXPECT_EQ(confirm->message(), "您确定要提交任务");
    EXPECT_EQ(confirm->buttonTitles(), (QStringList{"暂不提交", "现在提交"}));
    EXPECT_EQ(confirm->tag(), SubBuyView2::kSubmitAlertTag);
    // Button 0 is "暂不提交". It must send nothing.
    confirm->tapButton(0);
    settle();
    EXPECT_EQ(count(bp::finishMission), 0);

    const struct {
        const char *message;
    } rounds[] = {{"提交成功,等待卖家确认"}, {"任务已提交,请勿重复提交"}};
    int sent = 0;
    for (const auto &r : rounds) {
        d->actionButton->tap();
        AlertView::topAlert()->tapButton(1);
        // The spinner covers the view while the request is in flight and is gone once the reply's
        // alert shows.
        EXPECT_TRUE(Hud::hudOver(d->view()));
        ASSERT_TRUE(waitForRequests(bp::finishMission, ++sent));
        EXPECT_EQ(last(bp::finishMission).form, (QList<QPair<QString, QString>>{{"id", id}}));
        AlertView *alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), r.message);
        EXPECT_EQ(alert->buttonTitles(), QStringList{"好的"});
        EXPECT_FALSE(Hud::hudOver(d->view()));
        alert->tapButton(0);
        // The screen stays in place after the alert is closed.
        EXPECT_EQ(nav().topViewController(), d);
        EXPECT_EQ(d->actionButton->title(), "提交任务");
    }
    // A transport failure removes the spinner and shows nothing.
    server().setOverride(bp::finishMission, CannedReply::statusPage(500), 1);
    d->actionButton->tap();
    AlertView::topAlert()->tapButton(1);
    ASSERT_TRUE(waitForRequests(bp::finishMission, ++sent));
    settle();
    EXPECT_FALSE(Hud::hudOver(d->view()));
    EXPECT_FALSE(AlertView::topAlert());
}

TEST_F(TakenMissionTest, FormsOpenWithTheAcceptanceId)
{
    const struct {
        const char *status, *button;
        bool complaint;
    } cases[] = {{"买家已完成", "我要投诉", true}, {"", "提交任务", false}, {"买家已完成 ", "提交任务", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        auto d = open("4711", c.status);
        EXPECT_EQ(d->actionButton->title(), c.button);
        ASSERT_TRUE(d->cancelButton);
        EXPECT_FALSE(d->cancelButton->isHidden());
        EXPECT_EQ(d->cancelButton->title(), "取消任务");
        d->cancelButton->tap();
        auto cancel = std::dynamic_pointer_cast<CancelView>(nav().topViewController());
        ASSERT_TRUE(cancel);
        // The cancel form lists its prompt first and then this acceptance's id.
        EXPECT_EQ(cancel->Task_idArr, (QStringList{"选择任务ID", "4711"}));
        EXPECT_TRUE(d->cancelButton->isHidden()) << "the button belongs to the detail";
        nav().popViewController(false);
        d->actionButton->tap();
        if (c.complaint) {
            auto complaint = std::dynamic_pointer_cast<TouSuView>(nav().topViewController());
            ASSERT_TRUE(complaint);
            EXPECT_EQ(complaint->Task_idArr, (QStringList{"选择投诉任务ID", "4711"}));
            nav().popViewController(false);
        } else {
            ASSERT_TRUE(AlertView::topAlert());
            // The non-complaint action opens the submit confirmation, and button 0 declines it.
            AlertView::topAlert()->tapButton(0);
        }
        // `&c - cases` is the case index. Each case's open() adds exactly one load, so case i
        // leaves i+1 loads, which shows that returning from a form does not reload.
        EXPECT_EQ(count(bp::getAccept), int(&c - cases) + 1) << "coming back loads nothing";
        nav().popViewController(false);
    }
}
