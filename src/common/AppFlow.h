#pragma once
// The ways a screen reaches the top of the client without knowing the
// application's own classes: the login screen and the tab frame live above
// the screens, so the application installs these hooks at launch (and the
// test host installs the same ones). A hook that was never installed logs a
// warning and does nothing.
//
//   AppFlow::presentLogin(*self);        // session ended: login over `self`
//   AppFlow::showFrame();                // login done: tab frame as root
#include <functional>
#include <memory>

class ViewController;
class Window;

namespace AppFlow {

struct Hooks
{
    // A new tab frame becomes the root of the application's window.
    std::function<void()> showFrame;
    // A new login screen is presented modally over `from`.
    std::function<void(ViewController &from, bool animated, std::function<void()> completion)> presentLogin;
    // `root` becomes the root of the application's window.
    std::function<void(std::shared_ptr<ViewController> root)> replaceRoot;
    // `window` (a new, owned window) replaces the application's window,
    // which closes and goes away with every screen it held.
    std::function<void(Window *window)> replaceWindow;
};

void install(Hooks hooks);
// Removes every hook (tests).
void reset();

void showFrame();
void presentLogin(ViewController &from, bool animated = true, std::function<void()> completion = {});
void replaceRoot(std::shared_ptr<ViewController> root);
void replaceWindow(Window *window);

} // namespace AppFlow
