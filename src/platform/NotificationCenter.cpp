/*
 * Keeps a flat list of entries (weak observer pointer, name, handler) and delivers each post by
 * exact name match, in the order entries were added. Recording, when switched on, keeps a copy of
 * every posted notification until it is switched off, cleared or reset.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler)
{
    // A null observer is ignored; one observer may add several entries, even for the same name,
    // and each is called.
    if (!observer)
        return;
    m_entries.push_back({observer, name, std::move(handler)});
}

void NotificationCenter::removeObserver(QObject *observer)
{
    // Removes every entry of this observer, whatever its name.
    std::erase_if(m_entries, [observer](const Entry &e) { return e.observer == observer; });
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo)
{
    // Entries whose observer has been destroyed are pruned on each post.
    std::erase_if(m_entries, [](const Entry &e) { return e.observer.isNull(); });
    Notification n{name, userInfo};
    if (m_recording)
        m_posted.push_back(n);
    // Snapshot: observers may add or remove observers while handling.
    std::vector<Entry> targets;
    for (const Entry &e : m_entries)
        if (e.name == name)
            targets.push_back(e);
    for (const Entry &e : targets) {
        // Checked again because an earlier handler in the same post may have destroyed this
        // observer.
        if (e.observer && e.handler)
            e.handler(n);
    }
}

int NotificationCenter::observerCount(const QString &name) const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
        return e.name == name && !e.observer.isNull();
    }));
}

int NotificationCenter::postedCount(const QString &name) const
{
    return int(std::count_if(m_posted.begin(), m_posted.end(),
                             [&](const Notification &n) { return n.name == name; }));
}

void NotificationCenter::recordPosted(bool on)
{
    m_recording = on;
    if (!on)
        m_posted.clear();
}

void NotificationCenter::reset()
{
    m_entries.clear();
    m_posted.clear();
    m_recording = false;
}
