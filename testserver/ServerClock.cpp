/*
 * Holds one process-wide time source: a test's installed millisecond function while one is set,
 * otherwise the wall clock.
 */
#include "ServerClock.h"

namespace testserver {

namespace {
std::function<qint64()> &clock()
{
    static std::function<qint64()> nowMs;
    return nowMs;
}
} // namespace

void setClock(std::function<qint64()> nowMs)
{
    clock() = std::move(nowMs);
}

qint64 nowMs()
{
    return clock() ? clock()() : QDateTime::currentMSecsSinceEpoch();
}

QDateTime now()
{
    return QDateTime::fromMSecsSinceEpoch(nowMs());
}

} // namespace testserver
