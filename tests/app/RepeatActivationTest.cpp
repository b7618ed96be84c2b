// A second activation of an action whose request is on its way: a real
// double click on the widget the member taps, and Space and Return pressed
// on the window while the request is out (under its spinner where the
// action has one). The server holds each reply until the keys have been
// pressed, so the request is certainly still in flight; then the server
// must have received it once and the member must see one outcome.
#include "support/ScreenHost.h"

#include "accounts/Find_mima.h"
#include "accounts/Register_View.h"
#include "accounts/Set_Up_View.h"
#include "accounts/ViewLogin_1.h"
#include "accounts/View_login.h"
#include "home/HWHomeViewController.h"
#include "missions/buyershow/BD_WWView.h"
#include "missions/buyershow/CancelView.h"
#include "missions/buyershow/SubBuyView2.h"
#include "missions/buyershow/TouSuView.h"
#include "missions/freetrial/NewSubSkView.h"
#include "missions/freetrial/newJoinSk.h"
#include "missions/netflow/D0_task_View.h"
#include "missions/netflow/TaskCell.h"
#include "missions/netflow/Task_ListView.h"
#include "platform/ActionSheet.h"
#include "platform/ContentPresenter.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/ImagePicker.h"
#include "platform/PayPasswordSheet.h"
#include "platform/PickerView.h"
#include "platform/TableView.h"
#include "platform/TextView.h"
#include "shopaccounts/TaoBao_info_View.h"
#include "shopaccounts/UserView.h"
#include "shopaccounts/ZPView.h"
#include "wallet/Change_mima.h"
#include "wallet/FanKui.h"
#include "wallet/MyMessage_View.h"
#include "wallet/Qq_View.h"
#include "wallet/Ti_Xian_View.h"

#include <QPainter>
#include <QTest>
#include <QWindow>

#include <functional>
#include <ostream>
#include <sstream>
#include <tuple>

// Declared early because the Row callbacks take the fixture by reference before its class is
// defined.
class RepeatActivationTest;

namespace {

// How the member activates the action a second time.
enum class Again { DoubleClick, Keys };

// What covers the screen while the request is out.
enum class Cover { None, Hud, PaySheet };

struct Row {
    // Also the first part of the test's generated name.
    const char *name;
    // The path whose request count must grow by exactly one, plus followUps.
    const char *endpoint;
    // What must show over the screen right after the first tap when the second activation is by
    // keys.
    Cover cover;
    // The reply the server holds until the keys have been pressed.
    QByteArray reply;
    // Opens the screen, readies the action and says where its tap goes.
    std::function<Spot(RepeatActivationTest &)> reach;
    // What the member sees once the reply has been handled.
    std::function<void(RepeatActivationTest &)> outcome;
    // The wait between the tap and the request, as the member feels it.
    qint64 sendAfterMs = 0;
    // Requests to the same endpoint that the one outcome makes itself.
    int followUps = 0;
};

// A 240 by 320 picture handed to the image picker for the photo upload row.
QImage picture()
{
    QImage img(240, 320, QImage::Format_RGB32);
    img.fill(QColor(40, 140, 220));
    QPainter p(&img);
    p.fillRect(QRect(20, 20, 100, 60), Qt::white);
    return img;
}

} // namespace

// Parameters: an index into rows() and how the second activation is made.
class RepeatActivationTest : public OneScreenHost, public ::testing::WithParamInterface<std::tuple<int, Again>>
{
public:
    // Static, so the test names and the parameter range can be built from the table before any
    // fixture exists.
    static const std::vector<Row> &rows();

protected:
    void SetUp() override
    {
        OneScreenHost::SetUp();
        // Set before any row opens a screen that can bring up a picker.
        ImagePicker::setInteractive(false);
        startServer(false);
    }
    void TearDown() override
    {
        // Sheets are dismissed here so one left by a failing row does not reach the next test,
        // which checks for none.
        ActionSheet::dismissAll();
        OneScreenHost::TearDown();
    }

    int count(const QString &path) const { return int(m_server->requestsTo(path).size()); }

    // ---- the member's hands on the real window

    static void click(const Spot &t)
    {
        ASSERT_TRUE(t.widget);
        QTest::mouseClick(t.window(), Qt::LeftButton, {}, t.inWindow());
    }
    // Sends Qt's double-click event sequence to the window, so the widget gets the second press as
    // it would from the member.
    static void doubleClick(const Spot &t)
    {
        ASSERT_TRUE(t.widget);
        QTest::mouseDClick(t.window(), Qt::LeftButton, {}, t.inWindow());
    }
    // Keys go to the window, which hands them to its focus widget.
    void pressSpaceAndReturn()
    {
        QWindow *w = window()->windowHandle();
        QTest::keyClick(w, Qt::Key_Space);
        QTest::keyClick(w, Qt::Key_Return);
    }
    // A real click on a button on the way to the action: it takes the
    // keyboard focus, as it does for the member.
    static void clickOnTheWay(QWidget *w)
    {
        ASSERT_TRUE(w);
        click(Spot{w, {}});
    }

    // The screen the login screen opens from its button.
    void openFromLogin(const char *button, bool pushed)
    {
        auto login = openAsRoot(std::make_shared<View_login>());
        login->view()->findChild<Button *>(QString::fromLatin1(button))->tap();
        // A pushed screen is the new top of the stack; otherwise the login screen presents it over
        // the tabs.
        m_screen = pushed ? nav().topViewController() : tabs().presentedViewController();
        ASSERT_TRUE(m_screen);
        settle();
    }
    void type(const char *field, const QString &text) { find<TextField>(field)->typeText(text); }
    // The home tab in the frame, after its first loads and its automatic
    // first refresh.
    std::shared_ptr<HWHomeViewController> openHome()
    {
        auto home = openAsRoot(std::make_shared<HWHomeViewController>());
        advance(2000);
        settle();
        return home;
    }
    // A taken netflow mission's execution screen, its one-time tip closed.
    void openMission()
    {
        // The execution screen builds main_view only from a taken mission, so its load is given
        // one.
        server().setOverride(
            QStringLiteral("/NetflowMissionController/viewTakenMission"),
            CannedReply::json(R"({"isOk":1,"res":{"type":1,"searchWord":"连衣裙","itemTitle":"雪纺裙",)"
                              R"("itemPrice":"128.00","shopName":"柚子家女装","viewTypeStr":"浏览宝贝"}})"));
        auto screen = std::make_shared<D0_task_View>();
        screen->task_id = QStringLiteral("9001");
        screen->tbAccountName = QStringLiteral("tb_buyer");
        screen->notice_AB = QStringLiteral("B");
        open(screen);
        EXPECT_TRUE(waitUntil([&] { return screen->main_view != nullptr; }));
        // Closes the one-time tip so it does not lie over the screen's buttons.
        ContentPresenter::shared().hide(false);
    }
    // ---- what the member sees

    bool covered(Cover cover) const
    {
        // With nothing expected to cover the screen the check simply holds.
        switch (cover) {
        case Cover::Hud: return m_screen && Hud::hudOver(m_screen->view());
        case Cover::PaySheet: return PayPasswordSheet::topSheet() && PayPasswordSheet::topSheet()->isLoading();
        case Cover::None: break;
        }
        return true;
    }
    static void expectNoAlert() { EXPECT_TRUE(AlertView::visibleAlerts().isEmpty()); }
    template <class T> int onStack() const
    {
        int n = 0;
        for (const auto &vc : m_nav->viewControllers())
            if (std::dynamic_pointer_cast<T>(vc))
                ++n;
        return n;
    }
};

namespace {

// The Chinese literals are UTF-8; reading them as Latin-1 would garble them.
QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// Row name plus the mode: "Login" with Keys reads "Login_SpaceAndReturn". Serves as both Google
// Test's printer and the name generator.
void PrintTo(const std::tuple<int, Again> &p, std::ostream *os)
{
    *os << RepeatActivationTest::rows()[size_t(std::get<0>(p))].name
        << (std::get<1>(p) == Again::DoubleClick ? "_DoubleClick" : "_SpaceAndReturn");
}

} // namespace

TEST_P(RepeatActivationTest, TheServerHearsOnceAndTheMemberSeesOneOutcome)
{
    const Row &row = rows()[size_t(std::get<0>(GetParam()))];
    const Again again = std::get<1>(GetParam());
    const QString endpoint = QString::fromLatin1(row.endpoint);

    const Spot target = row.reach(*this);
    ASSERT_TRUE(target.widget);
    settle();
    // Taken after settling, so requests the screen sent while opening are left out of the count.
    const int before = count(endpoint);
    // The reply waits until the test lets it go: the request is in flight
    // for as long as the keys are pressed.
    CannedReply held = CannedReply::json(row.reply);
    held.trickleBytes = 1 << 20;
    server().setOverride(endpoint, held, 1);

    // A double click gives both activations at once. With keys, the member clicks, the keys are
    // pressed once before the request has left (the Login row waits 500 ms to send) and once more
    // while it is out.
    if (again == Again::DoubleClick) {
        doubleClick(target);
    } else {
        click(target);
        EXPECT_TRUE(covered(row.cover)) << "what covers the screen after the tap";
        pressSpaceAndReturn();
    }
    // For rows that send only after a delay, the clock is run by that delay so the request goes
    // out.
    if (row.sendAfterMs > 0)
        advance(row.sendAfterMs);
    ASSERT_TRUE(waitForRequests(endpoint, before + 1));
    if (again == Again::Keys) {
        if (row.cover == Cover::Hud) {
            EXPECT_TRUE(covered(row.cover)) << "the spinner while the request is out";
        }
        pressSpaceAndReturn();
    }
    // Releases the held reply piece by piece until nothing is left, then settling lets the screen
    // handle it.
    while (server().sendNextPiece()) {
    }
    settle();
    // The NetflowRow row has followUps 1: the pushed list asks for the default account itself, so
    // the count rises by two.
    EXPECT_EQ(count(endpoint), before + 1 + row.followUps);
    row.outcome(*this);
    // Nor did a second activation bring up a sheet or a picker.
    EXPECT_FALSE(ActionSheet::topSheet());
    EXPECT_FALSE(ImagePicker::presentedPicker());
}

// Every row runs with both modes; Range excludes its end, so the indices are 0 to rows().size() -
// 1.
INSTANTIATE_TEST_SUITE_P(ScreenActions, RepeatActivationTest,
                         ::testing::Combine(::testing::Range(0, int(RepeatActivationTest::rows().size())),
                                            ::testing::Values(Again::DoubleClick, Again::Keys)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Again>> &info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

// Built once on the first call; the test names and every test share the same table.
const std::vector<Row> &RepeatActivationTest::rows()
{
    using T = RepeatActivationTest;
    // The server's demo number, used where a row needs a known member's mobile.
    static const QString demoMobile = QString::fromLatin1(testserver::TestServer::kDemoMobile);
    static const std::vector<Row> table = {
        // ---- accounts
        {"Login", "/login/doLogin", Cover::Hud, R"({"isOk":0,"msg":"验证码错误"})",
         [](T &t) {
             // A code error is the reply, so the outcome is one failure alert carrying the
             // server's message.
             t.openAsRoot(std::make_shared<View_login>());
             t.type("username", demoMobile);
             t.type("mima", QStringLiteral("abc123"));
             t.type("jiao_yan_ma", QStringLiteral("AB12"));
             return Spot{t.find<Button>("lagin_btn"), {}};
         },
         [](T &) { expectOnlyAlert(text("登陆失败"), text("验证码错误")); }, 500},
        {"SmsLoginCode", "/Login/getLoginSmsCode", Cover::None, R"({"isOk":1,"msg":"ok"})",
         [](T &t) {
             // Opened from the login button without pushing, so the screen is the one presented
             // over the tabs.
             t.openFromLogin("register_btn", false);
             t.type("iphone_text", demoMobile);
             return Spot{t.find<Button>("Yanzheng_btn"), {}};
         },
         [](T &) { expectOnlyAlert(text("获取验证码成功"), text("请耐心等待")); }},
        {"SmsLogin", "/Login/smsLogin", Cover::Hud, R"({"isOk":0,"msg":"验证码错误"})",
         [](T &t) {
             t.openFromLogin("register_btn", false);
             t.type("iphone_text", demoMobile);
             t.type("Verification_text", QStringLiteral("123456"));
             return Spot{t.find<Button>("find_mima"), {}};
         },
         [](T &) { expectOnlyAlert(text("操作失败"), text("验证码错误")); }},
        {"RegistrationCode", "/login/getRegisterSmsCode", Cover::None, R"({"isOk":1,"msg":"ok"})",
         [](T &t) {
             // This button pushes the registration screen onto the login screen's stack.
             t.openFromLogin("re_g_btn", true);
             t.type("iphone_text", QStringLiteral("13912345678"));
             return Spot{t.find<Button>("Yanzheng_btn"), {}};
         },
         [](T &) { expectOnlyAlert(text("验证码请求成功"), text("请耐心等待")); }},
        {"Registration", "/login/doRegister", Cover::Hud, R"({"isOk":0,"msg":"该手机号已注册"})",
         [](T &t) {
             // Every registration field is filled, so the tap goes on to the request.
             t.openFromLogin("re_g_btn", true);
             t.type("iphone_text", QStringLiteral("13912345678"));
             t.type("Verification_text", QStringLiteral("123456"));
             t.type("QQ_text", QStringLiteral("10001"));
             t.type("Password_text", QStringLiteral("abc123"));
             t.type("again_Password_text", QStringLiteral("abc123"));
             return Spot{t.find<Button>("Start_Register"), {}};
         },
         [](T &) { expectOnlyAlert(text("注册失败"), text("该手机号已注册")); }},
        {"PasswordResetCode", "/Login/getResetPwdSmsCode", Cover::None, R"({"isOk":1,"msg":"ok"})",
         [](T &t) {
             t.openFromLogin("find_btn", false);
             t.type("iphone_text", demoMobile);
             return Spot{t.find<Button>("Yanzheng_btn"), {}};
         },
         [](T &) { expectOnlyAlert(text("获取验证码成功"), text("请耐心等待")); }},
        {"PasswordReset", "/Login/resetPwd", Cover::Hud, R"({"isOk":0,"msg":"验证码错误"})",
         [](T &t) {
             // Both password fields hold the same value, so the tap reaches the server.
             t.openFromLogin("find_btn", false);
             t.type("iphone_text", demoMobile);
             t.type("Verification_text", QStringLiteral("123456"));
             t.type("Password_text", QStringLiteral("abc1234"));
             t.type("again_Password_text", QStringLiteral("abc1234"));
             return Spot{t.find<Button>("find_mima"), {}};
         },
         [](T &) { expectOnlyAlert(text("密码重置失败"), text("验证码错误")); }},
        {"Logout", "/Login/doLogout", Cover::Hud, R"({"isOk":0})",
         [](T &t) {
             t.open(std::make_shared<Set_Up_View>());
             // The sign-out button opens an action sheet, and the activation under test is its
             // destructive button.
             clickOnTheWay(t.find<Button>("Sign_out_btn_event"));
             ActionSheet *sheet = ActionSheet::topSheet();
             EXPECT_TRUE(sheet);
             // Without a sheet, an empty Spot makes the test stop at its target check.
             return sheet ? OverlayButton::of(sheet, sheet->destructiveButtonIndex()) : Spot{};
         },
         [](T &) { expectOnlyAlert(text("提示"), text("退出失败")); }},
        {"SettingsVersionCheck", "/VersionController/checkUpdate", Cover::None,
         R"({"isOk":1,"res":{"version":"0.0.1","downloadUrl":"http://dl.example.com/a","msg":"版本检查"}})",
         [](T &t) {
             t.open(std::make_shared<Set_Up_View>());
             return Spot{t.find<Button>("check_version_btn_event"), {}};
         },
         [](T &) { expectOnlyAlert(text("版本检查"), text("有最新版本号，马上去更新")); }},

        // ---- home
        {"CheckIn", "/DailyActivityController/checkIn", Cover::None, R"({"isOk":1,"res":{"moneyBonus":50}})",
         [](T &t) {
             // The check-in button is on the home screen once its first loads are done.
             t.openHome();
             return Spot{t.find<Button>("showAction"), {}};
         },
         [](T &) {
             expectNoAlert();
             // Success shows the bonus pop-up, not an alert.
             EXPECT_TRUE(ContentPresenter::shared().isShown()) << "the bonus pop-up";
         }},
        {"NetflowRow", "/TbAccountController/getDefault", Cover::None, R"({"isOk":1,"res":{"id":12,"name":"tb"}})",
         [](T &t) {
             auto home = t.openHome();
             // The first row of the first section is the netflow entry.
             return Spot{home->aa->cellAt(IndexPath{0, 0}), {}};
         },
         // The list asks for the default account itself once it is pushed.
         [](T &t) { EXPECT_EQ(t.onStack<Task_ListView>(), 1) << "one list pushed"; }, 0, 1},

        // ---- wallet
        {"Withdrawal", "/FinanceController/withdrawal", Cover::PaySheet, R"({"isOk":0,"msg":"交易密码错误"})",
         [](T &t) {
             // A balance is set so the amount typed below can reach the request.
             t.server().setBalance(50000);
             auto s = t.open(std::make_shared<Ti_Xian_View>());
             s->zhifu_text_view->typeText(QStringLiteral("member@example.com"));
             s->zhifu_text_view_name->typeText(QStringLiteral("张三"));
             s->text_view->typeText(QStringLiteral("100"));
             clickOnTheWay(t.find<Button>("sure"));
             PayPasswordSheet *sheet = PayPasswordSheet::topSheet();
             EXPECT_TRUE(sheet);
             if (!sheet)
                 return Spot{};
             // Five digits are typed by the sheet's own method; the tap on "key_0" is the
             // activation under test.
             sheet->typeDigits(QStringLiteral("24681"));
             return Spot{sheet->findChild<Button *>(QStringLiteral("key_0")), {}};
         },
         [](T &) { expectOnlyAlert(text("您好"), text("交易密码错误")); }, 3000},
        {"PayPasswordCode", "/FinanceController/getSmsCode", Cover::None, R"({"isOk":1,"msg":"ok"})",
         [](T &t) {
             t.open(std::make_shared<Change_mima>());
             // Only the code button is used; the form is left as it opens.
             return Spot{t.find<Button>("Yanzheng_btn"), {}};
         },
         [](T &) { expectOnlyAlert(text("获取验证码成功"), text("请耐心等待")); }},
        {"PayPassword", "/FinanceController/setPassword", Cover::Hud, R"({"isOk":0,"msg":"验证码错误"})",
         [](T &t) {
             t.open(std::make_shared<Change_mima>());
             return Spot{t.find<Button>("submit_btn"), {}};
         },
         [](T &) { expectOnlyAlert(text("修改密码"), text("验证码错误")); }},
        {"QqBinding", "/ContactController/saveContactQQ", Cover::None, R"({"isOk":1})",
         [](T &t) {
             t.open(std::make_shared<Qq_View>());
             // The number is typed so the save button sends it.
             t.type("QQ_text_field", QStringLiteral("12345678"));
             return Spot{t.find<Button>("change_QQ"), {}};
         },
         [](T &) { expectOnlyAlert(QString(), text("QQ 绑定成功")); }},
        {"Feedback", "/FeedbackController/feed", Cover::Hud, R"({"isOk":1})",
         [](T &t) {
             t.open(std::make_shared<FanKui>());
             return Spot{t.find<Button>("SUBMIT"), {}};
         },
         [](T &) { expectOnlyAlert(text("提交成功"), text("感谢您的支持")); }},
        {"NoticeDeletion", "/NoticeController/deleteOne", Cover::None, R"({"isOk":1})",
         [](T &t) {
             auto s = t.open(std::make_shared<MyMessage_View>());
             // The server seeds notices; without one there is no cell to delete and the test stops
             // at its target check.
             EXPECT_TRUE(s->message_tabView && s->message_tabView->cellCount() > 0) << "a seeded notice";
             if (!s->message_tabView || s->message_tabView->cellCount() == 0)
                 return Spot{};
             // Clicking a notice asks for confirmation, and the delete button of that alert is the
             // activation.
             clickOnTheWay(s->message_tabView->cellAt(IndexPath{0, 0}));
             return alertButton(text("删除"));
         },
         [](T &) { expectNoAlert(); }},

        // ---- shop accounts and photos
        {"TaobaoBinding", "/TbAccountController/bindAccount", Cover::None, R"({"isOk":1,"msg":"提交成功，请等待审核"})",
         [](T &t) {
             auto s = t.open(std::make_shared<TaoBao_info_View>());
             // The upload's image address is set directly, so no picking is needed before
             // submitting.
             s->upload().url_img = QStringLiteral("http://127.0.0.1:1/uploads/credit.jpg");
             t.type("taobao_name_text", QStringLiteral("tb_buyer"));
             clickOnTheWay(t.find<Button>("submit_event"));
             return alertButton(text("确定"));
         },
         [](T &) { expectOnlyAlert(text("您好"), text("提交成功，请等待审核")); }},
        {"DefaultAccount", "/TbAccountController/setDefault", Cover::None, R"({"isOk":1})",
         [](T &t) {
             // Two accounts, the first of them default, so the second cell's "mark" makes a
             // different account the default.
             t.server().clearAccounts();
             t.server().setDefaultAccount(t.server().addAccount(QStringLiteral("tb_first"), 2));
             t.server().addAccount(QStringLiteral("tb_second"), 2);
             auto s = t.open(std::make_shared<UserView>());
             QWidget *cell = s->collectionView ? s->collectionView->cellAt(1) : nullptr;
             return Spot{cell ? cell->findChild<ImageView *>(QStringLiteral("mark")) : nullptr, {}};
         },
         [](T &) { expectNoAlert(); }},
        {"ProfilePhotoAdded", "/UserProfileController/updateUserPhotos", Cover::None, R"({"isOk":1})",
         [](T &t) {
             auto s = t.open(std::make_shared<ZPView>());
             // Set before the tap on the add tile, which opens the picker.
             ImagePicker::setNextPick(picture());
             return Spot{s->scrollView ? s->scrollView->contentView()->findChild<Button *>(QStringLiteral("addTile"))
                                         : nullptr,
                           {}};
         },
         [](T &) { expectOnlyAlert(text("上传成功"), QString()); }},
        {"ProfilePhotoDeleted", "/UserProfileController/updateUserPhotos", Cover::None, R"({"isOk":1})",
         [](T &t) {
             // The photo lives on the server's storage host, so the screen shows a tile for it.
             t.server().addPhoto(QStringLiteral("http://") + t.server().storageHost() +
                                 QStringLiteral("/uploads/me.jpg"));
             auto s = t.open(std::make_shared<ZPView>());
             clickOnTheWay(s->scrollView ? s->scrollView->contentView()->findChild<Button *>(QStringLiteral("marker"))
                                         : nullptr);
             // The delete button "br" can be clicked only after this slide.
             t.advance(300); // the delete bar slides up
             clickOnTheWay(t.find<Button>("br"));
             return alertButton(text("我要删除"));
         },
         [](T &) { expectNoAlert(); }},

        // ---- netflow missions
        {"NetflowTake", "/NetflowMissionController/takeMission", Cover::None, R"({"ok":1})",
         [](T &t) {
             // A default account lets the list take a mission.
             t.server().setDefaultAccount(t.server().addAccount(QStringLiteral("小鱼爱逛街"), 2));
             // The execution screen's own load stays quiet.
             t.server().setOverride(QStringLiteral("/NetflowMissionController/viewTakenMission"),
                                    CannedReply::json(R"({"isOk":0})"));
             auto list = t.open(std::make_shared<Task_ListView>());
             t.settle();
             EXPECT_TRUE(list->tableView && list->able_task_count > 0) << "the seeded missions";
             if (!list->tableView || list->able_task_count == 0)
                 return Spot{};
             // Clicking the first section header shows its missions, so the first cell's take
             // button exists.
             clickOnTheWay(list->tableView->viewport()->findChild<Button *>(QStringLiteral("section_0")));
             auto *cell = qobject_cast<TaskCell *>(list->tableView->cellAt(IndexPath{0, 0}));
             // An empty Spot when the first cell is not a TaskCell.
             return Spot{cell ? cell->take_baby.data() : nullptr, {}};
         },
         [](T &t) { EXPECT_EQ(t.onStack<D0_task_View>(), 1) << "one execution screen"; }},
        {"NetflowSubmission", "/NetflowMissionController/submitMission", Cover::Hud, R"({"isOk":0,"msg":"截图不全"})",
         [](T &t) {
             // The submit button asks for confirmation, and that alert's button is the activation.
             t.openMission();
             clickOnTheWay(t.find<Button>("submit_btn"));
             return alertButton(text("确定"));
         },
         [](T &) { expectOnlyAlert(text("您好"), text("截图不全")); }},
        {"NetflowCancellation", "/NetflowMissionController/cancelAccept", Cover::Hud, R"({"isOk":0,"msg":"不能取消"})",
         [](T &t) {
             // The stop button asks for confirmation first; its confirm button is the target.
             t.openMission();
             clickOnTheWay(t.find<Button>("To_stop"));
             return alertButton(text("确定取消任务"));
         },
         [](T &) { expectOnlyAlert(text("温馨提示"), text("不能取消")); }},

        // ---- buyer-show missions
        {"BuyerShowReservation", "/BuyerShowMissionController/joinMission", Cover::Hud,
         R"({"ok":1,"errorCode":0,"msg":"预约成功,请到我的任务中查看"})",
         [](T &t) {
             // A photo and an account are added before the screen opens.
             t.server().addPhoto(QStringLiteral("http://") + t.server().storageHost() +
                                 QStringLiteral("/uploads/me.jpg"));
             t.server().addAccount(QStringLiteral("tb_buyer_one"), 2);
             auto join = std::make_shared<BD_WWView>();
             join->sub_task_id = QStringLiteral("1");
             t.open(join);
             join->picView->turnTo(1, 0);
             join->picView->turnTo(1, 1);
             return Spot{join->sub_btn.data(), {}};
         },
         [](T &) { expectOnlyAlert(text("提醒"), text("预约成功,请到我的任务中查看")); }},
        {"BuyerShowSubmission", "/BuyerShowMissionController/finishMission", Cover::Hud,
         R"({"ok":1,"msg":"提交成功,等待卖家确认"})",
         [](T &t) {
             // The detail screen's first getAccept request gets this reply with the same id as the
             // task.
             t.server().setOverride(QStringLiteral("/BuyerShowMissionController/getAccept"),
                                    CannedReply::json(R"({"ok":1,"errorCode":0,"res":{"id":81200}})"), 1);
             auto detail = std::make_shared<SubBuyView2>();
             detail->Task_id = QStringLiteral("81200");
             detail->missionStatusStr = text("待下单");
             t.open(detail);
             // The action button asks for confirmation, and the activation goes to that alert's
             // submit button.
             clickOnTheWay(detail->actionButton);
             return alertButton(text("现在提交"));
         },
         [](T &) { expectOnlyAlert(text("提示"), text("提交成功,等待卖家确认")); }},
        {"BuyerShowCancellation", "/BuyerShowMissionController/buyerCancelMission", Cover::Hud,
         R"({"isOk":1,"msg":"任务已取消"})",
         [](T &t) {
             auto form = std::make_shared<CancelView>();
             // Both forms take their task ids as a list; here it holds one id.
             form->Task_idArr = {QStringLiteral("81200")};
             t.open(form);
             form->picView->turnTo(1, 0);
             form->picView->turnTo(1, 1);
             return Spot{t.find<Button>("subBack"), {}};
         },
         [](T &) { expectOnlyAlert(text("您好"), text("任务已取消")); }},
        {"BuyerShowComplaint", "/BuyerShowMissionController/buyerComplain", Cover::Hud,
         R"({"isOk":1,"msg":"投诉已提交"})",
         [](T &t) {
             auto form = std::make_shared<TouSuView>();
             form->Task_idArr = {QStringLiteral("81200")};
             t.open(form);
             form->picView->turnTo(1, 0);
             // A reason is typed so the complaint is sent.
             form->textF->typeText(text("卖家不确认"));
             return Spot{t.find<Button>("subBack"), {}};
         },
         [](T &) { expectOnlyAlert(text("您好"), text("投诉已提交")); }},

        // ---- free-trial missions
        {"TrialApplication", "/FreeTrialController/applyTrial", Cover::None, R"({"isOk":0,"msg":"您已申请过该试用"})",
         [](T &t) {
             // The apply button asks for confirmation; the test activates the alert's submit
             // button.
             auto detail = std::make_shared<newJoinSk>();
             detail->Task_id = QStringLiteral("1");
             t.open(detail);
             clickOnTheWay(t.find<Button>("buy_take"));
             return alertButton(text("马上提交"));
         },
         [](T &) { expectOnlyAlert(text("提示"), text("您已申请过该试用")); }},
        {"TrialProof", "/FreeTrialController/uploadViewImgs", Cover::None, R"({"isOk":1,"msg":"提交成功,请等待审核"})",
         [](T &t) {
             // The detail reply allows uploading check images and lists eight of them, so the
             // submit button can send the proof.
             t.server().setOverride(
                 QStringLiteral("/FreeTrialController/showApplyOrderDetail"),
                 CannedReply::json(R"({"isOk":1,"res":{"itemTitle":"保温杯","itemPrice":12345,"canUploadCheckImgs":1,)"
                                   R"("imgList":["http://s/0.jpg","http://s/1.jpg","http://s/2.jpg","http://s/3.jpg",)"
                                   R"("http://s/4.jpg","http://s/5.jpg","http://s/6.jpg","http://s/7.jpg"]}})"),
                 1);
             auto detail = std::make_shared<NewSubSkView>();
             detail->task_id = QStringLiteral("700");
             t.open(detail);
             clickOnTheWay(detail->btn);
             return alertButton(text("我要提交"));
         },
         [](T &) { expectOnlyAlert(text("您好"), text("提交成功,请等待审核")); }},
    };
    // A reference to the function-local static, valid for the whole run.
    return table;
}
