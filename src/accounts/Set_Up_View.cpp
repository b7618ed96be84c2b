#include "accounts/Set_Up_View.h"

#include "accounts/Find_mima.h"
#include "common/road/VersionCheck.h"
#include "common/AppFlow.h"
#include "common/DocumentFiles.h"
#include "common/road/Check_net.h"
#include "common/road/ScreenRequest.h"
#include "common/road/ReplyEnvelope.h"
#include "common/views/TitleInsetButton.h"
#include "common/views/TopBar.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ProcessExit.h"
#include "platform/PropertyList.h"
#include "platform/Switch.h"
#include "platform/TabBarController.h"
#include "platform/ViewAnimation.h"
#include "platform/Window.h"
#include "wallet/Change_mima.h"

#include <QFile>
#include <QtMath>

namespace {

const QString kTaskTo = DocumentFiles::taskTo();
const QString kState = DocumentFiles::Key::state();

// A settings row: white, its title in black at the left with an inset of 20.
Button *rowButton(QWidget *parent, double y, double w, double h, const QString &title)
{
    auto *b = new TitleInsetButton(parent, 0, y, w, h, title);
    b->setBackgroundColor(Qt::white);
    b->setTitleColor(Qt::black);
    b->setTitleAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    b->setTitleInsets(0, 20, 0, 0);
    return b;
}

// A separator of 0.5 points drawn with the picture "横线", one pixel high on
// the pixel row its top lies in.
ImageView *separator(QWidget *parent, double y, double w)
{
    auto *line = new ImageView(parent, 20, y, w, 0.5, Images::named(QStringLiteral("横线")));
    line->setGeometry(20, qFloor(y), qRound(w), 1);
    return line;
}

} // namespace

Set_Up_View::Set_Up_View() = default;
Set_Up_View::~Set_Up_View() = default;

// ---- Loading

void Set_Up_View::viewDidLoad()
{
    m_cur_ver = VersionCheck::localVersion();
    ui::setBackgroundColor(view(), Qt::white);
    Ding_lan();
    btn();
}

void Set_Up_View::Ding_lan()
{
    QWidget *band = topbar::buildStatusBand(view());
    band->setObjectName(QStringLiteral("status_band"));
    topbar::buildNavigationBar(view(), QStringLiteral("返回"), [this] { Btn_back(); },
                               {.barObjectName = QStringLiteral("Navigation_bar"),
                                .titleFrame = {5, 0, 100, 40},
                                .tapAreaFrame = {}});
}

void Set_Up_View::btn()
{
    QWidget *v = view();
    const double W = v->width();

    auto row = [&](const char *name, double y, double h, const QString &title, void (Set_Up_View::*action)()) {
        auto *b = rowButton(v, y, W, h, title);
        b->setObjectName(QString::fromLatin1(name));
        b->addAction([this, action] { (this->*action)(); });
        return b;
    };

    row("change_mima_btn_event_money", 60, 40.5, QStringLiteral("修改提款密码"),
        &Set_Up_View::change_mima_btn_event_money);
    separator(v, 100, W);
    row("change_mima_btn_event_login", 100.5, 40, QStringLiteral("修改登陆密码"),
        &Set_Up_View::change_mima_btn_event_login);
    separator(v, 141, W);
    row("clean_cache_event", 160, 40.5, QStringLiteral("清理缓存"), &Set_Up_View::clean_cache_event);
    separator(v, 200, W);
    row("check_version_btn_event", 200.5, 40, QStringLiteral("检查更新"), &Set_Up_View::check_version_btn_event);

    auto *version = new Label(v, W - 100, 200.5, 90, 40, QStringLiteral("版本 %1").arg(m_cur_ver));
    version->setObjectName(QStringLiteral("version_label"));
    separator(v, 240.5, W);

    auto *caption = new Button(v, 0, 240, 100, 40, QStringLiteral("任务推送"));
    caption->setObjectName(QStringLiteral("task_push_caption"));
    caption->setBackgroundColor(Qt::transparent);
    caption->setTitleColor(Qt::black);

    switchButton = new Switch(v, W - 70, 245);
    switchButton->setObjectName(QStringLiteral("switchButton"));
    switchButton->setOn(false);
    check_state();
    switchButton->addValueChangedAction([this] { switchAction(); });
    separator(v, 280, W);

    // Hangs from the bottom of the screen, not from the rows.
    const double screenHeight = Window::screenSize().height();
    auto *logout = new Button(v, 0, screenHeight - 45, W, 45, QStringLiteral("退出登录"));
    logout->setObjectName(QStringLiteral("Sign_out_btn_event"));
    logout->setTitleColor(Qt::white);
    logout->setBackgroundColor(topbar::barBlue());
    logout->addAction([this] { Sign_out_btn_event(); });
}

// ---- Frame

void Set_Up_View::viewWillAppear(bool)
{
    TabBarController *tabs = tabBarController();
    if (!tabs || tabs->isTabBarHidden())
        return;
    QWidget *content = tabs->contentView();
    content->setGeometry(QRect(QPoint(0, 0), content->size() + QSize(0, TabBarController::kTabBarHeight)));
    tabs->setTabBarHidden(true);
}

void Set_Up_View::Btn_back()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

// ---- Rows

void Set_Up_View::change_mima_btn_event_money()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(std::make_shared<Change_mima>(), true);
}

void Set_Up_View::change_mima_btn_event_login()
{
    auto reset = std::make_shared<Find_mima>();
    reset->mark = QStringLiteral("change");
    if (NavigationController *nav = navigationController())
        nav->pushViewController(reset, true);
}

// The cache row only asks; no cache of the client is named for it, so
// neither button clears anything.
void Set_Up_View::clean_cache_event()
{
    auto self = sharedAs<Set_Up_View>();
    AlertView::show(QStringLiteral("清除缓存操作"), QStringLiteral("即将清除缓存"), QStringLiteral("取消"),
                    {QStringLiteral("确定")}, [self](AlertView &a, int i) { self->alertView(a, i); });
}

void Set_Up_View::check_version_btn_event()
{
    onCheckVersion();
}

// ---- Version check

void Set_Up_View::onCheckVersion()
{
    // A tap while the row's check is on its way sends nothing.
    auto self = sharedAs<Set_Up_View>();
    VersionCheck::send(
        [self](const ReplyEnvelope &reply) {
            if (reply.needWarnLogin() == 1) {
                AppFlow::presentLogin(*self, true);
                return;
            }
            const VersionCheck::Info info = VersionCheck::read(reply);
            self->m_New_Down_Url = info.downloadUrl;
            self->m_ne_ver = info.version;
            if (self->m_cur_ver == self->m_ne_ver) {
                AlertView::show(info.msg, QStringLiteral("没有最新版本号，无需更新"), QStringLiteral("好的"));
                return;
            }
            AlertView::show(
                info.msg, QStringLiteral("有最新版本号，马上去更新"), QStringLiteral("取消"), {QStringLiteral("确定")},
                [self](AlertView &a, int i) { self->alertView(a, i); }, kUpdateTag);
        },
        {}, m_versionCheck);
}

void Set_Up_View::alertView(AlertView &alert, int buttonIndex)
{
    // The download address of the newest reply, also for an older alert.
    if (alert.tag() == kUpdateTag && buttonIndex == 1)
        VersionCheck::openDownloadUrl(m_New_Down_Url);
}

// ---- New-mission alert switch

void Set_Up_View::check_state()
{
    const QString path = DocumentFiles::path(kTaskTo);
    if (QFile::exists(path)) {
        const auto dict = PropertyList::readDictionary(path);
        if (dict && dict->contains(kState)) {
            const QVariant state = dict->value(kState);
            switchButton->setOn(state.metaType() == QMetaType::fromType<QString>()
                                && state.toString() == QLatin1String("YES"));
        }
        return;
    }
    PropertyList::writeDictionary(path, QVariantMap{{kState, QStringLiteral("YES")}});
    switchButton->setOn(true);
}

void Set_Up_View::switchAction()
{
    const QString path = DocumentFiles::path(kTaskTo);
    // Whatever the file held, it keeps only "state" from now on.
    QVariantMap dict = PropertyList::readDictionary(path).value_or(QVariantMap());
    dict.clear();
    dict.insert(kState, switchButton && switchButton->isOn() ? QStringLiteral("YES") : QStringLiteral("NO"));
    if (!PropertyList::writeDictionary(path, dict))
        qCWarning(lcAccounts) << "could not write" << kTaskTo;
    NotificationCenter::defaultCenter().post(QStringLiteral("123notice"),
                                             PropertyList::readDictionary(path).value_or(QVariantMap()));
}

// ---- Logout

void Set_Up_View::Sign_out_btn_event()
{
    auto self = sharedAs<Set_Up_View>();
    auto *sheet = new ActionSheet(QStringLiteral("确定要退出登陆吗"), QStringLiteral("取消"), QStringLiteral("确定"),
                                  {}, [self](ActionSheet &s, int i) { self->actionSheet(s, i); });
    sheet->showInView(view());
}

void Set_Up_View::actionSheet(ActionSheet &, int buttonIndex)
{
    if (buttonIndex != 0)
        return;
    removeHud();
    hud = Hud::showHUDAddedTo(view(), true);
    mmm();
}

void Set_Up_View::mmm()
{
    auto self = sharedAs<Set_Up_View>();
    ScreenRequest(Endpoint::Login_doLogout)
        .gate(NetGate::Alert)
        .onNoNetwork([self] { self->removeHud(); })
        .from(self)
        .withoutReplyLog()
        .onReply([self](const ReplyEnvelope &reply) {
            qCDebug(lcAccounts) << "logout reply: needWarnLogin" << reply.needWarnLogin() << "isOk" << reply.isOk();
            if (reply.needWarnLogin() == 1) {
                self->exitApplication();
                return;
            }
            self->removeHud();
            if (reply.isOk() == 1) {
                self->mm();
                return;
            }
            AlertView::show(QStringLiteral("提示"), QStringLiteral("退出失败"), QStringLiteral("确定"));
        })
        .onFailure([self](const HttpError &error) {
            qCWarning(lcAccounts).noquote() << "----error ----" << error.description();
            self->removeHud();
        })
        .failureAlert(QStringLiteral("提示"), QStringLiteral("退出失败"))
        .send();
}

void Set_Up_View::mm()
{
    login_sta();
    // The login screen comes on a later turn of the main loop.
    auto self = sharedAs<Set_Up_View>();
    QMetaObject::invokeMethod(
        this, [self] { AppFlow::presentLogin(*self, true, [] {}); },
        Qt::QueuedConnection);
}

void Set_Up_View::login_sta()
{
    LoginMarker::clear();
}

// ---- Closing the client

// A new window that is never shown replaces the delegate's window, so the
// client's screens go away at once; it shrinks away over 1.0 s on the
// platform clock, and when that time is up the process ends with status 0.
// The window's frame animation steps about 60 times a second and may end a
// step late, so the exit keeps its own 1.0 s timer. The login marker stays:
// the next launch opens the tab frame.
void Set_Up_View::exitApplication()
{
    auto *window = new Window;
    window->setGeometry(QRect(QPoint(0, 0), Window::screenSize()));
    window->setWindowOpacity(0.0);
    ViewAnimation::animateFrame(window, QRectF(0, window->width(), 0, 0), 1000);
    AppFlow::replaceWindow(window);
    Clock::singleShot(1000, [] { ProcessExit::exit(0); });
}

void Set_Up_View::removeHud()
{
    if (hud)
        hud->removeFromSuperview();
    hud = nullptr;
}
