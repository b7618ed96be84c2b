/*
 * Makes a new tab frame the root of the delegate's window, or logs a warning and does nothing when
 * there is no delegate or no window yet.
 */
#include "app/LoginSuccess.h"

#include "app/AppDelegate.h"
#include "app/HWTabBarViewController.h"
#include "platform/Log.h"
#include "platform/Window.h"

namespace LoginSuccess {

void showFrame()
{
    AppDelegate *delegate = AppDelegate::shared();
    if (!delegate || !delegate->window()) {
        qCWarning(lcAccounts) << "No window to show the tab frame in";
        return;
    }
    delegate->window()->setRootViewController(std::make_shared<HWTabBarViewController>());
}

} // namespace LoginSuccess
