// What the three screens that text a code (SMS-code login, registration,
// password reset) do alike, run once per screen: the number is checked before
// the network, only a code sent starts the countdown, and every other reply
// leaves the button usable. Each screen's own cases stay in its own file.
#include "accounts/Find_mima.h"
#include "accounts/Register_View.h"
#include "accounts/ViewLogin_1.h"
#include "platform/Controls.h"
#include "platform/Reachability.h"

#include "SmsScreenTestSupport.h"
#include "TestServer.h"

#include <ostream>
#include <vector>

using testserver::CannedReply;
using testserver::TestServer;

namespace {

// When the countdown first shows on the code button after a code is sent.
enum class CountdownStart { AtOnce, OneSecondLater };

struct BadNumber {
    const char *mobile;
    bool online;
};

struct SmsScreen {
    const char *name;
    // The login screen's button that opens it, and whether it is pushed on
    // the login screen's navigation stack (else presented over its frame).
    const char *loginButton;
    bool pushed;
    const SmsCountdown &(*countdown)(ViewController &);
    const char *codeEndpoint;
    const char *mobile; // a number the screen accepts
    std::vector<BadNumber> badNumbers; // numbers it refuses before the network
    const char *badNumberMessage;
    const char *sentTitle;
    const char *refusal; // the msg of a refusal, as this screen's server gives it
    CountdownStart start;
};

void PrintTo(const SmsScreen &s, std::ostream *os)
{
    *os << s.name;
}

template<class T>
const SmsCountdown &countdownOf(ViewController &vc)
{
    return dynamic_cast<T &>(vc).countdown();
}

const SmsScreen kScreens[] = {
    {"SmsLogin",
     "register_btn",
     false,
     &countdownOf<ViewLogin_1>,
     "/Login/getLoginSmsCode",
     TestServer::kDemoMobile,
     {{"", true}, {"1380013800", true}, {"12800138000", true}, {"138 0013 8000", true}, {"bad", false}},
     "请检查手机号码格式",
     "获取验证码成功",
     "发送过于频繁",
     CountdownStart::AtOnce},
    {"Registration",
     "re_g_btn",
     true,
     &countdownOf<Register_View>,
     "/login/getRegisterSmsCode",
     "13912345678",
     {{"123", false}, {"16912345678", true}, {"+8613912345678", true}},
     "请输入手机号码正确格式",
     "验证码请求成功",
     "该手机号已注册",
     CountdownStart::AtOnce},
    {"PasswordReset",
     "find_btn",
     false,
     &countdownOf<Find_mima>,
     "/Login/getResetPwdSmsCode",
     TestServer::kDemoMobile,
     {{"", true}, {"1380013800a", true}, {"bad", false}},
     "请检查手机号码格式",
     "获取验证码成功",
     "该手机号未注册",
     CountdownStart::OneSecondLater},
};

} // namespace

class SmsCodeScreensTest : public LoginScreenHost, public ::testing::WithParamInterface<SmsScreen>
{
protected:
    // A new login screen, and the screen opened from its button.
    std::shared_ptr<ViewController> open()
    {
        auto login = openLogin();
        login->view()->findChild<Button *>(QString::fromLatin1(GetParam().loginButton))->tap();
        return GetParam().pushed ? nav().topViewController() : tabs().presentedViewController();
    }

    static Button *codeButton(const std::shared_ptr<ViewController> &s)
    {
        return s->view()->findChild<Button *>(QStringLiteral("Yanzheng_btn"));
    }

    QString endpoint() const { return QString::fromLatin1(GetParam().codeEndpoint); }
};

TEST_P(SmsCodeScreensTest, TheCodeButtonChecksTheNumberBeforeTheNetwork)
{
    const SmsScreen &p = GetParam();
    std::vector<smstest::CodeButtonCase> cases;
    for (const BadNumber &b : p.badNumbers)
        cases.push_back({b.mobile, b.online, "提示", p.badNumberMessage, "OK"});
    // A good number meets the network check only then.
    cases.push_back({p.mobile, false, "您好", "请检查网络连接", "确定"});

    startServer();
    auto s = open();
    ASSERT_TRUE(s);
    smstest::checkCodeButtonAlerts(s->view(), QStringLiteral("Yanzheng_btn"), cases, [&] {
        EXPECT_EQ(codeButton(s)->title(), QStringLiteral("获取验证码"));
        EXPECT_TRUE(codeButton(s)->isEnabled());
    });
    settle();
    EXPECT_TRUE(server().requestsTo(endpoint()).isEmpty());
}

TEST_P(SmsCodeScreensTest, OnlyACodeSentStartsTheCountdown)
{
    const SmsScreen &p = GetParam();
    struct Case {
        const char *label;
        CannedReply reply;
        bool sent;
        const char *failure; // the "获取验证码失败" message; nullptr: no alert (unless sent)
    };
    const std::string refusal = std::string(R"({"isOk":0,"msg":")") + p.refusal + R"("})";
    const Case cases[] = {
        {"sent", CannedReply::json(R"({"isOk":1,"msg":"验证码已发送"})"), true, nullptr},
        {"sent, isOk as text", CannedReply::json(R"({"isOk":"1","msg":"ok"})"), true, nullptr},
        {"refused", CannedReply::json(QByteArray::fromStdString(refusal)), false, p.refusal},
        {"no isOk", CannedReply::json(R"({"msg":"稍后再试"})"), false, "稍后再试"},
        {"no isOk, no msg", CannedReply::json(R"({})"), false, ""},
        {"isOk 2", CannedReply::json(R"({"isOk":2,"msg":"x"})"), false, nullptr},
        {"isOk 3", CannedReply::json(R"({"isOk":3,"msg":"x"})"), false, nullptr},
        {"server error", CannedReply::statusPage(500, "<h1>oops</h1>"), false, nullptr},
        {"not JSON", CannedReply::json("{oops"), false, nullptr},
    };
    const QString mobile = QString::fromLatin1(p.mobile);
    startServer();
    int requests = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        auto s = open();
        ASSERT_TRUE(s);
        server().setOverride(endpoint(), c.reply, 1);
        s->view()->findChild<TextField *>(QStringLiteral("iphone_text"))->typeText(mobile);
        codeButton(s)->tap();
        ASSERT_TRUE(waitForRequests(endpoint(), ++requests));
        settle();

        const auto rq = server().requestsTo(endpoint()).last();
        EXPECT_EQ(rq.form, (QList<QPair<QString, QString>>{{QStringLiteral("mobile"), mobile}}));
        if (c.sent)
            smstest::expectAlert(AlertView::topAlert(), QString::fromUtf8(p.sentTitle), QStringLiteral("请耐心等待"),
                                 QStringLiteral("确定"));
        else if (c.failure)
            smstest::expectAlert(AlertView::topAlert(), QStringLiteral("获取验证码失败"),
                                 QString::fromUtf8(c.failure), QStringLiteral("确定"));
        else
            EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
        if (AlertView *a = AlertView::topAlert()) {
            EXPECT_EQ(a->tag(), 0);
        }
        AlertView::dismissAll();

        if (c.sent) {
            if (p.start == CountdownStart::OneSecondLater) {
                EXPECT_EQ(codeButton(s)->title(), QStringLiteral("获取验证码"));
                EXPECT_TRUE(codeButton(s)->isEnabled());
                advance(1000);
                EXPECT_EQ(codeButton(s)->title(), QStringLiteral("58秒后重新发送"));
            } else {
                EXPECT_EQ(codeButton(s)->title(), QStringLiteral("59秒后重新发送"));
            }
            EXPECT_FALSE(codeButton(s)->isEnabled());
            EXPECT_TRUE(p.countdown(*s).isRunning());
            advance(61000); // lets the countdown end before the next case
        } else {
            advance(2000);
            EXPECT_FALSE(p.countdown(*s).isRunning());
            EXPECT_EQ(codeButton(s)->title(), QStringLiteral("获取验证码"));
            EXPECT_TRUE(codeButton(s)->isEnabled());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SmsCodeScreensTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<SmsScreen> &info) {
                             return std::string(info.param.name);
                         });
