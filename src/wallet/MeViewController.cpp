/*
 * Builds the me tab and keeps its balance and mobile number current. viewDidLoad places a scroll
 * area under a 100-point header, then calls head_view, Content_view and bn, and subscribes to the
 * two balance notifications. Content_view turns a table of eight entries into tappable rows, and
 * each row's button calls the member function that pushes its screen through pushNew. bn's reply
 * and the notifications, through takeBalance, write allmoney first and then the label, if it still
 * exists. viewWillAppear undoes the tab-bar hiding left by the screens pushed from here.
 */
#include "wallet/MeViewController.h"

#include "accounts/Set_Up_View.h"
#include "common/road/Check_net.h"
#include "common/road/ScreenRequest.h"
#include "common/Money.h"
#include "common/road/ReplyEnvelope.h"
#include "home/YaoQing_View.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/TabBarController.h"
#include "shopaccounts/UserView.h"
#include "shopaccounts/ZPView.h"
#include "wallet/FanKui.h"
#include "wallet/MyMessage_View.h"
#include "wallet/Qq_View.h"
#include "wallet/Ti_Xian_View.h"
#include "wallet/User_View.h"


#include <QFontMetricsF>
#include <QJsonDocument>

namespace {


// The blue shared by the status strip and the header.
const QColor kBlue = ui::rgb(0, 0.48, 1);

// One entry of the content list: its y and height within the scroll content, the icon's image name
// and frame within the row, the title, the action name used for object names, and the member
// function its button calls.
struct Row {
    double y;
    double height;
    const char *icon;
    QRectF iconFrame;
    const char *title;
    const char *action;
    void (MeViewController::*run)();
};

// Pushes a new default-constructed screen of type T with animation, and does nothing when there is
// no navigation controller.
template<class T>
void pushNew(NavigationController *nav)
{
    if (nav)
        nav->pushViewController(std::make_shared<T>(), true);
}

} // namespace

void MeViewController::viewDidLoad()
{
    const double w = view()->width();
    const double h = view()->height();
    // The scroll area starts at y = 100, below the 20-point status strip and the 80-point header,
    // and fills the rest of the view.
    main_view = new ScrollView(view(), 0, 100, w, h - 100);
    main_view->setObjectName(QStringLiteral("main_view"));
    main_view->setBackgroundColor(ui::rgb(0.94, 0.94, 0.96));
    // The content is the full view height while the frame is 100 shorter, so the content can
    // scroll by 100 points.
    main_view->setContentSize(w, h);
    main_view->setShowsScrollIndicators(false); // the phone shows them only while scrolling
    ui::setBackgroundColor(view(), ui::rgb(0.95, 0.95, 0.95));

    auto *status = new Label(view(), 0, 0, w, 20);
    status->setBackgroundColor(kBlue);

    // The labels are built before bn sends its request, so an early reply finds them to update.
    head_view();
    Content_view();
    bn();

    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Both observers capture this, and each forwards the notification's userInfo to its handler.
    center.addObserver(this, QStringLiteral("tongzhi"), [this](const Notification &n) { tongzhi(n.userInfo); });
    center.addObserver(this, QStringLiteral("first_to_allmoney"),
                       [this](const Notification &n) { tongzhi1(n.userInfo); });
}

void MeViewController::head_view()
{
    const double w = view()->width();
    auto *head = new ImageView(view(), 0, 20, w, 80);
    head->setObjectName(QStringLiteral("head_view"));
    head->setBackgroundColor(kBlue);
    head->setUserInteractionEnabled(true);

    auto *avatar = new Button(head, 10, 15, 50, 50);
    avatar->setObjectName(QStringLiteral("touxiang"));
    avatar->setImage(Images::named(QStringLiteral("iconfont_touxiang")));

    auto *edit = new Label(head, w - 100, 15, 50, 50, QStringLiteral("编辑"));
    edit->setTextColor(Qt::white);

    // The label starts with whatever mobile holds at build time, and bn's reply replaces it.
    m_mobileLabel = new Label(head, 80, 25, 170, 30, mobile);
    m_mobileLabel->setObjectName(QStringLiteral("mobile"));
    m_mobileLabel->setTextColor(Qt::white);
    m_mobileLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    new ImageView(head, w - 60, 25, 40, 30, Images::named(QStringLiteral("箭头")));

    // This invisible button spans x = w-140 to w-20 across the full header height. It covers the
    // "编辑" label and the arrow, so a tap on either opens the personal information screen.
    auto *info = new Button(head, w - 140, 0, 120, 80);
    info->setObjectName(QStringLiteral("information"));
    info->addAction([this] { information(); });
    // Keeps the header above the view's other children.
    head->raise();
}

void MeViewController::Content_view()
{
    const double w = view()->width();
    QWidget *content = main_view->contentView();
    // The rows fall into three groups, rows 0-2, 3-4 and 5-7, separated by the gaps at y 157-168
    // and 259-277.
    const Row rows[] = {
        {20, 46, "iconfont-qian", {20, 10, 30, 26}, "可提金额", "tixian", &MeViewController::tixian},
        {66, 46, "iconfont-gongtonghaoyou", {20, 10, 30, 26}, "邀请好友", "yaoqing", &MeViewController::yaoqing},
        {112, 45, "iconfont-kuajingzhifuiconxiaoxi", {20, 10, 30, 26}, "我的消息", "message",
         &MeViewController::message},
        {168, 46, "iconfont-weibiaoti1", {20, 10, 26, 26}, "QQ", "QQ", &MeViewController::QQ},
        {214, 45, "iconfont-taobao", {20, 10, 30, 26}, "淘宝账号", "taobao_bangding",
         &MeViewController::taobao_bangding},
        {277, 45, "fankui", {20, 10, 28, 23}, "反馈", "fan_kui", &MeViewController::fan_kui},
        {321, 46, "iconfont-tripshezhixu", {20, 7, 30, 30}, "设置", "shezhi", &MeViewController::shezhi},
        {367, 45, "照片", {20, 7, 30, 30}, "管理照片", "zhaoPian", &MeViewController::zhaoPian},
    };
    // The loop uses an index because rows 0, 3 and 4 get extra labels.
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const Row &r = rows[i];
        auto *row = new ImageView(content, 0, r.y, w, r.height);
        // For example, the first row is named "row_tixian".
        row->setObjectName(QStringLiteral("row_") + QString::fromLatin1(r.action));
        row->setBackgroundColor(Qt::white);
        row->setUserInteractionEnabled(true);

        new ImageView(row, r.iconFrame.x(), r.iconFrame.y(), r.iconFrame.width(), r.iconFrame.height(),
                      Images::named(QString::fromUtf8(r.icon)));
        new Label(row, 70, 13, 70, 20, QString::fromUtf8(r.title));
        new ImageView(row, w - 40, 11.5, 20, 20, Images::named(QStringLiteral("箭头1")));

        if (i == 0) {
            // The balance shows 0.00 until bn's reply or a notification sets it.
            allmoney = QStringLiteral("0.00");
            lab_money = new Label(row, w - 180, 13, 100, 20, allmoney);
            lab_money->setObjectName(QStringLiteral("lab_money"));
            lab_money->setTextColor(Qt::red);
            lab_money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            auto *unit = new Label(row, w - 80, 13, 20, 20, QStringLiteral("金"));
            unit->setTextColor(Qt::red);
        }
        // The QQ and Taobao rows show the hint "绑定入口", blue for QQ and red for Taobao.
        if (i == 3 || i == 4) {
            auto *hint = new Label(row, w - 110, 13, 50, 20, QStringLiteral("绑定入口"));
            hint->setObjectName(QStringLiteral("hint"));
            hint->setTextColor(i == 3 ? ui::rgb(0.34, 0.67, 0.89) : QColor(Qt::red));
            // Shrinks its font to fit the 50 points.
            QFont f = hint->font();
            // A font can be sized in pixels or in points. The loop steps down by 1 px or 0.5 pt
            // until the text fits in 50 points, and it never goes below 6.
            const bool pixels = f.pixelSize() > 0;
            double size = pixels ? f.pixelSize() : f.pointSizeF();
            while (size > 6 && QFontMetricsF(f).horizontalAdvance(hint->text()) > 50) {
                size -= pixels ? 1 : 0.5;
                if (pixels)
                    f.setPixelSize(int(size));
                else
                    f.setPointSizeF(size);
            }
            hint->setFont(f);
        }

        // The button is created last and covers the whole row, so it sits above the labels and
        // takes taps anywhere on the row.
        auto *button = new Button(row, 0, 0, w, r.height);
        button->setObjectName(QString::fromLatin1(r.action));
        // The member pointer is copied into the lambda, so each button calls its own row's
        // function.
        auto run = r.run;
        button->addAction([this, run] { (this->*run)(); });
    }

    // Lines along the top and bottom of each group and between its rows.
    const QImage line = Images::named(QStringLiteral("横线"));
    // Each y is the top of a group, the line between two rows, or the bottom of a group. For
    // example, 20 is the top of the first group and 65 separates rows 0 and 1.
    for (double y : {20.0, 65.0, 111.0, 156.0, 168.0, 213.0, 259.0, 277.0, 321.0, 367.0, 411.5})
        new ImageView(content, 20, y, w, 0.5, line);
}

void MeViewController::bn()
{
    // The reply reaches the controller through self, its shared handle, rather than through a raw
    // this.
    auto self = sharedAs<MeViewController>();
    ScreenRequest(Endpoint::FinanceController_queryUserBalance)
        .gate(NetGate::Silent)
        .from(self)
        .log(lcWallet, QStringLiteral("余额"))
        .onReply([self](const ReplyEnvelope &reply) {
            const QJsonObject res = Json::object(reply.res());
            // The money is read as whole fen and shown as yuan text, while the mobile number is
            // read as text.
            self->allmoney = yuanText(Json::fen(res.value(QStringLiteral("money"))));
            self->mobile = Json::text(res.value(QStringLiteral("mobile")));
            // The QPointer labels are null once deleted; in that case only the stored text
            // changes.
            if (self->lab_money)
                self->lab_money->setText(self->allmoney);
            if (self->m_mobileLabel)
                self->m_mobileLabel->setText(self->mobile);
        })
        .onFailure([](const HttpError &error) { qCInfo(lcWallet).noquote() << "余额错误" << error.description(); })
        .send();
}

// A balance passed on in yuan (text, or a number read by its text) becomes
// "%.2f" text through whole fen, so large amounts keep their cents; what
// does not read as an amount (absent, malformed, beyond any balance) shows
// as 0.00.
void MeViewController::takeBalance(const QVariant &value)
{
    qCInfo(lcWallet).noquote() << QStringLiteral("－－－－－接收到通知------");
    // For example, "12.5" becomes 1250 fen and then "12.50".
    allmoney = yuanText(fenFromYuanText(value.toString()).value_or(0));
    re_post();
}

void MeViewController::tongzhi(const QVariantMap &userInfo)
{
    // The balance arrives under the key "allmoney" here, and under "first_to_allmoney" for
    // tongzhi1.
    takeBalance(userInfo.value(QStringLiteral("allmoney")));
}

void MeViewController::tongzhi1(const QVariantMap &userInfo)
{
    takeBalance(userInfo.value(QStringLiteral("first_to_allmoney")));
}

void MeViewController::re_post()
{
    qCInfo(lcWallet) << "re_post";
    if (lab_money)
        lab_money->setText(allmoney);
}

void MeViewController::viewWillAppear(bool)
{
    // Screens pushed from here hide the frame's tab bar, most of them after
    // giving its height to the content view; take that height back and
    // show the bar. A screen that hid the bar without growing the content
    // leaves nothing to take back, so the content never ends up shorter
    // than its place above the bar.
    TabBarController *tabs = tabBarController();
    // Nothing is done when there is no tab-bar controller or when its bar is already showing.
    if (!tabs || !tabs->isTabBarHidden())
        return;
    if (QWidget *content = tabs->contentView()) {
        // The content is only cut back to the height above the bar, never grown, so content that
        // is already shorter is left alone.
        const int aboveBar = tabs->view()->height() - TabBarController::kTabBarHeight;
        if (content->height() > aboveBar)
            content->resize(content->width(), aboveBar);
    }
    tabs->setTabBarHidden(false);
}

QString MeViewController::balanceText() const
{
    // Returns empty text once the label is gone.
    return lab_money ? lab_money->text() : QString();
}

// Each entry pushes a new instance, so returning to an entry builds its screen again.
void MeViewController::tixian()
{
    pushNew<Ti_Xian_View>(navigationController());
}

void MeViewController::yaoqing()
{
    pushNew<YaoQing_View>(navigationController());
}

void MeViewController::message()
{
    pushNew<MyMessage_View>(navigationController());
}

void MeViewController::QQ()
{
    pushNew<Qq_View>(navigationController());
}

void MeViewController::taobao_bangding()
{
    pushNew<UserView>(navigationController());
}

void MeViewController::fan_kui()
{
    pushNew<FanKui>(navigationController());
}

void MeViewController::shezhi()
{
    pushNew<Set_Up_View>(navigationController());
}

void MeViewController::zhaoPian()
{
    pushNew<ZPView>(navigationController());
}

void MeViewController::information()
{
    // Runs from the header's information button.
    pushNew<User_View>(navigationController());
}
