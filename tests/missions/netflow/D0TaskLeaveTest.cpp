// Leaving the execution screen: the back buttons, the notice to the
// member's mission list, cancelling the mission, and a memory warning while
// the screen is covered.
#include "D0TaskFixture.h"

#include "common/views/example_pic_view.h"
#include "platform/Application.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"

using namespace netexec;

// Adds two helpers to the fixture: opening a small type 8 mission with its first-visit pop-up
// already closed, and finding one of the screen's buttons by its object name.
class D0TaskLeaveTest : public D0TaskFixture
{
protected:
    std::shared_ptr<D0_task_View> openMission(const QString &notice = QStringLiteral("B"))
    {
        // A minimal type 8 record: enough to build the screen, with its four slots and the cancel
        // and back buttons, without an item picture.
        auto screen = open(R"({"type":8,"searchWord":"女装","viewTypeStr":"v"})", notice);
        // Without this, the tip pop-up of a fresh data folder would stay up, and later topAlert
        // and expectAlert calls could find it instead of the alert under test.
        closeTips();
        return screen;
    }
    // Returns nullptr when the view has no Button of that name; callers that tap at once rely on
    // the name being present.
    Button *button(D0_task_View &screen, const char *name)
    {
        return screen.view()->findChild<Button *>(QString::fromLatin1(name));
    }
};

TEST_F(D0TaskLeaveTest, BackButtonsPostTheNoticeOnlyForTheMembersList)
{
    struct Case {
        const char *notice;
        const char *button;
        int posted;
    };
    // Only notice "A" posts "tongzhi_task_A", once, from either back button. "B" and the empty
    // notice post nothing, and every case still returns to the base screen.
    const Case cases[] = {{"A", "Btn_back_area", 1}, {"A", "Btn_back", 1}, {"B", "Btn_back_area", 0}, {"", "Btn_back", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.notice) + " " + c.button);
        // The posted log is cleared per case, so each count below belongs to one tap only.
        NotificationCenter::defaultCenter().clearPosted();
        auto screen = openMission(QString::fromLatin1(c.notice));
        ASSERT_NE(button(*screen, c.button), nullptr);
        button(*screen, c.button)->tap();
        EXPECT_EQ(nav().topViewController(), m_base);
        EXPECT_EQ(NotificationCenter::defaultCenter().postedCount(QStringLiteral("tongzhi_task_A")), c.posted);
    }
}

TEST_F(D0TaskLeaveTest, CancelRepliesLeaveOnlyWhenIsOkIsOne)
{
    auto screen = openMission(QStringLiteral("A"));
    struct Case {
        testserver::CannedReply reply;
        const char16_t *title;
        const char16_t *message;
    };
    // Replies that keep the screen open: isOk 0, a missing isOk, isOk 2 with a null msg (an empty
    // message), and "ok" in place of "isOk". A dropped connection and a body that is not JSON both
    // give the network alert instead.
    const Case staying[] = {
        {CannedReply::json(R"({"isOk":0,"msg":"任务已提交，不能取消"})"), u"温馨提示", u"任务已提交，不能取消"},
        {CannedReply::json(R"({"msg":"未知"})"), u"温馨提示", u"未知"},
        {CannedReply::json(R"({"isOk":2,"msg":null})"), u"温馨提示", u""},
        {CannedReply::json(R"({"ok":1,"msg":"x"})"), u"温馨提示", u"x"},
        {CannedReply::dropped(), u"网络繁忙或出错", u"请重新登陆"},
        {CannedReply::json("not json"), u"网络繁忙或出错", u"请重新登陆"},
    };
    for (const Case &c : staying) {
        SCOPED_TRACE(c.reply.body.toStdString());
        server().setOverride(kCancel, c.reply, 1);
        // The count before this round, so each round checks that exactly one more request went
        // out.
        const auto before = server().requestsTo(kCancel).size();
        button(*screen, "To_stop")->tap();
        AlertView *confirm = expectAlert(QStringLiteral("温馨提示"), QStringLiteral("确定取消当前任务"),
                                         {QStringLiteral("继续保留任务"), QStringLiteral("确定取消任务")});
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->tag(), D0_task_View::kCancelTag);
        // Index 1 is "确定取消任务", the second button title checked above.
        confirm->tapButton(1);
        ASSERT_TRUE(waitForRequests(kCancel, int(before) + 1));
        expectAlert(QString::fromUtf16(c.title), QString::fromUtf16(c.message), {QStringLiteral("确定")});
        AlertView::dismissAll();
        settle();
        EXPECT_EQ(server().requestsTo(kCancel).size(), before + 1) << "one request per confirmation";
        EXPECT_EQ(screen->hud, nullptr);
        EXPECT_EQ(nav().topViewController(), screen);
    }
    // None of the failed replies posted the notice, although the screen was opened with notice
    // "A".
    EXPECT_EQ(NotificationCenter::defaultCenter().postedCount(QStringLiteral("tongzhi_task_A")), 0);

    // "继续保留任务" sends nothing.
    const auto sent = server().requestsTo(kCancel).size();
    button(*screen, "To_stop")->tap();
    // Index 0 is "继续保留任务".
    AlertView::topAlert()->tapButton(0);
    settle();
    EXPECT_EQ(server().requestsTo(kCancel).size(), sent);

    server().setOverride(kCancel, CannedReply::json(R"({"isOk":1,"msg":"取消成功"})"), 1);
    button(*screen, "To_stop")->tap();
    AlertView::topAlert()->tapButton(1);
    ASSERT_TRUE(waitUntil([&] { return nav().topViewController() == m_base; }));
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    EXPECT_EQ(NotificationCenter::defaultCenter().postedCount(QStringLiteral("tongzhi_task_A")), 1);
    // Every cancel request, failed ones included, sent the id as its exact text; 9007199254740993
    // is 2^53 + 1 and has no exact double, so a numeric round trip would change its last digit.
    for (const auto &rq : server().requestsTo(kCancel)) {
        EXPECT_EQ(rq.form, (QList<QPair<QString, QString>>{{QStringLiteral("id"), QStringLiteral("9007199254740993")}}));
        EXPECT_EQ(rq.header("X-Requested-With"), QByteArray("XMLHttpRequest"));
    }
}

TEST_F(D0TaskLeaveTest, CancelWithoutNetworkSendsNothing)
{
    auto screen = openMission();
    // With the network marked unreachable, the confirmation leads straight to the "请检查网络连接" alert,
    // with no HUD and no request.
    Reachability::setOverride(NetworkStatus::NotReachable);
    button(*screen, "To_stop")->tap();
    AlertView::topAlert()->tapButton(1);
    expectAlert(QStringLiteral("您好"), QStringLiteral("请检查网络连接"), {QStringLiteral("确定")});
    EXPECT_EQ(screen->hud, nullptr);
    settle();
    EXPECT_TRUE(server().requestsTo(kCancel).isEmpty());
    EXPECT_EQ(nav().topViewController(), screen);
}

// The member's uploaded screenshots survive a memory warning while the
// examples cover the screen, and go out with the submission.
TEST_F(D0TaskLeaveTest, MemoryWarningWhileCoveredKeepsUploadedScreenshots)
{
    auto screen = openMission();
    pickFor(*screen, 1, picture(Qt::red));
    const QStringList filled = screen->PicUrlNew;
    // Slot 1 now holds an uploaded address rather than the placeholder.
    ASSERT_NE(filled[1], D0_task_View::placeholderAddress());
    ASSERT_TRUE(waitUntil([&] { return !screen->slotButtons[1]->image().isNull(); }));

    // The examples screen covers this one, so the memory warning can release its view.
    screen->exampleButton->tap();
    ASSERT_NE(std::dynamic_pointer_cast<example_pic_view>(nav().topViewController()), nullptr);
    Application::shared().memoryWarning();
    EXPECT_FALSE(screen->isViewLoaded());

    // Uncovering it builds the view again, which loads the mission a second time.
    nav().popViewController(false);
    ASSERT_TRUE(waitForRequests(kView, 2));
    ASSERT_TRUE(waitUntil([&] { return screen->main_view != nullptr; }));
    EXPECT_EQ(screen->PicUrlNew, filled);
    // Type 8 gives four slots; the rebuilt slot 1 shows its picture again, and the untouched slot
    // 0 stays empty.
    ASSERT_EQ(screen->slotButtons.size(), 4u);
    EXPECT_FALSE(screen->slotButtons[1]->image().isNull());
    EXPECT_TRUE(screen->slotButtons[0]->image().isNull());

    server().setOverride(kSubmit, CannedReply::json(R"({"isOk":1})"), 1);
    screen->submitButton->tap();
    AlertView::topAlert()->tapButton(1);
    ASSERT_TRUE(waitUntil([&] { return nav().topViewController() == m_base; }));
    // Only the filled address goes out as imgs[]; slots still at the placeholder are left out of
    // the submission.
    EXPECT_EQ(server().requestsTo(kSubmit).at(0).formValues(QStringLiteral("imgs[]")), QStringList{filled[1]});
}

// A reply to the load of a released view does not build over the view that
// replaced it: only the latest load's reply counts.
TEST_F(D0TaskLeaveTest, StaleLoadReplyDoesNotRebuildTheScreen)
{
    auto delayed = CannedReply::json(R"({"isOk":1,"res":{"type":8,"searchWord":"女装","viewTypeStr":"v"}})");
    delayed.delayMs = 400;
    // This delayed reply serves only one request, so the reload after the view is rebuilt gets the
    // server's own reply.
    server().setOverride(kView, delayed, 1);
    auto screen = std::make_shared<D0_task_View>();
    screen->task_id = QStringLiteral("5");
    screen->notice_AB = QStringLiteral("B");
    push(screen, false);
    screen->view();
    // The first load must already be on the wire before the view is released, or there would be no
    // late reply.
    ASSERT_TRUE(waitForRequests(kView, 1));

    // Covered and released while the first load is on its way; the view
    // built again loads anew (the server no longer knows the mission).
    nav().pushViewController(std::make_shared<example_pic_view>(), false);
    Application::shared().memoryWarning();
    ASSERT_FALSE(screen->isViewLoaded());
    nav().popViewController(false);
    ASSERT_TRUE(waitForRequests(kView, 2));
    ASSERT_TRUE(waitUntil([&] { return screen->main_view != nullptr; }));
    // The reload built only the account slot, the result for a reply without a usable record.
    EXPECT_EQ(screen->Task_type, QStringList{QStringLiteral("淘宝账号截图")});

    // The delayed first reply arrives here; it must leave the single account slot as it is.
    settle(); // the first, late reply
    EXPECT_EQ(screen->Task_type, QStringList{QStringLiteral("淘宝账号截图")});
    EXPECT_EQ(screen->slotButtons.size(), 1u);
}
