#include "missions/freetrial/New_SK_View.h"

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"

void New_SK_View::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // Blue bar with a white title and the back arrow on its left.
    QWidget *bar = nav->navigationBar();
    bar->setStyleSheet(QStringLiteral("#navigationBar { background: rgb(0,122,255); } QLabel { color: white; }"));
    auto *back = new Button(bar, 8, 27, 30, 30);
    back->setObjectName(QStringLiteral("backAction"));
    back->setImage(Images::named(QStringLiteral("icon_back_white")));
    back->addAction([this] { backAction(); });
}

void New_SK_View::backAction()
{
    auto self = sharedAs<New_SK_View>();
    dismissViewController(true, [self] {
        Application::shared().setStatusBarStyle(StatusBarStyle::LightContent, false);
    });
}
