// Endpoints of the notices.
#include "Routes.h"
#include "Store.h"

namespace testserver {

void registerNoticeRoutes(Store &)
{
}

} // namespace testserver
