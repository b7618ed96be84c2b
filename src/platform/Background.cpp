/*
 * Counts background jobs started and not yet finished, using one atomic counter.
 */
#include "platform/Background.h"

#include <atomic>

namespace {
std::atomic<int> g_pending{0};
}

namespace Background {

int pendingCount()
{
    return g_pending.load();
}

void detail::started()
{
    ++g_pending;
}

void detail::finished()
{
    --g_pending;
}

} // namespace Background
