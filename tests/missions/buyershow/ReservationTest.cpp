// Reserving a buyer-show mission: the two-column picker of approved
// accounts and bound QQ numbers, the choice checks, the outcome by
// errorCode alone and the way to the photo manager.
#include "BuyerShowFixture.h"

#include "missions/MissionIdCases.h"
#include "missions/buyershow/BD_WWView.h"
#include "platform/Hud.h"
#include "platform/PickerView.h"
#include "shopaccounts/ZPView.h"

class ReservationTest : public BuyerShowFixture
{
protected:
    // Sets the mission id before pushing, then waits for the QQ-number request, which follows the
    // account list, so both picker columns are filled on return.
    std::shared_ptr<BD_WWView> open(const QString &mission = "1")
    {
        const int before = count(bp::listQQ);
        auto join = std::make_shared<BD_WWView>();
        join->sub_task_id = mission;
        push(join, false);
        EXPECT_TRUE(waitForRequests(bp::listQQ, before + 1));
        settle();
        return join;
    }
    // Taps submit and returns whatever alert is on top right then, or null; alerts raised by a
    // server reply are picked up with waitForAlert instead.
    AlertView *submit(BD_WWView &join)
    {
        join.sub_btn->tap();
        return AlertView::topAlert();
    }
    static void expectAlert(AlertView *alert, const QString &title, const QString &message, const QStringList &buttons)
    {
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), title);
        EXPECT_EQ(alert->message(), message);
        EXPECT_EQ(alert->buttonTitles(), buttons);
    }
};

TEST_F(ReservationTest, ReservesWithTheChosenAccountAndQQ)
{
    // readyToReserve sets up an account the picker offers and returns its id; tb_waiting, with
    // status 1, must not be offered.
    const int account = readyToReserve("tb_buyer_one");
    server().addAccount("tb_waiting", 1);
    auto join = open("3");
    EXPECT_TRUE(tabs().isTabBarHidden());
    EXPECT_FALSE(AlertView::topAlert()) << "an account and a QQ number are bound";
    PickerView *picker = join->picView;
    // Row 0 of each column is a prompt, so each column holds one row more than its choices, and
    // both columns start on the prompt.
    EXPECT_EQ(picker->rowText(0, 0), "请选择淘宝账号");
    EXPECT_EQ(picker->rowText(1, 0), "tb_buyer_one");
    EXPECT_EQ(picker->rowCount(0), 2) << "only the approved account";
    EXPECT_EQ(picker->rowText(0, 1), "请选择 QQ 号");
    EXPECT_EQ(picker->rowText(1, 1), "10086001");
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    saveShot("buyershow-reservation");

    picker->turnTo(1, 0);
    picker->turnTo(1, 1);
    submit(*join);
    // A spinner covers the screen from submit until the join reply arrives.
    EXPECT_TRUE(Hud::hudOver(join->view()));
    ASSERT_TRUE(waitForRequests(bp::joinMission));
    AlertView *alert = waitForAlert();
    const auto rq = last(bp::joinMission);
    // The request carries the chosen QQ number, the mission id given to open and the chosen
    // account's id.
    EXPECT_EQ(rq.formValue("buyerQQ"), "10086001");
    EXPECT_EQ(rq.formValue("id"), "3");
    EXPECT_EQ(rq.formValue("accountId"), QString::number(account));
    expectAlert(alert, "提醒", "预约成功,请到我的任务中查看", {"好的"});
    EXPECT_FALSE(Hud::hudOver(join->view()));
    alert->tapButton(0);
    EXPECT_EQ(nav().topViewController(), join) << "the screen stays";
    EXPECT_TRUE(join->sub_qq && join->sub_Tb_id) << "the choices stay";
}

TEST_F(ReservationTest, ChoicesAreCheckedQQFirst)
{
    readyToReserve();
    auto join = open();
    PickerView *picker = join->picView;
    // QQ is checked before the account, so with neither chosen the QQ prompt comes first; an
    // account turned back to row 0 counts as none.
    const struct {
        const char *title;
        int account, qq;
        const char *alert;
    } cases[] = {
        {"nothing chosen", 0, 0, "请选择 QQ 号"},
        {"account only", 1, 0, "请选择 QQ 号"},
        {"QQ only", 0, 1, "请选择 淘宝 账号"},
        {"account turned back to its prompt", 0, 1, "请选择 淘宝 账号"},
    };
    picker->turnTo(1, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        picker->turnTo(c.account, 0);
        picker->turnTo(c.qq, 1);
        expectAlert(submit(*join), c.alert, "", {"知道了"});
        AlertView::topAlert()->tapButton(0);
    }
    settle();
    // None of the rejected choices sent a join request.
    EXPECT_EQ(count(bp::joinMission), 0);
}

TEST_F(ReservationTest, SameNamedAccountsAreBothOfferedById)
{
    // A photo is on file, so the reservation goes through without the photo prompt.
    server().addPhoto("http://x.invalid/me.jpg");
    const int first = server().addAccount("tb_twin", 2);
    const int second = server().addAccount("tb_twin", 2);
    auto join = open();
    // Both same-named accounts are listed, plus the prompt row.
    ASSERT_EQ(join->picView->rowCount(0), 3);
    for (int row : {1, 2}) {
        join->picView->turnTo(row, 0);
        join->picView->turnTo(1, 1);
        submit(*join);
        ASSERT_TRUE(waitForRequests(bp::joinMission, row));
        // Row 1 sends the first account's id and row 2 the second's, so choices are told apart by
        // position, not by name.
        EXPECT_EQ(last(bp::joinMission).formValue("accountId"), QString::number(row == 1 ? first : second));
        waitForAlert()->tapButton(0);
    }
}

TEST_F(ReservationTest, OutcomeByErrorCodeAlone)
{
    readyToReserve();
    // Only errorCode decides the outcome. A value of 1, as a number or the text "1", brings the
    // two-button photo prompt. A value of 0, or no errorCode, brings a single OK whatever ok says.
    // Any other code, 7 here, shows nothing. msg is always the message.
    const struct {
        const char *title;
        QByteArray body;
        QStringList buttons; // empty: nothing shown
    } cases[] = {
        {"photos missing", R"({"ok":0,"errorCode":1,"msg":"请先上传照片"})", {"稍后上传", "现在去上传照片"}},
        {"errorCode 0 with ok 0", R"({"ok":0,"errorCode":0,"msg":"请先上传照片"})", {"好的"}},
        {"no errorCode, ok 1", R"({"ok":1,"msg":"请先上传照片"})", {"好的"}},
        {"errorCode as text", R"({"errorCode":"1","msg":"请先上传照片"})", {"稍后上传", "现在去上传照片"}},
        {"another errorCode", R"({"ok":1,"errorCode":7,"msg":"请先上传照片"})", {}},
    };
    auto join = open();
    join->picView->turnTo(1, 0);
    join->picView->turnTo(1, 1);
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        server().setOverride(bp::joinMission, CannedReply::json(c.body), 1);
        submit(*join);
        // sent counts join requests across cases, so each wait is for exactly one more.
        ASSERT_TRUE(waitForRequests(bp::joinMission, ++sent));
        settle();
        // The spinner is gone after every outcome, alert or not.
        EXPECT_FALSE(Hud::hudOver(join->view()));
        AlertView *alert = AlertView::topAlert();
        if (c.buttons.isEmpty()) {
            EXPECT_FALSE(alert);
            continue;
        }
        expectAlert(alert, "提醒", "请先上传照片", c.buttons);
        if (c.buttons.size() == 2) {
            EXPECT_EQ(alert->tag(), BD_WWView::kPhotoAlertTag);
        }
        // Button 0 leaves the reservation on top.
        alert->tapButton(0);
        EXPECT_EQ(nav().topViewController(), join);
    }
    // A transport failure only removes the spinner.
    server().setOverride(bp::joinMission, CannedReply::statusPage(500), 1);
    submit(*join);
    ASSERT_TRUE(waitForRequests(bp::joinMission, ++sent));
    settle();
    EXPECT_FALSE(Hud::hudOver(join->view()));
    EXPECT_FALSE(AlertView::topAlert());
}

TEST_F(ReservationTest, PhotoPromptLeadsToThePhotoManagerAndBack)
{
    // No readyToReserve here; the join reply brings the photo prompt with its own message.
    server().addAccount("tb_buyer_one", 2);
    auto join = open();
    join->picView->turnTo(1, 0);
    join->picView->turnTo(1, 1);
    submit(*join);
    AlertView *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "预约买家秀任务需要先上传个人照片");
    // Button 1 opens the photo manager with sip set to "1".
    alert->tapButton(1);
    auto photos = std::dynamic_pointer_cast<ZPView>(nav().topViewController());
    ASSERT_TRUE(photos);
    EXPECT_EQ(photos->sip, "1");
    settle();
    // The bar is hidden before popping to show that returning to the reservation brings it back.
    nav().setNavigationBarHidden(true);
    nav().popViewController(false);
    EXPECT_EQ(nav().topViewController(), join);
    EXPECT_FALSE(nav().isNavigationBarHidden()) << "the bar shows again over the reservation";
    EXPECT_TRUE(join->sub_qq && join->sub_Tb_id);
}

TEST_F(ReservationTest, MissingBindingsAndHostileLists)
{
    // Row counts include each column's prompt row. Only status 2, as a number or the text "2",
    // gets an account offered; 1, "02" and 2.5 do not. Of the hostile elements, one account and
    // one QQ number are kept. The alert shows whenever a column has no usable entry.
    const struct {
        const char *title;
        QByteArray accounts, qqs; // empty: the server's own
        int accountRows, qqRows;
        bool alert;
    } cases[] = {
        {"no approved account",
         R"({"res":[{"id":1,"name":"a","status":1},{"id":2,"name":"b","status":"02"},{"id":3,"name":"c","status":2.5}]})",
         {},
         1,
         2,
         true},
        {"status as the text 2", R"({"res":[{"id":2,"name":"b","status":"2"}]})", {}, 2, 2, false},
        {"no QQ number", R"({"res":[{"id":1,"name":"a","status":2}]})", R"({"res":[]})", 2, 1, true},
        {"QQ list missing", R"({"res":[{"id":1,"name":"a","status":2}]})", R"({"isOk":0})", 2, 1, true},
        {"hostile elements", R"({"res":[null,{"id":null,"name":"x","status":2},{"id":5,"status":2.0}]})",
         R"({"res":[null,12345,{"a":1}]})", 2, 2, false},
        {"res of other types", R"({"res":"x"})", R"({"res":{"0":"1"}})", 1, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        server().setOverride(bp::allAccount, CannedReply::json(c.accounts), 1);
        if (!c.qqs.isEmpty())
            server().setOverride(bp::listQQ, CannedReply::json(c.qqs), 1);
        auto join = open();
        EXPECT_EQ(join->picView->rowCount(0), c.accountRows);
        EXPECT_EQ(join->picView->rowCount(1), c.qqRows);
        AlertView *alert = AlertView::topAlert();
        if (c.alert) {
            expectAlert(alert, "您没有绑定 QQ 或 淘宝账号", "请进入该App 我 的界面,进行相关绑定 ", {"知道了"});
            alert->tapButton(0);
        } else {
            EXPECT_FALSE(alert);
        }
        nav().popViewController(false);
        // Overrides are cleared so one case's QQ list cannot reach the next case.
        server().clearOverrides();
    }
    // A failed account list asks for no QQ numbers and shows nothing.
    server().setOverride(bp::allAccount, CannedReply::statusPage(500), 1);
    auto join = std::make_shared<BD_WWView>();
    push(join, false);
    // There is one account request per case plus this one. The QQ count stays at one per case, so
    // the failed list sent no QQ request.
    ASSERT_TRUE(waitForRequests(bp::allAccount, int(std::size(cases)) + 1));
    settle();
    EXPECT_EQ(count(bp::listQQ), int(std::size(cases)));
    EXPECT_FALSE(AlertView::topAlert());
}

TEST_F(ReservationTest, QQNumbersKeepEveryDigit)
{
    // A QQ number is shown and sent back as the reply wrote it, whatever
    // its size; a null is no number at all.
    readyToReserve();
    int sent = 0;
    // kMissionIdCases pairs a JSON value with the text it must show; an empty text means the value
    // gives no number.
    for (const MissionIdCase &c : kMissionIdCases) {
        SCOPED_TRACE(c.json);
        server().setOverride(bp::listQQ, CannedReply::json(QByteArray(R"({"res":[)") + c.json + "]}"), 1);
        auto join = open();
        // No number leaves only the prompt row and raises the missing-binding alert.
        if (*c.id == '\0') {
            EXPECT_EQ(join->picView->rowCount(1), 1);
            ASSERT_TRUE(AlertView::topAlert());
            AlertView::topAlert()->tapButton(0);
        } else {
            ASSERT_EQ(join->picView->rowCount(1), 2);
            // The number is shown and sent back exactly as the case's text; both sides are
            // compared as std::string.
            EXPECT_EQ(join->picView->rowText(1, 1).toStdString(), c.id);
            join->picView->turnTo(1, 0);
            join->picView->turnTo(1, 1);
            submit(*join);
            ASSERT_TRUE(waitForRequests(bp::joinMission, ++sent));
            EXPECT_EQ(last(bp::joinMission).formValue("buyerQQ").toStdString(), c.id);
            ASSERT_TRUE(waitForAlert());
            AlertView::topAlert()->tapButton(0);
        }
        nav().popViewController(false);
    }
}
