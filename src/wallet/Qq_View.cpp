/*
 * Shows and binds the member's QQ number. viewDidLoad resets QQ to "无", starts getQQ, and builds
 * the bar, prompt, number field and bind button. getQQ's reply takes the first listed number, and
 * changeQQ shows it as the field's placeholder. The button runs change_QQ, which calls bangDing
 * only when no binding is in flight, the network is up and the field has text. A successful bind
 * lists the numbers again, so the placeholder shows the new one.
 */
#include "wallet/Qq_View.h"

#include "common/road/Check_net.h"
#include "common/road/ScreenRequest.h"
#include "common/road/ReplyEnvelope.h"
#include "common/views/TopBar.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/TabBarController.h"

namespace {
// The marker for "no number known"; changeQQ compares QQ against it.
const QString kNone = QStringLiteral("无");

} // namespace

void Qq_View::viewWillAppear(bool)
{
    // Only a visible bar is hidden, so the content grows only once per hiding.
    if (TabBarController *tabs = tabBarController(); tabs && !tabs->isTabBarHidden())
        tabs->hideTabBarExtendingContent();
}

void Qq_View::viewDidLoad()
{
    ui::setBackgroundColor(view(), ui::rgb(0.94, 0.94, 0.96));
    // QQ is reset before the list request, so a failed or empty reply leaves "无".
    QQ = kNone;
    // The request goes out before the field exists. changeQQ returns early if the field is still
    // null when the reply lands.
    getQQ();
    Ding_lan();
}

void Qq_View::Ding_lan()
{
    QWidget *v = view();
    const double W = v->width();
    topbar::buildTopBar(v, QStringLiteral("返回"), [this] { Btn_back(); },
                        {.barObjectName = QStringLiteral("Navigation_bar"),
                         .titleFrame = {5, 0, 100, 40},
                         .titleFont = false,
                         .tapAreaFrame = {}});

    auto *prompt = new Label(v, 10, 70, W - 20, 20, QStringLiteral("为了方便平台联系您，请输入常用的QQ"));
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->show();

    QQ_text_field = new TextField(v, 10, 105, W - 20, 35);
    QQ_text_field->setObjectName(QStringLiteral("QQ_text_field"));
    QQ_text_field->setBorderStyle(TextField::Border::RoundedRect);
    QQ_text_field->setAlignment(Qt::AlignCenter);
    // A number pad, since the field takes only a QQ number.
    QQ_text_field->setKeyboardType(TextField::Keyboard::NumberPad);
    // The return key only dismisses the keyboard; binding waits for the button.
    QQ_text_field->setShouldReturn([this](TextField *f) { return textFieldShouldReturn(f); });
    QQ_text_field->show();

    auto *bind = new Button(v, 10, 160, W - 20, 40, QStringLiteral("更换或绑定"));
    bind->setObjectName(QStringLiteral("change_QQ"));
    bind->setCornerRadius(8);
    bind->setBackgroundColor(topbar::barBlue());
    bind->setTitleColor(Qt::white);
    bind->addAction([this] { change_QQ(); });
    bind->show();
}

bool Qq_View::textFieldShouldReturn(TextField *field)
{
    field->resignFirstResponder();
    return true;
}

void Qq_View::getQQ()
{
    auto self = sharedAs<Qq_View>();
    ScreenRequest(Endpoint::ContactController_listQQ)
        .from(self)
        .log(lcWallet, QStringLiteral("listQQ reply"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请刷新后操作"))
        .onReply([self](const ReplyEnvelope &reply) {
            const QJsonArray numbers = Json::array(reply.res());
            if (!numbers.isEmpty()) {
                const QString first = Json::idText(numbers.first());
                // Read with every digit (a QQ number can pass 2^53); a number
                // the member can see is never blank, and an unreadable
                // element leaves what was known.
                if (!first.isEmpty())
                    self->QQ = first;
            }
            // The placeholder is refreshed even when the list was empty or its first element
            // unreadable, so it always matches QQ.
            self->changeQQ();
        })
        .onFailure([](const HttpError &error) { qCWarning(lcWallet) << "listQQ failed" << error.message; })
        .send();
}

void Qq_View::changeQQ()
{
    if (!QQ_text_field)
        return;
    if (QQ == kNone)
        QQ_text_field->setPlaceholder(QStringLiteral("请输入QQ号"));
    else
        QQ_text_field->setPlaceholder(QStringLiteral("已绑定:") + QQ);
}

void Qq_View::change_QQ()
{
    // While a binding is in flight, further taps are ignored.
    if (m_binding.active())
        return;
    // The keyboard is dismissed before the checks, even when one of them stops the bind.
    if (QQ_text_field)
        QQ_text_field->resignFirstResponder();
    if (!Check_net::sharedManager().check_net()) {
        showNoNetworkAlert();
        return;
    }
    // An empty field sends nothing and shows no message.
    if (!QQ_text_field || QQ_text_field->text().isEmpty())
        return;
    bangDing();
}

void Qq_View::bangDing()
{
    auto self = sharedAs<Qq_View>();
    ScreenRequest(Endpoint::ContactController_saveContactQQ)
        .params({{QStringLiteral("qqs"), QQ_text_field ? QQ_text_field->text() : QString()}})
        .inFlight(m_binding)
        .from(self)
        .log(lcWallet, QStringLiteral("saveContactQQ reply"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请刷新后操作"))
        .onReply([self](const ReplyEnvelope &envelope) {
            if (envelope.isOk() == 1) {
                // On success the numbers are listed again to refresh the placeholder, and a
                // confirmation alert appears.
                self->getQQ();
                AlertView::show(QString(), QStringLiteral("QQ 绑定成功"), QStringLiteral("确定"));
            } else {
                // On any other answer the server's message is shown as it stands.
                AlertView::show(QString(), envelope.msg(), QStringLiteral("确定"));
            }
        })
        .onFailure([](const HttpError &error) { qCWarning(lcWallet) << "saveContactQQ failed" << error.message; })
        .send();
}

void Qq_View::Btn_back()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
