// The notices screen: the list as the server pages it and as canned
// replies carry it, the empty-list tip, the ended session, the two-button
// alert with its deletion and the failures of both requests.
#include "support/ScreenHost.h"
#include "wallet/WalletScreenFixture.h"

#include "accounts/View_login.h"
#include "platform/Controls.h"
#include "platform/Reachability.h"
#include "platform/TableView.h"
#include "wallet/MyMessage_View.h"
#include "wallet/My_message_cell.h"

#include <QJsonObject>

namespace {
// Path of the list request; overrides and request lookups in these tests match on this path.
const QString kList = QStringLiteral("/NoticeController/listNotice");
// Path of the deletion request; the screen sends the tapped notice's id in the form field "id".
const QString kDelete = QStringLiteral("/NoticeController/deleteOne");



// Three notices in one reply. The second id is a JSON string while the others are numbers, and the
// timestamps come in three lengths (with seconds, date only, with seconds and a fraction). Tests
// can then check that each id goes back as text and that each date label keeps only the first ten
// characters.
const QByteArray kThree = R"({"isOk":1,"res":[
    {"id":7,"title":"第一条","createTsStr":"2026-12-01 08:30:00","msg":"内容一"},
    {"id":"8","title":"第二条","createTsStr":"2026-11-20","msg":"内容二"},
    {"id":9,"title":"第三条","createTsStr":"2026-10-05 23:59:59.0","msg":"内容三"}]})";
} // namespace

// Each test gets a fresh host with the test server running; the helpers drive one notices screen
// and read its table, tip and alerts.
class NoticesTest : public ScreenHost
{
protected:
    void SetUp() override
    {
        // The base setup must run before the server is started.
        ScreenHost::SetUp();
        startServer(false);
    }

    // Pushes the screen and waits for the list reply to be handled.
    std::shared_ptr<MyMessage_View> open()
    {
        // The list request goes out when the screen is pushed, so open waits for that path and
        // then settles so the reply is handled before the screen is returned.
        auto screen = push(std::make_shared<MyMessage_View>(), false);
        EXPECT_TRUE(waitForRequests(kList));
        settle();
        return screen;
    }

    // Returns one text per row of section 0: the date label when date is true, otherwise the
    // message label (which shows the notice title). It returns an empty list when no table was
    // built, which the empty-list and failure tests rely on. A row whose cell is not a
    // My_message_cell gives an empty string, so indexes still match rows.
    static QStringList column(MyMessage_View &screen, bool date)
    {
        QStringList out;
        if (!screen.message_tabView)
            return out;
        for (int i = 0; i < screen.message_tabView->cellCount(); ++i) {
            auto *cell = qobject_cast<My_message_cell *>(screen.message_tabView->cellAt({0, i}));
            out << (cell ? (date ? cell->Year_lab->text() : cell->Message_lab->text()) : QString());
        }
        return out;
    }

    // True only while the tip view is still a child of the screen's root view and its label holds
    // the empty-list text; once the tip is detached or deleted this returns false.
    static bool tipShown(MyMessage_View &screen)
    {
        return screen.aview && screen.aview->parentWidget() == screen.view() && screen.lable
            && screen.lable->text() == QStringLiteral("没有消息记录");
    }

    // Taps row `row` and returns the alert it shows.
    AlertView *tapRow(MyMessage_View &screen, int row)
    {
        // The screen shows its alert synchronously on selection, so the top alert right after is
        // the one for this row, or null if none appeared.
        screen.message_tabView->selectRow({0, row});
        return AlertView::topAlert();
    }
};

TEST_F(NoticesTest, SeededNoticeIsListedAndDeletedOnTheServer)
{
    auto screen = open();
    // The first page is asked for with page size 1, both sent as form fields.
    const auto rq = server().requestsTo(kList).first();
    EXPECT_EQ(rq.formValue("pn"), "1");
    EXPECT_EQ(rq.formValue("ps"), "1");

    // The server honours the page size: one notice, the newest.
    ASSERT_TRUE(screen->message_tabView);
    // Because the page size is 1, the seeded server returns only its newest notice.
    EXPECT_EQ(column(*screen, false), QStringList{"欢迎加入"});
    const QStringList dates = column(*screen, true);
    ASSERT_EQ(dates.size(), 1);
    // The date label keeps the first ten characters of the timestamp, however long the stored
    // value is.
    EXPECT_EQ(dates.first().size(), 10);
    EXPECT_FALSE(tipShown(*screen));
    saveShot("notices_list");

    AlertView *alert = tapRow(*screen, 0);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "消息通知");
    EXPECT_EQ(alert->message(), "感谢您的加入！绑定淘宝账号和QQ后即可领取任务。");
    EXPECT_EQ(alert->buttonTitles(), (QStringList{"返回", "删除"}));
    // The id is read from the screen's own MesArr before deleting and is converted through
    // QVariant to text, so a numeric id and a string id compare the same way with the form value.
    const QString id = screen->MesArr.at(0).toObject().value("id").toVariant().toString();
    // Button 1 deletes; button 0 only closes.
    alert->tapButton(1);
    // The alert is dismissed on the tap itself, before the deletion reply arrives.
    EXPECT_FALSE(AlertView::topAlert()) << "the alert closes before the deletion";
    ASSERT_TRUE(waitForRequests(kDelete));
    EXPECT_EQ(server().requestsTo(kDelete).first().formValue("id"), id);
    settle();
    // A successful deletion removes the row from both the table and MesArr.
    EXPECT_EQ(screen->message_tabView->cellCount(), 0);
    EXPECT_TRUE(screen->MesArr.isEmpty());
    // Emptying the list by deletion does not bring up the tip.
    EXPECT_FALSE(tipShown(*screen)) << "the tip is only for an empty list reply";
    EXPECT_FALSE(AlertView::topAlert());

    // Gone on the server: the next screen gets the next notice.
    nav().popViewController(false);
    // The reopened screen sends a new list request; getting a different notice shows that the
    // deletion happened on the server.
    auto again = open();
    EXPECT_EQ(column(*again, false), QStringList{"任务佣金已发放"});
}

TEST_F(NoticesTest, EveryNoticeOfTheReplyIsShownWithItsDateCut)
{
    // The override replaces the seeded list for this test only.
    server().setOverride(kList, CannedReply::json(kThree));
    auto screen = open();
    EXPECT_EQ(column(*screen, false), (QStringList{"第一条", "第二条", "第三条"}));
    // Each timestamp, whatever its length, is cut to ten characters.
    EXPECT_EQ(column(*screen, true), (QStringList{"2026-12-01", "2026-11-20", "2026-10-05"}));
    AlertView *alert = tapRow(*screen, 1);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "内容二");
    // Closing with button 0 must send no deletion, and all three rows stay.
    alert->tapButton(0); // "返回"
    settle();
    EXPECT_FALSE(AlertView::topAlert());
    EXPECT_TRUE(server().requestsTo(kDelete).isEmpty());
    EXPECT_EQ(screen->message_tabView->cellCount(), 3);
}

TEST_F(NoticesTest, EmptyListShowsTheTipForTwoSeconds)
{
    // All three bodies count as empty: an empty res array, no res key at all, and a res that is
    // not an array.
    const QByteArray bodies[] = {R"({"isOk":1,"res":[]})", R"({"isOk":1})", R"({"isOk":1,"res":"none"})"};
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.toStdString());
        // The log is cleared each round so waitForRequests in open sees only this round's list
        // request.
        server().clearLog();
        server().setOverride(kList, CannedReply::json(body));
        auto screen = open();
        // An empty reply builds no table at all.
        EXPECT_FALSE(screen->message_tabView);
        EXPECT_TRUE(tipShown(*screen));
        saveShot("notices_empty");
        // The tip lasts exactly 2000 ms. It is still shown at 1999 ms; at 2000 ms its removal is
        // queued, so posted deferred deletions are flushed before the tip is checked again.
        advance(2000 - 1);
        EXPECT_TRUE(tipShown(*screen));
        advance(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(tipShown(*screen));
        // The top bar stays usable.
        auto *back = screen->view()->findChild<Button *>("Btn_back");
        ASSERT_TRUE(back);
        // The back button still pops the screen after the tip has gone.
        back->tap();
        settle();
        EXPECT_NE(nav().topViewController(), screen);
    }
}

TEST_F(NoticesTest, EndedSessionPresentsTheLoginAndBuildsNoList)
{
    // isOk 0 with needWarnLogin 1 presents the login even though res holds an item, and that item
    // is not turned into a row.
    server().setOverride(kList, CannedReply::json(R"({"isOk":0,"needWarnLogin":1,"res":[{"id":1,"title":"x"}]})"));
    auto screen = open();
    // Presented over the frame that holds the screen.
    EXPECT_TRUE(std::dynamic_pointer_cast<View_login>(tabs().presentedViewController()));
    EXPECT_FALSE(screen->message_tabView);
    EXPECT_FALSE(tipShown(*screen));
}

TEST_F(NoticesTest, ListTransportFailureAlertsAndStaysEmpty)
{
    server().setOverride(kList, CannedReply::dropped());
    // open is not used here because it waits for a handled list reply; this test waits for the
    // alert the dropped connection raises instead.
    auto screen = push(std::make_shared<MyMessage_View>(), false);
    AlertView *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "网络繁忙");
    EXPECT_EQ(alert->message(), "请刷新后操作");
    EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
    EXPECT_FALSE(screen->message_tabView);
}

TEST_F(NoticesTest, FailedDeletionsLeaveTheList)
{
    struct Case {
        const char *name;
        bool online;
        std::optional<testserver::CannedReply> reply;
        int sent; // requests that reach the server
        QString alertTitle; // empty: no alert
        QString alertMessage;
    };
    // Offline sends nothing and shows the network alert. An isOk 0 refusal is sent once and shows
    // no alert. A dropped connection is sent once and shows the busy alert. In every case all
    // three rows remain.
    const Case cases[] = {
        {"no network", false, std::nullopt, 0, "您好", "请检查网络连接"},
        {"refused", true, CannedReply::json(R"({"isOk":0,"msg":"消息不存在"})"), 1, {}, {}},
        {"transport", true, CannedReply::dropped(), 1, "网络繁忙", "请稍后操作"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearLog();
        // Each case starts from an empty log and no overrides, with the network online so that the
        // list itself loads.
        server().clearOverrides();
        server().setOverride(kList, CannedReply::json(kThree));
        Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
        auto screen = open();
        // The deletion override is installed only after the list has loaded.
        if (c.reply)
            server().setOverride(kDelete, *c.reply, 1);
        // Reachability changes only after the list has loaded, so only the deletion sees the
        // offline state.
        Reachability::setOverride(c.online ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable);
        // Row 2 is the third notice of the canned list.
        AlertView *notice = tapRow(*screen, 2);
        ASSERT_TRUE(notice);
        notice->tapButton(1);
        if (c.sent) {
            ASSERT_TRUE(waitForRequests(kDelete, c.sent));
        }
        if (!c.alertTitle.isEmpty()) {
            AlertView *alert = waitForAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), c.alertTitle);
            EXPECT_EQ(alert->message(), c.alertMessage);
            EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
            alert->tapButton(0);
        }
        settle();
        EXPECT_FALSE(AlertView::topAlert());
        // Exactly c.sent deletion requests reached the server: zero when offline, one otherwise.
        EXPECT_EQ(server().requestsTo(kDelete).size(), c.sent);
        EXPECT_EQ(column(*screen, false), (QStringList{"第一条", "第二条", "第三条"}));
        // The screen is popped so the next case pushes a fresh one.
        nav().popViewController(false);
    }
    // Reachability is set back to online so the override does not stay offline after this test.
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
}

TEST_F(NoticesTest, DeletionRemovesTheTappedRowOnly)
{
    server().setOverride(kList, CannedReply::json(kThree));
    server().setOverride(kDelete, CannedReply::json(R"({"isOk":1,"msg":"删除成功"})"));
    auto screen = open();
    // Row 1 carries the id given as the JSON string "8", which must go back unchanged.
    tapRow(*screen, 1)->tapButton(1);
    ASSERT_TRUE(waitForRequests(kDelete));
    EXPECT_EQ(server().requestsTo(kDelete).first().formValue("id"), "8");
    settle();
    // Only the tapped row is removed, and the other two keep their order.
    EXPECT_EQ(column(*screen, false), (QStringList{"第一条", "第三条"}));
}

TEST_F(NoticesTest, LargeIdsGoBackWithEveryDigit)
{
    // 1234567890123456789 is above 2^53 and odd, so a double cannot hold it exactly. Both ids must
    // go back digit for digit, with no exponent or fraction.
    server().setOverride(kList, CannedReply::json(R"({"isOk":1,"res":[
        {"id":1000000000000000,"title":"a","createTsStr":"2026-12-01","msg":"x"},
        {"id":1234567890123456789,"title":"b","createTsStr":"2026-12-01","msg":"y"}]})"));
    // The deletion is refused so both rows stay and can be tapped one after the other.
    server().setOverride(kDelete, CannedReply::json(R"({"isOk":0,"msg":"no"})"));
    auto screen = open();
    const std::pair<int, QString> rows[] = {{0, "1000000000000000"}, {1, "1234567890123456789"}};
    for (const auto &[row, id] : rows) {
        SCOPED_TRACE(id.toStdString());
        // The log is cleared each round so first() is this row's request.
        server().clearLog();
        AlertView *notice = tapRow(*screen, row);
        ASSERT_TRUE(notice);
        notice->tapButton(1);
        ASSERT_TRUE(waitForRequests(kDelete));
        EXPECT_EQ(server().requestsTo(kDelete).first().formValue("id"), id);
        settle();
    }
}

TEST_F(NoticesTest, HidesTheTabBarWhileShown)
{
    // The host is built first so the content height is measured before the screen exists.
    host();
    QWidget *content = tabs().contentView();
    const int normal = content->height();
    ASSERT_FALSE(tabs().isTabBarHidden());
    auto screen = open();
    EXPECT_TRUE(tabs().isTabBarHidden());
    // While the tab bar is hidden, the content view grows by exactly the tab bar height.
    EXPECT_EQ(content->height(), normal + TabBarController::kTabBarHeight);
}
