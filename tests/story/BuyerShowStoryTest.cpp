// A member's buyer-show road against the test server running as a separate
// process: from the home tab open "买家秀", pick a mission, reserve it with
// an account and a QQ number (first without a profile photo: the prompt
// leads to the photo manager), find it under "通过审核", open it and submit
// it; cancel another with a reason; complain about the finished one.
// Screenshots of each step go to build/screenshots.
#include "support/AppFixture.h"
#include "support/FileDialogs.h"

#include "app/HWTabBarViewController.h"
#include "common/road/Url.h"
#include "missions/buyershow/BD_WWView.h"
#include "missions/buyershow/BuyCell.h"
#include "missions/buyershow/BuyJoinViewController.h"
#include "missions/buyershow/CancelView.h"
#include "missions/buyershow/JoinNowViewController.h"
#include "missions/buyershow/NewBuyViewController.h"
#include "missions/buyershow/SubBuyView2.h"
#include "missions/buyershow/TouSuView.h"
#include "platform/Controls.h"
#include "platform/CookieStore.h"
#include "platform/HttpClient.h"
#include "platform/ImagePicker.h"
#include "platform/NavigationController.h"
#include "platform/PickerView.h"
#include "platform/Settings.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/TextView.h"
#include "platform/Window.h"
#include "shopaccounts/ZPView.h"

#include <QNetworkCookie>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

// Runs the whole app against a real task server process, so logging in, uploading and mission
// changes all go over the network.
class BuyerShowStoryTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The clock is switched to manual time, starting from now, so that advance() drives the
        // app's timers.
        Clock::instance().useManual(QDateTime::currentDateTime());
        m_server.setProgram(QStringLiteral(TASKSERVER_EXE));
        // The server keeps its database in a temporary directory, so each run starts from the
        // server's own seed data.
        m_server.setArguments({"--db", m_dbDir.filePath("server.sqlite")});
        m_server.start();
        ASSERT_TRUE(m_server.waitForStarted(5000));
        QByteArray out;
        // Collects the server's standard output until "bucket" appears. That line reports the API
        // address, the storage host and the bucket, in that order.
        ASSERT_TRUE(waitUntil([&] {
            out += m_server.readAllStandardOutput();
            return out.contains("bucket");
        }));
        const auto m = QRegularExpression("api (\\S+) storage (\\S+) bucket (\\S+)").match(QString::fromUtf8(out));
        ASSERT_TRUE(m.hasMatch());
        m_baseUrl = m.captured(1);
        Settings::setOverride(SettingKey::ServerBaseUrl, m_baseUrl);
        // The same storage host is used both for the API calls and for the public picture
        // addresses.
        Settings::setOverride(SettingKey::StorageApiHost, m.captured(2));
        Settings::setOverride(SettingKey::StoragePublicHost, m.captured(2));
        Settings::setOverride(SettingKey::StorageBucket, m.captured(3));
        // Resets Url after the overrides, so the new base address is used from here on.
        Url::resetForTesting();
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        // The server is killed only after the app fixture has been torn down, and the test waits
        // up to 3 s for it to exit.
        m_server.kill();
        m_server.waitForFinished(3000);
    }

    QString admin(const QString &pathAndQuery)
    {
        QString body;
        bool done = false;
        // A blocking GET to the server's admin routes. It returns the trimmed body, or an empty
        // string if the request fails or the wait runs out.
        HttpClient().get(m_baseUrl + pathAndQuery,
                         [&](const HttpRawReply &r) { body = QString::fromUtf8(r.body).trimmed(); done = true; },
                         [&](const HttpError &) { done = true; });
        waitUntil([&] { return done; });
        return body;
    }

    void logIn()
    {
        launch();
        advance(500);
        auto *captcha = find<ImageView>("one_view");
        ASSERT_TRUE(captcha);
        // Waits for the captcha picture, since by then the session cookie for the captcha exists.
        ASSERT_TRUE(waitUntil([&] { return !captcha->image().isNull(); }));
        QString session;
        // The JSESSIONID cookie names the session whose captcha text the admin route hands back.
        for (const QNetworkCookie &c : CookieStore::shared()->cookiesForUrl(QUrl(m_baseUrl)))
            if (c.name() == "JSESSIONID")
                session = QString::fromLatin1(c.value());
        find<TextField>("username")->typeText(testserver::TestServer::kDemoMobile);
        find<TextField>("mima")->typeText(testserver::TestServer::kDemoPassword);
        find<TextField>("jiao_yan_ma")->typeText(admin("/_admin/captcha?session=" + session));
        find<Button>("lagin_btn")->tap();
        advance(500);
        // The login counts as done once the window's root controller is the tab bar frame.
        ASSERT_TRUE(waitUntil([&] {
            return std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController()) != nullptr;
        }));
        settle();
    }

    template<class T>
    T *find(const char *name)
    {
        // Looks a control up by object name anywhere in the window, or returns null.
        return window()->findChild<T *>(QString::fromLatin1(name));
    }
    template<class T>
    std::shared_ptr<T> top(NavigationController &nav)
    {
        // Returns null when the top screen is of another type, so callers can assert on the
        // result.
        return std::dynamic_pointer_cast<T>(nav.topViewController());
    }
    AlertView *alertSaying(const QString &message)
    {
        AlertView *found = nullptr;
        // Waits for an alert with exactly this message. On failure the test still gets whatever
        // alert was on top, or null.
        waitUntil([&] {
            found = AlertView::topAlert();
            return found && found->message() == message;
        });
        EXPECT_TRUE(found && found->message() == message) << message.toStdString();
        return found;
    }

    // Reserves the hall's card `item` with the first account and QQ number.
    std::shared_ptr<BD_WWView> reserve(NavigationController &hallNav, NewBuyViewController &hall, int item)
    {
        hall.conllectionView->selectItem(item);
        auto detail = top<BuyJoinViewController>(hallNav);
        EXPECT_TRUE(detail);
        settle();
        // A screenshot is taken only for the first card.
        if (item == 0)
            saveShot("buyershow-story-02-detail");
        detail->view()->findChild<Button *>("newJoin")->tap();
        auto join = top<BD_WWView>(hallNav);
        EXPECT_TRUE(join);
        // Waits until both picker columns have more than one row, so that row 1 exists in each.
        EXPECT_TRUE(waitUntil([&] { return join->picView->rowCount(1) > 1 && join->picView->rowCount(0) > 1; }));
        settle();
        // Picks row 1 in column 0 and in column 1, then submits.
        join->picView->turnTo(1, 0);
        join->picView->turnTo(1, 1);
        join->sub_btn->tap();
        // Returns without waiting, so the caller checks whichever alert the submit brings up.
        return join;
    }

    QProcess m_server;
    QTemporaryDir m_dbDir;
    QString m_baseUrl;
};

TEST_F(BuyerShowStoryTest, ReserveSubmitCancelAndComplain)
{
    logIn();
    // Binds a Taobao account through the admin route; an empty reply means the call failed.
    ASSERT_FALSE(admin("/_admin/buyerShow/addAccount?name=tb_story_buyer").isEmpty());

    // From the home tab into the buyer-show family.
    auto *rows = find<TableView>("aa");
    ASSERT_TRUE(rows);
    // Row 1 of section 0 on the home tab opens the buyer-show family.
    rows->selectRow({0, 1});
    auto frame = std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController());
    auto homeNav = std::dynamic_pointer_cast<NavigationController>(frame->viewControllers().at(0));
    std::shared_ptr<TabBarController> family;
    // The family may be presented from the home navigation, from the frame or from the top screen,
    // so each is checked on every poll.
    ASSERT_TRUE(waitUntil([&] {
        for (ViewController *holder : {static_cast<ViewController *>(homeNav.get()),
                                        static_cast<ViewController *>(frame.get()),
                                        homeNav->topViewController().get()})
            if (!family)
                family = std::dynamic_pointer_cast<TabBarController>(holder->presentedViewController());
        return family != nullptr;
    }));
    auto hallNav = std::dynamic_pointer_cast<NavigationController>(family->viewControllers().at(0));
    auto mineNav = std::dynamic_pointer_cast<NavigationController>(family->viewControllers().at(1));
    auto hall = top<NewBuyViewController>(*hallNav);
    ASSERT_TRUE(hall);
    // The hall is ready once it lists ten cards.
    ASSERT_TRUE(waitUntil([&] { return hall->conllectionView->numberOfItemsInSection(0) == 10; }));
    // The predicate is never true, so this is a plain 300 ms wait for the card pictures.
    waitUntil([] { return false; }, 300); // the cards' pictures
    settle();
    saveShot("buyershow-story-01-hall");

    // First reservation: no profile photo yet.
    auto join = reserve(*hallNav, *hall, 0);
    AlertView *prompt = alertSaying("预约买家秀任务需要先上传个人照片");
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->buttonTitles(), (QStringList{"稍后上传", "现在去上传照片"}));
    saveShot("buyershow-story-03-photo-prompt");
    // Button 1, "现在去上传照片", pushes the photo manager onto the hall's stack.
    prompt->tapButton(1);
    auto photos = top<ZPView>(*hallNav);
    ASSERT_TRUE(photos);
    // The member picks the photo's file in the real file dialog.
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(QColor(90, 160, 220));
    const QString photoFile = m_dbDir.filePath("me.png");
    ASSERT_TRUE(picture.save(photoFile));
    // Interactive mode makes the pick go through the real file dialog.
    ImagePicker::setInteractive(true);
    photos->btn();
    ASSERT_TRUE(pickThroughFileDialog(photoFile));
    ASSERT_TRUE(waitUntil([&] { return AlertView::topAlert() && AlertView::topAlert()->title() == "上传成功"; }));
    AlertView *uploaded = AlertView::topAlert();
    ASSERT_TRUE(waitUntil([&] { return photos->tiles().size() == 1; }));
    // The tile shows the stored copy of the picked file.
    ASSERT_TRUE(waitUntil([&] {
        auto *tile = photos->view()->findChild<Button *>("tile");
        if (!tile || tile->image().isNull())
            return false;
        const QColor shown = tile->image().pixelColor(tile->image().rect().center());
        // Accepts a summed channel difference under 20 instead of an exact colour, since the tile
        // shows the stored copy.
        return qAbs(shown.red() - 90) + qAbs(shown.green() - 160) + qAbs(shown.blue() - 220) < 20;
    }));
    EXPECT_FALSE(fileDialogShown());
    uploaded->tapButton(0);
    hallNav->popViewController(false);
    // Popping the photo manager returns to the same join screen, which can now be submitted again.
    ASSERT_EQ(top<BD_WWView>(*hallNav), join);
    EXPECT_FALSE(hallNav->isNavigationBarHidden());
    // With a profile photo stored, the same submit now reserves the mission.
    join->sub_btn->tap();
    AlertView *reserved = alertSaying("预约成功,请到我的任务中查看");
    ASSERT_TRUE(reserved);
    saveShot("buyershow-story-04-reserved");
    reserved->tapButton(0);

    // A second mission, reserved for cancelling.
    hallNav->popToRootViewController(false);
    reserve(*hallNav, *hall, 1);
    // The second reservation needs no prompt, since the photo is already on the server.
    alertSaying("预约成功,请到我的任务中查看")->tapButton(0);
    hallNav->popToRootViewController(false);

    // "我的任务": both under "通过审核", the newest first.
    family->tapTabBarItem(1);
    auto mine = top<JoinNowViewController>(*mineNav);
    ASSERT_TRUE(mine);
    // Both reservations are listed under the first tab.
    ASSERT_TRUE(waitUntil([&] { return mine->tabview->numberOfRowsInSection(0) == 2; }));
    settle();
    saveShot("buyershow-story-05-my-missions");
    // Row 1 holds the first reservation, since the newest is listed first.
    auto *first = qobject_cast<BuyCell *>(mine->tabview->cellAt({0, 1}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->details->text(), "待下单");
    // Keeps the first mission's id, to find it again under the later tabs.
    const QString firstId = first->task_ID->text();

    // Open the first one and submit it.
    mine->tabview->selectRow({0, 1});
    auto detail = top<SubBuyView2>(*mineNav);
    ASSERT_TRUE(detail);
    // The detail is ready once its model has the seller's QQ field.
    ASSERT_TRUE(waitUntil([&] { return detail->BuyModelDic.has("sellerQQ"); }));
    waitUntil([] { return false; }, 300);
    settle();
    saveShot("buyershow-story-06-taken-mission");
    detail->actionButton->tap();
    // Button 1 confirms the submission.
    AlertView::topAlert()->tapButton(1);
    alertSaying("提交成功,等待卖家确认")->tapButton(0);
    mineNav->popViewController(false);
    ASSERT_TRUE(waitUntil([&] {
        auto *c = qobject_cast<BuyCell *>(mine->tabview->cellAt({0, 1}));
        // The first mission's row now reads "买家已完成".
        return c && c->details->text() == "买家已完成";
    }));

    // Cancel the second one with a reason.
    mine->tabview->selectRow({0, 0});
    // Row 0 is the second, newer reservation, the one to cancel.
    detail = top<SubBuyView2>(*mineNav);
    ASSERT_TRUE(detail);
    settle();
    detail->cancelButton->tap();
    auto cancel = top<CancelView>(*mineNav);
    ASSERT_TRUE(cancel);
    // Sets the reason picker: row 1 in column 0 and row 3 in column 1.
    cancel->picView->turnTo(1, 0);
    cancel->picView->turnTo(3, 1);
    saveShot("buyershow-story-07-cancel");
    cancel->view()->findChild<Button *>("subBack")->tap();
    alertSaying("任务已取消")->tapButton(0);
    mineNav->popToRootViewController(false);

    // Complain about the finished one.
    ASSERT_TRUE(waitUntil([&] { return mine->tabview->numberOfRowsInSection(0) == 1; }));
    settle();
    // After the cancellation only the submitted mission is left in this list, and its id matches
    // the one kept earlier.
    EXPECT_EQ(qobject_cast<BuyCell *>(mine->tabview->cellAt({0, 0}))->task_ID->text(), firstId);
    mine->tabview->selectRow({0, 0});
    detail = top<SubBuyView2>(*mineNav);
    ASSERT_TRUE(detail);
    // A finished mission offers "我要投诉" on its action button.
    EXPECT_EQ(detail->actionButton->title(), "我要投诉");
    detail->actionButton->tap();
    auto complaint = top<TouSuView>(*mineNav);
    ASSERT_TRUE(complaint);
    complaint->picView->turnTo(1, 0);
    complaint->textF->typeText("已按要求下单并晒图,卖家迟迟不确认");
    settle();
    saveShot("buyershow-story-08-complaint");
    complaint->view()->findChild<Button *>("subBack")->tap();
    alertSaying("投诉已提交,客服会尽快处理")->tapButton(0);
    mineNav->popToRootViewController(false);

    // Under "投诉" and "已关闭" they show, beside the seeded ones.
    for (const auto &[tab, id] : {std::pair{3, firstId}}) {
        // The tab buttons are addressed by tag 1000 + index. Tab 3 must list the complained
        // mission first, next to one seeded row.
        mine->btn(1000 + tab);
        ASSERT_TRUE(waitUntil([&] { return mine->tabview->numberOfRowsInSection(0) == 2; }));
        EXPECT_EQ(qobject_cast<BuyCell *>(mine->tabview->cellAt({0, 0}))->task_ID->text(), id);
    }
    // Tag 1004 opens the fifth tab, which is expected to hold two rows.
    mine->btn(1004);
    ASSERT_TRUE(waitUntil([&] { return mine->tabview->numberOfRowsInSection(0) == 2; }));
    advance(300); // the strip scrolls to the tab in 300 ms
    settle();
    saveShot("buyershow-story-09-closed");
}
