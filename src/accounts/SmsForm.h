#pragma once
// Pieces the SMS-code forms (password reset, registration, SMS login) share:
// their alerts, the rounded text-field rows, the code button, and asking
// the server for a code.
#include "common/road/Endpoint.h"
#include "common/road/ScreenRequest.h"
#include "platform/AlertView.h"

#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>

class Button;
struct HttpError;
class Hud;
class ReplyEnvelope;
class TextField;

namespace smsform {

// "您好" / "请检查网络连接".
void noNetworkAlert();
// "提示" with `message` and an "OK" button: a field failed its check.
void hint(const QString &message);

// The code button's checks: the number first (`badNumberHint` when it is
// not a mobile number), then the network. True when both pass.
bool codeRequestAllowed(const QString &mobile, const QString &badNumberHint);

// A 30-point rounded field row on `parent`.
TextField *fieldRow(QWidget *parent, const QString &objectName, double x, double y, double w,
                    const QString &placeholder, std::function<bool(TextField *)> shouldReturn);
// The code button ("Yanzheng_btn"), 30 points high, in its idle look.
Button *codeButton(QWidget *parent, double x, double y, double w, std::function<void()> action);

// Asking the server to text a code to `mobile`.
struct CodeRequest
{
    Endpoint endpoint = Endpoint::Login_getLoginSmsCode;
    QString mobile;
    QString sentTitle;    // title of the alert when the code was sent
    AlertView::Callback delegate; // of both outcome alerts (may be empty)
    // Every reply, before any alert (logging, keeping the msg).
    std::function<void(const QJsonValue &json, const ReplyEnvelope &reply)> onReply;
    // After the "sent" alert: starts the countdown.
    std::function<void()> onSent;
    std::function<void(const HttpError &error)> onError;
    // The code button's action: no second request while it is under way.
    InFlight inFlight;
};
// Posts {"mobile"}; isOk 1 shows `sentTitle` / "请耐心等待" and calls onSent,
// isOk 0 shows "获取验证码失败" with the server's msg; other replies show
// nothing.
void requestCode(CodeRequest request);

// All `fields` give up the keyboard.
void resignAll(std::initializer_list<TextField *> fields);
// Takes the spinner off the screen.
void removeHud(QPointer<Hud> &hud);

} // namespace smsform
