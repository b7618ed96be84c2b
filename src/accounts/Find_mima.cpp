/*
 * A password-reset screen that lays out a fixed form of mobile, code, new password and repeat
 * fields, with a code button and a submit button, inside a scroll view. The code button checks the
 * number and the network, asks for a reset SMS code through smsform::requestCode, and on success
 * starts a countdown on the button. Submit checks the fields in order, covers the form with a
 * spinner, posts the reset, and shows an alert whose done alert leads to the login screen.
 * m_codeRequest blocks a second code request, hud blocks a second submit, and mark picks how
 * leaving works.
 */
#include "accounts/Find_mima.h"

#include "accounts/SmsForm.h"
#include "common/AppFlow.h"
#include "common/road/Check_net.h"
#include "common/road/ScreenRequest.h"
#include "common/Regular_expression.h"
#include "common/road/ReplyEnvelope.h"
#include "common/views/TopBar.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"

namespace {

using smsform::hint;
using smsform::noNetworkAlert;

// A mobile number for the log: the middle digits left out.
QString masked(const QString &mobile)
{
    // Numbers shorter than 8 become all stars; longer ones keep the first 3 and last 4, so an
    // 11-digit number shows 3 digits, 4 stars and 4 digits, and an 8-digit one shows a single
    // star.
    if (mobile.size() < 8)
        return QString(mobile.size(), QLatin1Char('*'));
    return mobile.left(3) + QString(mobile.size() - 7, QLatin1Char('*')) + mobile.right(4);
}

} // namespace

Find_mima::Find_mima() = default;
Find_mima::~Find_mima() = default;

void Find_mima::viewDidLoad()
{
    TabBarController::viewDidLoad();
    QWidget *v = view();
    // The scroll view covers the whole view, and jiemian places every control inside its content
    // view.
    main_view = new ScrollView(v, 0, 0, v->width(), v->height());
    main_view->setObjectName(QStringLiteral("main_view"));
    main_view->setBackgroundColor(ui::rgb(0.95, 0.95, 0.95));
    main_view->setShowsScrollIndicators(false);
    // The content is exactly the screen: the form does not scroll.
    main_view->setContentSize(v->width(), v->height());
    // Raised above any sibling widgets added before it, such as those from
    // TabBarController::viewDidLoad.
    main_view->raise();
    jiemian();
}

void Find_mima::jiemian()
{
    QWidget *v = main_view->contentView();
    const double W = view()->width();
    // Every field shares this return handler, so pressing return in any field dismisses the
    // keyboard from all four.
    const auto shouldReturn = [this](TextField *f) { return textFieldShouldReturn(f); };

    topbar::BarOptions options;
    options.barObjectName = QStringLiteral("top_bar");
    options.titleFrame = QRectF(5, 0, 100, 40);
    options.titleObjectName = QStringLiteral("back_lk");
    options.tapAreaFrame = QRectF(); // the title button alone goes back
    const topbar::TopBar top =
        topbar::buildTopBar(v, QStringLiteral("    找回密码"), [this] { back_lk(); }, options);
    top.statusBand->setObjectName(QStringLiteral("status_band"));

    iphone_text = smsform::fieldRow(v, QStringLiteral("iphone_text"), 10, 70, W - 20,
                                    QStringLiteral("请输入手机号"), shouldReturn);
    iphone_text->setKeyboardType(TextField::Keyboard::NumberPad);

    m_Yanzheng_btn = smsform::codeButton(v, W - 170, 105, 150, [this] { Yanzheng_btn(m_Yanzheng_btn); });

    // Laid over the code button's left 10 points.
    Verification_text = smsform::fieldRow(v, QStringLiteral("Verification_text"), 10, 105, W - 170,
                                          QStringLiteral("请填写验证码"), shouldReturn);
    Verification_text->setKeyboardType(TextField::Keyboard::NumberPad);

    Password_text = smsform::fieldRow(v, QStringLiteral("Password_text"), 10, 140, W - 20,
                                      QStringLiteral("输入新密码，6—20字符"), shouldReturn);
    Password_text->setSecureTextEntry(true);

    again_Password_text = smsform::fieldRow(v, QStringLiteral("again_Password_text"), 10, 175, W - 20,
                                            QStringLiteral("再次输入新密码"), shouldReturn);
    again_Password_text->setSecureTextEntry(true);

    auto *submit = new Button(v, 10, 215, W - 20, 30, QStringLiteral("确定"));
    submit->setObjectName(QStringLiteral("find_mima"));
    submit->setTitleColor(Qt::white);
    submit->setBackgroundColor(ui::rgb(0.15, 0.51, 0.8));
    submit->setCornerRadius(7);
    submit->addAction([this] { find_mima(); });
}

// ---- Leaving

void Find_mima::back_lk()
{
    // A "change" screen was pushed and is popped, and nothing happens if it has no navigation
    // controller; any other mark means it was presented and is dismissed.
    if (mark == QLatin1String("change")) {
        if (NavigationController *nav = navigationController())
            nav->popViewController(true);
    } else {
        dismissViewController(true);
    }
}

void Find_mima::back()
{
    AppFlow::presentLogin(*this, true);
}

void Find_mima::back_login()
{
    AppFlow::presentLogin(*this, true);
}

// ---- The code

void Find_mima::Yanzheng_btn(Button *)
{
    // A code request still in flight makes further taps do nothing.
    if (m_codeRequest.active())
        return;
    const QString mobile = iphone_text ? iphone_text->text() : QString();
    qCDebug(lcAccounts).noquote() << masked(mobile) + QStringLiteral("=======");
    // A malformed number stops here, with this hint passed for display.
    if (!smsform::codeRequestAllowed(mobile, QStringLiteral("请检查手机号码格式")))
        return;
    if (Check_net::sharedManager().check_net())
        mn();
}

void Find_mima::mn()
{
    // The shared pointer keeps the screen alive until the request's callbacks have run.
    auto self = sharedAs<Find_mima>();
    smsform::CodeRequest request;
    request.endpoint = Endpoint::Login_getResetPwdSmsCode;
    request.mobile = iphone_text ? iphone_text->text() : QString();
    request.sentTitle = QStringLiteral("获取验证码成功");
    // The reply's message is kept in m_mag whatever isOk says.
    request.onReply = [self](const QJsonValue &, const ReplyEnvelope &reply) {
        qCDebug(lcAccounts) << "isOk" << reply.isOk();
        self->m_mag = reply.msg();
        qCDebug(lcAccounts).noquote() << self->m_mag;
    };
    // Only a sent code starts the countdown; onError just logs, so the button stays usable at
    // once.
    request.onSent = [self] { self->bnn(); };
    request.onError = [](const HttpError &error) {
        // Nothing shows; the member can ask again.
        qCDebug(lcAccounts).noquote() << "getResetPwdSmsCode failed:" << error.description();
    };
    // Shares m_codeRequest with the request, which is what the active() check in Yanzheng_btn
    // reads.
    request.inFlight = m_codeRequest;
    smsform::requestCode(std::move(request));
}

void Find_mima::bnn()
{
    m_countdown.start(m_Yanzheng_btn, SmsCountdown::Mode::AfterOneSecond, shared_from_this());
}

qint64 Find_mima::xInt() const
{
    // While running, a negative count reads as 59; when stopped, a negative count reads as 0 and
    // any other count as -1.
    if (m_countdown.isRunning())
        return m_countdown.count() < 0 ? 59 : m_countdown.count();
    return m_countdown.count() < 0 ? 0 : -1;
}

// ---- Reset

void Find_mima::find_mima()
{
    qCDebug(lcAccounts) << "find_mima";
    // While the spinner covers the form, the form takes no taps.
    if (hud)
        return;
    // The keyboard is dismissed before any check, so a failing hint is not hidden behind it.
    if (again_Password_text)
        again_Password_text->resignFirstResponder();
    if (!Check_net::sharedManager().check_net()) {
        noNetworkAlert();
        return;
    }
    // The fields are held through guarded pointers; if any has been destroyed, submit returns
    // silently.
    if (!iphone_text || !Verification_text || !Password_text || !again_Password_text)
        return;

    const QString mobile = iphone_text->text();
    const QString code = Verification_text->text();
    const QString password = Password_text->text();
    const QString again = again_Password_text->text();
    // Checks run in order and only the first failure shows a hint: number, code, password rule,
    // then the match of the two passwords.
    if (!Regular_expression::checkPhoneNumInput(mobile)) {
        hint(QStringLiteral("请检查手机号码格式"));
        return;
    }
    if (!Regular_expression::checkNumber(code)) {
        hint(QStringLiteral("请检查验证码格式"));
        return;
    }
    if (!Regular_expression::checkPassword(password)) {
        hint(QStringLiteral("密码为6-20个数字和字母组合"));
        return;
    }
    if (again != password) {
        hint(QStringLiteral("两次输入密码不相同"));
        return;
    }

    // The spinner set here is what blocks repeat submits; both the reply and the failure path
    // remove it.
    hud = Hud::showHUDAddedTo(view(), true);
    const QVariantMap params{
        {QStringLiteral("mobile"), mobile},
        {QStringLiteral("password"), password},
        {QStringLiteral("rePassword"), again},
        {QStringLiteral("smsCode"), code},
    };
    auto self = sharedAs<Find_mima>();
    ScreenRequest(Endpoint::Login_resetPwd)
        .params(params)
        .from(self)
        .withoutReplyLog()
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"))
        .onReply([self](const ReplyEnvelope &reply) {
            qCDebug(lcAccounts) << "isOk" << reply.isOk();
            self->m_mag = reply.msg();
            self->removeHud();
            // Values other than 1 and 0 show no alert, though the spinner is already gone.
            const int isOk = reply.isOk();
            if (isOk == 1) {
                AlertView::show(QStringLiteral("密码重置成功"), QStringLiteral("立即登陆"), QStringLiteral("确定"),
                                {}, [self](AlertView &a, int index) { self->alertClicked(a.tag(), index); },
                                kResetDoneTag);
            } else if (isOk == 0) {
                AlertView::show(QStringLiteral("密码重置失败"), reply.msg(), QStringLiteral("确定"), {},
                                [self](AlertView &a, int index) { self->alertClicked(a.tag(), index); },
                                kResetFailedTag);
            }
            qCDebug(lcAccounts).noquote() << "-------response------" << "isOk" << reply.isOk() << "msg"
                                          << reply.msg();
        })
        .onFailure([self](const HttpError &error) {
            qCWarning(lcAccounts).noquote() << "----error ----" << error.description();
            self->removeHud();
        })
        .send();
}

// Any button on the done alert leads to the login screen, whatever its index; other tags, such as
// the failure alert, only log the index.
void Find_mima::alertClicked(int tag, int buttonIndex)
{
    if (tag == kResetDoneTag) {
        if (mark == QLatin1String("change"))
            back_login();
        else
            back();
        return;
    }
    qCDebug(lcAccounts) << QStringLiteral("clickButtonAtIndex:%1").arg(buttonIndex);
}

// ---- Keyboard

void Find_mima::resignAll()
{
    smsform::resignAll({iphone_text.data(), Verification_text.data(), Password_text.data(),
                        again_Password_text.data()});
}

// Returning true lets the field finish its return normally after all fields resign.
bool Find_mima::textFieldShouldReturn(TextField *)
{
    resignAll();
    return true;
}

void Find_mima::removeHud()
{
    smsform::removeHud(hud);
}
