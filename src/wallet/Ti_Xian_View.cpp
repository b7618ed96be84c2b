#include "wallet/Ti_Xian_View.h"

#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"

void Ti_Xian_View::viewDidLoad()
{
    ui::setBackgroundColor(view(), ui::rgb(0.94, 0.94, 0.94));
    Status_bar();
    Navigation_bar();
}

void Ti_Xian_View::Status_bar()
{
    auto *strip = new Label(view(), 0, 0, view()->width(), 20);
    strip->setBackgroundColor(ui::rgb(0, 0.48, 1.0));
}

void Ti_Xian_View::Navigation_bar()
{
    auto *bar = new ScrollView(view(), 0, 20, view()->width(), 40);
    bar->setObjectName(QStringLiteral("Navigation_bar"));
    bar->setBackgroundColor(ui::rgb(0, 0.48, 1.0));
    bar->setShowsScrollIndicators(false);
    bar->setContentSize(view()->width(), 40);
    new ImageView(bar->contentView(), 2, 2, 35, 35, Images::named(QStringLiteral("icon_back_white")));
    auto *back = new Button(bar->contentView(), 5, 0, 100, 40, QStringLiteral("返回"));
    back->setObjectName(QStringLiteral("Btn_back"));
    back->setTitleColor(Qt::white);
    back->setFont(ui::font(QStringLiteral("Helvetica"), 17));
    back->addAction([this] { Btn_back(); });
}

void Ti_Xian_View::Btn_back()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
