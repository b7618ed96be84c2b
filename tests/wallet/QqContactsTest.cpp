// The QQ screen: the bound number shown as the field's placeholder, and
// binding a typed number with the server's answers, the network gate and
// transport failures.
#include "support/ScreenHost.h"

#include "platform/Controls.h"
#include "platform/Reachability.h"
#include "wallet/Qq_View.h"

namespace {
// The fake server logs each request under its path, and `count` and `waitForRequests` match on
// these exact strings, so the screen must call exactly these paths.
const QString kListQQ = QStringLiteral("/ContactController/listQQ");
const QString kSaveQQ = QStringLiteral("/ContactController/saveContactQQ");

} // namespace

// Does the same setup as WalletScreenFixture, whose header describes running the loopback server
// with no session required.
class QqContactsTest : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer(false);
    }

    // Pushes the screen without animation and blocks until its first list request reaches the
    // server. It then settles, so the reply is applied before any assertion runs. Uses EXPECT
    // rather than ASSERT because gtest ASSERT macros can only return from void functions.
    std::shared_ptr<Qq_View> open()
    {
        auto screen = push(std::make_shared<Qq_View>(), false);
        EXPECT_TRUE(waitForRequests(kListQQ));
        settle();
        return screen;
    }

    // Finds the button by its object name and checks its caption before tapping, so a renamed or
    // relabelled button fails here. An ASSERT failure inside this void helper returns only from
    // `bind`, not from the calling test.
    static void bind(Qq_View &screen)
    {
        auto *b = screen.view()->findChild<Button *>(QStringLiteral("change_QQ"));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->title(), "更换或绑定");
        b->tap();
    }

    // Counts the requests logged so far for the path. The log survives across loop rows, so tests
    // take a snapshot first and then wait for snapshot + 1.
    int count(const QString &path) const { return int(m_server->requestsTo(path).size()); }
};

TEST_F(QqContactsTest, PlaceholderNamesTheFirstListedNumber)
{
    // Each row pairs a list reply body with the placeholder and the `QQ` member the screen must
    // show. When no number is bound, the rows expect the prompt placeholder and the fixed unbound
    // value. The 2^53 row checks that 9007199254740993 keeps its last digit, which a double would
    // round to ...992.
    const struct {
        const char *title;
        QByteArray body; // empty: the server's own list (the demo member's seeded number)
        QString placeholder;
        QString qq;
    } cases[] = {
        {"server list", {}, "已绑定:10086001", "10086001"},
        {"no res", R"({"isOk":1})", "请输入QQ号", "无"},
        {"empty res", R"({"isOk":1,"res":[]})", "请输入QQ号", "无"},
        {"two numbers, first a JSON number", R"({"isOk":1,"res":[12345,"67890"]})", "已绑定:12345", "12345"},
        {"res of another type", R"({"isOk":0,"res":"x"})", "请输入QQ号", "无"},
        {"a number past 2^53 keeps every digit", R"({"isOk":1,"res":[9007199254740993]})",
         "已绑定:9007199254740993", "9007199254740993"},
        {"a sixteen-digit number is not written as 1e+15", R"({"isOk":1,"res":[1000000000000000]})",
         "已绑定:1000000000000000", "1000000000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Clears any override left by an earlier row, so a row with an empty body is answered by
        // the server's own seeded list.
        server().clearOverrides();
        if (!c.body.isEmpty())
            server().setOverride(kListQQ, CannedReply::json(c.body), 1);
        // Takes the snapshot before the push, because earlier rows have already logged list
        // requests and a plain wait for one request would pass at once.
        const int before = count(kListQQ);
        auto screen = push(std::make_shared<Qq_View>(), false);
        ASSERT_TRUE(waitForRequests(kListQQ, before + 1));
        settle();
        EXPECT_EQ(screen->QQ_text_field->placeholderText(), c.placeholder);
        EXPECT_EQ(screen->QQ, c.qq);
        // The bound number appears only as placeholder text; the field's own text stays empty.
        EXPECT_TRUE(screen->QQ_text_field->text().isEmpty());
        EXPECT_FALSE(AlertView::topAlert());
        EXPECT_TRUE(tabs().isTabBarHidden());
        if (c.body.isEmpty())
            saveShot(QStringLiteral("qq-view"));
        // Pops back to the root, so each row pushes a fresh screen onto the same stack.
        nav().popViewController(false);
    }
}

// A 500 status page on the list request must raise the busy alert with one button. It must also
// leave the placeholder empty, unlike the malformed-reply rows above, which get the input prompt.
TEST_F(QqContactsTest, ListFailureShowsBusyAndLeavesNoPlaceholder)
{
    server().setOverride(kListQQ, CannedReply::statusPage(500), 1);
    auto screen = open();
    AlertView *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "网络繁忙");
    EXPECT_EQ(alert->message(), "请刷新后操作");
    EXPECT_EQ(alert->buttonTitles(), QStringList({"确定"}));
    EXPECT_TRUE(screen->QQ_text_field->placeholderText().isEmpty());
}

// After a successful save, the test expects a second list request. The placeholder must come from
// that new reply, and the typed text must stay in the field.
TEST_F(QqContactsTest, SuccessfulBindRenewsThePlaceholderAndKeepsTheText)
{
    auto screen = open();
    screen->QQ_text_field->typeText(QStringLiteral("123456789"));
    bind(*screen);
    ASSERT_TRUE(waitForRequests(kSaveQQ));
    // The number is posted unchanged as the form field "qqs".
    EXPECT_EQ(m_server->requestsTo(kSaveQQ).first().formValue(QStringLiteral("qqs")), "123456789");
    ASSERT_TRUE(waitForRequests(kListQQ, 2));
    settle();
    AlertView *alert = AlertView::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "QQ 绑定成功");
    EXPECT_EQ(alert->buttonTitles(), QStringList({"确定"}));
    EXPECT_EQ(screen->QQ_text_field->placeholderText(), "已绑定:123456789");
    EXPECT_EQ(screen->QQ_text_field->text(), "123456789");
}

// Covers the server rejecting a malformed number (no override, so the leading space and letter are
// sent as typed), an isOk other than 1 whose msg is shown, and a 500 page with the busy alert.
TEST_F(QqContactsTest, RefusedOrFailedBindLeavesThePlaceholder)
{
    const struct {
        const char *title;
        QString typed;
        std::optional<testserver::CannedReply> reply; // none: the server decides
        QString alertTitle;
        QString message;
    } cases[] = {
        {"server refuses a malformed number, sent as typed", QStringLiteral(" 12a"), std::nullopt, "",
         "请输入正确的QQ号"},
        {"isOk other than 1", QStringLiteral("55555"), CannedReply::json(R"({"isOk":2,"msg":"稍后再试"})"), "", "稍后再试"},
        {"transport failure", QStringLiteral("55555"), CannedReply::statusPage(500), "网络繁忙", "请刷新后操作"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        server().clearOverrides();
        if (c.reply)
            server().setOverride(kSaveQQ, *c.reply, 1);
        auto screen = open();
        // Snapshots are taken after `open`, so the later count check proves that no list reload
        // followed a failed save.
        const int lists = count(kListQQ);
        const int saves = count(kSaveQQ);
        screen->QQ_text_field->typeText(c.typed);
        bind(*screen);
        ASSERT_TRUE(waitForRequests(kSaveQQ, saves + 1));
        EXPECT_EQ(m_server->requestsTo(kSaveQQ).last().formValue(QStringLiteral("qqs")), c.typed);
        AlertView *alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.alertTitle);
        EXPECT_EQ(alert->message(), c.message);
        settle();
        EXPECT_EQ(count(kListQQ), lists) << "no renewed list";
        // The list path has no override, so the placeholder still shows the server's seeded
        // number.
        EXPECT_EQ(screen->QQ_text_field->placeholderText(), "已绑定:10086001");
        // Dismisses the alert before popping, so the next row starts with no alert up.
        alert->tapButton(0);
        nav().popViewController(false);
    }
}

// One screen serves all rows: each row sets the network state, types, focuses the field and taps.
// Focus is set before the tap so the test can see the tap clear it.
TEST_F(QqContactsTest, NetworkGateAndEmptyFieldSendNothing)
{
    auto screen = open();
    const struct {
        const char *title;
        bool online;
        QString typed;
        bool networkAlert;
    } cases[] = {
        {"empty field, online: nothing at all", true, "", false},
        {"no network, with a number", false, "123456", true},
        {"no network, empty field", false, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // This override decides what the screen's network check sees when the button is tapped.
        Reachability::setOverride(c.online ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable);
        screen->QQ_text_field->typeText(c.typed);
        screen->QQ_text_field->setFocus();
        bind(*screen);
        EXPECT_FALSE(screen->QQ_text_field->hasFocus()) << "the keyboard closes";
        AlertView *alert = AlertView::topAlert();
        if (c.networkAlert) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "您好");
            EXPECT_EQ(alert->message(), "请检查网络连接");
            // Closes the network alert so the next row's `topAlert` check cannot see a stale one.
            alert->tapButton(0);
        } else {
            EXPECT_FALSE(alert);
        }
    }
    // Restores network access for later tests. After settling, no save request may have gone out
    // in any row, including the online row with an empty field.
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    settle();
    EXPECT_EQ(count(kSaveQQ), 0);
}
