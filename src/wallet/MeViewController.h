#pragma once
// The me tab ("我"). This is the start of that screen: it shows the balance
// the home tab passes on with "first_to_allmoney", gives the frame its tab
// bar back when it appears, and opens the photo manager, the Taobao account
// list, the settings and the invite screen. Its full layout (the member's
// figures and the wallet entries) comes with the wallet screens.
#include "platform/ViewController.h"

#include <QPointer>

class Label;

class MeViewController : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void tongzhi1(const QVariantMap &userInfo);
    QString balanceText() const;
    // Entries of the me tab.
    void zhaoPian();
    void taobao_bangding();
    void shezhi();
    void yaoqing();

private:
    QPointer<Label> m_balance;
};
