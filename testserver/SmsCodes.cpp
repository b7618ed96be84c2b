/*
 * Keeps one entry per key in m_codes. send refuses a new code within kResendAfterMs of the
 * previous one. take spends a matching fresh code, or counts a miss; after kWrongTries misses, or
 * once the code is stale, it clears the code but keeps the entry. The kept entry still blocks a
 * resend until its minute is over.
 */
#include "SmsCodes.h"

#include "ServerClock.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace testserver {

QString SmsCodes::send(const QString &key)
{
    const qint64 now = nowMs();
    const auto previous = m_codes.constFind(key);
    if (previous != m_codes.constEnd() && now - previous->sentMs < kResendAfterMs)
        return {};
    // bounded's upper limit is exclusive, so codes run from 100000 to 999999 and always have six
    // digits.
    const QString code = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
    m_codes.insert(key, {code, now, 0});
    return code;
}

bool SmsCodes::take(const QString &key, const QString &typed)
{
    const auto it = m_codes.find(key);
    if (it == m_codes.end() || it->code.isEmpty())
        return false;
    const bool fresh = nowMs() - it->sentMs < kLifetimeMs;
    if (fresh && !typed.isEmpty() && it->code == typed) {
        m_codes.erase(it); // one use
        return true;
    }
    // Void, but the send time still holds off the next code for its minute.
    if (++it->wrong >= kWrongTries || !fresh)
        it->code.clear();
    return false;
}

QString SmsCodes::code(const QString &key) const
{
    return m_codes.value(key).code;
}

} // namespace testserver
