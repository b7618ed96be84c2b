// A member's netflow road against the test server running as a separate
// process: sign in, with a default Taobao account; home row "游戏任务";
// open a mission and take it; the one-time tip; fill every slot with
// pictures; submit and land back on the list. The tasks tab then counts it
// under "待审核的任务"; the server approves it and "审核通过的任务" lists
// it; a rejected one shows its remarks. Screenshots go to build/screenshots.
#include "support/AppFixture.h"
#include "support/FileDialogs.h"

#include "app/HWTabBarViewController.h"
#include "common/road/Url.h"
#include "missions/netflow/D0_task_View.h"
#include "missions/netflow/TaskCell.h"
#include "missions/netflow/TaskViewController.h"
#include "missions/netflow/Task_ListView.h"
#include "missions/netflow/Task_going_View.h"
#include "common/views/Integral_task_detail_cell.h"
#include "platform/Application.h"
#include "platform/ContentPresenter.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/ImagePicker.h"
#include "platform/NavigationController.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Settings.h"
#include "platform/TableView.h"
#include "platform/UrlConnection.h"
#include "platform/Window.h"

#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class NetflowStoryTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Clock::instance().useManual(QDateTime::currentDateTime());
        ImagePicker::resetForTesting();
        ImagePicker::setInteractive(false);
        m_server.setProgram(QStringLiteral(TASKSERVER_EXE));
        m_server.setArguments({"--db", m_dbDir.filePath("server.sqlite")});
        m_server.start();
        ASSERT_TRUE(m_server.waitForStarted(5000));
        QByteArray out;
        ASSERT_TRUE(waitUntil([&] {
            out += m_server.readAllStandardOutput();
            return out.contains("bucket");
        }));
        const auto m = QRegularExpression("api (\\S+) storage (\\S+) bucket (\\S+)").match(QString::fromUtf8(out));
        ASSERT_TRUE(m.hasMatch());
        m_baseUrl = m.captured(1);
        Settings::setOverride(SettingKey::ServerBaseUrl, m_baseUrl);
        Settings::setOverride(SettingKey::StorageApiHost, m.captured(2));
        Settings::setOverride(SettingKey::StoragePublicHost, m.captured(2));
        Settings::setOverride(SettingKey::StorageBucket, m.captured(3));
        Url::resetForTesting();
    }
    void TearDown() override
    {
        waitUntil([] { return UrlConnection::liveCount() == 0; }, 3000);
        AppFixture::TearDown();
        ImagePicker::resetForTesting();
        m_server.kill();
        m_server.waitForFinished(3000);
    }

    // An admin command of the server; its plain-text answer.
    QString admin(const QString &pathAndQuery)
    {
        QString body;
        bool done = false;
        HttpClient().get(
            m_baseUrl + pathAndQuery,
            [&](const HttpRawReply &r) {
                body = QString::fromUtf8(r.body).trimmed();
                done = true;
            },
            [&](const HttpError &) { done = true; });
        waitUntil([&] { return done && HttpClient::pendingCount() == 0; });
        return body;
    }

    // Signs in as the demo member the way a returning member is: the login
    // marker and the session cookie of a login request.
    void signIn()
    {
        bool done = false;
        HttpClient().get(m_baseUrl + "/captcha", [&](const HttpRawReply &) { done = true; },
                         [&](const HttpError &) { done = true; });
        waitUntil([&] { return done; });
        done = false;
        QString captcha;
        HttpClient().get(m_baseUrl + "/_admin/lastCaptcha",
                         [&](const HttpRawReply &r) { captcha = QString::fromUtf8(r.body).trimmed(); done = true; },
                         [&](const HttpError &) { done = true; });
        waitUntil([&] { return done; });
        done = false;
        HttpClient().postForm(m_baseUrl + "/login/doLogin",
                              QVariantMap{{"mobile", testserver::TestServer::kDemoMobile},
                                          {"password", testserver::TestServer::kDemoPassword},
                                          {"captcha", captcha}},
                              [&](const QJsonValue &) { done = true; }, [&](const HttpError &) { done = true; });
        waitUntil([&] { return done; });
        PropertyList::writeDictionary(Paths::documentFile("data2.plist"), {{"sta", "yes"}});
    }

    static QImage picture(const QColor &colour)
    {
        QImage img(240, 426, QImage::Format_RGB32);
        img.fill(colour);
        QPainter p(&img);
        p.setPen(Qt::white);
        p.drawRect(20, 20, 200, 386);
        return img;
    }

    HWTabBarViewController *frame()
    {
        return dynamic_cast<HWTabBarViewController *>(window()->rootViewController().get());
    }
    NavigationController *tabNav(int index)
    {
        return dynamic_cast<NavigationController *>(frame()->viewControllers().at(size_t(index)).get());
    }
    void idle()
    {
        settle();
        waitUntil([] { return UrlConnection::liveCount() == 0 && HttpClient::pendingCount() == 0; });
        advance(400);
        settle();
    }

    QProcess m_server;
    QTemporaryDir m_dbDir;
    QString m_baseUrl;
};

TEST_F(NetflowStoryTest, TakeDoSubmitAndFollowTheMission)
{
    EXPECT_FALSE(admin("/_admin/netflow/defaultAccount?name=%E5%B0%8F%E9%B1%BC%E7%88%B1%E9%80%9B%E8%A1%97").isEmpty());
    signIn();
    launch();
    ASSERT_TRUE(frame());
    idle();

    // Home tab, row "游戏任务": the available list of the default account.
    auto *rows = window()->findChild<TableView *>("aa");
    ASSERT_TRUE(rows);
    rows->selectRow({0, 0});
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<Task_ListView *>(tabNav(0)->topViewController().get()); }));
    auto list = std::dynamic_pointer_cast<Task_ListView>(tabNav(0)->topViewController());
    ASSERT_TRUE(waitUntil([&] { return list->tableView && list->able_task_count > 0; }));
    idle();
    saveShot("netflow-01-available");

    // The newest mission is of type 1: open it and take it.
    list->buttonAction(1000);
    idle();
    saveShot("netflow-02-open-section");
    const QString id = list->NewModelTask.at(0).mission.id;
    auto *cell = static_cast<TaskCell *>(list->tableView->cellAt({0, 0}));
    ASSERT_TRUE(cell);
    cell->take_baby->tap();
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<D0_task_View *>(tabNav(0)->topViewController().get()); }));
    auto screen = std::dynamic_pointer_cast<D0_task_View>(tabNav(0)->topViewController());
    ASSERT_TRUE(waitUntil([&] { return screen->main_view != nullptr; }));
    idle();
    EXPECT_TRUE(ContentPresenter::shared().isShown()) << "the one-time tip of the first visit";
    saveShot("netflow-03-tip");
    ContentPresenter::shared().tapClose();
    idle();

    // The keyword row puts the search word on the desktop's clipboard; the
    // member pastes it into another program's search field.
    ASSERT_FALSE(screen->board_str.isEmpty());
    screen->rightTableView->selectRow({0, 1});
    QLineEdit elsewhere;
    elsewhere.show();
    QTest::keySequence(&elsewhere, QKeySequence::Paste);
    EXPECT_EQ(elsewhere.text(), screen->board_str);
    advance(1500); // "复制成功" closes by itself
    idle();

    const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue, Qt::darkCyan, Qt::magenta, Qt::darkYellow,
                              Qt::gray, Qt::darkRed, Qt::darkBlue};
    ASSERT_LE(screen->slotButtons.size(), std::size(colours));
    // The first slot's screenshot is a file the member picks in the real
    // file dialog; the picker hands over the others itself.
    const QString firstShot = m_dbDir.filePath("shot1.png");
    ASSERT_TRUE(picture(colours[0]).save(firstShot));
    for (size_t slot = 0; slot < screen->slotButtons.size(); ++slot) {
        if (slot == 0) {
            ImagePicker::setInteractive(true);
            screen->slotButtons[slot]->tap();
            ASSERT_TRUE(pickThroughFileDialog(firstShot));
        } else {
            ImagePicker::setNextPick(picture(colours[slot]));
            screen->slotButtons[slot]->tap();
        }
        ASSERT_TRUE(waitUntil([] { return ImagePicker::queuedResults() == 0 && !ImagePicker::presentedPicker(); }));
        ImagePicker::setInteractive(false);
        ASSERT_TRUE(waitUntil([&] { return UrlConnection::liveCount() == 0 && !screen->hud; }));
    }
    EXPECT_FALSE(fileDialogShown());
    ASSERT_TRUE(waitUntil([&] {
        for (const auto &b : screen->slotButtons)
            if (b->image().isNull())
                return false;
        return true;
    }));
    // The first slot shows the stored copy of the picked file.
    const QImage shown = screen->slotButtons[0]->image();
    const QColor centre = shown.pixelColor(shown.rect().center());
    EXPECT_LT(qAbs(centre.red() - 255) + centre.green() + centre.blue(), 20) << "red, as the file";
    idle();
    saveShot("netflow-04-filled");

    screen->submitButton->tap();
    ASSERT_TRUE(AlertView::topAlert());
    AlertView::topAlert()->tapButton(1);
    ASSERT_TRUE(waitUntil([&] { return tabNav(0)->topViewController() == list; })) << "back on the list";
    idle();
    saveShot("netflow-05-back-on-list");

    // The tasks tab counts it under "待审核的任务" (the seeded one too).
    frame()->tapTabBarItem(1);
    auto tab = std::dynamic_pointer_cast<TaskViewController>(tabNav(1)->topViewController());
    ASSERT_TRUE(tab);
    ASSERT_TRUE(waitUntil([&] { return tab->countTextOfRow(1) == "2 单"; }));
    idle();
    saveShot("netflow-06-tasks-tab");

    // Approved on the server: "审核通过的任务" lists it.
    EXPECT_EQ(admin("/_admin/netflow/approve?id=" + id), "1");
    tab->tabView->selectRow({0, 2});
    auto approved = std::dynamic_pointer_cast<Task_going_View>(tabNav(1)->topViewController());
    ASSERT_TRUE(approved);
    ASSERT_TRUE(waitUntil([&] { return approved->task_count == 2; }));
    bool listed = false;
    for (const auto &row : approved->NewModelTask)
        listed = listed || row.mission.id == id;
    EXPECT_TRUE(listed);
    idle();
    saveShot("netflow-07-approved");
    approved->back_main();
    idle();

    // A rejected mission shows its remarks.
    tab->tabView->selectRow({0, 3});
    auto rejected = std::dynamic_pointer_cast<Task_going_View>(tabNav(1)->topViewController());
    ASSERT_TRUE(rejected);
    ASSERT_TRUE(waitUntil([&] { return rejected->task_count == 1; }));
    idle();
    rejected->tabView->selectRow({0, 0});
    ASSERT_TRUE(AlertView::topAlert());
    EXPECT_EQ(AlertView::topAlert()->message(), "商家备注:(收藏店铺截图不清晰) ; 管理员备注:(等待管理员操作)");
    saveShot("netflow-08-rejected-remarks");
}
