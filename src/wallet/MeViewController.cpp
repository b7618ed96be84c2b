#include "wallet/MeViewController.h"

#include "accounts/Set_Up_View.h"
#include "home/YaoQing_View.h"
#include "platform/Controls.h"
#include "platform/NavigationController.h"
#include "shopaccounts/UserView.h"
#include "shopaccounts/ZPView.h"
#include "platform/NotificationCenter.h"
#include "platform/TabBarController.h"

void MeViewController::viewDidLoad()
{
    auto *title = new Label(view(), 0, 20, view()->width(), 40, QStringLiteral("我"));
    title->setAlignment(Qt::AlignCenter);
    m_balance = new Label(view(), 0, 80, view()->width(), 40, QStringLiteral("0.00"));
    m_balance->setObjectName(QStringLiteral("balance"));
    m_balance->setAlignment(Qt::AlignCenter);
    auto *photos = new Button(view(), 20, 140, view()->width() - 40, 44, QStringLiteral("照片管理"));
    photos->setObjectName(QStringLiteral("zhaoPian"));
    photos->addAction([this] { zhaoPian(); });
    auto *accounts = new Button(view(), 20, 194, view()->width() - 40, 44, QStringLiteral("淘宝账号绑定"));
    accounts->setObjectName(QStringLiteral("taobao_bangding"));
    accounts->addAction([this] { taobao_bangding(); });
    auto *settings = new Button(view(), 20, 248, view()->width() - 40, 44, QStringLiteral("设置"));
    settings->setObjectName(QStringLiteral("shezhi"));
    settings->addAction([this] { shezhi(); });
    auto *invite = new Button(view(), 20, 302, view()->width() - 40, 44, QStringLiteral("邀请好友"));
    invite->setObjectName(QStringLiteral("yaoqing"));
    invite->addAction([this] { yaoqing(); });
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("first_to_allmoney"),
                                                    [this](const Notification &n) { tongzhi1(n.userInfo); });
}

void MeViewController::viewWillAppear(bool)
{
    // Screens pushed from here hide the frame's tab bar; give it back.
    TabBarController *tabs = tabBarController();
    if (!tabs || !tabs->isTabBarHidden())
        return;
    QWidget *content = tabs->contentView();
    QRect r = content->geometry();
    r.setHeight(r.height() - TabBarController::kTabBarHeight);
    content->setGeometry(r);
    tabs->setTabBarHidden(false);
}

void MeViewController::tongzhi1(const QVariantMap &userInfo)
{
    const QVariant v = userInfo.value(QStringLiteral("first_to_allmoney"));
    const double amount = v.isValid() ? v.toString().toDouble() : 0.0;
    if (m_balance)
        m_balance->setText(QString::asprintf("%.2lf", amount));
}

void MeViewController::zhaoPian()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(std::make_shared<ZPView>(), true);
}

void MeViewController::taobao_bangding()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(std::make_shared<UserView>(), true);
}

void MeViewController::shezhi()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(std::make_shared<Set_Up_View>(), true);
}

void MeViewController::yaoqing()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(std::make_shared<YaoQing_View>(), true);
}

QString MeViewController::balanceText() const
{
    return m_balance ? m_balance->text() : QString();
}
