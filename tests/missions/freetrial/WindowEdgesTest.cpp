// The free-trial screens at the window's edges, as a person sees them: the
// grid's last trials scroll into view above the tab bar, and the last tab
// of the "我的参与" strip is reached by dragging the strip or turning the
// wheel over it. Real widgets, real mouse and wheel events.
#include "FreeTrialFixture.h"
#include "support/Hand.h"

#include "missions/freetrial/FreeTrialCells.h"
#include "missions/freetrial/NewNowSkView.h"
#include "missions/freetrial/New_SK_View.h"
#include "platform/Controls.h"
#include "platform/RefreshHeader.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"

#include <QWheelEvent>

namespace {

const QString kTrials = QStringLiteral("/FreeTrialController/availableTrials");
const QString kOrders = QStringLiteral("/FreeTrialController/queryUserApplyOrders");

} // namespace

class WindowEdgesTest : public FreeTrialFixture
{
};

TEST_F(WindowEdgesTest, TheGridsLastTrialsShowAboveTheTabBar)
{
    auto grid = std::make_shared<New_SK_View>();
    host(grid);
    ASSERT_TRUE(waitForRequests(kTrials));
    settle();
    CollectionView *list = grid->conllectionView;
    const int trials = list->numberOfItemsInSection(0);
    ASSERT_EQ(trials, 10);
    const int tabBarTop = inWindow(tabs().tabBar()).top();

    const auto expectLastRowShows = [&](int count) {
        wheelToEnd(list);
        for (int item = (count - 1) / 2 * 2; item < count; ++item) {
            SCOPED_TRACE(item);
            auto *card = qobject_cast<NewSkCollectionViewCell *>(list->cellAt(item));
            ASSERT_TRUE(card);
            EXPECT_LE(inWindow(card).bottom() + 1, tabBarTop) << "the whole card, its counts included";
            EXPECT_GE(inWindow(card).top(), inWindow(list).top());
        }
    };
    expectLastRowShows(trials);
    saveShot("freetrial-grid-end", window());

    // Dragged up past its end, the grid brings the next page.
    Hand hand(list->viewport());
    hand.drag(QPoint(187, 400), QPoint(187, 200));
    EXPECT_TRUE(grid->footer->isRefreshing());
    advance(2000);
    ASSERT_TRUE(waitForRequests(kTrials, 2));
    settle();
    ASSERT_GT(list->numberOfItemsInSection(0), trials);
    expectLastRowShows(list->numberOfItemsInSection(0));
}

// On a 375-point screen the five 80-point tabs need 401 points.
TEST_F(WindowEdgesTest, TheStripsLastTabIsReachedByDragOrWheel)
{
    auto mine = push(std::make_shared<NewNowSkView>(), false);
    ASSERT_TRUE(waitForRequests(kOrders));
    settle();
    ScrollView *strip = mine->bnt_scroll;
    QWidget *closed = ui::viewWithTag(strip->contentView(), 1000 + 4); // "订单关闭"
    ASSERT_TRUE(closed);
    const auto lastTabShows = [&] { return inWindow(closed).right() <= inWindow(strip->viewport()).right(); };
    EXPECT_FALSE(lastTabShows()) << "cut at the right edge at first";

    Hand hand(strip->viewport());
    hand.drag(QPoint(280, 20), QPoint(120, 20));
    EXPECT_TRUE(lastTabShows());
    settle();
    EXPECT_EQ(count(kOrders), 1) << "the drag started on a tab and tapped none";
    EXPECT_EQ(mine->num, 0);

    hand.drag(QPoint(100, 20), QPoint(300, 20));
    EXPECT_FALSE(lastTabShows());
    wheel(strip->viewport(), -120);
    wheel(strip->viewport(), -120);
    EXPECT_TRUE(lastTabShows()) << "the wheel turned down moves the strip on";

    QTest::mouseClick(closed, Qt::LeftButton);
    EXPECT_EQ(mine->num, 4);
}
