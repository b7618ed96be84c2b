// The pay-password screen against the test server (code request, countdown,
// submission and the server's verdicts, failures, no network) and the
// pay-password sheet's own rules (finish once, cancel and forgot events).
#include "support/ScreenHost.h"
#include "wallet/WalletScreenFixture.h"

#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/NotificationCenter.h"
#include "platform/PayPasswordSheet.h"
#include "platform/Reachability.h"
#include "routes/WalletRoutes.h"
#include "wallet/Change_mima.h"

namespace {
// Path of the SMS code request; its reply decides the alert and whether the countdown starts.
const QString kCode = QStringLiteral("/FinanceController/getSmsCode");
// Path of the password submission; the screen sends password, rePassword and smsCode as form
// fields.
const QString kSet = QStringLiteral("/FinanceController/setPassword");
// Enabled colour of the code button, checked at start and again after the countdown ends.
const QColor kBlue = ui::rgb(0, 0.47, 0.91);



// The code the test server issues for its demo mobile number, used wherever a correct code is
// needed.
QString demoCode()
{
    return testserver::walletSmsCodeFor(QString::fromLatin1(testserver::TestServer::kDemoMobile));
}
} // namespace

class PayPasswordTest : public ScreenHost
{
protected:
    void SetUp() override
    {
        // The base setup must run before the server is started.
        ScreenHost::SetUp();
        startServer(false);
    }

    // Pushes without waiting for any request, because the screen loads nothing when it opens.
    std::shared_ptr<Change_mima> open() { return push(std::make_shared<Change_mima>(), false); }

    // Taps the code button and waits for the reply's alert (if any).
    AlertView *askCode(Change_mima &s, int requestNo = 1)
    {
        // requestNo is the running total of code requests to wait for, so a second ask on the same
        // test passes 2.
        s.Yanzheng_btn->tap();
        EXPECT_TRUE(waitForRequests(kCode, requestNo));
        settle();
        return AlertView::topAlert();
    }

    AlertView *submit(Change_mima &s, const QString &pw, const QString &again, const QString &code)
    {
        // typeText replaces a field's contents; the loop in TheServerJudgesTheForm depends on
        // this, since it expects each case's values exactly as typed.
        s.newmima->typeText(pw);
        s.again_mima->typeText(again);
        s.yan_zheng_ma->typeText(code);
        s.submit_btn->tap();
        return waitForAlert();
    }
};

TEST_F(PayPasswordTest, BuildsTheForm)
{
    auto s = open();
    EXPECT_EQ(s->Yanzheng_btn->title(), QStringLiteral("获取验证码"));
    EXPECT_EQ(s->Yanzheng_btn->backgroundColor(), kBlue);
    EXPECT_EQ(s->newmima->placeholderText(), QStringLiteral("请输入6位混合数字字母新密码"));
    EXPECT_EQ(s->newmima->echoMode(), QLineEdit::Password);
    EXPECT_EQ(s->again_mima->placeholderText(), QStringLiteral("再次输入新密码"));
    EXPECT_EQ(s->again_mima->echoMode(), QLineEdit::Password);
    EXPECT_EQ(s->yan_zheng_ma->placeholderText(), QStringLiteral("请输入验证码"));
    EXPECT_EQ(s->submit_btn->title(), QStringLiteral("提交"));
    // The submit button sits inside the content view of one, not directly on the screen's view.
    EXPECT_EQ(s->submit_btn->parentWidget(), s->one->contentView());
    EXPECT_EQ(s->view()->findChild<Button *>(QStringLiteral("Btn_back"))->title(), QStringLiteral("返回"));
    EXPECT_TRUE(server().requests().isEmpty()) << "nothing loads with the screen";
    saveShot(QStringLiteral("pay-password"));

    s->view()->findChild<Button *>(QStringLiteral("Btn_back"))->tap();
    // Back pops to the root, leaving one controller on the stack.
    EXPECT_EQ(nav().viewControllers().size(), 1u);
}

// Code, countdown and a new password that the server accepts once per code.
TEST_F(PayPasswordTest, CodeCountdownAndSubmission)
{
    auto s = open();
    AlertView *alert = askCode(*s);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("获取验证码成功"));
    EXPECT_EQ(alert->message(), QStringLiteral("请耐心等待"));
    EXPECT_EQ(alert->buttonTitles(), QStringList{QStringLiteral("确定")});
    alert->tapButton(0);
    // The code request carries no body; the client does not send the mobile number.
    EXPECT_FALSE(server().requestsTo(kCode).first().hasBody());
    EXPECT_EQ(s->mag, QStringLiteral("验证码已发送"));
    // Right after the reply the countdown shows 59 and the button is disabled.
    EXPECT_EQ(s->Yanzheng_btn->title(), QStringLiteral("59秒后重新发送"));
    EXPECT_FALSE(s->Yanzheng_btn->isEnabled());
    saveShot(QStringLiteral("pay-password-countdown"));
    const QString code = demoCode();
    ASSERT_EQ(code.size(), 6);

    s->newmima->typeText(QStringLiteral("112233"));
    s->again_mima->typeText(QStringLiteral("112233"));
    s->yan_zheng_ma->typeText(code);
    s->submit_btn->tap();
    // The spinner is shown synchronously on the tap and is gone by the time the verdict alert
    // appears.
    EXPECT_TRUE(Hud::hudOver(s->view())) << "spinner while the form is sent";
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(Hud::hudOver(s->view()));
    EXPECT_EQ(alert->title(), QStringLiteral("修改密码"));
    EXPECT_EQ(alert->message(), QStringLiteral("支付密码设置成功"));
    alert->tapButton(0);
    const auto sent = server().requestsTo(kSet);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].formValue(QStringLiteral("password")), QStringLiteral("112233"));
    EXPECT_EQ(sent[0].formValue(QStringLiteral("rePassword")), QStringLiteral("112233"));
    EXPECT_EQ(sent[0].formValue(QStringLiteral("smsCode")), code);
    // After success the screen stays on top and the fields keep what was typed.
    EXPECT_EQ(s->newmima->text(), QStringLiteral("112233")) << "fields keep their contents";
    EXPECT_EQ(nav().topViewController(), s);

    // The code is used up.
    s->submit_btn->tap();
    alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), QStringLiteral("验证码错误"));
    alert->tapButton(0);

    // The countdown: 00 after 59 s, then "发送验证码", and the button asks again.
    advance(59000);
    EXPECT_EQ(s->Yanzheng_btn->title(), QStringLiteral("00秒后重新发送"));
    advance(1000);
    EXPECT_EQ(s->Yanzheng_btn->title(), QStringLiteral("发送验证码"));
    EXPECT_TRUE(s->Yanzheng_btn->isEnabled());
    EXPECT_EQ(s->Yanzheng_btn->backgroundColor(), kBlue);
    // This is the second code request of the test, hence 2.
    alert = askCode(*s, 2);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("获取验证码成功"));
    EXPECT_EQ(s->Yanzheng_btn->title(), QStringLiteral("59秒后重新发送"));
}

// Whatever is typed goes to the server, which judges it.
TEST_F(PayPasswordTest, TheServerJudgesTheForm)
{
    // The client checks nothing itself; each combination is sent as typed, and the alert shows the
    // server's message. The case without a code sends an empty smsCode.
    const struct {
        const char *pw;
        const char *again;
        bool withCode;
        const char *msg;
    } cases[] = {
        {"123456", "654321", true, "两次输入密码不相同"},
        {"123456", "123456", false, "验证码错误"},
        {"abc123", "abc123", true, "支付密码须为6位数字"},
        {"", "", true, "请输入新密码"},
    };
    auto s = open();
    // One code is asked for before the loop and then reused by every case.
    AlertView *alert = askCode(*s);
    ASSERT_TRUE(alert);
    alert->tapButton(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.msg);
        // The log is cleared each case so exactly one submission is expected.
        server().clearLog();
        const QString code = c.withCode ? demoCode() : QString();
        alert = submit(*s, QString::fromLatin1(c.pw), QString::fromLatin1(c.again), code);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), QStringLiteral("修改密码"));
        EXPECT_EQ(alert->message(), QString::fromUtf8(c.msg));
        alert->tapButton(0);
        const auto sent = server().requestsTo(kSet);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].formValue(QStringLiteral("password")), QString::fromLatin1(c.pw));
        EXPECT_EQ(sent[0].formValue(QStringLiteral("rePassword")), QString::fromLatin1(c.again));
        EXPECT_EQ(sent[0].formValue(QStringLiteral("smsCode")), code);
    }
}

TEST_F(PayPasswordTest, CodeRequestOutcomes)
{
    // Only isOk 0 or a missing isOk show an alert, carrying the server's msg. isOk 2 and a dropped
    // connection show nothing. In every case the button and countdown stay as they were.
    const struct {
        const char *name;
        std::optional<QByteArray> body; // nullopt: the connection drops
        const char *title;              // nullptr: no alert
        const char *message;
    } cases[] = {
        {"refused", QByteArray(R"({"isOk":0,"msg":"发送太频繁"})"), "获取验证码失败", "发送太频繁"},
        {"no isOk", QByteArray(R"({"msg":"出错了"})"), "获取验证码失败", "出错了"},
        {"isOk 2", QByteArray(R"({"isOk":2,"msg":"?"})"), nullptr, nullptr},
        {"transport", std::nullopt, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearLog();
        server().setOverride(kCode, c.body ? CannedReply::json(*c.body) : CannedReply::dropped(), 1);
        auto s = open();
        AlertView *alert = askCode(*s);
        EXPECT_EQ(server().requestsTo(kCode).size(), 1);
        if (c.title) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), QString::fromUtf8(c.title));
            EXPECT_EQ(alert->message(), QString::fromUtf8(c.message));
            alert->tapButton(0);
        } else {
            EXPECT_FALSE(alert);
        }
        EXPECT_EQ(s->Yanzheng_btn->title(), QStringLiteral("获取验证码")) << "the button is unchanged";
        EXPECT_TRUE(s->Yanzheng_btn->isEnabled());
        EXPECT_FALSE(s->countdown().isRunning());
        // Overrides are cleared and the stack popped so each case gets a fresh screen and default
        // replies.
        server().clearOverrides();
        nav().popToRootViewController(false);
    }
}

TEST_F(PayPasswordTest, SubmissionFailsInTransport)
{
    // The submission is dropped once, so no real verdict is needed and any code will do.
    server().setOverride(kSet, CannedReply::dropped(), 1);
    auto s = open();
    AlertView *alert = submit(*s, QStringLiteral("123456"), QStringLiteral("123456"), QStringLiteral("000000"));
    ASSERT_TRUE(alert);
    // A transport failure is not retried.
    EXPECT_EQ(server().requestsTo(kSet).size(), 1) << "the one-use code went out once";
    EXPECT_EQ(alert->title(), QStringLiteral("网络繁忙"));
    EXPECT_EQ(alert->message(), QStringLiteral("请重新操作"));
    // The spinner is also removed when the submission fails.
    EXPECT_FALSE(Hud::hudOver(s->view()));
}

TEST_F(PayPasswordTest, WithoutNetworkNothingIsSent)
{
    auto s = open();
    // The network goes offline only after the screen has opened.
    Reachability::setOverride(NetworkStatus::NotReachable);
    // Both buttons check reachability before sending: each shows the same alert at once and leaves
    // no spinner.
    for (Button *b : {s->Yanzheng_btn.data(), s->submit_btn.data()}) {
        SCOPED_TRACE(b->objectName().toStdString());
        b->tap();
        AlertView *alert = AlertView::topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), QStringLiteral("您好"));
        EXPECT_EQ(alert->message(), QStringLiteral("请检查网络连接"));
        alert->tapButton(0);
        EXPECT_FALSE(Hud::hudOver(s->view()));
    }
    settle();
    // After settling, neither tap has produced any request.
    EXPECT_TRUE(server().requests().isEmpty());
}

// ---------------------------------------------------------------------------
// The sheet

class PayPasswordSheetTest : public ScreenHost
{
protected:
    // Shows a new sheet in the base view and then sets a handler that appends each finished digit
    // string to the caller's list.
    PayPasswordSheet *show(QStringList *finished)
    {
        host();
        auto *sheet = new PayPasswordSheet();
        sheet->showInView(base().view());
        sheet->setFinishHandler([finished](const QString &digits) { finished->append(digits); });
        return sheet;
    }

    // Names of the notifications posted on the default center, in posting order.
    static QStringList events()
    {
        QStringList names;
        for (const Notification &n : NotificationCenter::defaultCenter().posted())
            names << n.name;
        return names;
    }
};

TEST_F(PayPasswordSheetTest, FinishesOnceWithTheSixDigits)
{
    QStringList finished;
    PayPasswordSheet *sheet = show(&finished);
    // "12" then a backspace leaves "1", and "3456" makes five digits, so nothing has finished yet.
    sheet->typeDigits(QStringLiteral("12"));
    sheet->deleteBackward();
    sheet->typeDigits(QStringLiteral("3456"));
    EXPECT_TRUE(finished.isEmpty());
    // The sixth digit finishes with "134568"; the later "99" and backspace are ignored, so the
    // handler runs exactly once.
    sheet->typeDigit(8);
    sheet->typeDigits(QStringLiteral("99"));
    sheet->deleteBackward();
    EXPECT_EQ(finished, QStringList{QStringLiteral("134568")});
    // Finishing does not hide the sheet; the caller has to do that.
    EXPECT_TRUE(sheet->isShown()) << "the owner closes it";
    // Finishing posts no notification.
    EXPECT_TRUE(events().isEmpty());
    sheet->hideSheet();
    EXPECT_FALSE(PayPasswordSheet::topSheet());
}

TEST_F(PayPasswordSheetTest, CancelAndForgotAnnounceAndClose)
{
    // Cancel posts only the cancel notification; forgot posts cancel and then forgot, in that
    // order.
    const struct {
        const char *button;
        QStringList events;
    } cases[] = {
        {"cancel", {PayPasswordSheet::kCancelNotification}},
        {"forgot", {PayPasswordSheet::kCancelNotification, PayPasswordSheet::kForgotNotification}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        // Posted notifications are cleared so each case sees only its own.
        NotificationCenter::defaultCenter().clearPosted();
        QStringList finished;
        PayPasswordSheet *sheet = show(&finished);
        sheet->typeDigits(QStringLiteral("123"));
        sheet->findChild<Button *>(QString::fromLatin1(c.button))->tap();
        EXPECT_EQ(events(), c.events);
        for (const Notification &n : NotificationCenter::defaultCenter().posted())
            EXPECT_EQ(n.userInfo.value(QStringLiteral("sheet")).value<QObject *>(), sheet);
        EXPECT_FALSE(PayPasswordSheet::topSheet());
        // Three more digits would make six, so an empty list shows that the closed sheet no longer
        // takes input.
        sheet->typeDigits(QStringLiteral("456"));
        EXPECT_TRUE(finished.isEmpty()) << "a closed sheet takes no digits";
    }
}
