#include "wallet/User_View.h"

#include "common/TopBar.h"
#include "platform/Controls.h"
#include "platform/NavigationController.h"

void User_View::viewDidLoad()
{
    ui::setBackgroundColor(view(), ui::rgb(0.94, 0.94, 0.94));
    Status_bar();
    Navigation_bar();
}

void User_View::Status_bar()
{
    topbar::buildStatusBand(view());
}

// A "返回" button inside the bar runs Btn_back.
void User_View::Navigation_bar()
{
    topbar::buildNavigationBar(view(), QStringLiteral("返回"), [this] { Btn_back(); },
                               {.barObjectName = QStringLiteral("Navigation_bar"),
                                .titleFrame = {5, 0, 100, 40},
                                .tapAreaFrame = {}});
}

void User_View::Btn_back()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
