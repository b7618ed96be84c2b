/*
 * Gives process-wide singletons for the analytics kit, the sharing kit and the sleep preventer,
 * each recording its calls in fields that tests read back. Each reset() in the header replaces the
 * instance with a fresh default.
 */
#include "platform/Kits.h"

#include "platform/Clock.h"
#include "platform/Log.h"

#include <QApplication>

AnalyticsKit &AnalyticsKit::shared()
{
    static AnalyticsKit kit;
    return kit;
}

void AnalyticsKit::startWithAppKey(const QString &appKey)
{
    m_appKey = appKey;
    m_started = true;
    // Only the log line depends on setLogEnabled; starting happens either way.
    if (m_log)
        qCInfo(lcPlatform) << "analytics started";
}

ShareKit &ShareKit::shared()
{
    static ShareKit kit;
    return kit;
}

void ShareKit::registerApp(const QString &appKey)
{
    m_appKey = appKey;
}

void ShareKit::connectQZone(const QString &appId, const QString &)
{
    m_qqAppId = appId;
    m_platforms << QStringLiteral("QZone");
}

void ShareKit::connectWeChat(const QString &appId, const QString &)
{
    m_wechatAppId = appId;
    m_platforms << QStringLiteral("WeChat");
}

void ShareKit::connectQQ(const QString &appId, const QString &)
{
    m_qqAppId = appId;
    m_platforms << QStringLiteral("QQ");
}

bool ShareKit::handleOpenURL(const QUrl &url)
{
    m_handled.append(url);
    const QString scheme = url.scheme().toLower();
    if (!m_wechatAppId.isEmpty() && scheme == m_wechatAppId.toLower())
        return true;
    if (!m_qqAppId.isEmpty()) {
        // QQ calls back with "tencent<appid>" or "QQ<appid in hex>".
        const QString hex = QStringLiteral("qq%1").arg(m_qqAppId.toULongLong(), 8, 16, QLatin1Char('0'));
        if (scheme == QStringLiteral("tencent") + m_qqAppId || scheme == hex.toLower())
            return true;
    }
    return false;
}

bool ShareKit::handleOpenURL(const QUrl &url, const QString &, const QVariant &)
{
    return handleOpenURL(url);
}

void ShareKit::showShareMenu(const Share &content, ShareResult result)
{
    m_shares.append(content);
    // A menu opened over one still open replaces it; the old one reports nothing.
    m_pendingResult = std::move(result);
    qCInfo(lcPlatform).noquote() << "share menu:" << content.title;
}

void ShareKit::finishShareMenu(int state, const QString &errorDescription)
{
    // The callback is taken out and the slot cleared before the call, so a callback that opens a
    // new menu keeps that menu's pending result.
    ShareResult result = std::move(m_pendingResult);
    m_pendingResult = nullptr;
    if (result)
        result(state, errorDescription);
}

DeepSleepPreventer &DeepSleepPreventer::shared()
{
    static DeepSleepPreventer p;
    return p;
}

void DeepSleepPreventer::start()
{
    // A second start keeps the running timer, so plays keep their pace instead of doubling.
    if (m_timer)
        return;
    m_timer = Clock::instance().schedule(kIntervalMs, [this] {
        // The silent sound: nothing is heard; on the desktop there is no
        // sleep to prevent, so only the beat is kept.
        ++m_plays;
    }, true);
}

void DeepSleepPreventer::reset()
{
    // Zeroing m_timer is what makes isRunning false; a later start schedules afresh.
    if (m_timer)
        Clock::instance().cancel(m_timer);
    m_timer = 0;
    m_plays = 0;
}

