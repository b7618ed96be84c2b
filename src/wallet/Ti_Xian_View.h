#pragma once
// The withdrawal screen: the withdrawable balance, the Alipay account, its
// holder's name and the amount in yuan; "确认提交" asks for the six-digit
// pay password on a pay-password sheet, sends the withdrawal three seconds
// after the sixth digit, and after an accepted withdrawal reloads the
// balance and posts "tongzhi" with the new balance under "allmoney".
// The sheet's forgot-password event opens the pay-password screen.
//
// A plain screen (the frame's tab bar is hidden while it is shown).
#include "common/road/ScreenRequest.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QString>

class Label;
class PayPasswordSheet;
class TextField;
struct Notification;

class Ti_Xian_View : public ViewController
{
    Q_OBJECT
public:
    ~Ti_Xian_View() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void Ding_lan();
    void mnmn();
    void get_money();
    void repPost_url();
    void mnmn_TT();
    void re_post();

    void Btn_back();
    void sure();
    void mm();
    void go_Ti_x();
    void cancel();
    void forgetPWD();

    QPointer<TextField> text_view;
    QPointer<PayPasswordSheet> passwordView;
    QPointer<TextField> zhifu_text_view;
    QPointer<TextField> zhifu_text_view_name;
    QString allmoney;
    QString TiX_money_mima;
    QString TiXi_msg;
    QString bool_str;
    QPointer<Label> all_Money;

    static constexpr int kSendDelayMs = 3000;
    static constexpr int kCloseDelayMs = 1000;

private:
    void resignAll();
    void queryBalance(NetGate gate, const QString &logLabel, std::function<void()> loaded);
    bool fromOwnSheet(const Notification &n) const;
};
