#pragma once
// The me tab ("我"): a blue header with the member's mobile number and the
// way to the personal information, then eight rows in three groups, each
// opening another screen on this tab's navigation stack: withdrawal (with
// the withdrawable balance), invitation, notices, QQ contacts, Taobao
// accounts, feedback, settings and profile photos. The balance comes from
// /FinanceController/queryUserBalance when the view loads and from the
// notifications "first_to_allmoney" (home tab) and "tongzhi" (withdrawal).
#include "platform/ViewController.h"

#include <QPointer>
#include <QVariantMap>

class Label;
class ScrollView;

class MeViewController : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void head_view();
    void Content_view();
    // The balance request.
    void bn();
    // Observers of "tongzhi" and "first_to_allmoney".
    void tongzhi(const QVariantMap &userInfo);
    void tongzhi1(const QVariantMap &userInfo);
    void re_post();

    // The balance text shown in the first row.
    QString balanceText() const;

    // Entries of the me tab.
    void tixian();
    void yaoqing();
    void message();
    void QQ();
    void taobao_bangding();
    void fan_kui();
    void shezhi();
    void zhaoPian();
    void information();

    QPointer<ScrollView> main_view;
    QString allmoney; // yuan with two decimals
    QString mobile;
    QPointer<Label> lab_money;

private:
    void takeBalance(const QVariant &value);
    QPointer<Label> m_mobileLabel;
};
