// An action that must not send twice (a code button, a binding, a check-in,
// a confirmation) is refused while its request is out. However that request
// ends (the connection drops, the server fails, the reply says the session
// has ended, or the network gate refuses to send it at all), the member's
// next tap sends it again: no exit leaves the button dead.
#include "support/ScreenHost.h"

#include "accounts/Set_Up_View.h"
#include "accounts/ViewLogin_1.h"
#include "accounts/View_login.h"
#include "home/HWHomeViewController.h"
#include "missions/freetrial/newJoinSk.h"
#include "missions/netflow/TaskCell.h"
#include "missions/netflow/Task_ListView.h"
#include "platform/Controls.h"
#include "platform/ModalOverlay.h"
#include "platform/Reachability.h"
#include "platform/TableView.h"
#include "shopaccounts/TaoBao_info_View.h"
#include "shopaccounts/UserView.h"
#include "wallet/Change_mima.h"
#include "wallet/Qq_View.h"

#include <QTest>
#include <QWindow>

#include <functional>
#include <ostream>
#include <sstream>
#include <tuple>

class ActionExitPathsTest;

namespace {

// How the first request of the action ends.
enum class Exit { Dropped, ServerError, SessionEnded, NoNetwork };

const char *exitName(Exit e)
{
    switch (e) {
    case Exit::Dropped: return "Dropped";
    case Exit::ServerError: return "ServerError";
    case Exit::SessionEnded: return "SessionEnded";
    case Exit::NoNetwork: return "NoNetwork";
    }
    return "?";
}

struct Action {
    const char *name;
    // The request the action sends.
    const char *endpoint;
    // Opens the screen and readies the action.
    std::function<void(ActionExitPathsTest &)> reach;
    // The member's taps that send the request (a confirmation included).
    std::function<void(ActionExitPathsTest &)> act;
    // Whether the action asks the network first ("您好" / "请检查网络连接").
    bool gated = false;
};

// Exposes where an alert draws its buttons.
struct OverlayButtons : ModalOverlay {
    static QPoint centre(ModalOverlay *overlay, int index)
    {
        return (overlay->*(&OverlayButtons::buttonRect))(index).center();
    }
};

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

class ActionExitPathsTest : public OneScreenHost, public ::testing::WithParamInterface<std::tuple<int, Exit>>
{
public:
    static const std::vector<Action> &actions();

    // ---- the member's hands on the real window

    static void click(QWidget *w, QPoint at = {})
    {
        ASSERT_TRUE(w);
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(w->window(), at.isNull() ? w->rect().center() : at));
    }
    void clickButton(const char *name) { click(find<Button>(name)); }
    // Clicks the button of the alert on screen titled `title`.
    static void clickAlertButton(const char *title)
    {
        AlertView *alert = AlertView::topAlert();
        ASSERT_TRUE(alert) << "no alert with " << title;
        const int index = int(alert->buttonTitles().indexOf(text(title)));
        ASSERT_GE(index, 0) << title;
        click(alert, OverlayButtons::centre(alert, index));
    }
    void type(const char *field, const QString &value) { find<TextField>(field)->typeText(value); }

protected:
    void SetUp() override
    {
        OneScreenHost::SetUp();
        startServer(false);
    }
    void TearDown() override
    {
        Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
        AlertView::dismissAll();
        OneScreenHost::TearDown();
    }

    int count(const QString &path) const { return int(m_server->requestsTo(path).size()); }

    // Takes away what the first outcome left on screen: its alerts and a
    // login screen presented over the frame.
    void clearOutcome()
    {
        AlertView::dismissAll();
        if (m_tabs && m_tabs->presentedViewController()) {
            EXPECT_TRUE(std::dynamic_pointer_cast<View_login>(m_tabs->presentedViewController()));
            m_tabs->dismissViewController(false);
        }
        settle();
    }
};

namespace {

void PrintTo(const std::tuple<int, Exit> &p, std::ostream *os)
{
    *os << ActionExitPathsTest::actions()[size_t(std::get<0>(p))].name << '_' << exitName(std::get<1>(p));
}

} // namespace

TEST_P(ActionExitPathsTest, TheNextTapSendsAgainHoweverTheRequestEnded)
{
    const Action &action = actions()[size_t(std::get<0>(GetParam()))];
    const Exit exit = std::get<1>(GetParam());
    const QString endpoint = QString::fromLatin1(action.endpoint);

    action.reach(*this);
    settle();
    const int before = count(endpoint);
    switch (exit) {
    case Exit::Dropped: server().setOverride(endpoint, CannedReply::dropped(), 1); break;
    case Exit::ServerError: server().setOverride(endpoint, CannedReply::statusPage(500), 1); break;
    case Exit::SessionEnded:
        server().setOverride(endpoint, CannedReply::json(R"({"isOk":0,"needWarnLogin":1,"msg":"登录已失效"})"), 1);
        break;
    case Exit::NoNetwork: Reachability::setOverride(NetworkStatus::NotReachable); break;
    }

    action.act(*this);
    settle();
    if (exit == Exit::NoNetwork) {
        EXPECT_EQ(count(endpoint), before) << "nothing sent without a network";
        AlertView *alert = AlertView::topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title() + "/" + alert->message(), text("您好/请检查网络连接"));
        Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    } else {
        EXPECT_EQ(count(endpoint), before + 1);
    }
    clearOutcome();

    const int sent = count(endpoint);
    action.act(*this);
    settle();
    EXPECT_EQ(count(endpoint), sent + 1) << "the next tap sends again";
}

namespace {

// Every action with every end of its request; the refusing gate only where
// the action asks the network first.
std::vector<std::tuple<int, Exit>> actionsAndExits()
{
    std::vector<std::tuple<int, Exit>> out;
    const auto &all = ActionExitPathsTest::actions();
    for (int i = 0; i < int(all.size()); ++i)
        for (Exit e : {Exit::Dropped, Exit::ServerError, Exit::SessionEnded, Exit::NoNetwork})
            if (e != Exit::NoNetwork || all[size_t(i)].gated)
                out.emplace_back(i, e);
    return out;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Actions, ActionExitPathsTest, ::testing::ValuesIn(actionsAndExits()),
                         [](const ::testing::TestParamInfo<std::tuple<int, Exit>> &info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

const std::vector<Action> &ActionExitPathsTest::actions()
{
    using T = ActionExitPathsTest;
    static const QString demoMobile = QString::fromLatin1(testserver::TestServer::kDemoMobile);
    static const std::vector<Action> table = {
        {"SmsLoginCode", "/Login/getLoginSmsCode",
         [](T &t) {
             t.open(std::make_shared<ViewLogin_1>());
             t.type("iphone_text", demoMobile);
         },
         [](T &t) { t.clickButton("Yanzheng_btn"); }},
        {"SettingsVersionCheck", "/VersionController/checkUpdate",
         [](T &t) { t.open(std::make_shared<Set_Up_View>()); }, [](T &t) { t.clickButton("check_version_btn_event"); }},
        {"CheckIn", "/DailyActivityController/checkIn",
         [](T &t) {
             t.openAsRoot(std::make_shared<HWHomeViewController>());
             t.advance(2000); // the automatic first refresh
             t.settle();
         },
         [](T &t) { t.clickButton("showAction"); }},
        {"PayPasswordCode", "/FinanceController/getSmsCode", [](T &t) { t.open(std::make_shared<Change_mima>()); },
         [](T &t) { t.clickButton("Yanzheng_btn"); }, true},
        {"QqBinding", "/ContactController/saveContactQQ",
         [](T &t) {
             t.open(std::make_shared<Qq_View>());
             t.type("QQ_text_field", QStringLiteral("12345678"));
         },
         [](T &t) { t.clickButton("change_QQ"); }, true},
        {"TaobaoBinding", "/TbAccountController/bindAccount",
         [](T &t) {
             auto s = t.open(std::make_shared<TaoBao_info_View>());
             s->upload().url_img = QStringLiteral("http://127.0.0.1:1/uploads/credit.jpg");
             t.type("taobao_name_text", QStringLiteral("tb_buyer"));
         },
         [](T &t) {
             t.clickButton("submit_event");
             clickAlertButton("确定");
         }},
        {"DefaultAccountMark", "/TbAccountController/setDefault",
         [](T &t) {
             t.server().clearAccounts();
             t.server().setDefaultAccount(t.server().addAccount(QStringLiteral("tb_first"), 2));
             t.server().addAccount(QStringLiteral("tb_second"), 2);
             t.open(std::make_shared<UserView>());
         },
         [](T &t) {
             auto s = std::dynamic_pointer_cast<UserView>(t.m_screen);
             QWidget *cell = s->collectionView ? s->collectionView->cellAt(1) : nullptr;
             click(cell ? cell->findChild<ImageView *>(QStringLiteral("mark")) : nullptr);
         }},
        {"TrialApplication", "/FreeTrialController/applyTrial",
         [](T &t) {
             auto detail = std::make_shared<newJoinSk>();
             detail->Task_id = QStringLiteral("1");
             t.open(detail);
         },
         [](T &t) {
             t.clickButton("buy_take");
             clickAlertButton("马上提交");
         }},
        // The take of a list that knows no default account yet: its first
        // step asks for the account.
        {"NetflowTakeAsksTheAccountFirst", "/TbAccountController/getDefault",
         [](T &t) {
             t.server().clearAccounts();
             auto list = t.open(std::make_shared<Task_ListView>());
             t.settle();
             EXPECT_TRUE(list->tableView && list->able_task_count > 0) << "the seeded missions";
             if (list->tableView)
                 click(list->tableView->viewport()->findChild<Button *>(QStringLiteral("section_0")));
         },
         [](T &t) {
             auto list = std::dynamic_pointer_cast<Task_ListView>(t.m_screen);
             auto *cell =
                 list->tableView ? qobject_cast<TaskCell *>(list->tableView->cellAt(IndexPath{0, 0})) : nullptr;
             click(cell ? cell->take_baby.data() : nullptr);
         },
         true},
    };
    return table;
}
