/*
 * Builds one AppFlow::Hooks value whose four lambdas route to the AppDelegate's window,
 * LoginSuccess and a new View_login, then hands it to AppFlow::install, replacing any hooks
 * installed before.
 */
#include "app/AppFlowHooks.h"

#include "accounts/View_login.h"
#include "app/AppDelegate.h"
#include "app/LoginSuccess.h"
#include "common/AppFlow.h"
#include "platform/Log.h"
#include "platform/Window.h"

namespace AppFlowHooks {

void install()
{
    AppFlow::Hooks hooks;
    hooks.showFrame = [] { LoginSuccess::showFrame(); };
    hooks.presentLogin = [](ViewController &from, bool animated, std::function<void()> completion) {
        from.presentViewController(std::make_shared<View_login>(), animated, std::move(completion));
    };
    hooks.replaceRoot = [](std::shared_ptr<ViewController> root) {
        AppDelegate *delegate = AppDelegate::shared();
        if (!delegate || !delegate->window()) {
            qCWarning(lcApp) << "No window to replace the root of";
            return;
        }
        delegate->window()->setRootViewController(std::move(root));
    };
    // When there is no delegate, nothing else owns the window passed in, so it is scheduled for
    // deletion rather than leaked.
    hooks.replaceWindow = [](Window *window) {
        if (AppDelegate *delegate = AppDelegate::shared())
            delegate->setWindow(window);
        else
            window->deleteLater();
    };
    AppFlow::install(std::move(hooks));
}

} // namespace AppFlowHooks
