#pragma once
// The settings screen, pushed from the me tab. Top to bottom: change the
// withdrawal (pay) password, change the login password, the cache row, the
// version check with the client's own version beside it, the new-mission
// alert switch, and logout.
//
// The switch keeps "state" ("YES" / "NO") in Documents/TaskTo.plist and
// posts "123notice" with the file's dictionary on every toggle. Logout
// tells the server, removes the login marker "sta" from
// Documents/data2.plist and covers everything with a new login screen; when
// the logout reply says the session had already ended, the client closes
// itself instead (and "sta" stays).
//
// On the phone this screen has the tab-bar controller as its base class
// without holding any tabs; here it is a plain screen, which is all it
// ever uses of that base (a tab bar of its own would cover the logout
// button at the bottom).
#include "common/road/ScreenRequest.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QString>

class ActionSheet;
class AlertView;
class Hud;
class Switch;

class Set_Up_View : public ViewController
{
    Q_OBJECT
public:
    // Tag of the version check's update alert.
    static constexpr int kUpdateTag = 2016310;

    Set_Up_View();
    ~Set_Up_View() override;

    void viewDidLoad() override;
    // Makes the frame's content view taller and hides its tab bar; the me
    // tab gives the bar back when it reappears.
    void viewWillAppear(bool animated) override;

    void Btn_back();
    // "修改提款密码": the pay-password screen.
    void change_mima_btn_event_money();
    // "修改登陆密码": password reset, marked "change".
    void change_mima_btn_event_login();
    void clean_cache_event();
    void check_version_btn_event();
    // The settings variant of the version check: always answers.
    void onCheckVersion();
    // The member's toggle of the new-mission alert switch.
    void switchAction();
    // "退出登录": the confirmation sheet.
    void Sign_out_btn_event();

    void alertView(AlertView &alert, int buttonIndex);
    void actionSheet(ActionSheet &sheet, int buttonIndex);

    // Closes the client: the window goes, and the process ends 1.0 s later.
    void exitApplication();

    QString cur_ver() const { return m_cur_ver; }
    QString ne_ver() const { return m_ne_ver; }
    QString New_Down_Url() const { return m_New_Down_Url; }

private:
    void Ding_lan();
    void btn();
    void check_state();
    // Sends the logout request (after the network check).
    void mmm();
    // Logged out: removes "sta", then presents a new login screen.
    void mm();
    void login_sta();
    void removeHud();

    QPointer<Hud> hud;
    QPointer<Switch> switchButton;
    QString m_cur_ver;
    QString m_ne_ver;
    QString m_New_Down_Url;
    // The version row does nothing while its check is on its way.
    InFlight m_versionCheck;
};
