#include "wallet/ContactController.h"

#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"

void ContactController::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    Status_bar();
    Navigation_bar();
}

void ContactController::Status_bar()
{
    auto *strip = new Label(view(), 0, 0, view()->width(), 20);
    strip->setBackgroundColor(ui::rgb(0, 0.48, 1.0));
}

void ContactController::Navigation_bar()
{
    auto *bar = new ScrollView(view(), 0, 20, view()->width(), 40);
    bar->setObjectName(QStringLiteral("Navigation_bar"));
    bar->setBackgroundColor(ui::rgb(0, 0.48, 1.0));
    bar->setShowsScrollIndicators(false);
    bar->setContentSize(view()->width(), 40);
    new ImageView(bar->contentView(), 2, 2, 35, 35, Images::named(QStringLiteral("icon_back_white")));
    // The title, a button without an action.
    auto *title = new Button(bar->contentView(), 0, 0, 140, 40, QStringLiteral("联系方式"));
    title->setObjectName(QStringLiteral("title"));
    title->setTitleColor(Qt::white);
    // Over the top-left corner: the back button.
    auto *back = new Button(view(), 0, 0, 140, 60);
    back->setObjectName(QStringLiteral("back_main"));
    back->addAction([this] { back_main(); });
    back->raise();
}

void ContactController::back_main()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
