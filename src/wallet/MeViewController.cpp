#include "wallet/MeViewController.h"

#include "platform/Controls.h"
#include "platform/NotificationCenter.h"
#include "platform/TabBarController.h"

void MeViewController::viewDidLoad()
{
    auto *title = new Label(view(), 0, 20, view()->width(), 40, QStringLiteral("我"));
    title->setAlignment(Qt::AlignCenter);
    m_balance = new Label(view(), 0, 80, view()->width(), 40, QStringLiteral("0.00"));
    m_balance->setObjectName(QStringLiteral("balance"));
    m_balance->setAlignment(Qt::AlignCenter);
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

QString MeViewController::balanceText() const
{
    return m_balance ? m_balance->text() : QString();
}
