// The available list: sections of the seeded missions, opening and closing
// them, the open row, taking a mission (the server's refusals, the
// execution screen after a take), a failed default-account request that
// still builds the list, and entries that cannot be taken.
#include "NetflowListFixture.h"

#include "missions/netflow/TaskCell.h"
#include "missions/netflow/Task_ListView.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/RefreshHeader.h"

using namespace netflowlists;

// Each test starts on the seeded server unless it overrides a reply, and drives the real list
// through the fixture's navigation stack and loopback server.
class TaskListViewTest : public NetflowListFixture
{
protected:
    // Pushes the list without animation and lets two reply rounds land, since the list waits on
    // its requests in turn: first the default-account question, then the available missions, which
    // a failed question never reaches.
    std::shared_ptr<Task_ListView> open()
    {
        auto list = push(std::make_shared<Task_ListView>(), false);
        answered();
        answered();
        return list;
    }
    // Num holds the open section as 1000 plus its index, and buttonAction with the tag of the open
    // section closes it again. So the tap is only sent when that section is not already open, and
    // the same call can be repeated without closing it.
    TaskCell *openRow(Task_ListView &list, int section)
    {
        if (list.Num != 1000 + section)
            list.buttonAction(1000 + section);
        // An open section shows exactly one row, so row 0 is the mission's cell; the cast is
        // unchecked, so callers rely on the list using TaskCell for every row.
        return static_cast<TaskCell *>(list.tableView->cellAt({section, 0}));
    }
};

TEST_F(TaskListViewTest, TakingAMissionOpensItsExecutionScreen)
{
    const int account = giveDefaultAccount();
    auto list = open();
    ASSERT_TRUE(list->tableView);
    // The seeded server answers the available request with seven missions, and able_task_count
    // counts what the list kept.
    EXPECT_EQ(list->able_task_count, 7) << "the seeded missions";
    // The list request carries the platform, a non-empty version and the default account's id as
    // form fields.
    const auto sent = server().requestsTo(kAvailable).last();
    EXPECT_EQ(sent.formValue("device"), "IOS");
    EXPECT_FALSE(sent.formValue("version").isEmpty());
    EXPECT_EQ(sent.formValue("accountId"), QString::number(account));

    // Newest first: the last seeded mission, type 1 at "12.5".
    TaskCell *cell = openRow(*list, 0);
    ASSERT_NE(cell, nullptr);
    // The price is shown with two decimals, so "12.5" becomes "12.50".
    EXPECT_EQ(cell->baby_Price->text(), "12.50");
    EXPECT_EQ(cell->baby_Type->text(), "普通任务");
    EXPECT_EQ(cell->shop_name->text(), "声动数码专营店");
    // Section 0 shows entry 0 of NewModelTask, so the id the take must send is read from the model
    // rather than the cell.
    const QString id = list->NewModelTask[0].mission.id;

    cell->take_baby->tap();
    answered();
    const auto take = server().requestsTo(kTake).last();
    EXPECT_EQ(take.formValue("accountId"), QString::number(account));
    EXPECT_EQ(take.formValue("id"), id);
    // After the take, the execution screen is on top of the stack, carrying the mission id,
    // notice_AB "B" and the account name from the default account.
    auto screen = top<D0_task_View>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->task_id, id);
    EXPECT_EQ(screen->notice_AB, "B");
    EXPECT_EQ(screen->tbAccountName, "小鱼爱逛街");
}

TEST_F(TaskListViewTest, SectionsOpenOneAtATime)
{
    // Two entries: a type 1 mission with a view-type text and no price or shop, and a type 7
    // mission whose price and shop name are empty strings.
    server().setOverride(kAvailable, CannedReply::json(R"({"res":[{"id":1,"type":1,"ownCoin":80,"viewTypeStr":"浏览宝贝"},
        {"id":2,"type":7,"ownCoin":150,"itemPrice":"","itemTitle":"毛毯","shopName":""}]})"));
    giveDefaultAccount();
    auto list = open();
    ASSERT_EQ(list->able_task_count, 2);
    auto rows = [&] { return QList<int>{list->tableView->numberOfRowsInSection(0), list->tableView->numberOfRowsInSection(1)}; };
    // All sections start closed, each with zero rows.
    EXPECT_EQ(rows(), (QList<int>{0, 0}));
    list->buttonAction(1000);
    EXPECT_EQ(rows(), (QList<int>{1, 0}));
    // Opening section 1 closes section 0, so at most one section shows its row.
    list->buttonAction(1001);
    EXPECT_EQ(rows(), (QList<int>{0, 1}));
    auto *cell = static_cast<TaskCell *>(list->tableView->cellAt({1, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->baby_Type->text(), "淘客任务");
    // For type 7 the price and shop labels show the fixed placeholder text instead of the empty
    // values from the reply.
    EXPECT_EQ(cell->baby_Price->text(), "此处无需显示");
    EXPECT_EQ(cell->baby_name->text(), "毛毯");
    EXPECT_EQ(cell->shop_name->text(), "此处无需显示");
    // A tap on the open section's own button closes it and resets Num to kNoSection.
    list->buttonAction(1001);
    EXPECT_EQ(rows(), (QList<int>{0, 0}));
    EXPECT_EQ(list->Num, Task_ListView::kNoSection);
}

TEST_F(TaskListViewTest, TakeRefusalsAndEntriesThatCannotBeTaken)
{
    // Three entries: a type 1 mission that can be taken, a type 2 entry, and a type 6 entry with
    // no id.
    server().setOverride(kAvailable, CannedReply::json(R"({"res":[{"id":1,"type":1,"ownCoin":80},{"id":4,"type":2,"ownCoin":80},
        {"type":6,"ownCoin":60}]})"));
    giveDefaultAccount();
    auto list = open();
    struct Case {
        const char *reply;
        const char *alert; // nullptr: nothing shown
    };
    // On a take reply, "ok" is the field read, not "isOk". A reply with ok 0, without ok, or with
    // only isOk 1 shows its msg under the title "提醒". ok 2 without a msg shows no alert. In every
    // case the list stays on top.
    const Case cases[] = {
        {R"({"ok":0,"msg":"任务已被领完"})", "任务已被领完"},
        {R"({"msg":"没有ok"})", "没有ok"},
        {R"({"isOk":1,"msg":"isOk is not the flag here"})", "isOk is not the flag here"},
        {R"({"ok":2})", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        // Each override serves one take request only, so every case gets its own reply.
        server().setOverride(kTake, CannedReply::json(c.reply), 1);
        openRow(*list, 0)->take_baby->tap();
        answered();
        EXPECT_EQ(top<Task_ListView>(), list);
        if (c.alert) {
            ASSERT_NE(AlertView::topAlert(), nullptr);
            EXPECT_EQ(AlertView::topAlert()->title(), "提醒");
            EXPECT_EQ(AlertView::topAlert()->message(), QString::fromUtf8(c.alert));
        } else {
            EXPECT_EQ(AlertView::topAlert(), nullptr);
        }
        // Closing the alert means the next case starts with none showing.
        AlertView::dismissAll();
        // A refused take leaves section 0 open, so the next openRow does not tap again.
        EXPECT_EQ(list->Num, 1000) << "the section stays open";
    }
    // Unknown type and missing id: no take button, nothing sent.
    const int takes = int(server().requestsTo(kTake).size());
    for (int section : {1, 2}) {
        TaskCell *cell = openRow(*list, section);
        ASSERT_NE(cell, nullptr);
        // The take button is hidden on both the unknown-type row and the row without an id.
        EXPECT_FALSE(cell->take_baby->isVisibleTo(cell));
        // Calling take_task directly while such a row is open sends nothing either.
        list->take_task();
    }
    // One round to let any request that was sent reach the server before counting.
    answered();
    EXPECT_EQ(int(server().requestsTo(kTake).size()), takes);
    // The transport failure of a take shows nothing.
    server().setOverride(kTake, CannedReply::dropped(), 1);
    openRow(*list, 0)->take_baby->tap();
    answered();
    EXPECT_EQ(AlertView::topAlert(), nullptr);
}

TEST_F(TaskListViewTest, AFailedDefaultRequestStillBuildsTheListAndAPullFillsIt)
{
    giveDefaultAccount();
    // The first default-account question is dropped once; later questions get the normal reply.
    server().setOverride(kDefault, CannedReply::dropped(), 1);
    auto list = open();
    // The failed question shows the "网络繁忙" alert during open().
    ASSERT_NE(AlertView::topAlert(), nullptr);
    EXPECT_EQ(AlertView::topAlert()->title(), "网络繁忙");
    EXPECT_EQ(AlertView::topAlert()->message(), "请重新操作");
    AlertView::dismissAll();
    ASSERT_TRUE(list->tableView) << "the empty list is there to pull";
    EXPECT_EQ(list->able_task_count, 0);
    // With no account known, the available list is never asked for.
    EXPECT_TRUE(server().requestsTo(kAvailable).isEmpty());

    // A pull starts the reload. The test clock moves 2 s, then two rounds answer the account
    // question and the list, in that order.
    list->header->beginRefreshing();
    advance(2000);
    answered();
    answered();
    // One question from open() and one from the reload.
    EXPECT_EQ(server().requestsTo(kDefault).size(), 2) << "the reload asks for the account first";
    ASSERT_FALSE(server().requestsTo(kAvailable).isEmpty());
    EXPECT_FALSE(server().requestsTo(kAvailable).last().formValue("accountId").isEmpty());
    EXPECT_EQ(list->able_task_count, 7);
}

TEST_F(TaskListViewTest, AnEmptyFirstListShowsTheTipForTwoSeconds)
{
    // A successful reply with no "res" leaves the list empty on first load.
    server().setOverride(kAvailable, CannedReply::json(R"({"isOk":1})"));
    giveDefaultAccount();
    auto list = open();
    ASSERT_TRUE(list->aview);
    // The tip view holds a Label named "tip" with the empty-page text.
    EXPECT_EQ(list->aview->findChild<Label *>("tip")->text(), "当前页无任务");
    EXPECT_EQ(list->able_task_count, 0);
    // At 1999 ms the tip is still there; at 2000 ms it is scheduled for removal.
    advance(1999);
    EXPECT_TRUE(list->aview);
    advance(1);
    // The tip is deleted later, so pending deletions are run before checking that aview has
    // cleared.
    flushDeletes();
    EXPECT_FALSE(list->aview);
}

// A list that knows no default account asks for it before a take: the
// question, the take it leads to and the execution screen are one action,
// and taps on "take" meanwhile send nothing.
TEST_F(TaskListViewTest, TheTakeIsOneActionFromTheAccountQuestionToItsScreen)
{
    // No default account is given before open(), yet the seeded missions are listed.
    auto list = open();
    ASSERT_GT(list->able_task_count, 0) << "the seeded missions, listed without an account";
    EXPECT_TRUE(Json::idText(list->user_ID).isEmpty()) << "no default account known";
    // The account exists on the server only after the list loaded, so the list must still ask for
    // it before a take.
    const int account = giveDefaultAccount();
    TaskCell *cell = openRow(*list, 0);
    ASSERT_NE(cell, nullptr);
    // Questions already sent during open(), so the one the take causes can be counted.
    const int questions = int(server().requestsTo(kDefault).size());
    // Each reply waits until the test lets it go.
    auto held = [](const QByteArray &body) {
        CannedReply r = CannedReply::json(body);
        // The piece size exceeds the whole body, so the reply goes out in one piece, and only when
        // the test calls sendNextPiece.
        r.trickleBytes = 1 << 20;
        return r;
    };
    server().setOverride(
        kDefault, held(R"({"isOk":1,"res":{"id":)" + QByteArray::number(account) + R"(,"name":"小鱼爱逛街"}})"), 1);
    server().setOverride(kTake, held(R"({"ok":1})"), 1);

    cell->take_baby->tap();
    // The first tap sends the question and holds the take until it is answered.
    ASSERT_TRUE(waitForRequests(kDefault, questions + 1));
    // A second tap while the question is pending must start nothing.
    cell->take_baby->tap();
    // Only the question is in flight: no second question and no take yet.
    EXPECT_EQ(HttpClient::pendingCount(), 1) << "no second question, no take yet";

    // Releases the question's reply; its answer leads to the take.
    while (server().sendNextPiece()) {
    }
    ASSERT_TRUE(waitForRequests(kTake, 1)) << "the answer leads to the take";
    // The take uses the account id from the answer.
    EXPECT_EQ(server().requestsTo(kTake).last().formValue("accountId"), QString::number(account));
    // A tap while the take is pending must not send a second take.
    cell->take_baby->tap();
    EXPECT_EQ(HttpClient::pendingCount(), 1) << "no second take";

    // Releases the take's reply, then one round lets the execution screen be pushed.
    while (server().sendNextPiece()) {
    }
    answered();
    EXPECT_EQ(server().requestsTo(kDefault).size(), questions + 1) << "one question";
    EXPECT_EQ(server().requestsTo(kTake).size(), 1) << "one take";
    int screens = 0;
    // Counts execution screens on the navigation stack: exactly one must have been pushed for the
    // single action.
    for (const auto &vc : nav().viewControllers())
        screens += std::dynamic_pointer_cast<D0_task_View>(vc) ? 1 : 0;
    EXPECT_EQ(screens, 1);
}
