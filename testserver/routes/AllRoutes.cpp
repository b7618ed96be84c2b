/*
 * Registers every route group at startup in a fixed order, and gives handlers the store's database
 * through its connection name. The buyer-show group also creates and seeds its own tables.
 */
#include "Routes.h"
#include "Store.h"

namespace testserver {

QSqlDatabase RouteContext::database() const
{
    return QSqlDatabase::database(store.connectionName());
}

void registerAllRoutes(Store &store)
{
    registerAccountRoutes(store);
    registerHomeRoutes(store);
    registerShopAccountRoutes(store);
    registerUploadRoutes(store);
    registerAdminRoutes(store);
    registerWalletRoutes(store);
    registerNoticeRoutes(store);
    registerContactRoutes(store);
    registerNetflowRoutes(store);
    registerBuyerShowRoutes(store);
    registerFreeTrialRoutes(store);
}

} // namespace testserver
