/*
 * Builds the withdrawal screen and runs its two server exchanges. viewDidLoad lays out the form
 * (Ding_lan) and the balance row (mnmn), listens for the pay-password sheet's cancel and forgot
 * notifications, installs a background-press filter and starts the balance query. The submit
 * button opens a new PayPasswordSheet through mm; its finish handler stores the digits in
 * TiX_money_mima, and kSendDelayMs later go_Ti_x posts the three fields with those digits. A reply
 * with isOk 1 shows the server's message and reloads the balance through repPost_url, which also
 * broadcasts it. Both balance loads go through queryBalance, which writes allmoney before its
 * callback copies it into the all_Money label.
 */
#include "wallet/Ti_Xian_View.h"

#include "common/Money.h"
#include "common/road/Check_net.h"
#include "common/road/ScreenRequest.h"
#include "platform/AlertView.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/PayPasswordSheet.h"
#include "platform/TabBarController.h"
#include "common/views/BackTopBar.h"
#include "wallet/Change_mima.h"

#include <QEvent>
#include <QJsonDocument>

namespace {
// The balance text of a queryUserBalance reply: "0.00" without res.money.
QString balanceText(const ReplyEnvelope &envelope)
{
    // The money value is read as fen and turned into yuan text, so the label gets the same
    // two-decimal form as its initial "0.00".
    return yuanText(Json::fen(Json::at(envelope.res(), QStringLiteral("money"))));
}

// Makes one bordered, centred text field with a 15-point Arial font inside box. The object name
// lets the screen and the tests find the field, and the caller keeps the returned pointer in a
// QPointer member.
TextField *formField(QWidget *box, double x, double y, double w, double h, const QString &name,
                     const QString &placeholder)
{
    auto *f = new TextField(box, x, y, w, h);
    f->setObjectName(name);
    f->setPlaceholder(placeholder);
    f->setBorderStyle(TextField::Border::RoundedRect);
    f->setAlignment(Qt::AlignCenter);
    f->setFont(ui::font(QStringLiteral("Arial"), 15));
    return f;
}

// Presses on the screen's background resign the fields.
class BackgroundTouches : public QObject
{
public:
    // Parented to the watched view, so the filter is deleted together with that view and needs no
    // other owner.
    BackgroundTouches(QWidget *view, std::function<void()> fn)
        : QObject(view)
        , m_view(view)
        , m_fn(std::move(fn))
    {
        view->installEventFilter(this);
    }

protected:
    // Returning false lets the press go on to the view as usual. Only presses delivered to the
    // view itself count, so a press that a child accepts, such as one on a text field or a button,
    // never calls fn.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::MouseButtonPress)
            m_fn();
        return false;
    }

private:
    QWidget *m_view;
    std::function<void()> m_fn;
};
} // namespace

Ti_Xian_View::~Ti_Xian_View() = default;

void Ti_Xian_View::viewDidLoad()
{
    ui::setBackgroundColor(view(), ui::rgb(0.95, 0.95, 0.95));
    // Ding_lan builds the top bar and the form first; the balance row from mnmn is added
    // afterwards at y 60.
    Ding_lan();
    // Registered with every build of the view: the platform drops a released
    // view's observers, and the sheet's events are this view's business.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Each observer calls fromOwnSheet first, because every open sheet posts under the same
    // notification names.
    center.addObserver(this, QString::fromLatin1(PayPasswordSheet::kCancelNotification),
                       [this](const Notification &n) {
                           if (fromOwnSheet(n))
                               cancel();
                       });
    center.addObserver(this, QString::fromLatin1(PayPasswordSheet::kForgotNotification),
                       [this](const Notification &n) {
                           if (fromOwnSheet(n))
                               forgetPWD();
                       });
    // The balance row, and with it all_Money, exists before get_money sends its request, so the
    // reply has a label to fill.
    mnmn();
    // The filter is parented to view(), so it lives exactly as long as the screen's view.
    new BackgroundTouches(view(), [this] { resignAll(); });
    get_money();
}

// Shown without the frame's tab bar: its place goes to the content view.
void Ti_Xian_View::viewWillAppear(bool)
{
    TabBarController *tabs = tabBarController();
    // Checking isTabBarHidden first means a repeated appearance does not hide an already hidden
    // bar a second time.
    if (tabs && !tabs->isTabBarHidden())
        tabs->hideTabBarExtendingContent();
}

void Ti_Xian_View::Ding_lan()
{
    QWidget *v = view();
    const double W = v->width();
    topbar::buildBackTopBar(v, [this] { Btn_back(); });

    auto *accountBox = new QWidget(v);
    accountBox->setObjectName(QStringLiteral("account_box"));
    // All frames are absolute points: the balance row spans 60–100, the account box 110–190, the
    // hint starts at 190, the amount box spans 220–260 and the submit button starts at 290.
    ui::setFrame(accountBox, 0, 110, W, 80);
    ui::setBackgroundColor(accountBox, Qt::white);
    // Each field is inset 60 points on both sides, so on a 375-point-wide view it is 255 points
    // wide.
    zhifu_text_view = formField(accountBox, 60, 5, W - 120, 30, QStringLiteral("zhifu_text_view"),
                                QStringLiteral("支付宝账号"));
    zhifu_text_view->setKeyboardType(TextField::Keyboard::AsciiCapable);
    zhifu_text_view_name = formField(accountBox, 60, 40, W - 120, 30, QStringLiteral("zhifu_text_view_name"),
                                     QStringLiteral("支付宝真实姓名"));

    auto *hint = new Label(v, 15, 190, W, 30, QStringLiteral("20元起，每月可提现多次"));
    hint->setObjectName(QStringLiteral("hint"));
    hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hint->setFont(ui::font(QStringLiteral("Helvetica"), 14));

    auto *amountBox = new QWidget(v);
    amountBox->setObjectName(QStringLiteral("amount_box"));
    ui::setFrame(amountBox, 0, 220, W, 40);
    ui::setBackgroundColor(amountBox, Qt::white);
    text_view = formField(amountBox, 60, 5, W - 120, 30, QStringLiteral("text_view"), QStringLiteral("请输入金额"));
    // The amount is not checked on this screen; go_Ti_x sends its text exactly as typed.
    text_view->setKeyboardType(TextField::Keyboard::NumberPad);

    // The return key of any of the three fields hides the keyboard of all three and accepts the
    // return.
    for (TextField *f : {zhifu_text_view.data(), zhifu_text_view_name.data(), text_view.data()})
        f->setShouldReturn([this](TextField *) {
            resignAll();
            return true;
        });

    auto *submit = new Button(v, 20, 290, W - 40, 35, QStringLiteral("确认提交"));
    submit->setObjectName(QStringLiteral("sure"));
    submit->setTitleColor(Qt::white);
    submit->setBackgroundColor(ui::rgb(0, 0.48, 1));
    submit->setCornerRadius(8);
    // The button only opens the password sheet through sure and mm; the withdrawal itself waits
    // until the sixth digit is typed.
    submit->addAction([this] { sure(); });
}

void Ti_Xian_View::mnmn()
{
    QWidget *v = view();
    auto *box = new QWidget(v);
    box->setObjectName(QStringLiteral("balance_box"));
    ui::setFrame(box, 0, 60, v->width(), 40);
    ui::setBackgroundColor(box, Qt::white);
    auto *caption = new Label(box, 10, 10, 70, 15, QStringLiteral("可提现金额:"));
    caption->setFont(ui::font(QStringLiteral("Helvetica"), 13));
    // all_Money shows "0.00" until a balance reply arrives. It is a QPointer, so a late reply can
    // tell that the label is gone.
    all_Money = new Label(box, 85, 10, 120, 15, QStringLiteral("0.00"));
    all_Money->setObjectName(QStringLiteral("all_Money"));
    all_Money->setTextColor(Qt::red);
    all_Money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *unit = new Label(box, 205, 10, 15, 15, QStringLiteral("金"));
    unit->setTextColor(Qt::red);
    unit->setFont(ui::font(QStringLiteral("Helvetica"), 15));
    box->show();
}

// The balance request of both loads; `loaded` runs with the new balance
// text in allmoney.
void Ti_Xian_View::queryBalance(NetGate gate, const QString &logLabel, std::function<void()> loaded)
{
    // The callbacks hold a shared pointer to this screen, so a reply that arrives after the screen
    // is popped still has a live object to write allmoney into.
    auto self = sharedAs<Ti_Xian_View>();
    // gate chooses the network check made before sending. failureAlert gives the title and message
    // of the alert shown when the request fails, and onFailure below only logs.
    ScreenRequest(Endpoint::FinanceController_queryUserBalance)
        .gate(gate)
        .from(self)
        .loginWhenSessionEnds()
        .log(lcWallet, logLabel)
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请刷新后操作"))
        .onReply([self, loaded = std::move(loaded)](const ReplyEnvelope &envelope) {
            // allmoney is set before loaded runs, because both callers' callbacks read the member
            // instead of taking the text as an argument.
            self->allmoney = balanceText(envelope);
            loaded();
        })
        .onFailure([](const HttpError &error) {
            qCInfo(lcWallet).noquote() << "----余额_error ----" + error.description();
        })
        .send();
}

void Ti_Xian_View::get_money()
{
    // The first load uses the Alert gate. The reload after a withdrawal uses None, since go_Ti_x
    // has just made its own network check.
    queryBalance(NetGate::Alert, QStringLiteral("提现余额:"), [this] { mnmn_TT(); });
}

// The reload after an accepted withdrawal: no network check, and the new
// balance goes to the home and me tabs.
void Ti_Xian_View::repPost_url()
{
    queryBalance(NetGate::None, QStringLiteral("提现后余额:"), [this] {
        re_post();
        // Posted only after allmoney holds the reloaded text, so "allmoney" in the userInfo
        // carries the new balance and not the one shown before.
        NotificationCenter::defaultCenter().post(QStringLiteral("tongzhi"), {{QStringLiteral("allmoney"), allmoney}});
    });
}

void Ti_Xian_View::mnmn_TT()
{
    // When a late reply arrives after the label is destroyed, the QPointer is null and the text is
    // dropped.
    if (all_Money)
        all_Money->setText(allmoney);
}

void Ti_Xian_View::re_post()
{
    if (all_Money)
        all_Money->setText(allmoney);
}

void Ti_Xian_View::Btn_back()
{
    // Without a navigation controller the tap does nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void Ti_Xian_View::sure()
{
    mm();
}

// A new sheet for every attempt. The finish handler keeps the screen alive,
// so a withdrawal whose sixth digit was typed is always sent.
void Ti_Xian_View::mm()
{
    // passwordView is overwritten with every new sheet, so fromOwnSheet only accepts notifications
    // from the latest one.
    auto *sheet = new PayPasswordSheet();
    passwordView = sheet;
    sheet->setTitle(QStringLiteral("输入交易密码"));
    sheet->setLoadingText(QStringLiteral("提交中..."));
    sheet->showInView(view());
    auto self = sharedAs<Ti_Xian_View>();
    QPointer<PayPasswordSheet> weakSheet(sheet);
    // The handler holds the screen strongly and the sheet weakly: the screen must live until
    // go_Ti_x runs, while the sheet may already be gone by then.
    sheet->setFinishHandler([self, weakSheet](const QString &digits) {
        self->TiX_money_mima = digits;
        if (weakSheet) {
            weakSheet->hideKeyboard();
            weakSheet->startLoading();
        }
        // Timeline after the sixth digit: the request is sent at kSendDelayMs (3000 ms), the
        // spinner stops right after, and the sheet hides kCloseDelayMs (1000 ms) later, about 4 s
        // after the last digit.
        Clock::singleShot(kSendDelayMs, [self, weakSheet] {
            self->go_Ti_x();
            // The sheet closes shortly after the request has left, without
            // waiting for the reply; the alert tells the outcome.
            if (weakSheet)
                weakSheet->stopLoading();
            Clock::singleShot(kCloseDelayMs, [weakSheet] {
                if (weakSheet)
                    weakSheet->hideSheet();
            });
        });
    });
}

void Ti_Xian_View::go_Ti_x()
{
    // This network check runs before the request builder's own. With no network an alert is shown,
    // nothing is sent, and bool_str keeps its earlier value.
    if (!Check_net::sharedManager().check_net()) {
        showNoNetworkAlert();
        return;
    }
    bool_str = QStringLiteral("0");
    // A field whose widget is gone sends an empty string. The account, amount and name go out as
    // typed, and the password is the digits stored from the sheet.
    const QVariantMap params{
        {QStringLiteral("aliAccount"), zhifu_text_view ? zhifu_text_view->text() : QString()},
        {QStringLiteral("amount"), text_view ? text_view->text() : QString()},
        {QStringLiteral("password"), TiX_money_mima},
        {QStringLiteral("name"), zhifu_text_view_name ? zhifu_text_view_name->text() : QString()},
    };
    auto self = sharedAs<Ti_Xian_View>();
    ScreenRequest(Endpoint::FinanceController_withdrawal)
        .params(params)
        .from(self)
        .loginWhenSessionEnds()
        .log(lcWallet, QStringLiteral("提现:"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"))
        .onReply([self](const ReplyEnvelope &envelope) {
            // bool_str keeps the raw isOk as text, while the branch below uses envelope.isOk() as
            // an int.
            self->bool_str = Json::text(envelope.value(QStringLiteral("isOk")));
            self->TiXi_msg = envelope.msg();
            const int isOk = envelope.isOk();
            // Only isOk 1 and 0 show the server's message; any other value shows nothing. Only 1
            // reloads the balance.
            if (isOk == 1) {
                AlertView::show(QStringLiteral("您好"), self->TiXi_msg, QStringLiteral("确定"));
                self->repPost_url();
            } else if (isOk == 0) {
                AlertView::show(QStringLiteral("您好"), self->TiXi_msg, QStringLiteral("确定"));
            }
        })
        .onFailure([](const HttpError &error) {
            qCInfo(lcWallet).noquote() << "----提现_error ----" + error.description();
        })
        .send();
}

// The sheet has closed itself; the form keeps its contents.
void Ti_Xian_View::cancel()
{
}

// Each request pushes a new pay-password screen onto the same navigation stack; without a stack
// nothing happens.
void Ti_Xian_View::forgetPWD()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(std::make_shared<Change_mima>(), true);
}

void Ti_Xian_View::resignAll()
{
    // Each field is checked for null, because the QPointers clear when their widgets are
    // destroyed.
    for (TextField *f : {text_view.data(), zhifu_text_view.data(), zhifu_text_view_name.data()})
        if (f)
            f->resignFirstResponder();
}

// Events of sheets opened by other screens are not this screen's business.
bool Ti_Xian_View::fromOwnSheet(const Notification &n) const
{
    // The sheet names itself under the "sheet" key of userInfo. A missing key gives a null sender
    // and the result is false; a notification that arrives while passwordView is null is also
    // rejected, because sender must be non-null.
    QObject *sender = n.userInfo.value(QStringLiteral("sheet")).value<QObject *>();
    return sender && sender == passwordView.data();
}
