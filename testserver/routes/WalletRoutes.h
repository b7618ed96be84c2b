#pragma once
// What tests may read of the wallet endpoints' state.
#include <QString>

namespace testserver {

// The demo member's pay password, set when a server starts.
inline constexpr const char *kDemoPayPassword = "246810";

// The last pay-password SMS code sent to `mobile` and not yet used (empty
// when none). The codes are also printed to the server's console.
QString walletSmsCodeFor(const QString &mobile);

} // namespace testserver
