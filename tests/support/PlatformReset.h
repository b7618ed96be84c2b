#pragma once
// Every global seam of the platform layer and of the client's caches above
// it, in one place: the clock, reachability, the keychain, the pasteboard,
// the URL opener and the application's state, sounds, local and in-process
// notifications, alerts and HUDs, the image picker and the picture cache,
// kits, user defaults, cookies, settings and the base URL, the screen size,
// the process exit and the AppFlow hooks. Every fixture starts a test with start() and ends it
// with finish(), so no test sees what an earlier one changed.
#include <QDateTime>
#include <QString>

namespace PlatformReset {

// The state a test starts from: data under `dataRoot`, the manual clock
// standing at `clockStart`, Wi-Fi reachable, an in-memory keychain, empty
// pasteboard, no alert, no opened URL, the default 375 x 667 screen, the
// server base URL pointing at a closed port, the app's AppFlow hooks.
void start(const QString &dataRoot, const QDateTime &clockStart);

// Back to the real world at the end of a test: alerts and HUDs gone,
// screens released, the real clock and reachability, no overrides.
void finish();

} // namespace PlatformReset
