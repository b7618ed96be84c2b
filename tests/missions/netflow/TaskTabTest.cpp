// The tasks tab: the four status rows with their counts from countMissions
// (first load and each tab selection), failures keep what was shown, and a
// row opens the member's missions of its status.
#include "NetflowListFixture.h"

#include "missions/netflow/TaskViewController.h"
#include "missions/netflow/Task_Tao_baoCell.h"
#include "missions/netflow/Task_going_View.h"
#include "platform/NotificationCenter.h"

using namespace netflowlists;

class TaskTabTest : public NetflowListFixture
{
protected:
    // Pushes the tab without animation; one round answers its first count request.
    std::shared_ptr<TaskViewController> open()
    {
        auto tab = push(std::make_shared<TaskViewController>(), false);
        answered();
        return tab;
    }
    QStringList rowTexts(TaskViewController &tab, const char *which)
    {
        QStringList out;
        for (int row = 0; row < 4; ++row) {
            auto *cell = static_cast<Task_Tao_baoCell *>(tab.tabView->cellAt({0, row}));
            if (!cell) {
                out.append("<none>");
                continue;
            }
            const QString w = QString::fromLatin1(which);
            out.append(w == "count" ? cell->Task_all_type->text()
                                    : w == "title" ? cell->Task_name_lab_1->text() : cell->Task_name_lab_3->text());
        }
        return out;
    }
};

TEST_F(TaskTabTest, CountRepliesFillTheRows)
{
    struct Case {
        const char *reply;
        QStringList counts;
    };
    // Keys are status codes. 2, 4 and 8 fill rows 0 to 2, and row 3 adds 16 and 64: 2 + 1 gives "3
    // 单", and 4 + 0 gives "4 单". A number given as a string ("1") counts. An empty, missing or
    // array "res" gives zeros in every row.
    const Case cases[] = {
        {R"({"isOk":1,"res":{"2":3,"4":"1"}})", {"3 单", "1 单", "0 单", "0 单"}},
        {R"({"isOk":1,"res":{"16":2,"64":1}})", {"0 单", "0 单", "0 单", "3 单"}},
        {R"({"isOk":1,"res":{"64":4,"8":12}})", {"0 单", "0 单", "12 单", "4 单"}},
        {R"({"isOk":1,"res":{}})", {"0 单", "0 单", "0 单", "0 单"}},
        {R"({"isOk":1})", {"0 单", "0 单", "0 单", "0 单"}},
        {R"({"isOk":1,"res":[1,2]})", {"0 单", "0 单", "0 单", "0 单"}},
    };
    auto tab = open();
    EXPECT_EQ(rowTexts(*tab, "title"),
              (QStringList{"未完成的任务", "待审核的任务", "审核通过的任务", "审核不通过的任务"}));
    // Only the first row's description is checked.
    EXPECT_EQ(rowTexts(*tab, "description")[0], "请在领取任务后尽快完成，否则任务将自动取消");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        // Each case follows a reply with counts, so dropping to 0 shows.
        server().setOverride(kCount, CannedReply::json(R"({"isOk":1,"res":{"2":9,"4":9,"8":9,"16":9}})"), 1);
        // Posting TASK_View01 makes the tab ask countMissions again, as a tab selection does.
        NotificationCenter::defaultCenter().post(QStringLiteral("TASK_View01"));
        answered();
        server().setOverride(kCount, CannedReply::json(c.reply), 1);
        NotificationCenter::defaultCenter().post(QStringLiteral("TASK_View01"));
        answered();
        EXPECT_EQ(rowTexts(*tab, "count"), c.counts);
    }
}

TEST_F(TaskTabTest, FirstLoadAsksPnAndEachSelectionAsksPs)
{
    auto tab = open();
    auto requests = server().requestsTo(kCount);
    ASSERT_EQ(requests.size(), 1);
    // The first load sends only pn=1.
    EXPECT_EQ(requests[0].form, (QList<QPair<QString, QString>>{{"pn", "1"}}));
    NotificationCenter::defaultCenter().post(QStringLiteral("TASK_View01"));
    // Two posts send two requests; the tab does not merge them.
    NotificationCenter::defaultCenter().post(QStringLiteral("TASK_View01"));
    answered();
    requests = server().requestsTo(kCount);
    ASSERT_EQ(requests.size(), 3);
    // The last reload sends only ps=1000.
    EXPECT_EQ(requests[2].form, (QList<QPair<QString, QString>>{{"ps", "1000"}}));
    // The seeded history: one waiting for review, one approved, one rejected.
    EXPECT_EQ(rowTexts(*tab, "count"), (QStringList{"0 单", "1 单", "1 单", "1 单"}));
}

TEST_F(TaskTabTest, AFailedReloadKeepsTheCountsAndSaysSo)
{
    auto tab = open();
    // The next count request is dropped once.
    server().setOverride(kCount, CannedReply::dropped(), 1);
    const auto before = server().requestsTo(kCount).size();
    NotificationCenter::defaultCenter().post(QStringLiteral("TASK_View01"));
    // The alert appears before the round of replies is drained.
    AlertView *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "网络繁忙");
    EXPECT_EQ(alert->message(), "请稍后操作");
    answered();
    // The failure is reported; the request is not sent again.
    EXPECT_EQ(server().requestsTo(kCount).size(), before + 1) << "one reload on the wire";
    // Exactly one alert for one failure.
    EXPECT_EQ(AlertView::visibleAlerts().size(), 1);
    // The counts from the first load stay as they were.
    EXPECT_EQ(rowTexts(*tab, "count"), (QStringList{"0 单", "1 单", "1 单", "1 单"}));
}

TEST_F(TaskTabTest, RowsOpenTheMissionsOfTheirStatus)
{
    // Each row's status code and title as the pushed list must receive them.
    const std::pair<int, std::pair<const char *, const char *>> rows[] = {
        {0, {"2", "未完成的任务"}}, {1, {"4", "待审核的任务"}}, {2, {"8", "审核通过的任务"}}, {3, {"16", "审核不通过的任务"}}};
    auto tab = open();
    for (const auto &[row, expected] : rows) {
        SCOPED_TRACE(row);
        // Selecting a row pushes a Task_going_View for that status and title.
        tab->tabView->selectRow({0, row});
        auto list = top<Task_going_View>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->status, expected.first);
        EXPECT_EQ(list->titleStr, expected.second);
        answered();
        // Pops without animation and drains replies, so the next row starts from the tab.
        nav().popViewController(false);
        answered();
    }
}
