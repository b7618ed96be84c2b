/*
 * Shared building blocks for the SMS-code screens. Two check helpers gate the code button and show
 * an alert when a check fails. Two factories place a field row or the code button on a parent
 * widget. requestCode turns one CodeRequest into a single ScreenRequest, and that request's reply
 * and failure handlers call back into the request's own callbacks.
 */
#include "accounts/SmsForm.h"

#include "common/views/SmsCountdown.h"
#include "common/road/Check_net.h"
#include "common/road/ScreenRequest.h"
#include "common/Regular_expression.h"
#include "common/road/ReplyEnvelope.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"

namespace smsform {

void noNetworkAlert()
{
    showNoNetworkAlert();
}

void hint(const QString &message)
{
    AlertView::show(QStringLiteral("提示"), message, QStringLiteral("OK"));
}


bool codeRequestAllowed(const QString &mobile, const QString &badNumberHint)
{
    // The number is checked before the network, so a malformed number shows only this hint and
    // never the network alert.
    if (!Regular_expression::checkPhoneNumInput(mobile)) {
        hint(badNumberHint);
        return false;
    }
    if (!Check_net::sharedManager().check_net()) {
        noNetworkAlert();
        return false;
    }
    return true;
}

TextField *fieldRow(QWidget *parent, const QString &objectName, double x, double y, double w,
                    const QString &placeholder, std::function<bool(TextField *)> shouldReturn)
{
    // Every row is 30 points high, whatever the caller's layout.
    auto *f = new TextField(parent, x, y, w, 30);
    f->setObjectName(objectName);
    f->setPlaceholder(placeholder);
    f->setBorderStyle(TextField::Border::RoundedRect);
    f->setShouldReturn(std::move(shouldReturn));
    return f;
}

Button *codeButton(QWidget *parent, double x, double y, double w, std::function<void()> action)
{
    auto *b = new Button(parent, x, y, w, 30);
    b->setObjectName(QStringLiteral("Yanzheng_btn"));
    b->setTitleColor(Qt::white);
    SmsCountdown::styleIdle(b);
    b->addAction(std::move(action));
    return b;
}

void requestCode(CodeRequest request)
{
    // The endpoint and the params are taken before `request` is moved into the reply handler, so
    // nothing reads a moved-from request.
    const Endpoint endpoint = request.endpoint;
    const QVariantMap params{{QStringLiteral("mobile"), request.mobile}};
    // onError is moved out first because the failure handler needs its own copy; `request` as a
    // whole then goes to the reply handler.
    auto onError = std::move(request.onError);
    ScreenRequest(endpoint)
        .params(params)
        .inFlight(request.inFlight)
        .onReply([r = std::move(request)](const ReplyEnvelope &reply, const QJsonValue &json) {
            // This runs for every reply, including those whose isOk is neither 1 nor 0.
            if (r.onReply)
                r.onReply(json, reply);
            switch (reply.isOk()) {
            case 1:
                AlertView::show(r.sentTitle, QStringLiteral("请耐心等待"), QStringLiteral("确定"), {}, r.delegate);
                // onSent runs only on isOk 1, after the alert has been shown.
                if (r.onSent)
                    r.onSent();
                break;
            case 0:
                AlertView::show(QStringLiteral("获取验证码失败"), reply.msg(), QStringLiteral("确定"), {},
                                r.delegate);
                break;
            default:
                break;
            }
        })
        .onFailure([onError](const HttpError &error) {
            // An empty onError is allowed; this handler then does nothing and shows no alert of
            // its own.
            if (onError)
                onError(error);
        })
        .send();
}

void resignAll(std::initializer_list<TextField *> fields)
{
    // Null entries, such as a QPointer whose field is gone, are skipped.
    for (TextField *f : fields)
        if (f)
            f->resignFirstResponder();
}

void removeHud(QPointer<Hud> &hud)
{
    if (hud)
        hud->removeFromSuperview();
    // Cleared even when the spinner is already gone, so an `if (hud)` guard treats the form as
    // free again.
    hud = nullptr;
}

} // namespace smsform
