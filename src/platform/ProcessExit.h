#pragma once
// Ending the client from inside (the platform's exit()). The main loop ends
// with the given status and the application main returns it; the delegate
// hears willTerminate on the way out, as at any quit. Tests install a
// handler that records the call instead.
#include <functional>

namespace ProcessExit {

void exit(int status);

// Replaces what exit() does; an empty handler restores the real exit.
void setHandlerForTesting(std::function<void(int status)> handler);

} // namespace ProcessExit
