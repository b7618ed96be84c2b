// Endpoints of the withdrawal, pay password, ledger and personal information.
#include "Routes.h"
#include "Store.h"

namespace testserver {

void registerWalletRoutes(Store &)
{
}

} // namespace testserver
