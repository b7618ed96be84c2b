// A member's free-trial road against the test server running as a separate
// process: sign in, open "试客任务" from the home tab, apply for a trial,
// get drawn by the server, find the application under "已中奖" in
// "我的参与", prove the browsing with seven screenshots, then the order with
// its number, then the five-star review. Screenshots go to build/screenshots.
#include "support/AppFixture.h"
#include "support/FileDialogs.h"

#include "app/HWTabBarViewController.h"
#include "common/road/Url.h"
#include "missions/freetrial/FreeTrialCells.h"
#include "missions/freetrial/NewNowSkView.h"
#include "missions/freetrial/NewSubSkView.h"
#include "missions/freetrial/New_SK_View.h"
#include "missions/freetrial/newJoinSk.h"
#include "platform/Controls.h"
#include "platform/CookieStore.h"
#include "platform/HttpClient.h"
#include "platform/ImageLoader.h"
#include "platform/ImagePicker.h"
#include "platform/NavigationController.h"
#include "platform/Settings.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/Window.h"

#include <QNetworkCookie>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QRegularExpression>

class FreeTrialStoryTest : public AppFixture
{
protected:
    // Each test gets a fresh server process and a fresh database, and all settings overrides are
    // applied before anything in the test launches the app.
    void SetUp() override
    {
        AppFixture::SetUp();
        // The clock is switched to manual time, starting at the current moment, before the server
        // starts or the app launches.
        Clock::instance().useManual(QDateTime::currentDateTime());
        // Picks come from setNextPick while the picker is not interactive; fill() turns
        // interactivity on only for a slot picked through the file dialog, then turns it off
        // again.
        ImagePicker::setInteractive(false);
        m_server.setProgram(QStringLiteral(TASKSERVER_EXE));
        // The database file lives in the per-test temporary directory, so every run starts with
        // its own database, and the file is removed with the directory.
        m_server.setArguments({"--db", m_dbDir.filePath("server.sqlite")});
        m_server.start();
        ASSERT_TRUE(m_server.waitForStarted(5000));
        QByteArray out;
        // Standard output can arrive in several chunks, so chunks are gathered until the word
        // "bucket" has been seen; only then can the whole address line match.
        ASSERT_TRUE(waitUntil([&] {
            out += m_server.readAllStandardOutput();
            return out.contains("bucket");
        }));
        // The line must hold the three words in this order. For example, "api A storage S bucket
        // B" captures A, S and B.
        const auto m = QRegularExpression("api (\\S+) storage (\\S+) bucket (\\S+)").match(QString::fromUtf8(out));
        ASSERT_TRUE(m.hasMatch());
        m_baseUrl = m.captured(1);
        Settings::setOverride(SettingKey::ServerBaseUrl, m_baseUrl);
        // The storage API host and the public storage host are both set to the same captured
        // address.
        Settings::setOverride(SettingKey::StorageApiHost, m.captured(2));
        Settings::setOverride(SettingKey::StoragePublicHost, m.captured(2));
        Settings::setOverride(SettingKey::StorageBucket, m.captured(3));
        // The reset runs last, after every override is in place.
        Url::resetForTesting();
    }
    void TearDown() override
    {
        // Alerts left open by a failed step are dismissed before the fixture tears the app down.
        AlertView::dismissAll();
        AppFixture::TearDown();
        // The server is killed rather than asked to stop, and the test waits up to 3 s for it to
        // exit.
        m_server.kill();
        m_server.waitForFinished(3000);
    }

    // Blocks until the GET finishes and returns the raw body. On an HTTP error only `done` is set,
    // so the caller gets an empty array. A timeout is recorded with EXPECT, so the test keeps
    // running.
    QByteArray get(const QString &path)
    {
        QByteArray body;
        bool done = false;
        HttpClient().get(m_baseUrl + path, [&](const HttpRawReply &r) { body = r.body; done = true; },
                         [&](const HttpError &) { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return body;
    }

    void signIn()
    {
        launch();
        advance(500);
        auto *captcha = window()->findChild<ImageView *>("one_view");
        ASSERT_TRUE(captcha);
        // The session cookie is read only after the captcha picture has arrived on the login
        // screen.
        ASSERT_TRUE(waitUntil([&] { return !captcha->image().isNull(); }));
        QString session;
        // If there is no JSESSIONID cookie, `session` stays empty and the admin query is sent with
        // an empty value.
        for (const QNetworkCookie &c : CookieStore::shared()->cookiesForUrl(QUrl(m_baseUrl)))
            if (c.name() == "JSESSIONID")
                session = QString::fromLatin1(c.value());
        // The admin route answers with the captcha text for that session. Trimming removes the
        // trailing newline before the text is typed into the form.
        const QString code = QString::fromUtf8(get("/_admin/captcha?session=" + session)).trimmed();
        window()->findChild<TextField *>("username")->typeText(testserver::TestServer::kDemoMobile);
        window()->findChild<TextField *>("mima")->typeText(testserver::TestServer::kDemoPassword);
        window()->findChild<TextField *>("jiao_yan_ma")->typeText(code);
        window()->findChild<Button *>("lagin_btn")->tap();
        advance(500);
        // Sign-in counts as finished once the window's root becomes the HWTabBarViewController.
        ASSERT_TRUE(waitUntil([&] {
            return std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController()) != nullptr;
        }));
        settle();
    }

    static QImage screenshotPicture(int i)
    {
        // Each slot gets its own 375×667 picture. The hue is (i·47) mod 360: for i = 0..6 that
        // gives 0, 47, 94, 141, 188, 235 and 282. Each picture is labelled "截图 i+1".
        QImage img(375, 667, QImage::Format_RGB32);
        img.fill(QColor::fromHsv((i * 47) % 360, 120, 230));
        QPainter p(&img);
        p.setPen(Qt::black);
        p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("截图 %1").arg(i + 1));
        return img;
    }

    // Fills slot `i` of the detail through the photo library and the storage.
    // throughDialog: the member picks the screenshot's file in the real file
    // dialog; otherwise the picker hands over the picture itself.
    void fill(NewSubSkView &s, int i, bool throughDialog = false)
    {
        if (throughDialog) {
            // The picture is saved as a PNG in the temporary directory, so the real file dialog
            // has a file to choose.
            const QString file = m_dbDir.filePath(QStringLiteral("screenshot%1.png").arg(i + 1));
            ASSERT_TRUE(screenshotPicture(i).save(file));
            ImagePicker::setInteractive(true);
            s.conllectionView->selectItem(i);
            ASSERT_TRUE(pickThroughFileDialog(file));
        } else {
            ImagePicker::setNextPick(screenshotPicture(i));
            s.conllectionView->selectItem(i);
        }
        // The slot counts as filled only when slot i holds an uploaded URL. The wait is 15 s to
        // leave time for the upload.
        ASSERT_TRUE(waitUntil([&] { return !s.imageUrlArr.at(i).isEmpty(); }, 15000));
        ImagePicker::setInteractive(false);
        settle();
    }

    void submit(NewSubSkView &s, const QString &expected)
    {
        // Button 1 of the confirmation alert confirms the submission. The reply alert's title and
        // message are joined as "title/message", so one comparison checks both.
        s.btn->tap();
        ASSERT_TRUE(AlertView::topAlert());
        AlertView::topAlert()->tapButton(1);
        AlertView *reply = waitForAlert();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->title() + "/" + reply->message(), "您好/" + expected);
    }

    // Opens the first row of the "已中奖" tab and waits for its detail.
    std::shared_ptr<NewSubSkView> openWon(NewNowSkView &mine)
    {
        // The button with tag 1003 in the strip's content view is the tab this helper's comment
        // names.
        auto *tab = qobject_cast<Button *>(ui::viewWithTag(mine.bnt_scroll->contentView(), 1003));
        tab->tap();
        advance(300); // the selection bar moves under the tab
        // Exactly one row is expected, since the member has applied for a single trial.
        EXPECT_TRUE(waitUntil([&] { return mine.tabview && mine.tabview->numberOfRowsInSection(0) == 1; }));
        settle();
        mine.tabview->selectRow({0, 0});
        // Selecting the row pushes the detail. If the cast fails, the helper returns null; EXPECT
        // only records the failure, so callers check the result with ASSERT.
        auto detail = std::dynamic_pointer_cast<NewSubSkView>(mine.navigationController()->topViewController());
        EXPECT_TRUE(detail);
        if (detail) {
            EXPECT_TRUE(waitUntil([&] { return detail->loaded; }));
        }
        settle();
        return detail;
    }

    QProcess m_server;
    QTemporaryDir m_dbDir;
    QString m_baseUrl;
};

TEST_F(FreeTrialStoryTest, ApplyGetDrawnAndProveBrowsingOrderAndReview)
{
    signIn();
    auto frame = std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController());
    auto homeNav = std::dynamic_pointer_cast<NavigationController>(frame->viewControllers().at(0));
    auto *rows = window()->findChild<TableView *>("aa");
    ASSERT_TRUE(rows);
    // Section 0, row 2 of the home table is the row that opens "试客任务".
    rows->selectRow({0, 2});
    std::shared_ptr<TabBarController> family;
    // The two-tab bar may be presented from the frame, the home navigation or its top controller,
    // so each poll checks all three and keeps the first one found.
    ASSERT_TRUE(waitUntil([&] {
        for (ViewController *vc : {static_cast<ViewController *>(frame.get()), static_cast<ViewController *>(homeNav.get()),
                                   homeNav->topViewController().get()}) {
            if (!family)
                family = std::dynamic_pointer_cast<TabBarController>(vc->presentedViewController());
        }
        return family != nullptr;
    }));
    ASSERT_TRUE(family) << "试客任务 presents the two-tab bar";
    auto trialsNav = std::dynamic_pointer_cast<NavigationController>(family->viewControllers().at(0));
    auto grid = std::dynamic_pointer_cast<New_SK_View>(trialsNav->topViewController());
    ASSERT_TRUE(grid);
    // The grid is expected to show ten cards. For the first card, the wait is for an image that
    // has no image name set but is not null.
    ASSERT_TRUE(waitUntil([&] { return grid->conllectionView->numberOfItemsInSection(0) == 10; }));
    ASSERT_TRUE(waitUntil([&] {
        auto *card = qobject_cast<NewSkCollectionViewCell *>(grid->conllectionView->cellAt(0));
        return card && card->main_img->imageName().isEmpty() && !card->main_img->image().isNull();
    })) << "the first card's picture arrives";
    settle();
    saveShot("freetrial-01-grid");

    // The trial and the application.
    grid->conllectionView->selectItem(1);
    // Selecting item 1 pushes the trial screen onto the trials navigation stack.
    auto trial = std::dynamic_pointer_cast<newJoinSk>(trialsNav->topViewController());
    ASSERT_TRUE(trial);
    // The wait covers both the count and a nonzero height for the first description, so the
    // screenshot shows a loaded page.
    ASSERT_TRUE(waitUntil([&] { return trial->num_count > 0 && trial->descriptionHeight(0) > 0; }));
    settle();
    saveShot("freetrial-02-trial");
    trial->view()->findChild<Button *>("buy_take")->tap();
    // Button 1 of the confirmation alert sends the application.
    AlertView::topAlert()->tapButton(1);
    AlertView *accepted = waitForAlert();
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->message(), "申请成功,请等待抽奖");
    saveShot("freetrial-03-applied");
    accepted->tapButton(0); // 稍后等等
    // Going back must leave the grid on top again.
    trial->back_btn();
    EXPECT_EQ(trialsNav->topViewController(), grid);

    // The server draws the member.
    EXPECT_EQ(get("/_admin/freetrial/draw"), "1\n");

    // Tab 1 of the two-tab bar holds the member's participation list.
    family->tapTabBarItem(1);
    auto mineNav = std::dynamic_pointer_cast<NavigationController>(family->viewControllers().at(1));
    auto mine = std::dynamic_pointer_cast<NewNowSkView>(mineNav->topViewController());
    ASSERT_TRUE(mine);
    ASSERT_TRUE(waitUntil([&] { return mine->tabview != nullptr; }));
    auto detail = openWon(*mine);
    ASSERT_TRUE(detail);
    // The detail is opened once to make sure the won row exists, then popped, so the list can be
    // photographed before the detail is reopened.
    mineNav->popViewController(false);
    settle();
    saveShot("freetrial-04-mine-won");
    mine->tabview->selectRow({0, 0});
    detail = std::dynamic_pointer_cast<NewSubSkView>(mineNav->topViewController());
    ASSERT_TRUE(waitUntil([&] { return detail->loaded; }));
    settle();

    // Browsing: seven screenshots.
    EXPECT_EQ(detail->btn->title(), "提交任务");
    // Only slot 0 goes through the real file dialog; slots 1 to 6 come straight from the picker.
    for (int i = 0; i < 7; ++i)
        fill(*detail, i, i == 0);
    EXPECT_FALSE(fileDialogShown());
    // The table is scrolled to the bottom so the screenshot includes the submit button.
    detail->tabview->verticalScrollBar()->setValue(detail->tabview->verticalScrollBar()->maximum());
    saveShot("freetrial-05-browsing");
    submit(*detail, "提交成功,请等待审核");
    AlertView::dismissAll();
    // Popping the detail lets openWon reopen it with the stage the server reports next.
    mineNav->popViewController(false);

    // The merchant approves; the order stage opens.
    EXPECT_EQ(get("/_admin/freetrial/advance"), "1\n");
    detail = openWon(*mine);
    ASSERT_TRUE(detail);
    // After the server advances the application, the same detail's button changes to order
    // submission.
    EXPECT_EQ(detail->btn->title(), "提交订单");
    fill(*detail, 0);
    // Section 1, row 10 opens an alert with a text field for the order number; button 1 accepts
    // the typed number.
    detail->tabview->selectRow({1, 10});
    AlertView *entry = AlertView::topAlert();
    ASSERT_TRUE(entry);
    entry->textField()->typeText("3021458896541");
    entry->tapButton(1);
    detail->tabview->verticalScrollBar()->setValue(detail->tabview->verticalScrollBar()->maximum());
    saveShot("freetrial-06-order");
    submit(*detail, "订单提交成功,确认收货后请提交五星好评截图");
    AlertView::dismissAll();
    mineNav->popViewController(false);

    // The review stage: the order screenshot and number come back filled.
    detail = openWon(*mine);
    // For the review stage, the order screenshot comes back from the server in slot 0, so the
    // review screenshot goes into slot 1.
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->btn->title(), "提交好评");
    EXPECT_FALSE(detail->imageUrlArr.at(0).isEmpty());
    fill(*detail, 1);
    detail->tabview->verticalScrollBar()->setValue(detail->tabview->verticalScrollBar()->maximum());
    saveShot("freetrial-07-review");
    submit(*detail, "好评提交成功,试用完成");
    AlertView::dismissAll();
    mineNav->popViewController(false);

    // The finished trial is listed under "订单关闭".
    qobject_cast<Button *>(ui::viewWithTag(mine->bnt_scroll->contentView(), 1004))->tap();
    advance(320); // the strip scrolls and the selection bar moves under the tab
    // The closed list is polled until its first row exists and its status label reads "试用完成".
    ASSERT_TRUE(waitUntil([&] {
        if (!mine->tabview || mine->tabview->numberOfRowsInSection(0) < 1)
            return false;
        auto *row = qobject_cast<NewSKCell *>(mine->tabview->cellAt({0, 0}));
        return row && row->statusStr->text() == "试用完成";
    }));
    settle();
    saveShot("freetrial-08-closed");
}
