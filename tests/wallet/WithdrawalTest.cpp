// The withdrawal screen against the test server: the balance strip, the
// pay-password sheet and its timing (sent 3 s after the sixth digit, closed
// 1 s later), the server's verdicts, the reload with "tongzhi", the ended
// session, the failures and the sheet's cancel and forgot events.
#include "support/ScreenHost.h"
#include "wallet/WalletScreenFixture.h"

#include "accounts/View_login.h"
#include "platform/Controls.h"
#include "platform/NotificationCenter.h"
#include "platform/PayPasswordSheet.h"
#include "platform/Reachability.h"
#include "routes/WalletRoutes.h"
#include "wallet/Change_mima.h"
#include "wallet/Ti_Xian_View.h"

#include <QTest>

namespace {
// The server's demo pay password, taken from testserver so the test and the server agree on it.
const QString kBalance = QStringLiteral("/FinanceController/queryUserBalance");
const QString kWithdrawal = QStringLiteral("/FinanceController/withdrawal");
const QString kPay = QString::fromLatin1(testserver::kDemoPayPassword);


} // namespace

class WithdrawalTest : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer(false);
        // Balances are held in hundredths: 50000 shows as "500.00", and the 12345 below shows as
        // "123.45".
        server().setBalance(50000);
    }

    // Pushes the screen, waits for its first balance query, then settles so `all_Money` holds the
    // parsed reply.
    std::shared_ptr<Ti_Xian_View> open()
    {
        auto screen = push(std::make_shared<Ti_Xian_View>(), false);
        EXPECT_TRUE(waitForRequests(kBalance));
        settle();
        return screen;
    }

    // Types into the three form fields in order: account, real name, amount.
    static void fill(Ti_Xian_View &s, const QString &account, const QString &name, const QString &amount)
    {
        s.zhifu_text_view->typeText(account);
        s.zhifu_text_view_name->typeText(name);
        s.text_view->typeText(amount);
    }

    // Taps "确认提交" and returns the sheet it opened.
    static PayPasswordSheet *tapSure(Ti_Xian_View &s)
    {
        s.view()->findChild<Button *>(QStringLiteral("sure"))->tap();
        // Returns null if the tap opened no sheet; callers assert on the result.
        return PayPasswordSheet::topSheet();
    }

    // Types the password, lets the 3 s pass and waits for the reply's alert.
    AlertView *withdraw(Ti_Xian_View &s, const QString &password)
    {
        PayPasswordSheet *sheet = tapSure(s);
        // Fails the test but returns null instead of dereferencing, since an ASSERT cannot return
        // a value.
        EXPECT_TRUE(sheet);
        if (!sheet)
            return nullptr;
        sheet->typeDigits(password);
        // Three seconds after the sixth digit the request is sent. The reply's alert arrives while
        // the sheet is still up; the extra second then closes the sheet, so the helper returns
        // with the sheet gone.
        advance(3000);
        AlertView *alert = waitForAlert();
        advance(1000);
        settle();
        return alert;
    }

    // Counts the "tongzhi" notifications posted to the default center so far.
    static int tongzhiCount() { return NotificationCenter::defaultCenter().postedCount(QStringLiteral("tongzhi")); }
};

TEST_F(WithdrawalTest, BuildsTheFormAndShowsTheBalance)
{
    server().setBalance(12345);
    auto s = open();
    EXPECT_EQ(s->all_Money->text(), QStringLiteral("123.45"));
    EXPECT_EQ(s->allmoney, QStringLiteral("123.45"));
    EXPECT_EQ(s->zhifu_text_view->placeholderText(), QStringLiteral("支付宝账号"));
    EXPECT_EQ(s->zhifu_text_view_name->placeholderText(), QStringLiteral("支付宝真实姓名"));
    EXPECT_EQ(s->text_view->placeholderText(), QStringLiteral("请输入金额"));
    EXPECT_EQ(s->view()->findChild<Button *>(QStringLiteral("sure"))->title(), QStringLiteral("确认提交"));
    EXPECT_TRUE(tabs().isTabBarHidden());
    // The balance query is sent without a body.
    EXPECT_FALSE(server().requestsTo(kBalance).first().hasBody());
    saveShot(QStringLiteral("withdrawal"));

    // The back button pops the screen, leaving only the root.
    s->view()->findChild<Button *>(QStringLiteral("Btn_back"))->tap();
    EXPECT_EQ(nav().viewControllers().size(), 1u);
}

// Rows check number conversion: a JSON number 5 gives "0.05", and the string "700" gives "7.00". A
// missing money field, a missing res or a res of the wrong type all give "0.00".
TEST_F(WithdrawalTest, BalanceTextFromOddReplies)
{
    const struct {
        const char *body;
        const char *shown;
    } cases[] = {
        {R"({"isOk":1,"res":{"money":5}})", "0.05"},
        {R"({"isOk":1,"res":{"money":"700"}})", "7.00"},
        {R"({"isOk":1,"res":{}})", "0.00"},
        {R"({"isOk":1})", "0.00"},
        {R"({"isOk":1,"res":"x"})", "0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        // Clears the log so each row's `open` waits for this row's own first balance request.
        server().clearLog();
        server().setOverride(kBalance, CannedReply::json(c.body), 1);
        auto s = open();
        EXPECT_EQ(s->all_Money->text(), QString::fromLatin1(c.shown));
        nav().popToRootViewController(false);
    }
}

// The whole road: the sheet, its timing, the request as the server gets it,
// the alert while the sheet is still up, the reload and the notification.
TEST_F(WithdrawalTest, AcceptedWithdrawalReloadsAndBroadcastsTheBalance)
{
    // Worked example: "100.5" is 10050 hundredths, and 50000 − 10050 = 39950, so the reload must
    // show "399.50".
    auto s = open();
    fill(*s, QStringLiteral("pay@example.com"), QStringLiteral("张三"), QStringLiteral("100.5"));
    PayPasswordSheet *sheet = tapSure(*s);
    ASSERT_TRUE(sheet);
    // The sheet the tap opened is the one held in the screen's `passwordView`, shown over the
    // screen's window.
    EXPECT_EQ(sheet, s->passwordView.data());
    EXPECT_EQ(sheet->title(), QStringLiteral("输入交易密码"));
    EXPECT_EQ(sheet->loadingText(), QStringLiteral("提交中..."));
    EXPECT_EQ(sheet->parentWidget(), s->view()->window());
    saveShot(QStringLiteral("withdrawal-sheet"));

    sheet->typeDigits(kPay);
    // The sixth digit stores the password on the screen, hides the keypad and starts the loading
    // state at once.
    EXPECT_EQ(s->TiX_money_mima, kPay);
    EXPECT_FALSE(sheet->isKeyboardShown());
    EXPECT_TRUE(sheet->isLoading());
    saveShot(QStringLiteral("withdrawal-sheet-loading"));
    // Stops 1 ms short of the 3 s delay, so the empty request log proves the delay is exact.
    advance(3000 - 1);
    EXPECT_TRUE(server().requestsTo(kWithdrawal).isEmpty()) << "nothing leaves before 3 s";

    advance(1);
    // `bool_str` is "0" once the request is on its way and turns "1" only after the reload.
    EXPECT_EQ(s->bool_str, QStringLiteral("0"));
    EXPECT_FALSE(sheet->isLoading());
    AlertView *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(PayPasswordSheet::topSheet()) << "the reply came before the sheet closes";
    EXPECT_EQ(alert->title(), QStringLiteral("您好"));
    EXPECT_EQ(alert->message(), QStringLiteral("提现申请已提交"));
    EXPECT_EQ(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    advance(1000);
    EXPECT_FALSE(PayPasswordSheet::topSheet());

    const auto sent = server().requestsTo(kWithdrawal);
    ASSERT_EQ(sent.size(), 1);
    // The request carries exactly four form fields, each checked below.
    EXPECT_EQ(sent[0].form.size(), 4);
    EXPECT_EQ(sent[0].formValue(QStringLiteral("aliAccount")), QStringLiteral("pay@example.com"));
    EXPECT_EQ(sent[0].formValue(QStringLiteral("amount")), QStringLiteral("100.5"));
    EXPECT_EQ(sent[0].formValue(QStringLiteral("password")), kPay);
    EXPECT_EQ(sent[0].formValue(QStringLiteral("name")), QStringLiteral("张三"));

    // The second balance request is the reload that follows an accepted withdrawal.
    ASSERT_TRUE(waitForRequests(kBalance, 2));
    settle();
    EXPECT_EQ(server().balance(), 50000 - 10050);
    EXPECT_EQ(s->all_Money->text(), QStringLiteral("399.50"));
    ASSERT_EQ(tongzhiCount(), 1);
    // The notification carries the reloaded balance text under the key "allmoney".
    EXPECT_EQ(NotificationCenter::defaultCenter().posted().back().userInfo,
              (QVariantMap{{QStringLiteral("allmoney"), QStringLiteral("399.50")}}));
    EXPECT_EQ(s->bool_str, QStringLiteral("1"));
    EXPECT_EQ(s->text_view->text(), QStringLiteral("100.5")) << "the form keeps its contents";
    EXPECT_EQ(nav().topViewController(), s);
}

// The server's refusals: the member sees its msg and nothing else happens.
TEST_F(WithdrawalTest, RefusedWithdrawalsShowTheMessageOnly)
{
    // Every row is refused by the server itself: wrong password, below the minimum, above the
    // balance, an exponent amount and empty fields.
    const struct {
        const char *account;
        const char *name;
        const char *amount;
        QString password;
        const char *msg;
    } cases[] = {
        {"a@b.c", "李四", "50", QStringLiteral("111111"), "支付密码错误"},
        {"a@b.c", "李四", "19.99", kPay, "提现金额不能少于20元"},
        {"a@b.c", "李四", "500.01", kPay, "可提现金额不足"},
        {"a@b.c", "李四", "1e3", kPay, "请输入正确的提现金额"},
        {"", "", "", kPay, "请填写支付宝账号和真实姓名"},
    };
    auto s = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.msg);
        // Clears the log so this row sees exactly its one withdrawal request and can check that no
        // balance reload followed.
        server().clearLog();
        fill(*s, QString::fromUtf8(c.account), QString::fromUtf8(c.name), QString::fromUtf8(c.amount));
        AlertView *alert = withdraw(*s, c.password);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), QStringLiteral("您好"));
        EXPECT_EQ(alert->message(), QString::fromUtf8(c.msg));
        alert->tapButton(0);
        const auto sent = server().requestsTo(kWithdrawal);
        ASSERT_EQ(sent.size(), 1);
        // The amount is not normalised on the client, so "1e3" reaches the server unchanged.
        EXPECT_EQ(sent[0].formValue(QStringLiteral("amount")), QString::fromUtf8(c.amount)) << "sent as typed";
        EXPECT_TRUE(sent[0].hasForm(QStringLiteral("aliAccount")));
        EXPECT_TRUE(server().requestsTo(kBalance).isEmpty());
        EXPECT_EQ(s->bool_str, QStringLiteral("0"));
    }
    // After five refusals the server balance is untouched and no notification was posted.
    EXPECT_EQ(server().balance(), 50000);
    EXPECT_EQ(tongzhiCount(), 0);
}

// An isOk of 2 gives no alert and no reload. A missing isOk gives an alert only. A string "1"
// counts as success and reloads. needWarnLogin presents the login screen instead of an alert.
TEST_F(WithdrawalTest, OddWithdrawalReplies)
{
    const struct {
        const char *body;
        bool alert;
        bool reloaded;
        bool login;
    } cases[] = {
        {R"({"isOk":2,"msg":"处理中"})", false, false, false},
        {R"({"msg":"未知"})", true, false, false},
        {R"({"isOk":"1","msg":"好了"})", true, true, false},
        {R"({"isOk":1,"needWarnLogin":1,"msg":"登录已过期"})", false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        server().clearLog();
        NotificationCenter::defaultCenter().clearPosted();
        auto s = open();
        server().setOverride(kWithdrawal, CannedReply::json(c.body), 1);
        PayPasswordSheet *sheet = tapSure(*s);
        ASSERT_TRUE(sheet);
        sheet->typeDigits(kPay);
        // 4 s covers both the send at 3 s and the sheet closing at 4 s.
        advance(4000);
        ASSERT_TRUE(waitForRequests(kWithdrawal));
        settle();
        AlertView *alert = AlertView::topAlert();
        EXPECT_EQ(alert != nullptr, c.alert);
        EXPECT_EQ(std::dynamic_pointer_cast<View_login>(tabs().presentedViewController()) != nullptr, c.login);
        const bool reloaded = c.reloaded;
        // Two balance requests mean the first load plus a reload; one means no reload.
        EXPECT_TRUE(waitForRequests(kBalance, reloaded ? 2 : 1));
        settle();
        EXPECT_EQ(server().requestsTo(kBalance).size(), reloaded ? 2 : 1);
        EXPECT_EQ(tongzhiCount(), reloaded ? 1 : 0);
        // Cleans up every row: alert, presented login screen, then the pushed screen.
        if (alert)
            alert->tapButton(0);
        if (tabs().presentedViewController())
            tabs().dismissViewController(false);
        nav().popToRootViewController(false);
    }
}

TEST_F(WithdrawalTest, TransportFailures)
{
    // The first balance load.
    server().setOverride(kBalance, CannedReply::dropped(), 1);
    auto s = push(std::make_shared<Ti_Xian_View>(), false);
    AlertView *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("网络繁忙"));
    EXPECT_EQ(alert->message(), QStringLiteral("请刷新后操作"));
    // When the first load fails, the balance text stays "0.00".
    EXPECT_EQ(s->all_Money->text(), QStringLiteral("0.00"));
    alert->tapButton(0);
    settle();

    // The withdrawal itself.
    server().clearOverrides();
    server().setOverride(kWithdrawal, CannedReply::dropped(), 1);
    fill(*s, QStringLiteral("a@b.c"), QStringLiteral("王五"), QStringLiteral("30"));
    alert = withdraw(*s, kPay);
    ASSERT_TRUE(alert);
    // A dropped withdrawal shows a different busy message from a failed load and is not retried.
    EXPECT_EQ(server().requestsTo(kWithdrawal).size(), 1) << "one tap, one withdrawal request";
    EXPECT_EQ(alert->title(), QStringLiteral("网络繁忙"));
    EXPECT_EQ(alert->message(), QStringLiteral("请重新操作"));
    alert->tapButton(0);

    // The reload after an accepted withdrawal: no notification.
    server().clearOverrides();
    server().clearLog();
    // Only the reload is dropped, so the withdrawal succeeds and its alert comes first. A busy
    // alert follows with no notification, and the text stays at the "0.00" left by this test's
    // failed first load.
    server().setOverride(kBalance, CannedReply::dropped(), 1);
    alert = withdraw(*s, kPay);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), QStringLiteral("提现申请已提交"));
    alert->tapButton(0);
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("网络繁忙"));
    EXPECT_EQ(alert->message(), QStringLiteral("请刷新后操作"));
    EXPECT_EQ(tongzhiCount(), 0);
    EXPECT_EQ(s->all_Money->text(), QStringLiteral("0.00")) << "balance text unchanged";
}

TEST_F(WithdrawalTest, WithoutNetworkNothingIsSent)
{
    // With no network, pushing the screen shows the network alert instead of querying the balance.
    Reachability::setOverride(NetworkStatus::NotReachable);
    auto s = push(std::make_shared<Ti_Xian_View>(), false);
    AlertView *alert = AlertView::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("您好"));
    EXPECT_EQ(alert->message(), QStringLiteral("请检查网络连接"));
    alert->tapButton(0);
    EXPECT_EQ(s->all_Money->text(), QStringLiteral("0.00"));

    // The gate is asked when the 3 s have passed, not when the digits are typed.
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    fill(*s, QStringLiteral("a@b.c"), QStringLiteral("王五"), QStringLiteral("30"));
    PayPasswordSheet *sheet = tapSure(*s);
    ASSERT_TRUE(sheet);
    sheet->typeDigits(kPay);
    // The network drops after the sixth digit but before the 3 s pass, so the check must run at
    // send time.
    Reachability::setOverride(NetworkStatus::NotReachable);
    advance(3000);
    alert = AlertView::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), QStringLiteral("请检查网络连接"));
    // Loading stops as soon as the check fails, yet the sheet still closes on its usual 1 s
    // schedule.
    EXPECT_FALSE(sheet->isLoading());
    EXPECT_TRUE(PayPasswordSheet::topSheet());
    advance(1000);
    EXPECT_FALSE(PayPasswordSheet::topSheet());
    settle();
    // The server logged no requests at all, not even the first balance load.
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(WithdrawalTest, CancelSendsNothingAndTheNextTapOpensAnEmptySheet)
{
    auto s = open();
    fill(*s, QStringLiteral("a@b.c"), QStringLiteral("王五"), QStringLiteral("30"));
    PayPasswordSheet *first = tapSure(*s);
    ASSERT_TRUE(first);
    first->typeDigits(QStringLiteral("123"));
    first->tapCancel();
    EXPECT_FALSE(PayPasswordSheet::topSheet());
    // Runs 10 s, well past both the 3 s send and the 4 s close, to show that cancelling leaves no
    // delayed request.
    advance(10000);
    settle();
    EXPECT_TRUE(server().requestsTo(kWithdrawal).isEmpty());
    EXPECT_EQ(s->zhifu_text_view->text(), QStringLiteral("a@b.c"));
    EXPECT_EQ(s->text_view->text(), QStringLiteral("30"));
    EXPECT_EQ(nav().topViewController(), s);

    PayPasswordSheet *second = tapSure(*s);
    ASSERT_TRUE(second);
    // A new tap opens a fresh sheet: no digits entered and the keypad shown.
    EXPECT_EQ(second->enteredCount(), 0);
    EXPECT_TRUE(second->isKeyboardShown());
}

// Leaving the screen after the sixth digit does not lose the withdrawal.
TEST_F(WithdrawalTest, ASentWithdrawalIsHandledAfterTheScreenIsLeft)
{
    auto s = open();
    fill(*s, QStringLiteral("a@b.c"), QStringLiteral("王五"), QStringLiteral("20"));
    PayPasswordSheet *sheet = tapSure(*s);
    ASSERT_TRUE(sheet);
    sheet->typeDigits(kPay);
    // The weak pointer lets the test watch the screen's lifetime without keeping it alive.
    std::weak_ptr<Ti_Xian_View> weak = s;
    s->view()->findChild<Button *>(QStringLiteral("Btn_back"))->tap();
    // After the test drops its own reference, only the pending withdrawal work can still hold the
    // screen.
    s.reset();
    advance(4000);
    AlertView *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), QStringLiteral("提现申请已提交"));
    ASSERT_TRUE(waitForRequests(kBalance, 2));
    settle();
    EXPECT_EQ(tongzhiCount(), 1);
    // 50000 − 2000 hundredths (the "20" typed) = 48000.
    EXPECT_EQ(server().balance(), 48000);
    EXPECT_TRUE(weak.expired()) << "released once everything has run";
}

// Forgot password: the pay-password screen is pushed; a password set there
// is the one the next withdrawal needs.
TEST_F(WithdrawalTest, ForgotPasswordOpensThePayPasswordScreen)
{
    auto s = open();
    PayPasswordSheet *sheet = tapSure(*s);
    ASSERT_TRUE(sheet);
    sheet->tapForgot();
    EXPECT_FALSE(PayPasswordSheet::topSheet());
    auto pay = std::dynamic_pointer_cast<Change_mima>(nav().topViewController());
    ASSERT_TRUE(pay);
    // Three controllers: the root, the withdrawal screen and the pay-password screen.
    ASSERT_EQ(nav().viewControllers().size(), 3u);

    pay->Yanzheng_btn->tap();
    ASSERT_TRUE(waitForRequests(QStringLiteral("/FinanceController/getSmsCode")));
    AlertView *alert = waitForAlert();
    ASSERT_TRUE(alert);
    alert->tapButton(0);
    // The server's helper gives the SMS code it issued for the demo mobile; it must be six
    // characters.
    const QString code = testserver::walletSmsCodeFor(QString::fromLatin1(testserver::TestServer::kDemoMobile));
    ASSERT_EQ(code.size(), 6);
    pay->newmima->typeText(QStringLiteral("975310"));
    pay->again_mima->typeText(QStringLiteral("975310"));
    pay->yan_zheng_ma->typeText(code);
    pay->submit_btn->tap();
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), QStringLiteral("支付密码设置成功"));
    alert->tapButton(0);
    pay->view()->findChild<Button *>(QStringLiteral("Btn_back"))->tap();
    ASSERT_EQ(nav().topViewController(), s);

    fill(*s, QStringLiteral("a@b.c"), QStringLiteral("王五"), QStringLiteral("25"));
    // Once the new password is set, the demo password is refused and "975310" is accepted.
    alert = withdraw(*s, kPay);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), QStringLiteral("支付密码错误"));
    alert->tapButton(0);
    alert = withdraw(*s, QStringLiteral("975310"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), QStringLiteral("提现申请已提交"));
}

// A sheet opened by another withdrawal screen does not drive this one.
TEST_F(WithdrawalTest, EventsOfAnotherScreensSheetAreIgnored)
{
    auto s = open();
    auto other = push(std::make_shared<Ti_Xian_View>(), false);
    settle();
    PayPasswordSheet *sheet = tapSure(*other);
    ASSERT_TRUE(sheet);
    sheet->tapForgot();
    // Four controllers: the root, both withdrawal screens and one pay-password screen pushed by
    // `other`. The first screen ignored the event.
    ASSERT_EQ(nav().viewControllers().size(), 4u) << "one pay-password screen, pushed by the sheet's owner";
    EXPECT_TRUE(std::dynamic_pointer_cast<Change_mima>(nav().topViewController()));
}

// Closing the sheet is a promise that nothing goes out. Before the sixth
// digit every way out cancels; once it is in, the withdrawal is on its way
// and the sheet refuses ✕, Esc and forgot until it closes by itself.
TEST_F(WithdrawalTest, ClosingTheSheetNeverHidesAWithdrawal)
{
    // With five digits typed, every way out closes the sheet and nothing is sent. With six, the
    // close is refused, one request goes out and the sheet closes by itself.
    const struct {
        const char *how;
        int digitsBefore;
        int withdrawals;
    } cases[] = {
        {"cancel", 5, 0}, {"escape", 5, 0}, {"forgot", 5, 0},
        {"cancel", 6, 1}, {"escape", 6, 1}, {"forgot", 6, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.how) + " after " + std::to_string(c.digitsBefore) + " digits");
        server().setBalance(50000);
        server().clearLog();
        auto s = open();
        fill(*s, QStringLiteral("a@b.c"), QStringLiteral("王五"), QStringLiteral("100"));
        PayPasswordSheet *sheet = tapSure(*s);
        ASSERT_TRUE(sheet);
        // `left(n)` types only the first n digits of the password.
        sheet->typeDigits(kPay.left(c.digitsBefore));
        const QString how = QString::fromLatin1(c.how);
        // Esc is sent as a key event to the sheet; "cancel" and "forgot" are buttons found by that
        // object name.
        if (how == QLatin1String("escape"))
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            sheet->findChild<Button *>(how)->tap();
        const bool refused = c.digitsBefore == 6;
        EXPECT_EQ(PayPasswordSheet::topSheet() == sheet, refused) << "the sheet stays while the digits are used";

        advance(3000);
        settle();
        EXPECT_EQ(server().requestsTo(kWithdrawal).size(), c.withdrawals);
        advance(1000);
        if (c.withdrawals) {
            AlertView *alert = waitForAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message(), QStringLiteral("提现申请已提交"));
            alert->tapButton(0);
            ASSERT_TRUE(waitForRequests(kBalance, 2));
        }
        settle();
        EXPECT_FALSE(PayPasswordSheet::topSheet());
        // "100" is 10000 hundredths, so the balance ends at 40000 ("400.00") after a withdrawal,
        // or 50000 ("500.00") without one.
        EXPECT_EQ(server().balance(), 50000 - 10000 * c.withdrawals);
        EXPECT_EQ(s->all_Money->text(), QLatin1String(c.withdrawals ? "400.00" : "500.00"))
            << "what the member sees is what the server holds";
        const bool forgotOpened = std::dynamic_pointer_cast<Change_mima>(nav().topViewController()) != nullptr;
        // The pay-password screen opens only when forgot was accepted, that is, with fewer than
        // six digits.
        EXPECT_EQ(forgotOpened, how == QLatin1String("forgot") && !refused);
        nav().popToRootViewController(false);
    }
}

// A server that answers with a 1 MB msg: the member sees a screenful of it
// and can close it.
TEST_F(WithdrawalTest, AHugeServerMessageShowsAScreenful)
{
    // Two characters repeated 2^18 times gives 524288 characters, about 1.5 MB in UTF-8.
    const QByteArray msg = QByteArray("拒绝").repeated(1 << 18); // 1.5 MB of text
    server().setOverride(kWithdrawal, CannedReply::json(R"({"isOk":0,"msg":")" + msg + R"("})"), 1);
    auto s = open();
    fill(*s, QStringLiteral("a@b.c"), QStringLiteral("王五"), QStringLiteral("30"));
    AlertView *alert = withdraw(*s, kPay);
    ASSERT_TRUE(alert);
    // The message must be cut to at most 301 characters, ending in an ellipsis (U+2026).
    EXPECT_LE(alert->message().size(), 301);
    EXPECT_TRUE(alert->message().startsWith(QStringLiteral("拒绝拒绝")));
    EXPECT_TRUE(alert->message().endsWith(QChar(0x2026)));
    saveShot(QStringLiteral("withdrawal-huge-message"));
    alert->tapButton(0);
    EXPECT_FALSE(AlertView::topAlert());
}
