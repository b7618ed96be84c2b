#include "wallet/ContactController.h"

#include "common/TopBar.h"
#include "platform/Controls.h"
#include "platform/NavigationController.h"

void ContactController::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    Status_bar();
    Navigation_bar();
}

void ContactController::Status_bar()
{
    topbar::buildStatusBand(view());
}

// The title is a button without an action; the tap area over the top-left
// corner is the back button.
void ContactController::Navigation_bar()
{
    topbar::buildNavigationBar(view(), QStringLiteral("联系方式"), [this] { back_main(); },
                               {.barObjectName = QStringLiteral("Navigation_bar"),
                                .titleFrame = {0, 0, 140, 40},
                                .titleObjectName = QStringLiteral("title"),
                                .titleFont = false,
                                .titleRunsBack = false,
                                .tapAreaFrame = {0, 0, 140, 60},
                                .tapAreaObjectName = QStringLiteral("back_main"),
                                .raiseTapArea = true});
}

void ContactController::back_main()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
