// The stand-ins that reach the desktop, through the real desktop services:
// links handed to QDesktopServices (a recording handler stands in for the
// app that would open them), local notifications sent over the session
// bus to a notification service registered by the test, and the clipboard
// as a real text field copies from and pastes into it.
#include "support/AppFixture.h"

#include "common/ServerLink.h"
#include "platform/Application.h"
#include "platform/LocalNotifications.h"
#include "platform/Pasteboard.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QLineEdit>
#include <QTest>
#include <QVariantMap>

namespace {

// Records the links the desktop hands it, as the app registered for a
// scheme would receive them.
class LinkRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// One Notify call as the notification service received it.
struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString icon, summary, body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

// The desktop's notification service, as far as the client uses it.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<NotifyCall> calls;
public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        calls.append({appName, replacesId, icon, summary, body, actions, hints, timeout});
        return uint(calls.size());
    }
};

const char kService[] = "org.freedesktop.Notifications";

} // namespace

class DesktopSurfacesTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // As ./run does: the client talks to the desktop.
        Application::shared().setOpensURLsForReal(true);
    }
};

TEST_F(DesktopSurfacesTest, LinksGoToTheDesktopsHandlerForTheirScheme)
{
    LinkRecorder taobao, web;
    QDesktopServices::setUrlHandler("taobao", &taobao, "open");
    QDesktopServices::setUrlHandler("http", &web, "open");
    const QString item = "taobao://item.taobao.com/item.htm?id=5230&spm=a1z10";

    EXPECT_TRUE(ServerLink::open(item, {"taobao"}));
    EXPECT_TRUE(ServerLink::open("http://qm.qq.com/cgi-bin/qm/qr?k=abc", ServerLink::webSchemes()));
    // Refused before the desktop sees them: a scheme the feature does not
    // use, a web link without a host.
    EXPECT_FALSE(ServerLink::open("http://qm.qq.com/x", {"taobao"}));
    EXPECT_FALSE(ServerLink::open("http:///etc/passwd", ServerLink::webSchemes()));

    EXPECT_EQ(taobao.opened, QList<QUrl>{QUrl(item)});
    EXPECT_EQ(web.opened, QList<QUrl>{QUrl("http://qm.qq.com/cgi-bin/qm/qr?k=abc")});
    QDesktopServices::unsetUrlHandler("taobao");
    QDesktopServices::unsetUrlHandler("http");
}

TEST_F(DesktopSurfacesTest, LocalNotificationReachesTheNotificationServiceOverTheSessionBus)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs a session bus: run under tests/support/with-keyring.sh";
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value())
        << "the test's private bus has no notification service of its own";

    LocalNotification n;
    n.alertBody = "新任务来了";
    n.soundName = "ring";
    n.fireDate = Clock::instance().now().addMSecs(1000);

    // No service on the bus: the notification is logged.
    LocalNotifications::shared().scheduleLocalNotification(n);
    advance(1000);
    EXPECT_EQ(LocalNotifications::shared().lastRoute(), "log");

    // A service on its own connection, as a desktop's would be.
    QDBusConnection desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-notifications");
    FakeNotifications service;
    ASSERT_TRUE(desktop.registerObject("/org/freedesktop/Notifications", &service, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(desktop.registerService(kService));

    n.fireDate = Clock::instance().now().addMSecs(1000);
    LocalNotifications::shared().scheduleLocalNotification(n);
    advance(999);
    EXPECT_TRUE(service.calls.isEmpty()) << "nothing before its fire date";
    advance(1);
    EXPECT_EQ(LocalNotifications::shared().lastRoute(), "dbus");
    ASSERT_TRUE(waitUntil([&] { return !service.calls.isEmpty(); }, 5000));
    waitUntil([] { return false; }, 100); // a second call would have arrived by now
    ASSERT_EQ(service.calls.size(), 1) << "one notification, one call";
    const NotifyCall &call = service.calls[0];
    EXPECT_EQ(call.appName, QCoreApplication::applicationName());
    EXPECT_EQ(call.summary, "新任务来了") << "the alert's text is the notification's title";
    EXPECT_EQ(call.body, "");
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.hints.value("sound-name").toString(), "ring");
    EXPECT_EQ(call.timeout, -1);

    desktop.unregisterService(kService);
    desktop.unregisterObject("/org/freedesktop/Notifications");
    QDBusConnection::disconnectFromBus("fake-notifications");
}

TEST_F(DesktopSurfacesTest, PasteboardIsTheClipboardTextFieldsUse)
{
    QLineEdit field;
    field.show();

    // What the client copies, the member pastes elsewhere.
    Pasteboard::generalPasteboard().setString("连衣裙 夏 雪纺");
    QTest::keySequence(&field, QKeySequence::Paste);
    EXPECT_EQ(field.text(), "连衣裙 夏 雪纺");

    // What the member copies elsewhere, the client reads.
    field.setText("A8K3Q9");
    field.selectAll();
    QTest::keySequence(&field, QKeySequence::Copy);
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "A8K3Q9");
}

#include "DesktopSurfacesTest.moc"
