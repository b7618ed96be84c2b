/*
 * Keeps one process-wide Hooks value and forwards each public call to its hook; install and reset
 * overwrite the whole value at once.
 */
#include "common/AppFlow.h"

#include "platform/Log.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

namespace AppFlow {
namespace {

// The static is created on first use, so any call made before install finds empty hooks and only
// warns.
Hooks &hooks()
{
    static Hooks h;
    return h;
}

void missing(const char *what)
{
    qCWarning(lcApp) << "No application hook installed to" << what;
}

} // namespace

void install(Hooks h)
{
    hooks() = std::move(h);
}

void reset()
{
    hooks() = Hooks();
}

void showFrame()
{
    if (hooks().showFrame)
        hooks().showFrame();
    else
        missing("show the tab frame");
}

void presentLogin(ViewController &from, bool animated, std::function<void()> completion)
{
    if (hooks().presentLogin)
        hooks().presentLogin(from, animated, std::move(completion));
    else
        missing("present the login screen");
}

void replaceRoot(std::shared_ptr<ViewController> root)
{
    if (hooks().replaceRoot)
        hooks().replaceRoot(std::move(root));
    else
        missing("replace the window's root");
}

void replaceWindow(Window *window)
{
    if (hooks().replaceWindow) {
        hooks().replaceWindow(window);
    } else {
        missing("replace the window");
        // With no hook installed, nothing else owns the window passed in, so it is deleted here
        // instead of leaking.
        delete window;
    }
}

} // namespace AppFlow
