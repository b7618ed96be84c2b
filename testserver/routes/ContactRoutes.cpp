// Endpoints of the QQ contacts, the QQ group and feedback.
#include "Routes.h"
#include "Store.h"

namespace testserver {

void registerContactRoutes(Store &)
{
}

} // namespace testserver
