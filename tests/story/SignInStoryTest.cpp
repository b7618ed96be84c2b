// A member's first road through the client, against the test server running
// as a separate process: launch logged out, read the captcha, log in, land
// on the home tab with the seeded balance and income, try the netflow row
// without a default account, then restart and land on the frame again.
// Screenshots of each screen go to build/screenshots.
#include "support/AppFixture.h"

#include "accounts/View_login.h"
#include "app/AppDelegate.h"
#include "app/HWTabBarViewController.h"
#include "common/road/Url.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/CookieStore.h"
#include "platform/HttpClient.h"
#include "platform/NavigationController.h"
#include "platform/Settings.h"
#include "platform/TableView.h"
#include "platform/Window.h"
#include "shopaccounts/UserView.h"

#include <QNetworkCookie>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The seeded ledger of the test server, relative to a day: what the home
// tab must show for today, this week (from Monday) and this month.
struct Expected {
    qint64 today = 0, week = 0, month = 0;
};

Expected expectedIncome(const QDateTime &now)
{
    const QDate today = now.date();
    const QDate first(today.year(), today.month(), 1);
    const QDate monday = today.addDays(-(today.dayOfWeek() - 1));
    const struct {
        qint64 fen;
        QDate day;
    } entries[] = {
        {800, first}, {-200, today.addDays(-4)}, {500, today.addDays(-2)}, {300, today}, {150, today},
    };
    Expected e;
    for (const auto &x : entries) {
        if (x.day >= first && x.day <= today)
            e.month += x.fen;
        if (x.day >= monday && x.day <= today)
            e.week += x.fen;
        if (x.day == today)
            e.today += x.fen;
    }
    return e;
}

QString yuan(qint64 fen)
{
    return QString::asprintf("%s%lld.%02lld", fen < 0 ? "-" : "", qAbs(fen) / 100, qAbs(fen) % 100);
}

} // namespace

class SignInStoryTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The server seeds its ledger around the real date; follow it.
        Clock::instance().useManual(QDateTime::currentDateTime());
        m_dbDir.setAutoRemove(true);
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
        AppFixture::TearDown();
        m_server.kill();
        m_server.waitForFinished(3000);
    }

    // What the server tied to this client's session cookie.
    QString captchaOfSession()
    {
        QString session;
        for (const QNetworkCookie &c : CookieStore::shared()->cookiesForUrl(QUrl(m_baseUrl)))
            if (c.name() == "JSESSIONID")
                session = QString::fromLatin1(c.value());
        EXPECT_FALSE(session.isEmpty());
        QString code;
        bool done = false;
        HttpClient().get(m_baseUrl + "/_admin/captcha?session=" + session,
                         [&](const HttpRawReply &r) { code = QString::fromUtf8(r.body).trimmed(); done = true; },
                         [&](const HttpError &) { done = true; });
        waitUntil([&] { return done; });
        return code;
    }

    template<class T>
    T *find(const char *name)
    {
        return window()->findChild<T *>(QString::fromLatin1(name));
    }

    QProcess m_server;
    QTemporaryDir m_dbDir;
    QString m_baseUrl;
};

TEST_F(SignInStoryTest, FromLoginToTheHomeTabAndBackAfterARestart)
{
    launch();
    auto nav = std::dynamic_pointer_cast<NavigationController>(window()->rootViewController());
    ASSERT_TRUE(nav);
    ASSERT_TRUE(std::dynamic_pointer_cast<View_login>(nav->topViewController()));

    // The captcha loads half a second after the screen.
    advance(500);
    auto *captcha = find<ImageView>("one_view");
    ASSERT_TRUE(captcha);
    ASSERT_TRUE(waitUntil([&] { return !captcha->image().isNull(); }));
    saveShot("story-01-login");

    const QString code = captchaOfSession();
    ASSERT_EQ(code.size(), 4);
    find<TextField>("username")->typeText(testserver::TestServer::kDemoMobile);
    find<TextField>("mima")->typeText(testserver::TestServer::kDemoPassword);
    find<TextField>("jiao_yan_ma")->typeText(code);
    find<Button>("lagin_btn")->tap();
    advance(500);
    ASSERT_TRUE(waitUntil([&] {
        return std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController()) != nullptr;
    })) << "a successful login makes the tab frame the root";

    // The home tab shows the seeded balance and the income figures.
    const Expected e = expectedIncome(Clock::instance().now());
    auto label = [&](const char *name) { return find<QLabel>(name); };
    ASSERT_TRUE(label("all_Money"));
    EXPECT_TRUE(waitUntil([&] { return label("all_Money")->text() == "123.45"; }));
    EXPECT_TRUE(waitUntil([&] { return label("taday_lab")->text() == yuan(e.today); }));
    EXPECT_TRUE(waitUntil([&] { return label("Qi_Day_lab")->text() == yuan(e.week); }));
    EXPECT_TRUE(waitUntil([&] { return label("MM_lab")->text() == yuan(e.month); }));
    EXPECT_TRUE(waitUntil([&] { return label("mobile_lab")->text() == testserver::TestServer::kDemoMobile; }));
    settle();
    saveShot("story-02-home");

    // No default shop account yet: the netflow row offers the account list.
    auto *rows = find<TableView>("aa");
    ASSERT_TRUE(rows);
    rows->selectRow({0, 0});
    AlertView *alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "您没有设置默认账号");
    EXPECT_EQ(alert->buttonTitles(), (QStringList{"稍后", "前去设置"}));
    saveShot("story-03-no-default-account");
    alert->tapButton(1);
    auto frame = std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController());
    auto homeNav = std::dynamic_pointer_cast<NavigationController>(frame->viewControllers().at(0));
    auto list = std::dynamic_pointer_cast<UserView>(homeNav->topViewController());
    ASSERT_TRUE(list) << "前去设置 opens the account list";
    EXPECT_EQ(list->Task_Type_name, "试客");
    settle();
    saveShot("story-04-account-list");

    // Restart: the login marker opens the frame, and the lasting session
    // cookie keeps the member signed in.
    Application::shared().resetForTesting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CookieStore::simulateRestartForTesting();
    launch();
    ASSERT_TRUE(std::dynamic_pointer_cast<HWTabBarViewController>(window()->rootViewController()));
    EXPECT_TRUE(waitUntil([&] { return label("all_Money") && label("all_Money")->text() == "123.45"; }));
    settle();
    saveShot("story-05-after-restart");
}
