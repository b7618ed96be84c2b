/*
 * Screen for SMS-code login. viewDidLoad builds the widgets and puts an event filter on the view.
 * The code path runs Yanzheng_btn, then smsform::codeRequestAllowed, then mn, then
 * smsform::requestCode; a code that was sent brings mmn, which starts the countdown on the code
 * button. The login path runs find_mima, which sends /Login/smsLogin behind a spinner. Two members
 * gate repeat taps: `hud` for the login and m_codeRequest for the code. The pending callbacks hold
 * a shared pointer to the screen, which keeps it alive until the reply comes back.
 */
#include "accounts/ViewLogin_1.h"

#include "common/AppFlow.h"
#include "common/DocumentFiles.h"
#include "common/identity/DeviceReport.h"
#include "accounts/SmsForm.h"
#include "common/road/Check_net.h"
#include "common/road/ScreenRequest.h"
#include "common/Regular_expression.h"
#include "common/road/ReplyEnvelope.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/Images.h"
#include "platform/Log.h"

#include <QEvent>
#include <QtMath>

namespace {

using smsform::hint;
using smsform::noNetworkAlert;

} // namespace

ViewLogin_1::ViewLogin_1() = default;
ViewLogin_1::~ViewLogin_1() = default;

void ViewLogin_1::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    // Background presses reach eventFilter through this, which takes the keyboard away from both
    // fields.
    view()->installEventFilter(this);
    jiemian();
}

void ViewLogin_1::jiemian()
{
    QWidget *v = view();
    const double W = v->width();
    // Each field gets its own copy; both end in textFieldShouldReturn.
    const auto shouldReturn = [this](TextField *f) { return textFieldShouldReturn(f); };

    auto *band = new Label(v, 0, 0, W, 20);
    band->setObjectName(QStringLiteral("status_band"));
    band->setBackgroundColor(ui::rgb(0.15, 0.51, 0.80));

    auto *title = new Label(v, 0, 20, W, 40, QStringLiteral("短信验证登陆"));
    title->setObjectName(QStringLiteral("title_label"));
    title->setFont(ui::font(QStringLiteral("Arial"), 22));
    title->setTextColor(ui::rgb(0.13, 0.55, 0.86));
    title->setBackgroundColor(Qt::white);
    title->setAlignment(Qt::AlignCenter);

    auto *backButton = new Button(v, 10, 25, 30, 30);
    backButton->setObjectName(QStringLiteral("back"));
    backButton->setImage(Images::named(QStringLiteral("箭头2")));
    backButton->addAction([this] { back(); });

    // A 0.5-point line: one pixel on the pixel row its top lies in, so that
    // rounding neither hides it nor pushes it into the field below.
    auto *line = new ImageView(v, 0, 60, W, 0.5, Images::named(QStringLiteral("横线")));
    line->setObjectName(QStringLiteral("separator"));
    line->setGeometry(0, 60, qRound(W), 1);

    iphone_text = smsform::fieldRow(v, QStringLiteral("iphone_text"), 15, 70, W - 30,
                                    QStringLiteral("请输入手机号"), shouldReturn);
    iphone_text->setKeyboardType(TextField::Keyboard::NumberPad);

    Verification_text = smsform::fieldRow(v, QStringLiteral("Verification_text"), 15, 105, W - 180,
                                          QStringLiteral("请填写验证码"), shouldReturn);
    Verification_text->setKeyboardType(TextField::Keyboard::NumberPad);

    // The lambda reads m_Yanzheng_btn when it is tapped, because the member is only assigned once
    // codeButton returns.
    m_Yanzheng_btn = smsform::codeButton(v, W - 180, 105, 165, [this] { Yanzheng_btn(m_Yanzheng_btn); });

    auto *loginButton = new Button(v, 15, 180, W - 25, 30, QStringLiteral("登陆"));
    loginButton->setObjectName(QStringLiteral("find_mima"));
    loginButton->setFont(ui::font(QStringLiteral("Arial"), 20));
    loginButton->setTitleColor(Qt::white);
    loginButton->setBackgroundColor(ui::rgb(0.15, 0.51, 0.80));
    loginButton->setCornerRadius(7);
    loginButton->addAction([this] { find_mima(); });

    auto *passwordLogin = new Button(v, W - 110, 230, 100, 30, QStringLiteral("账号密码登陆"));
    passwordLogin->setObjectName(QStringLiteral("zhang_hao_login_btn"));
    passwordLogin->setFont(ui::font(QStringLiteral("Arial"), 14));
    passwordLogin->setTitleColor(Qt::black);
    passwordLogin->setBackgroundColor(Qt::transparent);
    passwordLogin->addAction([this] { zhang_hao_login_btn(); });
}

// ---- The code

void ViewLogin_1::Yanzheng_btn(Button *)
{
    // The check comes before any other check, so a repeat tap during a request shows no alert at
    // all.
    if (m_codeRequest.active())
        return;
    // A missing field passes an empty string, which fails the number check and shows the hint.
    if (smsform::codeRequestAllowed(iphone_text ? iphone_text->text() : QString(),
                                    QStringLiteral("请检查手机号码格式")))
        mn();
}

void ViewLogin_1::mn()
{
    // The shared pointer captured by onSent keeps the screen alive until the code reply arrives.
    auto self = sharedAs<ViewLogin_1>();
    smsform::CodeRequest request;
    // This is the same endpoint CodeRequest already defaults to.
    request.endpoint = Endpoint::Login_getLoginSmsCode;
    request.mobile = iphone_text ? iphone_text->text() : QString();
    request.sentTitle = QStringLiteral("获取验证码成功");
    request.onReply = [](const QJsonValue &, const ReplyEnvelope &reply) {
        // The whole reply may carry personal data: debug level only.
        qCDebug(lcAccounts).noquote() << "-------response------" << "isOk" << reply.isOk() << "msg"
                                      << reply.msg();
    };
    request.onSent = [self] { self->mmn(); };
    request.onError = [](const HttpError &error) {
        qCWarning(lcAccounts).noquote() << "----error ----" << error.description();
    };
    // The InFlight that Yanzheng_btn checks goes with the request.
    request.inFlight = m_codeRequest;
    smsform::requestCode(std::move(request));
}

void ViewLogin_1::mmn()
{
    m_countdown.start(m_Yanzheng_btn, SmsCountdown::Mode::Immediate, shared_from_this());
}

// ---- Login

void ViewLogin_1::find_mima()
{
    // While the spinner covers the form, the form takes no taps.
    if (hud)
        return;
    // Both fields give up the keyboard before the checks, even when a check then fails.
    resignAll();
    if (!Check_net::sharedManager().check_net()) {
        noNetworkAlert();
        return;
    }
    // The checks run in order (network, number, code), and the first failure shows its alert and
    // stops.
    if (!iphone_text || !Regular_expression::checkPhoneNumInput(iphone_text->text())) {
        hint(QStringLiteral("请检查手机号码格式"));
        return;
    }
    if (!Verification_text || !Regular_expression::checkNumber(Verification_text->text())) {
        hint(QStringLiteral("请检查验证码格式"));
        return;
    }
    // The network is checked again just before the spinner goes up.
    if (!Check_net::sharedManager().check_net()) {
        noNetworkAlert();
        return;
    }
    // `hud` stays set until removeHud runs in the reply or the failure handler, so only one login
    // is in flight at a time.
    hud = Hud::showHUDAddedTo(view());

    const QVariantMap params{
        {QStringLiteral("mobile"), iphone_text->text()},
        {QStringLiteral("smsCode"), Verification_text->text()},
    };
    auto self = sharedAs<ViewLogin_1>();
    // ScreenRequest is given the "网络繁忙" failure alert; onFailure below only logs and takes the
    // spinner away.
    ScreenRequest(Endpoint::Login_smsLogin)
        .params(params)
        .from(self)
        .withoutReplyLog()
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"))
        .onReply([self](const ReplyEnvelope &reply) {
            qCDebug(lcAccounts).noquote() << "-------response------" << "isOk" << reply.isOk() << "msg"
                                          << reply.msg();
            // The spinner comes off before the isOk branch, so every reply frees the form, even
            // one whose isOk is neither 1 nor 0.
            self->removeHud();
            const int isOk = reply.isOk();
            if (isOk == 1) {
                // The success order is: the new frame becomes the root, then the login marker is
                // written, then the device is reported.
                self->login();
                self->login_sta();
                self->uk();
            } else if (isOk == 0) {
                // Any isOk other than 1 or 0 shows nothing.
                AlertView::show(QStringLiteral("操作失败"), reply.msg(), QStringLiteral("确定"));
            }
        })
        .onFailure([self](const HttpError &error) {
            qCWarning(lcAccounts).noquote() << "----error ----" << error.description();
            self->removeHud();
        })
        .send();
}

void ViewLogin_1::login()
{
    AppFlow::showFrame();
}

void ViewLogin_1::login_sta()
{
    LoginMarker::set();
}

void ViewLogin_1::uk()
{
    DeviceReport::send();
}

// ---- Leaving

void ViewLogin_1::back()
{
    // The completion is empty; the presenting password screen shows again.
    dismissViewController(true, [] {});
}

void ViewLogin_1::zhang_hao_login_btn()
{
    // This does the same as back.
    dismissViewController(true, [] {});
}

// ---- Keyboard

void ViewLogin_1::resignAll()
{
    // Null pointers from vanished fields are skipped by smsform::resignAll.
    smsform::resignAll({iphone_text.data(), Verification_text.data()});
}

bool ViewLogin_1::textFieldShouldReturn(TextField *)
{
    resignAll();
    // Returning true accepts the Return key after both fields have given up the keyboard.
    return true;
}

void ViewLogin_1::touchesBegan()
{
    resignAll();
}

bool ViewLogin_1::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses delivered to the view itself count, not presses a child control takes.
    if (event->type() == QEvent::MouseButtonPress && isViewLoaded() && watched == view())
        touchesBegan();
    // The event is not consumed; normal handling goes on.
    return ViewController::eventFilter(watched, event);
}

void ViewLogin_1::removeHud()
{
    // Clearing `hud` lets the guard in find_mima accept the next tap.
    smsform::removeHud(hud);
}
