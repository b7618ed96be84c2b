#pragma once
// The login screen "用户登陆": mobile number (or user name), password and
// the text of a captcha picture loaded from the server, a remember-me
// switch, and the way to SMS-code login, registration and password reset.
//
// A successful login makes a new tab frame the window's root, writes the
// login marker "sta" into Documents/data2.plist and reports the device
// UUID. The screen never dismisses itself: replacing the root ends the
// hierarchy that held it, whether it was the launch root or presented.
//
// Stored state: Documents/data2.plist holds "IME_BOOL" (the switch, "1" or
// "0") beside "sta"; Documents/data.plist holds the remembered "USERNAME".
// The remembered password lives in the keychain (CredentialStore), never in
// a file.
#include "platform/ViewController.h"

#include <QPointer>
#include <QString>
#include <functional>

class Button;
class Hud;
class ImageView;
class TextField;

class View_login : public ViewController
{
    Q_OBJECT
public:
    View_login();
    ~View_login() override;

    // Tag of the remember-me check box.
    static constexpr int kRememberBoxTag = 2016811;

    void viewDidLoad() override;

    // "登陆": checks the fields, shows the spinner and submits 0.5 s later
    // (haha).
    void lagin_btn();
    void haha();

    // Loads a new captcha picture into one_view. `done` runs once the load
    // has ended (picture shown, or the box left empty) or at once when there
    // is no network; a refused login shows its alert from there.
    void _image_view_btn_event(std::function<void()> done = {});

    // The remember-me switch: noteAA toggles through note_A (on) / note_B
    // (off), each of which stores "IME_BOOL" in data2.plist.
    void noteAA();
    void note_A();
    void note_B();

    // Reads the switch from data2.plist; fills the fields from the
    // remembered login; writes the remembered login.
    void H_data();
    void REMIN();
    void mk();

    // The success sequence: new frame as root, "sta" = "yes", UUID report.
    void onLogin();
    void login_sta();
    void uk();

    // Registration, password reset and SMS-code login.
    void re_g_btn();
    void find_btn();
    void register_btn();

    // Return key of any field: all three give up the keyboard.
    bool textFieldShouldReturn(TextField *field);
    // A touch on the background: all three give up the keyboard.
    void touchesBegan();

    bool IME_BOO() const { return m_IME_BOO; }
    // The msg of the last login reply.
    QString mag() const { return m_mag; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void jiemian();
    void input();
    void resignAll();
    void removeHud();
    void setRemember(bool on);
    // Runs fn after ms on the platform clock, keeping the screen alive until
    // then (a scheduled timer holds its target).
    void after(qint64 ms, std::function<void(View_login &)> fn);

    QPointer<TextField> username;
    QPointer<TextField> mima;
    QPointer<TextField> jiao_yan_ma;
    QPointer<ImageView> one_view;
    QPointer<Button> image_view_btn;
    QPointer<Hud> hud;
    QString m_mag;
    bool m_IME_BOO = false;
    // Each captcha load gets a number; only the newest one may fill the box.
    quint64 m_captchaSerial = 0;
};
