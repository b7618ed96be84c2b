#pragma once
// The QQ screen: shows the QQ number the member has bound (as the
// placeholder of its one number field) and binds a newly typed number on the
// server. The numbers bound here are the ones the buyer-show reservation
// offers. The screen acts as a plain screen, so it derives from
// ViewController rather than from the tab-bar controller.
#include "common/road/ScreenRequest.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QString>

class TextField;

class Qq_View : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void Ding_lan();
    bool textFieldShouldReturn(TextField *field);
    // The button "更换或绑定": checks the network and the field, then binds.
    void change_QQ();
    // Lists the member's numbers; the first one becomes QQ.
    void getQQ();
    // Renews the field's placeholder from QQ.
    void changeQQ();
    // Sends the typed number.
    void bangDing();
    void Btn_back();

    QPointer<TextField> QQ_text_field;
    QString QQ = QStringLiteral("无"); // the first listed number; "无" while none is known

private:
    // The button does nothing while its binding is on its way.
    InFlight m_binding;
};
