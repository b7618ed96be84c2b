#pragma once
// The SMS-code login screen "短信验证登陆": the member types a mobile
// number, has the server send a code to it, types the code and logs in
// without password or captcha. The password login screen presents it; it
// returns there by dismissing itself.
//
// A successful login ends like the password login: a new tab frame becomes
// the window's root, "sta" = "yes" goes into Documents/data2.plist and the
// device UUID is reported. The screen touches no other stored state.
#include "common/road/ScreenRequest.h"
#include "common/views/SmsCountdown.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QString>

class Button;
class Hud;
class TextField;

class ViewLogin_1 : public ViewController
{
    Q_OBJECT
public:
    ViewLogin_1();
    ~ViewLogin_1() override;

    void viewDidLoad() override;

    // The code button: checks the number and the network, then mn.
    void Yanzheng_btn(Button *sender = nullptr);
    // Sends /Login/getLoginSmsCode; a code sent starts mmn.
    void mn();
    // The 60-second resend countdown on the code button, first step at once.
    void mmn();

    // "登陆": checks network and fields, then sends /Login/smsLogin.
    void find_mima();

    // The success sequence: new frame as root, "sta" = "yes", UUID report.
    void login();
    void login_sta();
    void uk();

    // The back arrow and "账号密码登陆": back to the password login.
    void back();
    void zhang_hao_login_btn();

    // Return key of either field: both give up the keyboard.
    bool textFieldShouldReturn(TextField *field);
    // A touch on the background: both fields give up the keyboard.
    void touchesBegan();

    const SmsCountdown &countdown() const { return m_countdown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void jiemian();
    void resignAll();
    void removeHud();

    QPointer<TextField> iphone_text;
    QPointer<TextField> Verification_text;
    QPointer<Button> m_Yanzheng_btn;
    QPointer<Hud> hud;
    SmsCountdown m_countdown;
    // The code button does nothing while its request is on its way.
    InFlight m_codeRequest;
};
