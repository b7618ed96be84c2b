// A person's double click where a single click was meant, through the real
// window: the first click brings up an alert or a screen (the local server
// answers between the two clicks), and the second click, landing on what
// came up, must not act on it. A separate click after that acts at once,
// and a double click on a widget that stays reaches it as before.
#include "support/ScreenHost.h"
#include "support/WindowMouse.h"

#include "accounts/Set_Up_View.h"
#include "common/DocumentFiles.h"
#include "common/views/Integral_task_detail_cell.h"
#include "home/HWHomeViewController.h"
#include "missions/buyershow/CancelView.h"
#include "missions/buyershow/SubBuyView2.h"
#include "missions/buyershow/TouSuView.h"
#include "missions/freetrial/NewSubSkView.h"
#include "missions/netflow/D0_task_View.h"
#include "missions/netflow/Task_ListView.h"
#include "missions/netflow/Task_going_View.h"
#include "platform/ActionSheet.h"
#include "platform/ContentPresenter.h"
#include "platform/Controls.h"
#include "platform/ImagePicker.h"
#include "platform/Pasteboard.h"
#include "platform/PickerView.h"
#include "platform/PropertyList.h"
#include "platform/Switch.h"
#include "platform/TableView.h"
#include "platform/TextView.h"
#include "shopaccounts/TaoBao_info_View.h"

#include <QInputMethodQueryEvent>

#include <functional>
#include <typeinfo>

class DoubleClickTest;

namespace {

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

struct Row {
    const char *name;
    // Opens the screen, readies the server and says where the member
    // double-clicks.
    std::function<Spot(DoubleClickTest &)> reach;
    // What the first click brought up, as the member sees it.
    std::function<void(DoubleClickTest &)> shown;
    // Whether a click on what came up (at the same place) has acted on it.
    std::function<bool(DoubleClickTest &)> acted;
};

const QString kMemberText = QStringLiteral("the member's own text");

} // namespace

class DoubleClickTest : public OneScreenHost, public ::testing::WithParamInterface<int>
{
public:
    static const std::vector<Row> &rows();

protected:
    void SetUp() override
    {
        OneScreenHost::SetUp();
        ImagePicker::setInteractive(false);
        startServer(false);
        Pasteboard::generalPasteboard().setString(kMemberText);
    }
    void TearDown() override
    {
        ActionSheet::dismissAll();
        AlertView::dismissAll();
        OneScreenHost::TearDown();
    }

    // Replies arrive and are handled, with the loads of what they bring up.
    void arrive()
    {
        settle();
        settle();
    }

    // The home tab as the root of the stack, after its first loads.
    std::shared_ptr<HWHomeViewController> openHome()
    {
        auto home = std::make_shared<HWHomeViewController>();
        m_screen = home;
        host(home);
        settle();
        advance(2000);
        settle();
        return home;
    }
    // A real click on the way to the action.
    static void clickOn(QWidget *w)
    {
        ASSERT_TRUE(w);
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, Spot{w, {}}.inWindow());
    }
    void type(const char *field, const QString &s) { find<TextField>(field)->typeText(s); }
    static bool alertShown(const char *message)
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            if (alert->message() == text(message))
                return true;
        return false;
    }
    // The family of screens presented over the frame, and the depth of the
    // stack of its first tab.
    int familyDepth()
    {
        auto family = std::dynamic_pointer_cast<TabBarController>(tabs().presentedViewController());
        auto first = family && !family->viewControllers().empty()
                         ? std::dynamic_pointer_cast<NavigationController>(family->viewControllers().front())
                         : nullptr;
        return first ? int(first->viewControllers().size()) : 0;
    }
    // A row where a person points at it: left of its middle, where the
    // screen it opens has a card rather than the gap between two.
    static Spot rowSpot(QWidget *row)
    {
        return Spot{row, row ? QPoint(row->width() / 4, row->height() / 2) : QPoint()};
    }
    template <class T> std::shared_ptr<T> onTop() { return std::dynamic_pointer_cast<T>(nav().topViewController()); }

    // Everything a click can change that the member sees or the server
    // hears: the screens shown, one inside the other, the alerts, sheets
    // and pop-ups, the clipboard, the pages opened and the requests.
    QStringList seen()
    {
        QStringList out;
        std::shared_ptr<ViewController> vc = window()->rootViewController();
        while (vc) {
            out << QStringLiteral("screen %1 %2")
                       .arg(QString::fromLatin1(typeid(*vc).name()))
                       .arg(quintptr(vc.get()), 0, 16);
            if (auto presented = vc->presentedViewController())
                vc = presented;
            else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(vc))
                vc = tabs->selectedViewController();
            else if (auto stack = std::dynamic_pointer_cast<NavigationController>(vc))
                vc = stack->topViewController();
            else
                vc = nullptr;
        }
        for (AlertView *alert : AlertView::visibleAlerts())
            out << QStringLiteral("alert %1 / %2").arg(alert->title(), alert->message());
        out << QStringLiteral("sheets %1").arg(ActionSheet::visibleSheets().size());
        out << QStringLiteral("pop-up %1").arg(ContentPresenter::shared().isShown());
        out << QStringLiteral("picker %1").arg(ImagePicker::presentedPicker() != nullptr);
        out << QStringLiteral("clipboard %1").arg(Pasteboard::generalPasteboard().string());
        out << QStringLiteral("opened %1").arg(Application::shared().openedURLs().size());
        int requests = 0;
        for (const auto &rq : server().requests())
            requests += rq.storage ? 0 : 1; // pictures load on their own time
        out << QStringLiteral("requests %1").arg(requests);
        return out;
    }
};

TEST_P(DoubleClickTest, TheSecondClickLeavesWhatTheFirstBroughtUp)
{
    const Row &row = rows()[size_t(GetParam())];
    const Spot spot = row.reach(*this);
    ASSERT_TRUE(spot.widget);
    settle();

    WindowMouse mouse(spot);
    mouse.click(0);
    arrive();
    row.shown(*this);
    const QStringList before = seen();

    // The second click of the double click, 80 ms after the first.
    mouse.press(80);
    mouse.release(20);
    arrive();
    EXPECT_EQ(seen(), before);
    row.shown(*this);
    EXPECT_FALSE(row.acted(*this)) << "the second click acted on what the first brought up";

    // A separate click is a click.
    mouse.click(1000);
    arrive();
    EXPECT_TRUE(row.acted(*this)) << "a click after the transition";
}

INSTANTIATE_TEST_SUITE_P(FirstClickBringsSomethingUp, DoubleClickTest,
                         ::testing::Range(0, int(DoubleClickTest::rows().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(DoubleClickTest::rows()[size_t(info.param)].name);
                         });

const std::vector<Row> &DoubleClickTest::rows()
{
    using T = DoubleClickTest;
    // The outcome alert of a confirmed submission: its button lies where the
    // confirm button was.
    const auto outcome = [](const char *title, const char *message) {
        return std::make_pair(std::function<void(T &)>([=](T &) { expectOnlyAlert(text(title), text(message)); }),
                              std::function<bool(T &)>([=](T &) { return !alertShown(message); }));
    };
    const auto binding = outcome("您好", "提交成功，请等待审核");
    const auto showSubmission = outcome("提示", "提交成功,等待卖家确认");
    const auto complaint = outcome("您好", "投诉已提交");
    const auto cancellation = outcome("您好", "任务已取消");
    const auto trialProof = outcome("您好", "提交成功,请等待审核");
    static const std::vector<Row> table = {
        // ---- confirm buttons
        {"TaobaoBindingConfirm",
         [](T &t) {
             t.server().setOverride(QStringLiteral("/TbAccountController/bindAccount"),
                                    CannedReply::json(R"({"isOk":1,"msg":"提交成功，请等待审核"})"));
             auto s = t.open(std::make_shared<TaoBao_info_View>());
             s->upload().url_img = QStringLiteral("http://127.0.0.1:1/uploads/credit.jpg");
             t.type("taobao_name_text", QStringLiteral("tb_buyer"));
             clickOn(t.find<Button>("submit_event"));
             return alertButton(text("确定"));
         },
         binding.first, binding.second},
        {"BuyerShowSubmissionConfirm",
         [](T &t) {
             t.server().setOverride(QStringLiteral("/BuyerShowMissionController/getAccept"),
                                    CannedReply::json(R"({"ok":1,"errorCode":0,"res":{"id":81200}})"), 1);
             t.server().setOverride(QStringLiteral("/BuyerShowMissionController/finishMission"),
                                    CannedReply::json(R"({"ok":1,"msg":"提交成功,等待卖家确认"})"));
             auto detail = std::make_shared<SubBuyView2>();
             detail->Task_id = QStringLiteral("81200");
             detail->missionStatusStr = text("待下单");
             t.open(detail);
             clickOn(detail->actionButton);
             return alertButton(text("现在提交"));
         },
         showSubmission.first, showSubmission.second},
        {"BuyerShowComplaint",
         [](T &t) {
             t.server().setOverride(QStringLiteral("/BuyerShowMissionController/buyerComplain"),
                                    CannedReply::json(R"({"isOk":1,"msg":"投诉已提交"})"));
             auto form = std::make_shared<TouSuView>();
             form->Task_idArr = {QStringLiteral("81200")};
             t.open(form);
             form->picView->turnTo(1, 0);
             form->textF->typeText(text("卖家不确认"));
             return Spot{t.find<Button>("subBack"), {}};
         },
         complaint.first, complaint.second},
        {"BuyerShowCancellation",
         [](T &t) {
             t.server().setOverride(QStringLiteral("/BuyerShowMissionController/buyerCancelMission"),
                                    CannedReply::json(R"({"isOk":1,"msg":"任务已取消"})"));
             auto form = std::make_shared<CancelView>();
             form->Task_idArr = {QStringLiteral("81200")};
             t.open(form);
             form->picView->turnTo(1, 0);
             form->picView->turnTo(1, 1);
             return Spot{t.find<Button>("subBack"), {}};
         },
         cancellation.first, cancellation.second},
        {"TrialProofConfirm",
         [](T &t) {
             t.server().setOverride(
                 QStringLiteral("/FreeTrialController/showApplyOrderDetail"),
                 CannedReply::json(R"({"isOk":1,"res":{"itemTitle":"保温杯","itemPrice":12345,"canUploadCheckImgs":1,)"
                                   R"("imgList":["http://s/0.jpg","http://s/1.jpg","http://s/2.jpg","http://s/3.jpg",)"
                                   R"("http://s/4.jpg","http://s/5.jpg","http://s/6.jpg","http://s/7.jpg"]}})"),
                 1);
             t.server().setOverride(QStringLiteral("/FreeTrialController/uploadViewImgs"),
                                    CannedReply::json(R"({"isOk":1,"msg":"提交成功,请等待审核"})"));
             auto detail = std::make_shared<NewSubSkView>();
             detail->task_id = QStringLiteral("700");
             t.open(detail);
             clickOn(detail->btn);
             return alertButton(text("我要提交"));
         },
         trialProof.first, trialProof.second},

        // ---- rows that open a screen
        {"HomeBuyerShowRow",
         [](T &t) {
             auto home = t.openHome();
             return t.rowSpot(home->aa->cellAt(IndexPath{0, 1}));
         },
         [](T &t) { EXPECT_EQ(t.familyDepth(), 1) << "the hall, and nothing opened on it"; },
         [](T &t) { return t.familyDepth() > 1; }},
        {"HomeFreeTrialRow",
         [](T &t) {
             auto home = t.openHome();
             return t.rowSpot(home->aa->cellAt(IndexPath{0, 2}));
         },
         [](T &t) { EXPECT_EQ(t.familyDepth(), 1) << "the trials, and nothing opened on them"; },
         [](T &t) { return t.familyDepth() > 1; }},
        {"HomeNetflowRow",
         [](T &t) {
             t.server().setDefaultAccount(t.server().addAccount(QStringLiteral("小鱼爱逛街"), 2));
             auto home = t.openHome();
             return Spot{home->aa->cellAt(IndexPath{0, 0}), {}};
         },
         [](T &t) {
             auto list = t.onTop<Task_ListView>();
             ASSERT_TRUE(list) << "the list of missions";
             EXPECT_EQ(t.nav().viewControllers().size(), 2u);
             EXPECT_GT(list->able_task_count, 0) << "the seeded missions";
         },
         [](T &t) {
             auto list = t.onTop<Task_ListView>();
             return list && list->Num != Task_ListView::kNoSection; // a section opened
         }},
        {"UnfinishedMissionContinue",
         [](T &t) {
             // A member who has seen the execution screen's first tip.
             EXPECT_TRUE(PropertyList::writeArray(DocumentFiles::path(DocumentFiles::newTip()), {text("有")}));
             t.server().setOverride(
                 QStringLiteral("/NetflowMissionController/myMissions"),
                 CannedReply::json(R"({"isOk":1,"res":[{"id":9001,"viewTypeStr":"浏览宝贝","ownCoin":150,)"
                                   R"("itemImgPath":"","tbAccountName":"tb_buyer"}]})"),
                 1);
             t.server().setOverride(
                 QStringLiteral("/NetflowMissionController/viewTakenMission"),
                 CannedReply::json(R"({"isOk":1,"res":{"type":6,"searchWord":"￥AbCd123￥","itemTitle":"雪纺裙",)"
                                   R"("itemPrice":"128.00","shopName":"柚子家女装","viewTypeStr":"浏览宝贝"}})"));
             auto list = std::make_shared<Task_going_View>();
             list->status = QStringLiteral("2");
             list->titleStr = text("未完成");
             t.open(list);
             auto *cell =
                 list->tabView ? qobject_cast<Integral_task_detail_cell *>(list->tabView->cellAt({0, 0})) : nullptr;
             EXPECT_TRUE(cell) << "the unfinished mission";
             return Spot{cell ? cell->detaile.data() : nullptr, {}};
         },
         [](T &t) {
             ASSERT_TRUE(t.onTop<D0_task_View>()) << "the execution screen";
             EXPECT_EQ(Pasteboard::generalPasteboard().string(), kMemberText);
             EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
         },
         [](T &) { return Pasteboard::generalPasteboard().string() != kMemberText; }},
        // ---- a cover that closes
        {"AlertClosingOverAHomeRow",
         [](T &t) {
             auto home = t.openHome(); // the member has no default account
             clickOn(home->aa->cellAt(IndexPath{0, 0}));
             t.settle();
             EXPECT_TRUE(alertShown("您没有设置默认账号"));
             return alertButton(text("稍后")); // over the "买家秀" row
         },
         [](T &t) {
             EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
             EXPECT_FALSE(t.tabs().presentedViewController());
             EXPECT_EQ(t.nav().viewControllers().size(), 1u);
         },
         [](T &t) { return t.familyDepth() > 0; }},
    };
    return table;
}

// Where nothing comes up, both clicks of a double click reach the widget.
TEST_F(DoubleClickTest, ADoubleClickOnAWidgetThatStaysReachesIt)
{
    // A switch: flipped by the first click, and back by the second.
    open(std::make_shared<Set_Up_View>());
    auto *toggle = find<Switch>("switchButton");
    ASSERT_TRUE(toggle);
    const bool wasOn = toggle->isOn();
    {
        WindowMouse mouse(Spot{toggle, {}});
        mouse.click(0);
        EXPECT_EQ(toggle->isOn(), !wasOn);
        mouse.press(80);
        mouse.release(20);
        EXPECT_EQ(toggle->isOn(), wasOn) << "the second click of the double click";
    }

    // A text field: the double click selects the word under the pointer.
    nav().popToRootViewController(false);
    open(std::make_shared<TaoBao_info_View>());
    auto *field = find<TextField>("taobao_name_text");
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("hello world"));
    field->setCursorPosition(2);
    QInputMethodQueryEvent query(Qt::ImCursorRectangle);
    QCoreApplication::sendEvent(field, &query);
    const QPoint inHello(query.value(Qt::ImCursorRectangle).toRect().center().x(), field->height() / 2);
    field->deselect();
    WindowMouse mouse(Spot{field, inHello});
    mouse.click(0);
    mouse.press(80);
    mouse.release(20);
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello"));
}
