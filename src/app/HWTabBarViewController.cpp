/*
 * Fills the tab frame with its four screens and, on each tab tap, posts a notification named after
 * the tapped tab so that screen can refresh. viewDidLoad calls addChildVc once per screen, and
 * shouldSelectViewController matches the tapped item's title against the same titles addChildVc
 * set.
 */
#include "app/HWTabBarViewController.h"

#include "home/HWHomeViewController.h"
#include "missions/netflow/TaskViewController.h"
#include "platform/Controls.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "wallet/DetailedViewController.h"
#include "wallet/MeViewController.h"

void HWTabBarViewController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    // The order of these calls is the order of the tabs on the bar, and each passes an empty
    // selected image name.
    addChildVc(std::make_shared<HWHomeViewController>(), QStringLiteral("主页"),
               QStringLiteral("iconfont-zhuye"), QString());
    addChildVc(std::make_shared<TaskViewController>(), QStringLiteral("任务"),
               QStringLiteral("iconfont-renwu"), QString());
    addChildVc(std::make_shared<DetailedViewController>(), QStringLiteral("明细"),
               QStringLiteral("iconfont-mingxi"), QString());
    addChildVc(std::make_shared<MeViewController>(), QStringLiteral("我"),
               QStringLiteral("iconfont-wode"), QString());
}

void HWTabBarViewController::addChildVc(const std::shared_ptr<ViewController> &vc, const QString &title,
                                        const QString &image, const QString &selectedImage)
{
    vc->tabBarItem().title = title;
    vc->tabBarItem().imageName = image;
    // An empty name finds no picture: the bar tints the normal one instead.
    vc->tabBarItem().selectedImageName = selectedImage;
    // Loads the screen's view now, so it observes its notifications before
    // any tab is shown.
    ui::setBackgroundColor(vc->view(), Qt::white);
    auto nav = std::make_shared<NavigationController>(vc);
    nav->setNavigationBarHidden(true);
    appendViewController(nav);
}

bool HWTabBarViewController::shouldSelectViewController(ViewController *vc)
{
    // Matching is by title text, so renaming a tab in viewDidLoad also means changing these
    // comparisons; the fourth tab's title posts nothing.
    const QString title = vc->tabBarItem().title;
    qCInfo(lcApp).noquote() << "--tabbaritem.title--" + title;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    if (title == QStringLiteral("明细"))
        center.post(QStringLiteral("DetailedView"));
    if (title == QStringLiteral("任务"))
        center.post(QStringLiteral("TASK_View01"));
    if (title == QStringLiteral("主页"))
        center.post(QStringLiteral("main_View"));
    // The switch is always allowed; the notifications above are posted before it happens.
    return true;
}
