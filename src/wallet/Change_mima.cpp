#include "wallet/Change_mima.h"

#include "common/TopBar.h"
#include "platform/Controls.h"
#include "platform/NavigationController.h"

void Change_mima::viewDidLoad()
{
    ui::setBackgroundColor(view(), ui::rgb(0.94, 0.94, 0.94));
    topbar::buildTopBar(view(), QStringLiteral("修改密码"), [this] { back(); },
                        {.barObjectName = QStringLiteral("Navigation_bar"),
                         .titleFrame = {5, 0, 100, 40},
                         .titleObjectName = QStringLiteral("back"),
                         .tapAreaFrame = {}});
}

// Leaves only by popping; the frame's tab bar is not touched.
void Change_mima::back()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
