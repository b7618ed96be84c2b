// A member's road to a default shop account: the netflow row on the home
// tab finds none and offers the account list; "+" opens the binding screen,
// where the member picks a credit screenshot, which is uploaded, and
// submits the account; the server approves it; the member comes back to
// the list, makes it the default, and the netflow row now opens the
// mission list. Screenshots of each screen go to build/screenshots.
#include "ShopFixture.h"

#include "support/FileDialogs.h"

#include "app/AppDelegate.h"
#include "app/HWTabBarViewController.h"
#include "home/HWHomeViewController.h"
#include "missions/netflow/Task_ListView.h"
#include "platform/Controls.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/TableView.h"
#include "shopaccounts/TaoBao_info_View.h"
#include "shopaccounts/UserView.h"

namespace {
const QString kBind = QStringLiteral("/TbAccountController/bindAccount");
const QString kAll = QStringLiteral("/TbAccountController/allAccount");
} // namespace

class ShopStoryTest : public ShopFixture
{
protected:
    NavigationController *homeNav()
    {
        auto frame = std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController());
        if (!frame || frame->viewControllers().empty())
            return nullptr;
        return dynamic_cast<NavigationController *>(frame->viewControllers().front().get());
    }

    template<class T>
    std::shared_ptr<T> top()
    {
        return homeNav() ? std::dynamic_pointer_cast<T>(homeNav()->topViewController()) : nullptr;
    }

    // The netflow row without a default account: "前去设置" opens the list.
    std::shared_ptr<UserView> openAccountsFromHome()
    {
        auto home = top<HWHomeViewController>();
        EXPECT_TRUE(home);
        if (!home)
            return nullptr;
        home->aa->selectRow(IndexPath{0, 0});
        AlertView *offer = expectAlert(QStringLiteral("提示"), QStringLiteral("您没有设置默认账号"),
                                       {QStringLiteral("稍后"), QStringLiteral("前去设置")});
        if (!offer)
            return nullptr;
        offer->tapButton(1);
        auto list = top<UserView>();
        EXPECT_TRUE(list);
        if (list) {
            EXPECT_TRUE(waitUntil([&] { return !Hud::hudOver(list->view()); }));
        }
        settle();
        return list;
    }
};

TEST_F(ShopStoryTest, FromNoAccountToTheNetflowList)
{
    server().clearAccounts();
    ASSERT_TRUE(PropertyList::writeDictionary(Paths::documentFile(QStringLiteral("data2.plist")),
                                              {{QStringLiteral("sta"), QStringLiteral("yes")}}));
    launch();
    ASSERT_NE(homeNav(), nullptr);
    settle();
    advance(2000);
    settle();
    saveShot(QStringLiteral("story_shop_01_home"));

    // No default account yet: the list shows the "+" tile alone.
    auto list = openAccountsFromHome();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->collectionView->cellCount(), 1);
    saveShot(QStringLiteral("story_shop_02_accounts_empty"));

    // "+" opens the binding screen; the credit screenshot is uploaded.
    list->collectionView->selectItem(0);
    auto binding = top<TaoBao_info_View>();
    ASSERT_TRUE(binding);
    binding->taobao_name_text->typeText(QStringLiteral("tb_story_buyer"));
    // The member picks the screenshot's file in the real file dialog.
    const QImage screenshot = smallPicture(QColor(255, 106, 0));
    QTemporaryDir pictures;
    const QString screenshotFile = pictures.filePath(QStringLiteral("credit.png"));
    ASSERT_TRUE(screenshot.save(screenshotFile));
    ImagePicker::setInteractive(true);
    binding->btn_new->tap();
    ASSERT_TRUE(pickThroughFileList(screenshotFile));
    ASSERT_TRUE(waitUntil([&] { return binding->btn_new->image().size() == screenshot.size(); }));
    const QColor shown = binding->btn_new->image().pixelColor(160, 45); // in the coloured band
    EXPECT_LT(qAbs(shown.red() - 255) + qAbs(shown.green() - 106) + shown.blue(), 20) << "the picked file's picture";
    EXPECT_FALSE(fileDialogShown());
    EXPECT_EQ(Hud::hudOver(binding->view()), nullptr);
    saveShot(QStringLiteral("story_shop_03_binding_uploaded"));

    // Submit, confirm, and the server's answer.
    child<Button>(binding->view(), QStringLiteral("submit_event"))->tap();
    AlertView *confirm = expectAlert(QStringLiteral("温馨提示"), QStringLiteral("现在提交"),
                                     {QStringLiteral("取消"), QStringLiteral("确定")});
    ASSERT_NE(confirm, nullptr);
    saveShot(QStringLiteral("story_shop_04_binding_confirm"));
    confirm->tapButton(1);
    AlertView *answer = expectAlert(QStringLiteral("您好"), QStringLiteral("提交成功，请等待审核"), {QStringLiteral("确定")});
    ASSERT_NE(answer, nullptr);
    const auto bind = server().requestsTo(kBind);
    ASSERT_EQ(bind.size(), 1);
    EXPECT_EQ(bind[0].formValue(QStringLiteral("name")), QStringLiteral("tb_story_buyer"));
    EXPECT_EQ(bind[0].formValue(QStringLiteral("imgPath")), binding->url_img());
    // The list below recounts: the account under review counts already.
    ASSERT_TRUE(waitUntil([&] { return list->taobao_num == QStringLiteral("1"); }));
    saveShot(QStringLiteral("story_shop_05_binding_answer"));
    answer->tapButton(0);

    // The server approves; back on the list nothing is redrawn yet.
    EXPECT_EQ(server().approvePendingAccounts(), 1);
    child<Button>(binding->view(), QStringLiteral("Btn_back"))->tap();
    ASSERT_EQ(top<UserView>(), list);
    EXPECT_EQ(list->collectionView->cellCount(), 1);

    // Leaving and coming back through the home tab lists the account.
    child<Button>(list->view(), QStringLiteral("Btn_back"))->tap();
    ASSERT_TRUE(top<HWHomeViewController>());
    settle();
    list = openAccountsFromHome();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->collectionView->cellCount(), 2);
    EXPECT_EQ(list->_name_arr, QStringList{QStringLiteral("tb_story_buyer")});
    auto *mark = child<ImageView>(list->collectionView->cellAt(0), QStringLiteral("mark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->imageName(), QStringLiteral("默认"));
    saveShot(QStringLiteral("story_shop_06_accounts_approved"));

    // The mark makes it the default.
    const int allBefore = int(server().requestsTo(kAll).size());
    mark->tap();
    ASSERT_TRUE(waitForRequests(kAll, allBefore + 1));
    settle();
    mark = child<ImageView>(list->collectionView->cellAt(0), QStringLiteral("mark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->imageName(), QStringLiteral("默认3"));
    EXPECT_NE(server().defaultAccount(), 0);
    saveShot(QStringLiteral("story_shop_07_accounts_default"));

    // Home again: the netflow row opens the mission list with that account.
    child<Button>(list->view(), QStringLiteral("Btn_back"))->tap();
    auto home = top<HWHomeViewController>();
    ASSERT_TRUE(home);
    home->aa->selectRow(IndexPath{0, 0});
    ASSERT_TRUE(waitUntil([&] { return top<Task_ListView>() != nullptr; }));
    auto missions = top<Task_ListView>();
    ASSERT_TRUE(waitUntil([&] { return missions->Use_name == QStringLiteral("tb_story_buyer"); }));
    EXPECT_EQ(missions->user_ID.toInt(), server().defaultAccount());
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    settle();
    saveShot(QStringLiteral("story_shop_08_netflow_list"));
}
