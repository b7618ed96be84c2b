#pragma once
// Local notifications: scheduled for a fire date on the platform clock and
// delivered then. Every notification is recorded (scheduled, then
// delivered) for tests. When the client talks to the desktop (./run), a
// delivered notification goes to the desktop's notification service over
// D-Bus when one is running, and is logged otherwise.
#include <QDateTime>
#include <QList>
#include <QString>

struct LocalNotification {
    QDateTime fireDate;
    QString alertBody;
    QString alertAction;
    QString soundName;
    int applicationIconBadgeNumber = 0;
};

class LocalNotifications
{
public:
    static LocalNotifications &shared();

    void scheduleLocalNotification(const LocalNotification &notification);

    // Waiting for their fire date / delivered, in order.
    const QList<LocalNotification> &scheduled() const { return m_scheduled; }
    const QList<LocalNotification> &delivered() const { return m_delivered; }
    // How the last delivery went out: "dbus", "log" or "" (none yet).
    QString lastRoute() const { return m_lastRoute; }

    static void reset(); // tests: forgets everything, drops pending deliveries

private:
    LocalNotifications() = default;
    void deliver(const LocalNotification &notification);
    void resetState();

    QList<LocalNotification> m_scheduled;
    QList<LocalNotification> m_delivered;
    QString m_lastRoute;
    quint64 m_generation = 0; // drops pending deliveries on reset
};
