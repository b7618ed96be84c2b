#pragma once
// The screen that sets the pay password asked for by the withdrawal sheet:
// the member asks for an SMS code (/FinanceController/getSmsCode), types
// the new password twice and the code, and submits them
// (/FinanceController/setPassword); the server judges the form and its
// msg is shown under "修改密码". Opened from the settings row "修改提款密码"
// and from the withdrawal sheet's forgot-password button.
#include "common/road/ScreenRequest.h"
#include "common/views/SmsCountdown.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QString>

class Button;
class Hud;
class ScrollView;
class TextField;

class Change_mima : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;

    void Ding_lan();
    void Btn_back();
    void Yanzheng_btn_tapped(); // `Yanzheng_btn:`
    void mmn();
    void submit_btn_event();
    bool textFieldShouldReturn(TextField *field);
    void touchesBegan();

    QPointer<ScrollView> one;
    QPointer<TextField> yan_zheng_ma;
    QPointer<TextField> newmima;
    QPointer<TextField> again_mima;
    QPointer<Button> submit_btn;
    QPointer<Button> Yanzheng_btn;
    QString mag;
    QPointer<Hud> hud;

    const SmsCountdown &countdown() const { return m_countdown; }

private:
    void removeHud();
    SmsCountdown m_countdown;
    // The code button sends nothing while its request is on its way.
    InFlight m_codeRequest;
};
