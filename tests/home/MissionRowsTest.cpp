// The three mission-kind rows: their cells, the default-account check of
// the netflow row with its alert, and the two-tab families presented by the
// buyer-show and free-trial rows.
#include "HomeFixture.h"

#include "home/TableViewCell.h"
#include "missions/buyershow/JoinNowViewController.h"
#include "missions/buyershow/NewBuyViewController.h"
#include "missions/freetrial/NewNowSkView.h"
#include "missions/freetrial/New_SK_View.h"
#include "missions/netflow/Task_ListView.h"
#include "platform/Application.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "shopaccounts/UserView.h"

// Fixture for the mission rows, with helpers to tap a row and to drive row 0 until its
// default-account reply has been handled.
class MissionRowsTest : public HomeFixture
{
protected:
    // Selects the given row in section 0, then spins the event loop so the row's handler, and any
    // push or present it starts, has run before the caller checks anything.
    void selectRow(int row)
    {
        home->aa->selectRow(IndexPath{0, row});
        spin();
    }
    // Taps row 0, waits for the default-account request and settles so the reply is handled, then
    // returns the top alert. It uses EXPECT rather than ASSERT because gtest's ASSERT only works
    // in void functions, so callers must ASSERT on the returned pointer. It is also used for
    // failed requests, where the alert is a different one.
    AlertView *noDefaultAlert()
    {
        selectRow(0);
        EXPECT_TRUE(waitForRequests(kDefault));
        settle();
        AlertView *alert = AlertView::topAlert();
        EXPECT_TRUE(alert);
        return alert;
    }
};

TEST_F(MissionRowsTest, RowsShowTheThreeMissionKinds)
{
    openSettled();
    const struct {
        const char *title, *content, *image;
    } rows[] = {
        {"游戏任务", "网店宝贝浏览,收藏,加购赚取零花钱", "liulan"},
        {"买家秀", "网店拍下宝贝,秀出宝贝赚取零花钱", "买家秀管理1"},
        {"试客任务", "免费试用,既能免费获得宝贝，还能领佣金哦!", "试用"},
    };
    // Asserted before the loop so that indexing rows 0..2 below cannot go past the table.
    ASSERT_EQ(home->aa->cellCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Tags every failure inside the loop with the row index.
        SCOPED_TRACE(i);
        auto *cell = qobject_cast<TableViewCell *>(home->aa->cellAt(IndexPath{0, i}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->height(), 85);
        EXPECT_EQ(cell->width(), home->aa->viewport()->width());
        EXPECT_EQ(cell->task_name->text(), rows[i].title);
        EXPECT_EQ(cell->tast_content->text(), rows[i].content);
        EXPECT_EQ(cell->image_view->imageName(), rows[i].image);
        EXPECT_FALSE(cell->image_view->image().isNull()) << "the picture ships with the client";
        EXPECT_TRUE(cell->Detail_lable->text().isEmpty());
        auto *line = cell->findChild<QWidget *>("bottomLine");
        ASSERT_TRUE(line);
        // QRect::bottom() is top + height - 1, so on an 85-high cell the line's bottom must be 84.
        // That puts the line on the cell's last pixel row.
        EXPECT_EQ(line->geometry().bottom(), cell->height() - 1);
        EXPECT_EQ(line->geometry().left(), 5);
    }
    // The list holds four names, one more than there are rows, so the fourth name is not used by
    // any of the three cells.
    EXPECT_EQ(home->image_arr, (QStringList{"liulan", "买家秀管理1", "试用", "iconfont-hongbaokouling"}));
}

TEST_F(MissionRowsTest, ADefaultAccountReplyWithResOpensTheNetflowList)
{
    // The netflow list is opened whenever "res" is there, whatever it holds.
    const struct {
        const char *name;
        QByteArray body; // empty: the server's own answer for a default account
        QJsonValue id;
        const char *accountName; // nullptr: none kept
    } cases[] = {
        {"account set", {}, QJsonValue(), "tb_buyer"},
        {"res present but empty", R"({"isOk":1,"res":{}})", QJsonValue(QJsonValue::Undefined), nullptr},
        {"res null, isOk 0", R"({"isOk":0,"res":null})", QJsonValue(QJsonValue::Undefined), nullptr},
    };
    openSettled();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearOverrides();
        server().clearLog();
        // Starts from the case's own id. In the "account set" case it is replaced below by the id
        // the server assigned.
        QJsonValue expectedId = c.id;
        // An empty body means no override: the server really gets a default account, and its
        // normal reply is used.
        if (c.body.isEmpty()) {
            const int id = server().addAccount("tb_buyer", 2);
            server().setDefaultAccount(id);
            expectedId = id;
        } else {
            server().setOverride(kDefault, CannedReply::json(c.body));
        }
        selectRow(0);
        ASSERT_TRUE(waitForRequests(kDefault));
        // The row's own request carries no form fields.
        EXPECT_TRUE(server().requestsTo(kDefault).front().form.isEmpty());
        // The list asks for the default account itself when it loads.
        ASSERT_TRUE(waitForRequests(kDefault, 2));
        settle();
        // No alert even for null "res" with isOk 0, because only the presence of "res" decides.
        EXPECT_EQ(AlertView::topAlert(), nullptr);
        ASSERT_EQ(nav().viewControllers().size(), 2u);
        auto list = std::dynamic_pointer_cast<Task_ListView>(nav().topViewController());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->user_ID.toDouble(-1), expectedId.toDouble(-1));
        EXPECT_EQ(list->user_ID.isUndefined(), expectedId.isUndefined());
        if (c.accountName)
            EXPECT_EQ(list->Use_name, c.accountName);
        else
            EXPECT_TRUE(list->Use_name.isNull());
        // Going back pops the list, so the next case starts again with one controller on the
        // stack.
        list->view()->findChild<Button *>("back")->tap();
        EXPECT_EQ(nav().viewControllers().size(), 1u);
        // Resets the server's default account after every case, before the next case installs its
        // overrides.
        server().setDefaultAccount(0);
    }
}

TEST_F(MissionRowsTest, NoDefaultAccountOffersTheAccountList)
{
    openSettled();
    AlertView *alert = noDefaultAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "您没有设置默认账号");
    EXPECT_EQ(alert->buttonTitles(), (QStringList{"稍后", "前去设置"}));
    EXPECT_EQ(alert->tag(), 2916312);
    EXPECT_EQ(nav().viewControllers().size(), 1u);

    // "稍后" does nothing.
    alert->tapButton(0);
    // Spins so that any deferred work from the button runs before the check that nothing was
    // pushed.
    spin();
    EXPECT_EQ(nav().viewControllers().size(), 1u);

    // "前去设置" opens the account list for the trial kind.
    alert = noDefaultAlert();
    ASSERT_TRUE(alert);
    alert->tapButton(1);
    ASSERT_EQ(nav().viewControllers().size(), 2u);
    auto accounts = std::dynamic_pointer_cast<UserView>(nav().topViewController());
    ASSERT_TRUE(accounts);
    EXPECT_EQ(accounts->Task_Type_name, "试客");
}

TEST_F(MissionRowsTest, DefaultAccountRequestFailureAlertsAndOpensNothing)
{
    openSettled();
    for (const int status : {500, 404}) {
        SCOPED_TRACE(status);
        // A non-JSON body with an error status, tried as both 500 and 404.
        server().setOverride(kDefault, CannedReply::json("<html>down</html>", status));
        AlertView *alert = noDefaultAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "网络繁忙");
        EXPECT_EQ(alert->message(), "请重新操作");
        EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
        // Tag 0, unlike the 2916312 of the no-default alert, so the two alerts can be told apart.
        EXPECT_EQ(alert->tag(), 0);
        alert->tapButton(0);
        spin();
        EXPECT_EQ(nav().viewControllers().size(), 1u);
    }
}

TEST_F(MissionRowsTest, BuyerShowAndFreeTrialRowsPresentTheirFamilies)
{
    openSettled();
    const struct {
        int row;
        const char *tab1, *image1, *tab2, *image2;
        // Predicates are used because each case expects different concrete classes, which can only
        // be checked with dynamic_cast.
        std::function<bool(ViewController *)> isFirst, isSecond;
    } cases[] = {
        {1, "任务大厅", "买家秀管理1", "我的任务", "我的参与",
         [](ViewController *v) { return dynamic_cast<NewBuyViewController *>(v) != nullptr; },
         [](ViewController *v) { return dynamic_cast<JoinNowViewController *>(v) != nullptr; }},
        {2, "试客任务", "试用1", "我的参与", "我的参与",
         [](ViewController *v) { return dynamic_cast<New_SK_View *>(v) != nullptr; },
         [](ViewController *v) { return dynamic_cast<NewNowSkView *>(v) != nullptr; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        // Set to Default before each tap, so the LightContent checked after closing must come from
        // closing the family and not from a leftover style.
        Application::shared().setStatusBarStyle(StatusBarStyle::Default);
        selectRow(c.row);
        // this->tabs() is the fixture's frame. The local `tabs` shadows it, which is why the frame
        // is reached through `this`.
        auto tabs = std::dynamic_pointer_cast<TabBarController>(this->tabs().presentedViewController());
        ASSERT_TRUE(tabs) << "a two-tab bar is presented over the frame that holds the home tab";
        ASSERT_EQ(tabs->viewControllers().size(), 2u);
        auto first = std::dynamic_pointer_cast<NavigationController>(tabs->viewControllers()[0]);
        auto second = std::dynamic_pointer_cast<NavigationController>(tabs->viewControllers()[1]);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->tabBarItem().title, c.tab1);
        EXPECT_EQ(first->tabBarItem().imageName, c.image1);
        EXPECT_EQ(second->tabBarItem().title, c.tab2);
        EXPECT_EQ(second->tabBarItem().imageName, c.image2);
        EXPECT_TRUE(c.isFirst(first->topViewController().get()));
        EXPECT_TRUE(c.isSecond(second->topViewController().get()));
        EXPECT_EQ(first->topViewController()->navigationItem().title, c.tab1);
        EXPECT_EQ(second->topViewController()->navigationItem().title, c.tab2);
        EXPECT_TRUE(first->topViewController()->isViewInWindow());
        auto *arrow = first->navigationBar()->findChild<Button *>("backAction");
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->imageName(), "返回2");
        // Saved as home-family-1 and home-family-2, one for each row.
        saveShot(QStringLiteral("home-family-%1").arg(c.row), window());

        // Each family closes from its first tab's back button only.
        tabs->tapTabBarItem(1);
        EXPECT_FALSE(second->navigationBar()->findChild<Button *>("backAction"));
        tabs->tapTabBarItem(0);
        auto *back = first->navigationBar()->findChild<Button *>("backAction");
        ASSERT_TRUE(back);
        back->tap();
        EXPECT_EQ(this->tabs().presentedViewController(), nullptr);
        EXPECT_FALSE(tabs->isViewInWindow());
        EXPECT_TRUE(home->isViewInWindow());
        EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::LightContent);
    }
    // The first tab's back button as well.
    selectRow(2);
    auto tabs = std::dynamic_pointer_cast<TabBarController>(this->tabs().presentedViewController());
    ASSERT_TRUE(tabs);
    auto first = std::dynamic_pointer_cast<NavigationController>(tabs->viewControllers()[0]);
    first->navigationBar()->findChild<Button *>("backAction")->tap();
    EXPECT_EQ(this->tabs().presentedViewController(), nullptr);
    // Every request in the server log must be storage, or go to one of the two family controllers
    // or to the QQ list.
    for (const auto &rq : server().requests())
        EXPECT_TRUE(rq.storage || rq.path.startsWith(QLatin1String("/BuyerShowMissionController/"))
                    || rq.path.startsWith(QLatin1String("/FreeTrialController/"))
                    || rq.path == QLatin1String("/ContactController/listQQ"))
            << "the families load nothing of the home tab: " << rq.path.toStdString();
}
