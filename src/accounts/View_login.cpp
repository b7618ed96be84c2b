#include "accounts/View_login.h"

#include "accounts/Find_mima.h"
#include "common/AppFlow.h"
#include "common/DocumentFiles.h"
#include "common/identity/DeviceReport.h"
#include "accounts/Register_View.h"
#include "accounts/ViewLogin_1.h"

#include "common/road/Check_net.h"
#include "common/identity/CredentialStore.h"
#include "common/road/ScreenRequest.h"
#include "common/road/ReplyEnvelope.h"
#include "platform/AlertView.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/Images.h"
#include "platform/Keychain.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/PropertyList.h"
#include "platform/Window.h"

#include <QEvent>
#include <QtMath>

namespace {

const QString kImeBool = DocumentFiles::Key::imeBool();
const QString kUserName = DocumentFiles::Key::userName();
const QString kPassword = DocumentFiles::Key::password();

QString data2Path() { return DocumentFiles::path(DocumentFiles::data2()); }
QString dataPath() { return DocumentFiles::path(DocumentFiles::data()); }

// A separator line of 0.5 points, drawn with the picture "横线". Whole
// pixels would round it away or push it under the field below, so it is
// one pixel high on the pixel row its top lies in.
ImageView *hairline(QWidget *parent, double x, double y, double w)
{
    auto *line = new ImageView(parent, x, y, w, 0.5, Images::named(QStringLiteral("横线")));
    line->setGeometry(qRound(x), qFloor(y), qRound(w), 1);
    return line;
}

void noNetworkAlert()
{
    AlertView::show(QStringLiteral("您好"), QStringLiteral("请检查网络连接"), QStringLiteral("确定"));
}

// Holds the screen for a pending timer or request: strongly when the screen
// is owned by a shared pointer (the normal case), else weakly.
struct Keep {
    std::shared_ptr<View_login> strong;
    QPointer<View_login> weak;
    View_login *get() const { return strong ? strong.get() : weak.data(); }
};

Keep keep(View_login *screen)
{
    Keep k;
    k.weak = screen;
    if (!screen->weak_from_this().expired())
        k.strong = screen->sharedAs<View_login>();
    return k;
}

} // namespace

View_login::View_login() = default;
View_login::~View_login() = default;

void View_login::after(qint64 ms, std::function<void(View_login &)> fn)
{
    const Keep k = keep(this);
    Clock::singleShot(ms, [k, fn = std::move(fn)] {
        if (View_login *self = k.get())
            fn(*self);
    });
}

// ---- Loading

void View_login::viewDidLoad()
{
    // A clear-text password left in data.plist by an earlier version moves
    // to the keychain before anything else reads the file.
    CredentialStore::migrateFromPlist(dataPath());

    H_data();

    ui::setBackgroundColor(view(), Qt::white);
    view()->installEventFilter(this);
    jiemian();
    input();

    if (m_IME_BOO)
        REMIN();

    // The captcha loads half a second after the screen.
    after(500, [](View_login &self) { self._image_view_btn_event(); });
}

void View_login::H_data()
{
    const auto dict = PropertyList::readDictionary(data2Path());
    m_IME_BOO = dict && Json::truth(dict->value(kImeBool));
}

void View_login::REMIN()
{
    const auto dict = PropertyList::readDictionary(dataPath());
    if (!dict)
        return;
    const QVariant name = dict->value(kUserName);
    if (username && name.metaType() == QMetaType::fromType<QString>())
        username->setText(name.toString());
    QString password = CredentialStore::loadPassword();
    // Only when the keychain refused to take an old file's password is it
    // still in the file; it is then used from there as before.
    if (password.isEmpty() && dict->value(kPassword).metaType() == QMetaType::fromType<QString>())
        password = dict->value(kPassword).toString();
    if (mima)
        mima->setText(password);
}

void View_login::mk()
{
    const QString name = username ? username->text() : QString();
    const QString password = mima ? mima->text() : QString();
    if (name.isEmpty() && password.isEmpty())
        return;
    // A fresh dictionary replaces the file: only the user name is kept there.
    PropertyList::writeDictionary(dataPath(), QVariantMap{{kUserName, name}});
    if (!CredentialStore::savePassword(password)) {
        // The password cannot be remembered: the switch goes off rather
        // than promise a form that the next launch will not fill.
        qCWarning(lcAccounts).noquote()
            << "记住密码 switched off: the keychain did not take the password"
            << (Keychain::hasReportedUnavailable() ? QStringLiteral("(no secret service answers on the session bus)")
                                                   : QStringLiteral("(the keychain refused the write)"));
        setRemember(false);
    }
}

void View_login::jiemian()
{
    QWidget *v = view();
    const double W = v->width();

    auto *band = new Label(v, 0, 0, W, 20);
    band->setObjectName(QStringLiteral("status_band"));
    band->setBackgroundColor(ui::rgb(0.15, 0.51, 0.80));

    auto *title = new Label(v, 0, 20, W, 40, QStringLiteral("用户登陆"));
    title->setObjectName(QStringLiteral("title_label"));
    title->setFont(ui::font(QStringLiteral("Arial"), 22));
    title->setTextColor(ui::rgb(0.13, 0.55, 0.86));
    title->setBackgroundColor(Qt::white);
    title->setAlignment(Qt::AlignCenter);

    auto *reg = new Button(v, W - 60, 25, 40, 30, QStringLiteral("注册"));
    reg->setObjectName(QStringLiteral("re_g_btn"));
    reg->setFont(ui::font(QStringLiteral("Arial"), 18));
    reg->setTitleColor(QColor(255, 127, 0)); // orange
    reg->setBackgroundColor(Qt::transparent);
    reg->addAction([this] { re_g_btn(); });

    auto *line = hairline(v, 0, 70, W);
    line->setObjectName(QStringLiteral("top_line"));

    auto *login = new Button(v, 15, 220, W - 30, 30, QStringLiteral("登陆"));
    login->setObjectName(QStringLiteral("lagin_btn"));
    login->setFont(ui::font(QStringLiteral("Arial"), 20));
    login->setTitleColor(Qt::white);
    login->setBackgroundColor(ui::rgb(0.15, 0.51, 0.80));
    login->setCornerRadius(7);
    login->addAction([this] { lagin_btn(); });
}

void View_login::input()
{
    QWidget *v = view();
    const double W = v->width();
    const double H = v->height();
    const auto shouldReturn = [this](TextField *f) { return textFieldShouldReturn(f); };

    hairline(v, 15, 81.5, W - 30);
    new ImageView(v, 15, 88, 25, 25, Images::named(QStringLiteral("用户")));
    username = new TextField(v, 45, 82, W - 90, 39);
    username->setObjectName(QStringLiteral("username"));
    username->setPlaceholder(QStringLiteral("手机号/用户名"));
    username->setBorderStyle(TextField::Border::None);
    username->setBackgroundColor(Qt::white);
    username->setKeyboardType(TextField::Keyboard::NumberPad);
    username->setShouldReturn(shouldReturn);

    hairline(v, 15, 120.5, W - 30);
    new ImageView(v, 15, 127, 25, 25, Images::named(QStringLiteral("密码")));
    mima = new TextField(v, 45, 121, W - 90, 39);
    mima->setObjectName(QStringLiteral("mima"));
    mima->setPlaceholder(QStringLiteral("密码"));
    mima->setBorderStyle(TextField::Border::None);
    mima->setSecureTextEntry(true);
    mima->setShouldReturn(shouldReturn);

    hairline(v, 15, 160, W - 150);
    new ImageView(v, 15, 166, 25, 25, Images::named(QStringLiteral("验证码")));
    jiao_yan_ma = new TextField(v, 45, 160, W - 210, 39);
    jiao_yan_ma->setObjectName(QStringLiteral("jiao_yan_ma"));
    jiao_yan_ma->setPlaceholder(QStringLiteral("填写验证码"));
    jiao_yan_ma->setBorderStyle(TextField::Border::None);
    jiao_yan_ma->setKeyboardType(TextField::Keyboard::AsciiCapable);
    jiao_yan_ma->setShouldReturn(shouldReturn);

    one_view = new ImageView(v, W - 135, 160, 120, 39);
    one_view->setObjectName(QStringLiteral("one_view"));
    one_view->setBackgroundColor(Qt::gray);

    image_view_btn = new Button(v, W - 135, 160, 120, 39);
    image_view_btn->setObjectName(QStringLiteral("image_view_btn"));
    image_view_btn->addAction([this] { _image_view_btn_event(); });

    hairline(v, 15, 199, W - 150);

    auto *find = new Button(v, 0, 290, 90, 20, QStringLiteral("找回密码"));
    find->setObjectName(QStringLiteral("find_btn"));
    find->setFont(ui::systemFont(14));
    find->setTitleColor(Qt::black);
    find->addAction([this] { find_btn(); });

    auto *box = new Button(v, W - 95, 292, 15, 15);
    box->setObjectName(QStringLiteral("remember_box"));
    ui::setTag(box, kRememberBoxTag);
    box->setImage(Images::named(m_IME_BOO ? QStringLiteral("记住密码") : QStringLiteral("记住我1")));
    box->addAction([this] { noteAA(); });

    auto *rememberLabel = new Button(v, W - 75, 290, 60, 20, QStringLiteral("记住密码"));
    rememberLabel->setObjectName(QStringLiteral("remember_label_btn"));
    rememberLabel->setFont(ui::systemFont(14));
    rememberLabel->setTitleColor(Qt::black);
    rememberLabel->addAction([this] { noteAA(); });

    auto *quick = new Button(v, (W - 35) / 2, H - 84, 35, 35);
    quick->setObjectName(QStringLiteral("register_btn"));
    quick->setImage(Images::named(QStringLiteral("快捷登录")));
    quick->addAction([this] { register_btn(); });

    auto *quickText = new Button(v, (W - 90) / 2, H - 49, 90, 20, QStringLiteral("短信验证登陆"));
    quickText->setObjectName(QStringLiteral("register_text_btn"));
    quickText->setFont(ui::systemFont(14));
    quickText->setTitleColor(Qt::black);
    quickText->addAction([this] { register_btn(); });
}

// ---- Captcha

void View_login::_image_view_btn_event(std::function<void()> done)
{
    if (!Check_net::sharedManager().check_net()) {
        noNetworkAlert();
        if (done)
            done();
        return;
    }
    // Downloaded without blocking the screen; the picture goes out with the
    // shared cookie jar, which ties it to the next login request. A newer
    // load replaces an older one even when the older answers last.
    const quint64 serial = ++m_captchaSerial;
    const Keep k = keep(this);
    auto show = [k, serial, done](const QImage &image) {
        View_login *self = k.get();
        if (self && serial == self->m_captchaSerial && self->one_view)
            self->one_view->setImage(image);
        if (done)
            done();
    };
    HttpClient().get(
        endpointUrl(Endpoint::Captcha),
        [show](const HttpRawReply &reply) { show(Images::fromData(reply.body)); },
        [show](const HttpError &error) {
            qCInfo(lcAccounts).noquote() << "captcha download failed:" << error.description();
            show(QImage());
        });
}

// ---- Remember-me

void View_login::noteAA()
{
    if (m_IME_BOO)
        note_B();
    else
        note_A();
}

void View_login::note_A()
{
    setRemember(true);
}

void View_login::note_B()
{
    setRemember(false);
}

void View_login::setRemember(bool on)
{
    m_IME_BOO = on;
    if (auto *box = qobject_cast<Button *>(ui::viewWithTag(view(), kRememberBoxTag)))
        box->setImage(Images::named(on ? QStringLiteral("记住密码") : QStringLiteral("记住我1")));
    QVariantMap dict = PropertyList::readDictionary(data2Path()).value_or(QVariantMap());
    dict.insert(kImeBool, on ? QStringLiteral("1") : QStringLiteral("0"));
    PropertyList::writeDictionary(data2Path(), dict);
}

// ---- Submit

void View_login::lagin_btn()
{
    // While the spinner covers the form, the form takes no taps.
    if (hud)
        return;
    if (jiao_yan_ma)
        jiao_yan_ma->resignFirstResponder();
    if (!username || !mima || !jiao_yan_ma || username->text().isEmpty() || mima->text().isEmpty()
        || jiao_yan_ma->text().isEmpty()) {
        AlertView::show(QStringLiteral("提示"), QStringLiteral("请检查输入登陆信息"), QStringLiteral("好的"));
        return;
    }
    hud = Hud::showHUDAddedTo(view());
    after(500, [](View_login &self) { self.haha(); });
}

void View_login::haha()
{
    if (m_IME_BOO)
        mk();
    if (!Check_net::sharedManager().check_net()) {
        removeHud();
        noNetworkAlert();
        return;
    }
    resignAll();

    const QVariantMap params{
        {QStringLiteral("mobile"), username ? username->text() : QString()},
        {QStringLiteral("password"), mima ? mima->text() : QString()},
        {QStringLiteral("captcha"), jiao_yan_ma ? jiao_yan_ma->text() : QString()},
    };
    const Keep k = keep(this);
    ScreenRequest(Endpoint::login_doLogin)
        .params(params)
        .withoutReplyLog()
        .onReply([k](const ReplyEnvelope &reply) {
            View_login *self = k.get();
            if (!self)
                return;
            qCDebug(lcAccounts).noquote() << "-------登陆返回信息  response------" << "isOk" << reply.isOk()
                                          << "msg" << reply.msg();
            self->removeHud();
            self->m_mag = reply.msg();
            const int isOk = reply.isOk();
            if (isOk == 1) {
                self->onLogin();
                self->login_sta();
                self->uk();
            } else if (isOk == 0) {
                // A refused login always brings a new captcha, and the alert
                // shows once the new picture is in.
                const QString msg = reply.msg();
                self->_image_view_btn_event([msg] {
                    AlertView::show(QStringLiteral("登陆失败"), msg, QStringLiteral("确定"));
                });
            }
        })
        .onFailure([k](const HttpError &error) {
            qCWarning(lcAccounts).noquote() << "----登陆返回错误  error ----" << error.description();
            View_login *self = k.get();
            if (!self)
                return;
            self->removeHud();
            AlertView::show(QStringLiteral("网络繁忙或出错"), QStringLiteral("请重新登陆"), QStringLiteral("确定"));
        })
        .send();
}

void View_login::onLogin()
{
    AppFlow::showFrame();
}

void View_login::login_sta()
{
    LoginMarker::set();
}

void View_login::uk()
{
    DeviceReport::send();
}

// ---- Other screens

// Registration, pushed on this screen's navigation controller. The login
// screen has one only as the launch root; presented modally (after a logout
// or an ended session) it has none, and then presents the registration
// screen instead, which dismisses itself to come back.
void View_login::re_g_btn()
{
    auto registration = std::make_shared<Register_View>();
    if (NavigationController *nav = navigationController())
        nav->pushViewController(registration, true);
    else
        presentViewController(registration, true);
}

// Password reset, presented over this screen; its back button dismisses it.
void View_login::find_btn()
{
    presentViewController(std::make_shared<Find_mima>(), true);
}

// SMS-code login, presented over this screen; it dismisses itself to return.
void View_login::register_btn()
{
    presentViewController(std::make_shared<ViewLogin_1>(), true);
}

// ---- Keyboard

void View_login::resignAll()
{
    for (TextField *f : {username.data(), mima.data(), jiao_yan_ma.data()})
        if (f)
            f->resignFirstResponder();
}

bool View_login::textFieldShouldReturn(TextField *)
{
    resignAll();
    return true;
}

void View_login::touchesBegan()
{
    resignAll();
}

bool View_login::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && isViewLoaded() && watched == view())
        touchesBegan();
    return ViewController::eventFilter(watched, event);
}

void View_login::removeHud()
{
    if (hud)
        hud->removeFromSuperview();
    hud = nullptr;
}
