#pragma once
// The password reset screen "找回密码": mobile number, an SMS code the
// server sends to it, and the new password twice. Opened two ways: by the
// login screen (presented; `mark` unset), and by the settings row that
// changes the login password (pushed; `mark` = "change"). Its top-bar back
// button dismisses or pops accordingly. A successful reset offers to sign in
// again and presents a new login screen over this one.
//
// Like the other full-screen forms of the settings family, it has the tab
// bar controller as its base class but holds no tabs; its own scroll view
// covers the whole screen.
#include "common/road/ScreenRequest.h"
#include "common/views/SmsCountdown.h"
#include "platform/TabBarController.h"

#include <QPointer>
#include <QString>

class Button;
class Hud;
class ScrollView;
class TextField;

class Find_mima : public TabBarController
{
    Q_OBJECT
public:
    // Tags of the reset outcome alerts.
    static constexpr int kResetDoneTag = 1112;
    static constexpr int kResetFailedTag = 1234;

    Find_mima();
    ~Find_mima() override;

    // "change" when settings opened the screen; empty when the login
    // screen did.
    QString mark;

    void viewDidLoad() override;

    // Top-bar back: pops when opened from settings, dismisses otherwise.
    void back_lk();

    // The code button: checks the number, then the network, then mn.
    void Yanzheng_btn(Button *sender = nullptr);
    // Sends /Login/getResetPwdSmsCode; a code sent starts bnn.
    void mn();
    // The 60-second resend countdown on the code button, first step (58)
    // one second after the start.
    void bnn();
    // The count of the countdown: 59 from bnn until the first step, then the
    // seconds shown (58 .. 0), -1 once it has ended; 0 before any.
    qint64 xInt() const;

    // "确定": checks network and fields, then sends /Login/resetPwd.
    void find_mima();

    // Both present a new login screen over this one.
    void back();
    void back_login();

    // Return key of any field: all four give up the keyboard.
    bool textFieldShouldReturn(TextField *field);

    // The msg of the last reply.
    QString mag() const { return m_mag; }
    const SmsCountdown &countdown() const { return m_countdown; }

private:
    void jiemian();
    void resignAll();
    void removeHud();
    void alertClicked(int tag, int buttonIndex);

    QPointer<ScrollView> main_view;
    QPointer<TextField> iphone_text;
    QPointer<TextField> Verification_text;
    QPointer<TextField> Password_text;
    QPointer<TextField> again_Password_text;
    QPointer<Button> m_Yanzheng_btn;
    QPointer<Hud> hud;
    QString m_mag;
    SmsCountdown m_countdown;
    // The code button does nothing while its request is on its way.
    InFlight m_codeRequest;
};
