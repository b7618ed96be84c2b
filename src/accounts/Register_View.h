#pragma once
// The registration screen "免费注册": a mobile number, an SMS code asked
// for with the code button, a QQ number (checked, never sent), a password
// typed twice and an optional invite code. The server creates the member
// account; after a successful registration the screen goes back to the
// login screen, where the new member signs in. Nothing is stored locally.
//
// On the phone this screen has the tab-bar controller as its base class
// without holding any tabs; here it is a plain screen, which is all it
// ever uses of that base.
#include "common/road/ScreenRequest.h"
#include "common/views/SmsCountdown.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>

class AlertView;
class Button;
class Hud;
class TextField;

class Register_View : public ViewController
{
    Q_OBJECT
public:
    // Tag of the "注册成功" alert, whose button goes back to the login screen.
    static constexpr int kRegisteredTag = 1111;

    Register_View();
    ~Register_View() override;

    void viewDidLoad() override;

    // The code button: checks the number and the network, then mn.
    void Yanzheng_btn_event();
    // The register button: checks the network and the fields, then sends.
    void Start_Register();
    // The title button of the top bar: back to the login screen.
    void back();

    // Sends /login/getRegisterSmsCode.
    void mn();
    // Starts the resend countdown on the code button.
    void mmn();

    // The delegate of the screen's alerts.
    void alertView(AlertView &alert, int buttonIndex);
    // Return key of any field: all six give up the keyboard.
    bool textFieldShouldReturn(TextField *field);

    // The parameters of the last registration request, and the msg of the
    // last reply.
    const QVariantMap &parametersw() const { return m_parametersw; }
    QString mag() const { return m_mag; }
    const SmsCountdown &countdown() const { return m_countdown; }

    // Test seam: the interface addresses the registration reads its
    // "gateway" from (nullopt: the device's own, UM::getIPAddresses()).
    static void setInterfaceAddressesForTesting(std::optional<QVariantMap> addresses);

private:
    void jiemian();
    void resignAll();
    void removeHud();
    static QVariantMap interfaceAddresses();

    QPointer<TextField> iphone_text;
    QPointer<TextField> Verification_text;
    QPointer<TextField> QQ_text;
    QPointer<TextField> Password_text;
    QPointer<TextField> again_Password_text;
    QPointer<TextField> Invitation_text;
    QPointer<Button> Yanzheng_btn;
    QPointer<Hud> hud;
    QVariantMap m_parametersw;
    QString m_mag;
    SmsCountdown m_countdown;
    // The code button does nothing while its request is on its way.
    InFlight m_codeRequest;
};
