/*
 * Builds and drives the registration form. jiemian lays out a coloured top bar and a scrolling
 * form whose code button leads to Yanzheng_btn_event and mn, and whose register button leads to
 * Start_Register. mn asks for an SMS code through the shared smsform helpers, guarded by
 * m_codeRequest; once a code is sent, mmn starts the countdown on the button. Start_Register tests
 * the fields, shows the hud, fills m_parametersw and sends login_doRegister. Its reply removes the
 * hud and shows a success alert tagged kRegisteredTag, whose button leads back, or a failure
 * alert.
 */
#include "accounts/Register_View.h"

#include "accounts/SmsForm.h"
#include "common/road/Check_net.h"
#include "common/road/ScreenRequest.h"
#include "common/Regular_expression.h"
#include "common/road/ReplyEnvelope.h"
#include "common/identity/UM.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The interface whose address Start_Register sends as gateway; when the map lacks this key, no
// gateway parameter is sent.
const QString kGatewayKey = QStringLiteral("en0/ipv4");

// A function-local static, shared by every instance and made on first use; while it holds a value,
// it replaces the device's own addresses.
std::optional<QVariantMap> &addressOverride()
{
    static std::optional<QVariantMap> addresses;
    return addresses;
}

using smsform::hint;
using smsform::noNetworkAlert;

} // namespace

Register_View::Register_View() = default;
Register_View::~Register_View() = default;

void Register_View::setInterfaceAddressesForTesting(std::optional<QVariantMap> addresses)
{
    // Passing nullopt goes back to the device's own addresses.
    addressOverride() = std::move(addresses);
}

QVariantMap Register_View::interfaceAddresses()
{
    // Read on every call, so an override set after the screen has loaded still applies to the next
    // registration.
    return addressOverride() ? *addressOverride() : UM::getIPAddresses();
}

// ---- Loading

void Register_View::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    jiemian();
    // Addresses are the member's network data: debug level only.
    qCDebug(lcAccounts) << "interface addresses" << interfaceAddresses();
}

void Register_View::jiemian()
{
    QWidget *v = view();
    const double W = v->width();
    const double H = v->height();
    const QColor topColour = ui::rgb(0.15, 0.51, 0.80);

    auto *band = new Label(v, 0, 0, W, 20);
    band->setObjectName(QStringLiteral("status_band"));
    band->setBackgroundColor(topColour);

    // The bar's content size equals its frame, 40 high, so it does not scroll; the status band
    // above it covers y 0 to 20.
    auto *bar = new ScrollView(v, 0, 20, W, 40);
    bar->setObjectName(QStringLiteral("navigation_bar"));
    bar->setBackgroundColor(topColour);
    bar->setShowsScrollIndicators(false);
    bar->setContentSize(W, 40);
    new ImageView(bar->contentView(), 2, 2, 35, 35, Images::named(QStringLiteral("icon_back_white")));
    // The leading spaces of the title leave room for the back icon at x 2 to 37 under it, and the
    // whole title button is the tap target for back.
    auto *title = new Button(bar->contentView(), 5, 0, 100, 40, QStringLiteral("    免费注册"));
    title->setObjectName(QStringLiteral("back"));
    title->setFont(ui::font(QStringLiteral("Helvetica"), 17));
    title->setTitleColor(Qt::white);
    title->addAction([this] { back(); });

    auto *form = new ScrollView(v, 0, 60, W, H);
    form->setObjectName(QStringLiteral("form"));
    form->setBackgroundColor(ui::rgb(0.95, 0.95, 0.95));
    // Scroll indicators show only while scrolling on the phone; a permanent
    // bar here would cover the fields' right edge.
    form->setShowsScrollIndicators(false);
    // A content height of 1.3 screens lets the form scroll although its rows end near y 300; for
    // example, H 640 gives 832 points of content.
    form->setContentSize(W, 1.3 * H);
    QWidget *c = form->contentView();

    const auto shouldReturn = [this](TextField *f) { return textFieldShouldReturn(f); };
    // Every field is made by smsform::fieldRow with the same return handler, so the return key of
    // any field resigns all six.
    auto field = [&](const char *name, double x, double y, double w, const QString &placeholder) {
        return smsform::fieldRow(c, QString::fromLatin1(name), x, y, w, placeholder, shouldReturn);
    };

    iphone_text = field("iphone_text", 10, 10, W - 20, QStringLiteral("请输入手机号"));
    iphone_text->setKeyboardType(TextField::Keyboard::NumberPad);

    Yanzheng_btn = smsform::codeButton(c, W - 170, 50, 150, [this] { Yanzheng_btn_event(); });

    // Laid over the button's left 10 points.
    Verification_text = field("Verification_text", 10, 50, W - 170, QStringLiteral("请填写验证码"));
    Verification_text->setKeyboardType(TextField::Keyboard::NumberPad);

    QQ_text = field("QQ_text", 10, 90, W - 20, QStringLiteral("请填写常用QQ号"));
    QQ_text->setKeyboardType(TextField::Keyboard::NumberPad);

    Password_text = field("Password_text", 10, 130, W - 20, QStringLiteral("密码6—20字符"));
    Password_text->setSecureTextEntry(true);

    again_Password_text = field("again_Password_text", 10, 170, W - 20, QStringLiteral("再次输入密码"));
    again_Password_text->setSecureTextEntry(true);

    Invitation_text = field("Invitation_text", 10, 210, W - 20, QStringLiteral("邀请码（非必填）"));
    Invitation_text->setKeyboardType(TextField::Keyboard::Default);

    auto *reg = new Button(c, 10, 270, W - 20, 30, QStringLiteral("免费注册"));
    reg->setObjectName(QStringLiteral("Start_Register"));
    reg->setTitleColor(Qt::white);
    reg->setBackgroundColor(ui::rgb(0.11, 0.51, 0.81));
    reg->setCornerRadius(7);
    reg->addAction([this] { Start_Register(); });
}

// ---- SMS code

void Register_View::Yanzheng_btn_event()
{
    // A second tap while the code request is pending stops here, so no second SMS code is asked
    // for.
    if (m_codeRequest.active())
        return;
    // A field that no longer exists counts as empty text; the second argument is the message for a
    // badly formed number.
    if (!smsform::codeRequestAllowed(iphone_text ? iphone_text->text() : QString(),
                                     QStringLiteral("请输入手机号码正确格式")))
        return;
    // mn runs only when the network check passes.
    if (Check_net::sharedManager().check_net())
        mn();
}

void Register_View::mn()
{
    // The callbacks capture self from sharedAs rather than this.
    auto self = sharedAs<Register_View>();
    smsform::CodeRequest request;
    request.endpoint = Endpoint::login_getRegisterSmsCode;
    request.mobile = iphone_text ? iphone_text->text() : QString();
    request.sentTitle = QStringLiteral("验证码请求成功");
    request.delegate = [self](AlertView &a, int i) { self->alertView(a, i); };
    request.onReply = [self](const QJsonValue &, const ReplyEnvelope &reply) {
        qCDebug(lcAccounts) << "isOk" << reply.isOk();
        self->m_mag = reply.msg();
    };
    request.onSent = [self] { self->mmn(); };
    request.onError = [](const HttpError &error) {
        qCWarning(lcAccounts).noquote() << "----error ----" << error.description();
    };
    // The request is handed the screen's InFlight guard, the one Yanzheng_btn_event tests with
    // active().
    request.inFlight = m_codeRequest;
    smsform::requestCode(std::move(request));
}

void Register_View::mmn()
{
    m_countdown.start(Yanzheng_btn, SmsCountdown::Mode::Immediate, shared_from_this());
}

// ---- Registration

void Register_View::Start_Register()
{
    // While the spinner covers the form, the form takes no taps.
    if (hud)
        return;
    qCInfo(lcAccounts) << "Start_Register";
    if (again_Password_text)
        again_Password_text->resignFirstResponder();
    if (Invitation_text)
        Invitation_text->resignFirstResponder();

    // Unlike the code button, a missing network here raises noNetworkAlert before any field is
    // tested.
    if (!Check_net::sharedManager().check_net()) {
        noNetworkAlert();
        return;
    }

    // A field that no longer exists reads as empty text, which then fails its test.
    const auto text = [](const QPointer<TextField> &f) { return f ? f->text() : QString(); };
    const QString mobile = text(iphone_text);
    const QString code = text(Verification_text);
    const QString password = text(Password_text);
    const QString again = text(again_Password_text);

    // The first failed test shows its message; the order is the form's.
    const struct {
        bool passed;
        const char *message;
    } tests[] = {
        {Regular_expression::checkPhoneNumInput(mobile), "请检查手机号码格式"},
        {Regular_expression::checkNumber(code), "请检查验证码格式"},
        {Regular_expression::checkNumber(text(QQ_text)), "请检查QQ号格式"},
        {Regular_expression::checkPassword(password), "密码为6-20个数字和字母组合"},
        {again == password, "两次输入密码不相同"},
    };
    // All five tests are evaluated when the array is built, and the loop stops at the first false
    // one. For example, if every field is valid but the second password differs, the screen shows
    // 两次输入密码不相同 and nothing is sent.
    for (const auto &t : tests) {
        if (!t.passed) {
            hint(QString::fromUtf8(t.message));
            return;
        }
    }

    // The hud is made only after every test passes, so a failed test leaves the form usable; while
    // the hud exists, Start_Register returns at its first line.
    hud = Hud::showHUDAddedTo(view(), true);

    // The map is rebuilt on each attempt, so an inviteCode or gateway from an earlier attempt does
    // not carry over.
    m_parametersw = QVariantMap();
    m_parametersw.insert(QStringLiteral("appid"), UM::getUUID());
    m_parametersw.insert(QStringLiteral("mobile"), mobile);
    m_parametersw.insert(QStringLiteral("password"), password);
    // rePassword is always equal to password here, because the last test above required it.
    m_parametersw.insert(QStringLiteral("rePassword"), again);
    m_parametersw.insert(QStringLiteral("smsCode"), code);
    const QString invite = text(Invitation_text);
    // An empty invite code is left out of the request rather than sent empty.
    if (!invite.isEmpty())
        m_parametersw.insert(QStringLiteral("inviteCode"), invite);
    const QVariantMap addresses = interfaceAddresses();
    if (addresses.contains(kGatewayKey))
        m_parametersw.insert(QStringLiteral("gateway"), addresses.value(kGatewayKey).toString());

    auto self = sharedAs<Register_View>();
    ScreenRequest(Endpoint::login_doRegister)
        .params(m_parametersw)
        .from(self)
        .log(lcAccounts, QStringLiteral("-------response------"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"))
        .onReply([self](const ReplyEnvelope &reply) {
            qCDebug(lcAccounts) << "isOk" << reply.isOk();
            self->m_mag = reply.msg();
            // The hud goes before any alert, so the register button accepts taps again.
            self->removeHud();
            const auto delegate = [self](AlertView &a, int i) { self->alertView(a, i); };
            // isOk is read as an integer: 1 is success, 0 is failure with the server's msg, and
            // any other value shows no alert, leaving only m_mag set.
            switch (reply.isOk()) {
            case 1:
                // The success alert carries kRegisteredTag, so pressing its button makes alertView
                // go back.
                AlertView::show(QStringLiteral("注册成功"), QStringLiteral("立即登陆"), QStringLiteral("确定"), {},
                                delegate, kRegisteredTag);
                break;
            case 0:
                AlertView::show(QStringLiteral("注册失败"), reply.msg(), QStringLiteral("确定"), {}, delegate);
                break;
            default:
                break;
            }
        })
        .onFailure([self](const HttpError &error) {
            qCWarning(lcAccounts).noquote() << "----error ----" << error.description();
            self->removeHud();
        })
        .send();
}

// ---- Navigation and alerts

// The login screen pushes this screen on its navigation controller; when
// the login screen was itself presented modally (after a logout or an ended
// session) it has none and presents this screen instead, so going back is
// then a dismissal.
void Register_View::back()
{
    // Popping takes precedence; dismissal happens only without a navigation controller, and with
    // neither, nothing happens.
    if (NavigationController *nav = navigationController()) {
        nav->popViewController(true);
        return;
    }
    if (presentingViewController())
        dismissViewController(true);
}

void Register_View::alertView(AlertView &alert, int buttonIndex)
{
    // Any button of the tagged alert goes back; untagged alerts, such as the failure alert, only
    // log the index.
    if (alert.tag() == kRegisteredTag)
        back();
    qCDebug(lcAccounts).noquote() << QStringLiteral("clickButtonAtIndex:%1").arg(buttonIndex);
}

// ---- Keyboard

void Register_View::resignAll()
{
    smsform::resignAll({iphone_text.data(), Verification_text.data(), QQ_text.data(), Password_text.data(),
                        again_Password_text.data(), Invitation_text.data()});
}

bool Register_View::textFieldShouldReturn(TextField *)
{
    resignAll();
    return true;
}

void Register_View::removeHud()
{
    // Called from both the reply and the failure paths, so the hud is removed whichever way the
    // registration request ends.
    smsform::removeHud(hud);
}
