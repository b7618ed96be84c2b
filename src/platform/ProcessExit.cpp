/*
 * Logs the requested exit status, then either hands it to a test handler kept in a function-local
 * static or ends the Qt main loop with it.
 */
#include "platform/ProcessExit.h"

#include "platform/Log.h"

#include <QCoreApplication>

namespace {
std::function<void(int)> &handler()
{
    static std::function<void(int)> h;
    return h;
}
} // namespace

namespace ProcessExit {

void exit(int status)
{
    qCInfo(lcPlatform) << "client exits with status" << status;
    if (handler()) {
        handler()(status);
        return;
    }
    QCoreApplication::exit(status);
}

void setHandlerForTesting(std::function<void(int)> h)
{
    handler() = std::move(h);
}

} // namespace ProcessExit
