/*
 * A password-change screen: a scroll view under a blue top bar holds a code button, two password
 * fields, a code field and a submit button. The code button asks the server for an SMS code and
 * starts the countdown only on an accepted reply. Submit sends the three texts after a network
 * check, with a spinner shown. Presses on the background, or the return key, drop the keyboard
 * from all three fields.
 */
#include "wallet/Change_mima.h"

#include "common/road/Check_net.h"
#include "common/road/ScreenRequest.h"
#include "common/road/ReplyEnvelope.h"
#include "common/views/TopBar.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"

#include <QEvent>

namespace {

// Presses on the screen outside the fields resign them.
class BackgroundTouches : public QObject
{
public:
    // The filter object is parented to the first view, so it is deleted with that view. The list
    // must not be empty.
    BackgroundTouches(QList<QWidget *> views, std::function<void()> fn)
        : QObject(views.first())
        , m_views(views)
        , m_fn(std::move(fn))
    {
        for (QWidget *v : views)
            v->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && m_views.contains(watched))
            m_fn();
        // Returning false lets the press continue to the view, so the filter only adds the
        // keyboard dismissal.
        return false;
    }

private:
    QList<QWidget *> m_views;
    std::function<void()> m_fn;
};
} // namespace

void Change_mima::viewDidLoad()
{
    QWidget *v = view();
    ui::setBackgroundColor(v, Qt::white);
    const double W = v->width();
    const double H = v->height();

    // The scroll view starts under the 60-point top and leaves 49 points free at the bottom. Its
    // content is 1.3 times the view's height, so the fields can scroll clear of the keyboard.
    one = new ScrollView(v, 0, 60, W, H - 60 - 49);
    one->setObjectName(QStringLiteral("one"));
    one->setShowsScrollIndicators(false); // clear: the white view shows through
    one->setContentSize(W, 1.3 * H);

    Ding_lan();

    QWidget *content = one->contentView();
    // This centres the 250-point controls. For example, a width of 375 gives x = 62.5.
    const double x = (W - 250) / 2;

    Yanzheng_btn = new Button(content, x, 100, 250, 30);
    Yanzheng_btn->setObjectName(QStringLiteral("Yanzheng_btn"));
    SmsCountdown::styleIdle(Yanzheng_btn);
    Yanzheng_btn->setCornerRadius(10);
    Yanzheng_btn->addAction([this] { Yanzheng_btn_tapped(); });

    auto field = [&](double y, const QString &name, const QString &placeholder) {
        auto *f = new TextField(content, x, y, 250, 40);
        f->setObjectName(name);
        f->setPlaceholder(placeholder);
        f->setBorderStyle(TextField::Border::RoundedRect);
        f->setAlignment(Qt::AlignCenter);
        f->setShouldReturn([this](TextField *tf) { return textFieldShouldReturn(tf); });
        return f;
    };
    newmima = field(160, QStringLiteral("newmima"), QStringLiteral("请输入6位混合数字字母新密码"));
    newmima->setSecureTextEntry(true);
    again_mima = field(220, QStringLiteral("again_mima"), QStringLiteral("再次输入新密码"));
    again_mima->setSecureTextEntry(true);
    yan_zheng_ma = field(280, QStringLiteral("yan_zheng_ma"), QStringLiteral("请输入验证码"));
    yan_zheng_ma->setKeyboardType(TextField::Keyboard::NumberPad);

    submit_btn = new Button(content, x, 340, 250, 40, QStringLiteral("提交"));
    submit_btn->setObjectName(QStringLiteral("submit_btn"));
    submit_btn->setTitleColor(Qt::white);
    submit_btn->setBackgroundColor(ui::rgb(0.06, 0.5, 0.82));
    submit_btn->addAction([this] { submit_btn_event(); });

    // Both the screen and the scroll content are watched, because a press inside the content
    // reaches the content widget rather than the screen.
    new BackgroundTouches({v, content}, [this] { touchesBegan(); });
}

// A blue band and bar; the bar has no title, only the arrow and "返回".
void Change_mima::Ding_lan()
{
    topbar::buildTopBar(view(), QStringLiteral("返回"), [this] { Btn_back(); },
                        {.barObjectName = QStringLiteral("Navigation_bar"),
                         .titleFrame = {5, 10, 80, 20},
                         .tapAreaFrame = {}});
}

void Change_mima::Btn_back()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

// Asks for a code; the button stays as it is until an accepted reply.
void Change_mima::Yanzheng_btn_tapped()
{
    auto self = sharedAs<Change_mima>();
    ScreenRequest(Endpoint::FinanceController_getSmsCode)
        .gate(NetGate::Alert)
        .inFlight(m_codeRequest)
        .from(self)
        .log(lcWallet, QStringLiteral("getSmsCode reply"))
        .onReply([self](const ReplyEnvelope &envelope) {
            // The server's message is kept in mag, and the failure alert shows it.
            self->mag = envelope.msg();
            const int isOk = envelope.isOk();
            qCDebug(lcWallet) << "getSmsCode isOk" << isOk;
            // Only isOk 1 starts the countdown. For 0, the message is shown. Any other value
            // changes nothing.
            if (isOk == 1) {
                AlertView::show(QStringLiteral("获取验证码成功"), QStringLiteral("请耐心等待"), QStringLiteral("确定"));
                self->mmn();
            } else if (isOk == 0) {
                AlertView::show(QStringLiteral("获取验证码失败"), self->mag, QStringLiteral("确定"));
            }
        })
        .onFailure(
            [](const HttpError &error) { qCInfo(lcWallet).noquote() << "----验证码_error ----" + error.description(); })
        .send();
}

// 59 at once, then one a second; "发送验证码" 60 s after the start. A new
// accepted request while counting restarts the count on the same button.
void Change_mima::mmn()
{
    // When the button has already been destroyed, no countdown is started.
    if (Yanzheng_btn)
        m_countdown.start(Yanzheng_btn, SmsCountdown::Mode::Immediate, shared_from_this());
}

// The three texts go as typed; the server judges them.
void Change_mima::submit_btn_event()
{
    if (!Check_net::sharedManager().check_net()) {
        showNoNetworkAlert();
        return;
    }
    // Any earlier spinner is removed first, so two submits in a row leave only one on screen.
    removeHud();
    hud = Hud::showHUDAddedTo(view(), true);
    // A field that no longer exists is sent as an empty string.
    const QVariantMap params{
        {QStringLiteral("password"), newmima ? newmima->text() : QString()},
        {QStringLiteral("rePassword"), again_mima ? again_mima->text() : QString()},
        {QStringLiteral("smsCode"), yan_zheng_ma ? yan_zheng_ma->text() : QString()},
    };
    auto self = sharedAs<Change_mima>();
    ScreenRequest(Endpoint::FinanceController_setPassword)
        .params(params)
        .from(self)
        .log(lcWallet, QStringLiteral("setPassword reply"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"))
        .onReply([self](const ReplyEnvelope &envelope) {
            self->removeHud();
            qCDebug(lcWallet) << "setPassword isOk" << envelope.isOk();
            // The message is shown whether or not the server accepted the change; the fields keep
            // their texts.
            AlertView::show(QStringLiteral("修改密码"), envelope.msg(), QStringLiteral("确定"));
        })
        .onFailure([self](const HttpError &error) {
            self->removeHud();
            qCInfo(lcWallet).noquote() << "----修改密码_error ----" + error.description();
        })
        .send();
}

bool Change_mima::textFieldShouldReturn(TextField *)
{
    // The return key in any field drops the keyboard from all three fields, not only the one being
    // edited.
    touchesBegan();
    return true;
}

void Change_mima::touchesBegan()
{
    // The fields are held through guarded pointers, so a field that has been destroyed shows up as
    // null and is skipped.
    for (TextField *f : {yan_zheng_ma.data(), newmima.data(), again_mima.data()})
        if (f)
            f->resignFirstResponder();
}

void Change_mima::removeHud()
{
    if (hud)
        hud->removeFromSuperview();
    hud = nullptr;
}
