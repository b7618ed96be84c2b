/*
 * Records local notifications and delivers each one at its fire date through the platform Clock.
 * Scheduling adds the notification to the scheduled list and arms a single-shot timer. Delivery
 * moves the matching entry to the delivered list. It then sends the notification over D-Bus to the
 * desktop notification service when the application opens URLs for real, and logs it otherwise. A
 * generation counter, raised by reset, makes timers armed before a reset do nothing.
 */
#include "platform/LocalNotifications.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace {

const char kService[] = "org.freedesktop.Notifications";

// Sends the notification to the desktop's notification service; false when
// there is no session bus or no service on it.
bool sendToDesktop(const LocalNotification &n)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (!bus.interface()->isServiceRegistered(QString::fromLatin1(kService)).value())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QString::fromLatin1(kService), QStringLiteral("Notify"));
    QVariantMap hints;
    if (!n.soundName.isEmpty())
        hints.insert(QStringLiteral("sound-name"), n.soundName);
    // These are the Notify arguments in the order the freedesktop spec defines: app name,
    // replaces-id 0 for a new notification, no icon, the alert body as summary, an empty body, no
    // actions, the hints, and timeout -1 for the server's default.
    call << QCoreApplication::applicationName() << quint32(0) << QString() << n.alertBody << QString()
         << QStringList() << hints << qint32(-1);
    // send() only queues the message and does not wait for a reply, so true does not mean the
    // notification was shown.
    return bus.send(call);
}

} // namespace

LocalNotifications &LocalNotifications::shared()
{
    static LocalNotifications center;
    return center;
}

void LocalNotifications::scheduleLocalNotification(const LocalNotification &notification)
{
    m_scheduled.append(notification);
    // A fire date 2500 ms after nowMs gives a wait of 2500; a date in the past, or an invalid one,
    // gives 0.
    const qint64 wait = notification.fireDate.isValid()
                            ? qMax<qint64>(0, notification.fireDate.toMSecsSinceEpoch() - Clock::instance().nowMs())
                            : 0;
    const quint64 generation = m_generation;
    Clock::singleShot(wait, [this, notification, generation] {
        // A reset since scheduling has raised m_generation, so this timer belongs to forgotten
        // state and delivers nothing.
        if (generation != m_generation)
            return;
        deliver(notification);
    });
}

void LocalNotifications::deliver(const LocalNotification &notification)
{
    for (qsizetype i = 0; i < m_scheduled.size(); ++i) {
        // Only the first entry with the same body and fire date is removed, so each of two
        // identical notifications takes one entry.
        if (m_scheduled[i].alertBody == notification.alertBody && m_scheduled[i].fireDate == notification.fireDate) {
            m_scheduled.removeAt(i);
            break;
        }
    }
    m_delivered.append(notification);
    if (Application::shared().opensURLsForReal() && sendToDesktop(notification)) {
        m_lastRoute = QStringLiteral("dbus");
        return;
    }
    m_lastRoute = QStringLiteral("log");
    qCInfo(lcPlatform).noquote() << "local notification:" << notification.alertBody;
}

void LocalNotifications::reset()
{
    shared().resetState();
}

void LocalNotifications::resetState()
{
    ++m_generation;
    m_scheduled.clear();
    m_delivered.clear();
    m_lastRoute.clear();
}
