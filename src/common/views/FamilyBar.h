#pragma once
// The top of the screens inside the buyer-show and free-trial two-tab bars:
// their navigation controller's bar turns blue with white titles, and a
// white back arrow on its left closes the whole presented two-tab bar.
#include <functional>

class ViewController;

namespace familybar {

// Colours the bar of `screen`'s navigation controller and puts the back
// arrow ("backAction") on it, running `back`. Does nothing when the screen
// is not inside a navigation controller.
void install(ViewController &screen, std::function<void()> back);

// Dismisses the two-tab bar presented around `screen`, then sets the light
// status bar. The screen is kept alive until the dismissal has finished.
void dismiss(ViewController &screen);

} // namespace familybar
