#pragma once
// Stand-ins for the third-party kits the client starts at launch: the usage
// analytics kit, the social-sharing kit with its QZone, WeChat and QQ
// connectors, the deep-sleep preventer, system sounds and local
// notifications. They record what they are asked so that tests can see it.
// System sounds and local notifications live in files of their own.
#include "platform/LocalNotifications.h"
#include "platform/SystemSound.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>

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
        // Further fields of the share menu's content: the attached
        // picture's file path and the kit's media-type code; and the view
        // the menu is anchored to (by object name) with its arrow direction.
        QString imagePath;
        int mediaType = 0;
        QString anchorName;
        int arrowDirection = 0;
    };
    void share(const Share &content) { m_shares.append(content); }
    QList<Share> shares() const { return m_shares; }

    // The share menu over the connected platforms. The content is recorded
    // like share(); the menu reports its outcome to `result` once the member
    // has finished with it: a state code (kStateSuccess, kStateFail, or any
    // other the kit knows) and, on failure, the error's description.
    static constexpr int kStateBegin = 0;
    static constexpr int kStateSuccess = 1;
    static constexpr int kStateFail = 2;
    static constexpr int kStateCancel = 3;
    using ShareResult = std::function<void(int state, const QString &errorDescription)>;
    void showShareMenu(const Share &content, ShareResult result);
    bool isShareMenuShown() const { return bool(m_pendingResult); }
    // The member finishes the open menu (tests): its callback hears the
    // outcome. Does nothing when no menu is open.
    void finishShareMenu(int state, const QString &errorDescription = {});

    void reset() { *this = ShareKit(); }

private:
    QString m_appKey;
    QStringList m_platforms;
    QString m_qqAppId;
    QString m_wechatAppId;
    QList<QUrl> m_handled;
    QList<Share> m_shares;
    ShareResult m_pendingResult;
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

