// The me tab: the balance and mobile number from the balance reply, the
// two balance notifications, the entries with the tab bar given back on
// return, the header's tap areas and the network gate.
#include "support/ScreenHost.h"
#include "wallet/WalletScreenFixture.h"

#include "accounts/Set_Up_View.h"
#include "home/YaoQing_View.h"
#include "platform/Controls.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"
#include "shopaccounts/UserView.h"
#include "shopaccounts/ZPView.h"
#include "wallet/FanKui.h"
#include "wallet/MeViewController.h"
#include "wallet/MyMessage_View.h"
#include "wallet/Qq_View.h"
#include "wallet/Ti_Xian_View.h"
#include "wallet/User_View.h"

namespace {
// The balance path; the tab sends this request with no body when its view loads.
const QString kBalance = QStringLiteral("/FinanceController/queryUserBalance");

} // namespace

class MeTabTest : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer(false);
    }

    // The me tab as the frame holds it: the root of its navigation stack.
    std::shared_ptr<MeViewController> openTab(bool waitForBalance = true)
    {
        auto me = std::make_shared<MeViewController>();
        // The tab is hosted first and its view loaded after, which is when the balance request
        // goes out.
        host(me);
        me->view();
        if (waitForBalance) {
            EXPECT_TRUE(waitForRequests(kBalance));
            settle();
        }
        return me;
    }

    static QString mobileText(MeViewController &me)
    {
        auto *label = me.view()->findChild<Label *>("mobile");
        return label ? label->text() : QStringLiteral("<none>");
    }

    static void tap(MeViewController &me, const char *name)
    {
        auto *button = me.view()->findChild<Button *>(QString::fromLatin1(name));
        // A failed ASSERT returns only from this helper, and the message names the button that was
        // not found.
        ASSERT_TRUE(button) << name;
        button->tap();
    }
};

TEST_F(MeTabTest, BalanceReplyFillsTheRowAndTheHeader)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> body; // none: the server's own reply
        QString balance;
        QString mobile;
    };
    // Money is in fen and shown over 100 with two decimals: 123456 gives 1234.56, 5 gives 0.05,
    // and 987654321 gives 9876543.21. A missing money shows 0.00, and a missing mobile leaves the
    // label empty.
    const Case cases[] = {
        {"server", std::nullopt, "1234.56", "13800138000"},
        {"no money", R"({"isOk":1,"res":{"mobile":"13900000000"}})", "0.00", "13900000000"},
        {"no mobile", R"({"isOk":1,"res":{"money":5}})", "0.05", ""},
        {"no res", R"({"isOk":0,"needWarnLogin":1})", "0.00", ""},
        {"large", R"({"isOk":1,"res":{"money":987654321,"mobile":"1"}})", "9876543.21", "1"},
    };
    server().setBalance(123456);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearLog();
        // Clearing the log and the overrides makes first() this case's request and stops an
        // earlier body from answering it.
        server().clearOverrides();
        if (c.body)
            server().setOverride(kBalance, CannedReply::json(*c.body));
        auto me = openTab();
        EXPECT_FALSE(server().requestsTo(kBalance).first().hasBody()) << "sent with no parameters";
        EXPECT_EQ(me->balanceText(), c.balance);
        EXPECT_EQ(mobileText(*me), c.mobile);
        // The login reply in the "no res" case presents nothing here, and no alert appears either.
        EXPECT_FALSE(me->presentedViewController()) << "needWarnLogin is not read here";
        EXPECT_FALSE(AlertView::topAlert());
        if (!c.body)
            saveShot("me_tab");
    }
}

TEST_F(MeTabTest, NoNetworkSendsNothingAndKeepsZero)
{
    Reachability::setOverride(NetworkStatus::NotReachable);
    auto me = openTab(false);
    settle();
    // Reachability is set back before the checks, so the override does not reach later steps.
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    EXPECT_TRUE(server().requestsTo(kBalance).isEmpty());
    EXPECT_EQ(me->balanceText(), "0.00");
    EXPECT_FALSE(AlertView::topAlert());
}

TEST_F(MeTabTest, BalanceNotificationsReplaceTheBalanceLastOneWins)
{
    server().setBalance(500);
    auto me = openTab();
    // setBalance(500) gives 5.00 once the first reply is handled.
    ASSERT_EQ(me->balanceText(), "5.00");
    struct Step {
        const char *name;
        QVariantMap userInfo;
        QString shown;
    };
    // Each notification replaces the shown balance, whether it comes as a number or as text.
    // "1.005" rounds up to 1.01. 9223372036854775807 fen, the largest 64-bit signed value, reads
    // whole, and one fen more reads as no amount. Text that is not a number, a missing key or 1e20
    // all show 0.00.
    const Step steps[] = {
        {"tongzhi", {{"allmoney", 88.5}}, "88.50"},
        {"first_to_allmoney", {{"first_to_allmoney", "123.45"}}, "123.45"},
        {"tongzhi", {{"allmoney", "1234567.89"}}, "1234567.89"},
        {"tongzhi", {{"allmoney", 0.1}}, "0.10"},
        {"first_to_allmoney", {}, "0.00"},
        {"tongzhi", {{"allmoney", "abc"}}, "0.00"},
        {"tongzhi", {{"allmoney", "1.005"}}, "1.01"},
        // The largest balance in fen reads whole; one fen more is no amount
        // and never shows as a negative figure.
        {"tongzhi", {{"allmoney", "92233720368547758.07"}}, "92233720368547758.07"},
        {"tongzhi", {{"allmoney", "92233720368547758.08"}}, "0.00"},
        {"first_to_allmoney", {{"first_to_allmoney", 1e20}}, "0.00"},
        {"tongzhi", {{"allmoney", "3.5.0"}}, "0.00"},
        {"tongzhi", {{"other", "9"}}, "0.00"},
        {"first_to_allmoney", {{"first_to_allmoney", "7"}}, "7.00"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(s.name, s.shown).toStdString());
        NotificationCenter::defaultCenter().post(QString::fromLatin1(s.name), s.userInfo);
        EXPECT_EQ(me->balanceText(), s.shown);
        // The allmoney field holds the same text as the label, not a separate number.
        EXPECT_EQ(me->allmoney, s.shown);
    }
    // Showing the tab again does not ask for the balance again.
    me->viewWillAppear(false);
    settle();
    // The tab appearing again sends no second request, and the last notified value stays on
    // screen.
    EXPECT_EQ(server().requestsTo(kBalance).size(), 1);
    EXPECT_EQ(me->balanceText(), "7.00");
}

TEST_F(MeTabTest, EveryEntryPushesItsScreenAndTheTabBarComesBack)
{
    struct Case {
        const char *button;
        std::function<bool(const std::shared_ptr<ViewController> &)> isTarget;
    };
    // Turns a typed null pointer, used only for its type, into a predicate that checks a
    // controller is of that type.
    auto is = [](auto *tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        return [](const std::shared_ptr<ViewController> &vc) { return bool(std::dynamic_pointer_cast<T>(vc)); };
    };
    const Case cases[] = {
        {"tixian", is((Ti_Xian_View *)nullptr)},
        {"yaoqing", is((YaoQing_View *)nullptr)},
        {"message", is((MyMessage_View *)nullptr)},
        {"QQ", is((Qq_View *)nullptr)},
        {"taobao_bangding", is((UserView *)nullptr)},
        {"fan_kui", is((FanKui *)nullptr)},
        {"shezhi", is((Set_Up_View *)nullptr)},
        {"zhaoPian", is((ZPView *)nullptr)},
        {"information", is((User_View *)nullptr)},
    };
    auto me = openTab();
    QWidget *content = tabs().contentView();
    // The content height with the tab bar shown; after each pop it must come back to exactly this
    // value.
    const int normal = content->height();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        tap(*me, c.button);
        // The push animates, so time is advanced before the top controller is read.
        advance(1000); // the push animation
        const auto top = nav().topViewController();
        EXPECT_TRUE(c.isTarget(top));
        if (auto list = std::dynamic_pointer_cast<UserView>(top)) {
            // Opened from this tab, the UserView list has no task type name set.
            EXPECT_TRUE(list->Task_Type_name.isEmpty());
        }
        EXPECT_TRUE(tabs().isTabBarHidden()) << "the pushed screen hides the tab bar";
        settle();
        nav().popViewController(false);
        settle();
        EXPECT_EQ(nav().topViewController(), me);
        EXPECT_FALSE(tabs().isTabBarHidden());
        EXPECT_EQ(content->height(), normal);
        // Alerts that a pushed screen raised are cleared so they do not affect the next entry.
        AlertView::dismissAll();
    }
}

TEST_F(MeTabTest, HeaderRightPartOpensPersonalInformationAvatarDoesNothing)
{
    auto me = openTab();
    auto *avatar = me->view()->findChild<Button *>("touxiang");
    ASSERT_TRUE(avatar);
    avatar->tap();
    // The avatar button has no action, so the tab stays on top.
    EXPECT_EQ(nav().topViewController(), me);

    // The tap area: 120 points ending 20 points before the right edge.
    auto *info = me->view()->findChild<Button *>("information");
    ASSERT_TRUE(info);
    const QRectF f = ui::frame(info);
    const double w = me->view()->width();
    // The frame starts 140 points from the right and is 120 points wide, so it ends 20 points
    // before the edge and is 80 points high.
    EXPECT_EQ(f, QRectF(w - 140, 0, 120, 80));
    info->tap();
    advance(1000);
    EXPECT_TRUE(std::dynamic_pointer_cast<User_View>(nav().topViewController()));
}
