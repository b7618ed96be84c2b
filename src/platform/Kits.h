#pragma once
// Stand-ins for the third-party kits the client starts at launch: the usage
// analytics kit, the social-sharing kit with its QZone, WeChat and QQ
// connectors, the deep-sleep preventer, system sounds and local
// notifications. They record what they are asked so that tests can see it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class AnalyticsKit
{
public:
    static AnalyticsKit &shared();
    void setLogEnabled(bool on) { m_log = on; }
    void startWithAppKey(const QString &appKey);
    bool isStarted() const { return m_started; }
    QString appKey() const { return m_appKey; }
    bool logEnabled() const { return m_log; }
    void reset() { *this = AnalyticsKit(); }

private:
    bool m_log = false;
    bool m_started = false;
    QString m_appKey;
};

class ShareKit
{
public:
    static ShareKit &shared();
    void registerApp(const QString &appKey);
    void connectQZone(const QString &appId, const QString &appKey);
    void connectWeChat(const QString &appId, const QString &appSecret);
    void connectQQ(const QString &appId, const QString &appKey);
    // The URL hand-off: true when the URL belongs to a connected platform
    // (the scheme the WeChat or QQ app calls back with).
    bool handleOpenURL(const QUrl &url);
    bool handleOpenURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation);

    QString appKey() const { return m_appKey; }
    // "QZone", "WeChat", "QQ" in connection order.
    QStringList connectedPlatforms() const { return m_platforms; }
    QList<QUrl> handledURLs() const { return m_handled; }
    // A share call (title, text, link, image name) and its recorded form.
    struct Share {
        QString title, text, url, imageName;
    };
    void share(const Share &content) { m_shares.append(content); }
    QList<Share> shares() const { return m_shares; }
    void reset() { *this = ShareKit(); }

private:
    QString m_appKey;
    QStringList m_platforms;
    QString m_qqAppId;
    QString m_wechatAppId;
    QList<QUrl> m_handled;
    QList<Share> m_shares;
};

// Keeps the phone awake by playing a silent sound on a repeating timer.
class DeepSleepPreventer
{
public:
    static constexpr int kIntervalMs = 5000;
    static DeepSleepPreventer &shared();
    void start();
    bool isRunning() const { return m_timer != 0; }
    int silentPlays() const { return m_plays; }
    void reset();

private:
    quint64 m_timer = 0;
    int m_plays = 0;
};

class SystemSound
{
public:
    static void play(const QString &name);
    static QStringList played();
    static void reset();
};

class LocalNotifications
{
public:
    struct Note {
        QString body;
        QString soundName;
    };
    static void schedule(const Note &note);
    static QList<Note> scheduled();
    static void reset();
};
