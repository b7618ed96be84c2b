// The trial detail: the facts row from the server's trial, description
// rows as high as their pictures are shown, and the application with its
// two alerts, one request per confirmation, and the way on to the order.
#include "FreeTrialFixture.h"
#include "missions/MissionIdCases.h"
#include "support/Lists.h"

#include "missions/freetrial/FreeTrialCells.h"
#include "missions/freetrial/NewSubSkView.h"
#include "missions/freetrial/newJoinSk.h"
#include "platform/AttributedText.h"
#include "platform/Controls.h"
#include "platform/NavigationController.h"
#include "platform/ProgressView.h"
#include "platform/TableView.h"
#include "platform/Window.h"

namespace {
// The detail request is waited on whenever a screen opens; the application and order-detail paths
// are counted and overridden per case.
const QString kDetail = QStringLiteral("/FreeTrialController/showClientTrial");
const QString kApply = QStringLiteral("/FreeTrialController/applyTrial");
const QString kOrderDetail = QStringLiteral("/FreeTrialController/showApplyOrderDetail");
} // namespace

// Every test here pushes a fresh detail screen through open and applies through confirm, so the
// server's request log and overrides decide what each screen shows.
class TrialDetailTest : public FreeTrialFixture
{
protected:
    // The screen is pushed without animation, and open returns only after the server has received
    // the detail request and the screen has settled, so rows can be read at once. The shared
    // pointer lets tests compare the screen with the navigation stack's top.
    std::shared_ptr<newJoinSk> open(const QString &mission)
    {
        auto s = std::make_shared<newJoinSk>();
        s->Task_id = mission;
        s->imgUrl = server().baseUrl() + "/none.jpg";
        s->searchTip = QStringLiteral("无");
        push(s, false);
        EXPECT_TRUE(waitForRequests(kDetail));
        settle();
        return s;
    }
    static Button *applyButton(newJoinSk &s) { return s.view()->findChild<Button *>(QStringLiteral("buy_take")); }
    // Because ASSERT_TRUE leaves only this helper on failure, the caller carries on. Button 1 is
    // the second button, the one that submits; button 0 would decline and send nothing.
    static void confirm(newJoinSk &s)
    {
        applyButton(s)->tap();
        AlertView *a = AlertView::topAlert();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->tag(), newJoinSk::kConfirmTag);
        EXPECT_EQ(a->title(), "");
        EXPECT_EQ(a->message(), "现在提交申请");
        EXPECT_EQ(a->buttonTitles(), (QStringList{"暂不提交", "马上提交"}));
        a->tapButton(1);
    }
};

// The struck price, the 35% progress read as 0.35 and the red reward amount all come from trial 1
// on the test server.
TEST_F(TrialDetailTest, FactsAndDescriptionPicturesOfTheServersTrial)
{
    auto s = open("1");
    EXPECT_EQ(s->view()->findChild<Label *>("taskId")->text(), "1");
    auto *facts = qobject_cast<SKJYCell *>(s->tabview->cellAt({1, 0}));
    ASSERT_TRUE(facts);
    const AttributedText price = ui::attributedText(facts->money);
    EXPECT_EQ(price.text(), "59.90");
    EXPECT_TRUE(price.isStruckAt(0));
    EXPECT_EQ(facts->HavaPeo->text(), "7人");
    EXPECT_EQ(facts->progressLab->text(), "进度35.00%");
    EXPECT_DOUBLE_EQ(facts->progress->progress(), 0.35);
    const AttributedText prize = ui::attributedText(facts->prize);
    EXPECT_EQ(prize.text(), "第二次申请,未中奖也能获得1.50元奖励");
    EXPECT_EQ(prize.colorAt(prize.text().indexOf("1.50")), QColor(Qt::red));

    // Trial 1 has a 750 × 500 and a 300 × 100 picture: 0 high until they
    // arrive, then as shown on the screen.
    ASSERT_EQ(s->num_count, 2);
    // The pictures load after the screen opens, so the test polls until both heights are non-zero.
    // For example, on a screen 375 wide the 750 × 500 picture is scaled to 500 × 375 / 750 = 250
    // high, while the 300 × 100 picture keeps its own size.
    ASSERT_TRUE(waitUntil([&] { return s->descriptionHeight(0) > 0 && s->descriptionHeight(1) > 0; }));
    const double W = Window::screenSize().width();
    EXPECT_DOUBLE_EQ(s->descriptionHeight(0), 500 * W / 750);
    EXPECT_DOUBLE_EQ(s->descriptionHeight(1), 100);
    // Section 3, row 1 is the second description picture; the row is scrolled into view so that
    // its widget exists before its frame is read.
    QWidget *row = lists::scrollToCell(s->tabview, {3, 1});
    ASSERT_TRUE(row);
    QWidget *narrow = row->findChild<QWidget *>("description");
    ASSERT_TRUE(narrow);
    EXPECT_NEAR(ui::frame(narrow).x(), (W - 300) / 2, 0.5) << "centred";
    EXPECT_EQ(ui::frame(narrow).size(), QSizeF(300, 100));
}

// Each override serves only the next detail reply, and each case opens its own screen. Missing or
// wrongly typed fields fall back to zero counts and an empty price. The award point is read as
// hundredths, so "250" shows as 2.50.
TEST_F(TrialDetailTest, HostileDetailRepliesShowBlanks)
{
    const struct {
        const char *reply;
        const char *progress; // the form's own text when the counts are missing
        const char *prize;
    } cases[] = {
        {R"({"isOk":1,"res":{"nowApplyNum":4,"maxApplyNum":0}})", "进度0.00%", "首次申请,未中奖也能获得0.00元奖励"},
        {R"({"isOk":1,"res":{"validApplyCount":3,"descImgList":"x"}})", "进度0.00%", "未中奖也能获得奖励"},
        {R"({"isOk":1,"res":[1,2]})", "进度0.00%", "首次申请,未中奖也能获得0.00元奖励"},
        {R"({"isOk":1,"res":{"descImgList":[null,5,"ftp://x/y.jpg"],"awardPoint":"250"}})", "进度0.00%",
         "首次申请,未中奖也能获得2.50元奖励"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        server().setOverride(kDetail, CannedReply::json(c.reply), 1);
        auto s = open("1");
        auto *facts = qobject_cast<SKJYCell *>(s->tabview->cellAt({1, 0}));
        EXPECT_EQ(facts->progressLab->text(), c.progress);
        EXPECT_EQ(ui::attributedText(facts->prize).text(), c.prize);
        EXPECT_EQ(ui::attributedText(facts->money).text(), "");
        EXPECT_LE(s->num_count, 1);
        if (s->num_count == 1) {
            EXPECT_EQ(s->descriptionHeight(0), 0) << "an address that is not fetched stays 0 high";
        }
        // The pop is not animated, so the next case starts again from the same stack.
        nav().popViewController(false);
    }
}

TEST_F(TrialDetailTest, AnAcceptedApplicationGoesOnToItsOrder)
{
    auto s = open("2");
    confirm(*s);
    // A second tap while the application is under way asks nothing.
    applyButton(*s)->tap();
    // While the first application is under way, the button raises no second confirmation.
    EXPECT_FALSE(AlertView::topAlert());
    ASSERT_TRUE(waitForAlert());
    settle();
    // The single request shows that a tap during the request adds nothing.
    EXPECT_EQ(count(kApply), 1) << "one application per confirmation in flight";
    EXPECT_EQ(m_server->requestsTo(kApply).first().formValue("missionId"), "2");
    AlertView *accepted = AlertView::topAlert();
    EXPECT_EQ(accepted->tag(), newJoinSk::kAcceptedTag);
    EXPECT_EQ(accepted->title() + "/" + accepted->message(), "提示/申请成功,请等待抽奖");
    EXPECT_EQ(accepted->buttonTitles(), (QStringList{"稍后等等", "去做任务"}));
    // The second button opens the order screen for the order id taken from the reply.
    accepted->tapButton(1);
    auto order = std::dynamic_pointer_cast<NewSubSkView>(nav().topViewController());
    ASSERT_TRUE(order);
    EXPECT_EQ(order->task_id, s->TSId);
    EXPECT_FALSE(s->TSId.isEmpty());
    settle();
    nav().popViewController(false);

    // Applying again: the server refuses.
    confirm(*s);
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(AlertView::topAlert()->title() + "/" + AlertView::topAlert()->message(),
              "提示/您已申请过该试用,请在我的参与中查看");
    EXPECT_EQ(AlertView::topAlert()->buttonTitles(), QStringList{"好的"});
    AlertView::dismissAll();

    // Accepted without an order id: nothing to open.
    server().setOverride(kApply, CannedReply::json(R"({"isOk":1,"msg":"ok"})"), 1);
    // A reply without res leaves TSId unset, so tapping the second button of the accepted alert
    // stays on the detail screen.
    confirm(*s);
    ASSERT_TRUE(waitForAlert());
    AlertView::topAlert()->tapButton(1);
    EXPECT_EQ(nav().topViewController(), s);

    // A failed application shows nothing and lets the member try again.
    server().setOverride(kApply, CannedReply::statusPage(500), 1);
    confirm(*s);
    // Four applications have reached the server by now: the accepted one, the refused one, the one
    // without an order id and this failed one.
    ASSERT_TRUE(waitForRequests(kApply, 4));
    settle();
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    // The in-flight guard is released after the failure, so a later tap asks for confirmation
    // again.
    EXPECT_FALSE(s->applying.active());
}

// The shared mission-id cases are joined by values that are neither a number nor a text; each of
// these must open nothing.
TEST_F(TrialDetailTest, TheAcceptedApplicationsOrderOpensWithEveryDigitOfItsId)
{
    std::vector<MissionIdCase> cases(std::begin(kMissionIdCases), std::end(kMissionIdCases));
    // Only a number or a text is an order id.
    cases.insert(cases.end(), {{"true", ""}, {"false", ""}, {R"({"orderId":7})", ""}, {"[7]", ""}, {R"("")", ""}});
    auto s = open("2");
    for (const MissionIdCase &c : cases) {
        SCOPED_TRACE(c.json);
        // The log is cleared so that the order-detail count and the first request belong to this
        // case alone.
        server().clearLog();
        server().setOverride(kApply,
                             CannedReply::json(QByteArray(R"({"isOk":1,"msg":"申请成功","res":)") + c.json + "}"), 1);
        confirm(*s);
        ASSERT_TRUE(waitForAlert());
        AlertView::topAlert()->tapButton(1); // 去做任务
        // An empty expected id means the reply must not lead to any order.
        if (*c.id == '\0') {
            EXPECT_EQ(nav().topViewController(), s) << "no order to open";
            settle();
            EXPECT_EQ(count(kOrderDetail), 0);
            continue;
        }
        auto order = std::dynamic_pointer_cast<NewSubSkView>(nav().topViewController());
        ASSERT_TRUE(order);
        ASSERT_TRUE(waitForRequests(kOrderDetail));
        // The comparison is exact, so a lost digit or a reformatted number fails.
        EXPECT_EQ(m_server->requestsTo(kOrderDetail).first().formValue("orderId").toStdString(), c.id);
        settle();
        AlertView::dismissAll();
        nav().popViewController(false);
    }
}

// The scroll animates over 300 ms in 16 ms frames. At the tap the offset has not moved yet, at 150
// ms it lies between the end and the top, and by 320 ms it has reached 0.
TEST_F(TrialDetailTest, UpScrollsBackToTheTopAnimated)
{
    auto s = open("1");
    lists::scrollToEnd(s->tabview);
    const double end = s->tabview->contentOffset().y();
    ASSERT_GT(end, 100);
    s->view()->findChild<Button *>("Up_btn")->tap();
    EXPECT_EQ(s->tabview->contentOffset().y(), end);
    advance(150);
    EXPECT_GT(s->tabview->contentOffset().y(), 0);
    EXPECT_LT(s->tabview->contentOffset().y(), end);
    advance(170);
    EXPECT_EQ(s->tabview->contentOffset().y(), 0) << "at the top after a 300 ms move in 16 ms frames";
}
