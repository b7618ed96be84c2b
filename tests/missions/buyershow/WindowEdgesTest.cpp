// The buyer-show screens at the window's edges, as a person sees them: the
// last cards and rows scroll into view above the tab bar and the bottom
// bars, the status strip's last tab is reached by dragging it or turning
// the wheel over it, and the pickers count the row shown in their middle
// band. Real widgets, real mouse and wheel events.
#include "BuyerShowFixture.h"
#include "support/Hand.h"
#include "support/Lists.h"

#include "common/views/BuySubCell.h"
#include "common/views/SubHeadCell.h"
#include "missions/buyershow/BD_WWView.h"
#include "missions/buyershow/BMCollectionCell.h"
#include "missions/buyershow/BuyJoinViewController.h"
#include "missions/buyershow/CancelView.h"
#include "missions/buyershow/JoinNowViewController.h"
#include "missions/buyershow/NewBuyViewController.h"
#include "missions/buyershow/SubBuyView2.h"
#include "missions/buyershow/TouSuView.h"
#include "missions/buyershow/otherCell.h"
#include "platform/PickerView.h"
#include "platform/RefreshHeader.h"
#include "platform/TableView.h"
#include "platform/TextView.h"
#include "platform/Window.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

const QString kHall = QStringLiteral("/BuyerShowMissionController/availableMissions");
const QString kAccepts = QStringLiteral("/BuyerShowMissionController/searchAccepts");
const QString kGetAccept = QStringLiteral("/BuyerShowMissionController/getAccept");

} // namespace

class WindowEdgesTest : public BuyerShowFixture
{
protected:
    // A label shows whole between the list's top and `bottom` (window).
    static void expectShows(const QWidget *w, const QWidget *list, int bottom)
    {
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_GE(inWindow(w).top(), inWindow(list).top());
        EXPECT_LE(inWindow(w).bottom() + 1, bottom) << qPrintable(w->objectName());
    }
};

TEST_F(WindowEdgesTest, TheHallsLastCardsShowAboveTheTabBar)
{
    auto hall = std::make_shared<NewBuyViewController>();
    host(hall);
    ASSERT_TRUE(waitForRequests(kHall));
    settle();
    CollectionView *grid = hall->conllectionView;
    ASSERT_EQ(grid->numberOfItemsInSection(0), 10);
    const int tabBarTop = inWindow(tabs().tabBar()).top();

    wheelToEnd(grid);
    for (int item : {8, 9}) {
        SCOPED_TRACE(item);
        auto *card = qobject_cast<BMCollectionCell *>(grid->cellAt(item));
        ASSERT_TRUE(card);
        expectShows(card->Money, grid, tabBarTop);
        expectShows(card->lab_join, grid, tabBarTop);
    }
    saveShot("buyershow-hall-end", window());

    // Dragged up past its end, the grid brings the next page, whose last
    // card shows above the tab bar too.
    Hand hand(grid->viewport());
    hand.drag(QPoint(187, 400), QPoint(187, 200));
    EXPECT_TRUE(hall->footer()->isRefreshing());
    advance(2000);
    ASSERT_TRUE(waitForRequests(kHall, 2));
    settle();
    EXPECT_EQ(last(kHall).formValue("pn"), "2");
    ASSERT_EQ(grid->numberOfItemsInSection(0), 13);
    wheelToEnd(grid);
    auto *card = qobject_cast<BMCollectionCell *>(grid->cellAt(12));
    ASSERT_TRUE(card);
    expectShows(card->Money, grid, tabBarTop);
    expectShows(card->lab_join, grid, tabBarTop);
}

// On a 375-point screen the five 80-point tabs need 401 points.
TEST_F(WindowEdgesTest, TheStripsLastTabIsReachedByDragOrWheel)
{
    auto mine = std::make_shared<JoinNowViewController>();
    host(mine);
    ASSERT_TRUE(waitForRequests(kAccepts));
    settle();
    ScrollView *strip = mine->bnt_scroll;
    QWidget *closed = strip->contentView()->findChild<QWidget *>("status4");
    ASSERT_TRUE(closed);
    const auto lastTabShows = [&] { return inWindow(closed).right() <= inWindow(strip->viewport()).right(); };
    EXPECT_FALSE(lastTabShows()) << "cut at the right edge at first";

    // Dragged to the left from "投诉": it shows whole, and no tab was tapped.
    Hand hand(strip->viewport());
    hand.drag(QPoint(280, 20), QPoint(120, 20));
    EXPECT_TRUE(lastTabShows());
    settle();
    EXPECT_EQ(count(kAccepts), 1);
    EXPECT_EQ(mine->num, 0);

    hand.drag(QPoint(100, 20), QPoint(300, 20));
    EXPECT_FALSE(lastTabShows());
    wheel(strip->viewport(), -120);
    wheel(strip->viewport(), -120);
    EXPECT_TRUE(lastTabShows()) << "the wheel turned down moves the strip on";

    // A click on it still selects it.
    QTest::mouseClick(closed, Qt::LeftButton);
    EXPECT_EQ(mine->num, 4);
}

// The mission detail at 320 x 568: its rows reach below the bottom bar, and
// the last step scrolls up above it.
TEST_F(WindowEdgesTest, TheDetailsLastStepScrollsAboveTheBottomBar)
{
    Window::setScreenSize(QSize(320, 568));
    auto detail = std::make_shared<BuyJoinViewController>();
    detail->imgUrl = "默认图片";
    detail->Task_id = "1";
    detail->shop_price = "89";
    detail->searchTip = "无";
    detail->Commission = "12.50";
    push(detail, false);
    settle();
    TableView *table = detail->tabView;
    QWidget *bar = detail->view()->findChild<QWidget *>("bottomBar");
    ASSERT_TRUE(bar);
    wheelToEnd(table);
    auto *steps = qobject_cast<otherCell *>(table->cellAt({1, 0}));
    ASSERT_TRUE(steps);
    expectShows(steps->step4, table, inWindow(bar).top());
    saveShot("buyershow-detail-320-end", window());
}

// The taken mission: its picture whole in the 84-point item row, and its
// last row above the bottom bar.
TEST_F(WindowEdgesTest, TheTakenMissionShowsItsPictureWholeAndItsLastRowAboveTheBar)
{
    server().setOverride(
        kGetAccept,
        CannedReply::json(
            R"({"ok":1,"errorCode":0,"res":{"basicBonus":1250,"itemPrice":8900,"detail":{"itemTitle":"加厚珊瑚绒睡衣女冬季套装"}}})"),
        1);
    auto detail = std::make_shared<SubBuyView2>();
    detail->Task_id = "81200";
    detail->missionStatusStr = "待下单";
    push(detail, false);
    ASSERT_TRUE(waitForRequests(kGetAccept));
    settle();
    TableView *table = detail->tabView;
    auto *head = qobject_cast<SubHeadCell *>(table->cellAt({0, 0}));
    ASSERT_TRUE(head);
    ASSERT_EQ(head->height(), 84);
    for (const QWidget *part :
         {static_cast<QWidget *>(head->img), static_cast<QWidget *>(head->price), static_cast<QWidget *>(head->name)}) {
        SCOPED_TRACE(part->objectName().toStdString());
        EXPECT_TRUE(head->rect().contains(part->geometry())) << "whole inside its row";
    }
    EXPECT_EQ(head->img->width(), head->img->height()) << "square";
    EXPECT_EQ(head->img->geometry().top(), head->height() - 1 - head->img->geometry().bottom())
        << "as much room under the picture as above";
    EXPECT_EQ(head->price->geometry().bottom(), head->img->geometry().bottom());
    EXPECT_LE(head->name->geometry().bottom(), head->price->geometry().top());
    saveShot("buyershow-taken-mission-top", window());

    QWidget *bar = detail->view()->findChild<QWidget *>("bottomBar");
    ASSERT_TRUE(bar);
    wheelToEnd(table);
    auto *row = qobject_cast<BuySubCell *>(table->cellAt({3, 2}));
    ASSERT_TRUE(row);
    expectShows(row->one_lab, table, inWindow(bar).top());
    expectShows(row->two_lab, table, inWindow(bar).top());
}

// Each picker starts with its prompt in the middle band, which counts as
// nothing chosen; a click on the row under the band brings that row into
// the band, and the row in the band is what the form sends.
TEST_F(WindowEdgesTest, ThePickersSendTheRowShownInTheirBand)
{
    const int account = readyToReserve("tb_band");
    const struct {
        const char *screen;
        std::function<std::shared_ptr<ViewController>()> make;
        QString path;
        QString refusal; // the alert of "提交" before any turn
        QList<QPair<QString, QString>> sent;
    } cases[] = {
        {"complaint",
         [] {
             auto form = std::make_shared<TouSuView>();
             form->Task_idArr = {"81200"};
             return form;
         },
         "/BuyerShowMissionController/buyerComplain",
         "请选择投诉任务 ID ",
         {{"id", "81200"}}},
        {"cancellation",
         [] {
             auto form = std::make_shared<CancelView>();
             form->Task_idArr = {"81201"};
             return form;
         },
         "/BuyerShowMissionController/buyerCancelMission",
         "请选择取消任务 ID ",
         {{"cancelType", "2"}, {"id", "81201"}}},
        {"reservation",
         [] {
             auto join = std::make_shared<BD_WWView>();
             join->sub_task_id = "1";
             return join;
         },
         "/BuyerShowMissionController/joinMission",
         "请选择 QQ 号",
         {{"buyerQQ", "10086001"}, {"id", "1"}, {"accountId", QString::number(account)}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen);
        auto screen = push(c.make(), false);
        settle();
        PickerView *picker = screen->view()->findChild<PickerView *>();
        ASSERT_TRUE(picker);
        ASSERT_TRUE(waitUntil([&] { return picker->rowCount(picker->componentCount() - 1) > 1; }));
        settle();
        AlertView::dismissAll(); // the reservation's missing-binding check does not apply here
        if (auto *form = dynamic_cast<TouSuView *>(screen.get()))
            form->textF->typeText("卖家不确认收货");
        Button *submit =
            screen->view()->findChild<Button *>(dynamic_cast<BD_WWView *>(screen.get()) ? "sub_btn" : "subBack");
        ASSERT_TRUE(submit);
        const int bandCentre = inWindow(picker).center().y();
        const auto inBand = [&](int row, int column) {
            const QWidget *shown = picker->rowView(row, column);
            return shown && shown->isVisible() && std::abs(inWindow(shown).center().y() - bandCentre) <= 1;
        };

        for (int column = 0; column < picker->componentCount(); ++column)
            EXPECT_TRUE(inBand(0, column)) << "the prompt is in the band of column " << column;
        QTest::mouseClick(submit, Qt::LeftButton);
        AlertView *refused = AlertView::topAlert();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->title(), c.refusal);
        refused->tapButton(0);

        Hand hand(picker);
        for (int column = 0; column < picker->componentCount(); ++column) {
            const QWidget *next = picker->rowView(1, column);
            const QPoint below = picker->mapFromGlobal(next->mapToGlobal(next->rect().center()));
            hand.press(below);
            hand.release();
            EXPECT_TRUE(inBand(1, column)) << "column " << column;
            EXPECT_EQ(picker->selectedRowInComponent(column), 1);
        }
        QTest::mouseClick(submit, Qt::LeftButton);
        ASSERT_TRUE(waitForRequests(c.path));
        settle();
        for (const auto &[key, value] : c.sent)
            EXPECT_EQ(last(c.path).formValue(key), value) << qPrintable(key);
        AlertView::dismissAll();
        nav().popViewController(false);
        settle();
    }
}
