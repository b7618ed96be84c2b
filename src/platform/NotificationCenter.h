#pragma once
// The default notification centre. Observers are held weakly: an observer
// that goes away is dropped, so a replaced screen never receives anything.
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <vector>

struct Notification {
    QString name;
    QVariantMap userInfo;
};

class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    void addObserver(QObject *observer, const QString &name, Handler handler);
    void removeObserver(QObject *observer);
    void post(const QString &name, const QVariantMap &userInfo = {});

    int observerCount(const QString &name) const;

    // What was posted, for tests: recorded only while a test has asked for
    // it, so that the running client keeps nothing.
    void recordPosted(bool on);
    const std::vector<Notification> &posted() const { return m_posted; }
    int postedCount(const QString &name) const;
    void clearPosted() { m_posted.clear(); }
    // Drops every observer and every record, and stops recording.
    void reset();

private:
    struct Entry {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    std::vector<Notification> m_posted;
    bool m_recording = false;
};
