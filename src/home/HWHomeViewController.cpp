/*
 * The home screen: a fixed top area with the balance, income figures and three actions, over a
 * three-row table of mission kinds, with a floating merchant button. viewDidLoad builds the views,
 * registers two notifications and sends the first requests. Each reply stores its value in a
 * member, and a re_post method copies members into labels, so labels change only once data has
 * arrived. Request closures capture self, the screen's shared pointer, and keep it alive until
 * they finish. Every alert reports to alertView_clickedButtonAtIndex, which tells them apart by
 * tag.
 */
#include "home/HWHomeViewController.h"

#include "common/road/Check_net.h"
#include "common/road/ScreenRequest.h"
#include "common/Money.h"
#include "common/road/ReplyEnvelope.h"
#include "home/MoneyLogPager.h"
#include "home/TableViewCell.h"
#include "missions/buyershow/JoinNowViewController.h"
#include "missions/buyershow/NewBuyViewController.h"
#include "missions/freetrial/NewNowSkView.h"
#include "missions/freetrial/New_SK_View.h"
#include "missions/netflow/Task_ListView.h"
#include "platform/AlertView.h"
#include "platform/Clock.h"
#include "platform/ContentPresenter.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/Kits.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/RefreshHeader.h"
#include "platform/Settings.h"
#include "platform/TabBarController.h"
#include "platform/Window.h"
#include "shopaccounts/UserView.h"
#include "wallet/ContactController.h"
#include "wallet/Ti_Xian_View.h"
#include "wallet/User_View.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTimeZone>

#include <algorithm>

namespace {

// One colour object, made on first use and shared by every amount label.
const QColor &orange()
{
    static const QColor c = ui::rgb(0.92, 0.5, 0.05);
    return c;
}


// Dates for income are taken in the Asia/Shanghai zone. The fallback is a fixed UTC+8 offset.
QTimeZone shanghai()
{
    QTimeZone tz(QByteArrayLiteral("Asia/Shanghai"));
    if (!tz.isValid())
        tz = QTimeZone(8 * 3600); // the zone's fixed offset when no zone data is installed
    return tz;
}

// A single-tap recognizer: a click released over the watched view (or over
// a child that lets the click through) runs the action.
class SingleTapRecognizer : public QObject
{
public:
    // The recognizer is parented to the watched view, so it is destroyed with it.
    SingleTapRecognizer(QWidget *view, std::function<void()> action)
        : QObject(view)
        , m_action(std::move(action))
    {
        view->installEventFilter(this);
    }

protected:
    // Presses are swallowed so the view and its children do not react to them. Only a release
    // inside the view's own rectangle runs the action; any other release passes on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *view = qobject_cast<QWidget *>(watched);
            const auto *e = static_cast<QMouseEvent *>(event);
            if (view && view->rect().contains(e->position().toPoint()) && m_action) {
                m_action();
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonPress)
            return true; // the release decides
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// Fades a view in from transparent over `ms` on the platform clock: about
// 60 steps a second, and the last one exactly at the end.
void fadeIn(QWidget *view, qint64 ms)
{
    // The effect is owned by the view, and setGraphicsEffect(nullptr) at the end deletes it so the
    // view draws fully opaque again.
    auto *effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(0.0);
    view->setGraphicsEffect(effect);
    const qint64 begin = Clock::instance().nowMs();
    QPointer<QWidget> guard(view);
    // The timer id sits in a shared cell because the step must cancel the repeating timer, whose
    // id is known only after schedule returns.
    auto steps = std::make_shared<Clock::TimerId>(0);
    auto step = [guard, begin, ms, steps] {
        if (!guard)
            return;
        // For example, with ms 400 and 100 ms gone the opacity is 0.25. At or past the end the
        // fade finishes.
        const double t = std::clamp(double(Clock::instance().nowMs() - begin) / double(ms), 0.0, 1.0);
        if (t >= 1.0) {
            Clock::instance().cancel(*steps);
            guard->setGraphicsEffect(nullptr);
            return;
        }
        if (auto *e = qobject_cast<QGraphicsOpacityEffect *>(guard->graphicsEffect()))
            e->setOpacity(t);
    };
    *steps = Clock::instance().schedule(16, step, true, view);
    // A one-shot step at exactly ms ends the fade on time even if the 16 ms ticks come late.
    Clock::instance().schedule(ms, step, false, view);
}

} // namespace

// ---------------------------------------------------------------- loading

void HWHomeViewController::viewDidLoad()
{
    // Order matters. The top area mm is built without a parent, the table is then added to the
    // view, and mm is parented last so it is stacked above the table.
    QWidget *v = view();
    // 1. Row pictures, background, the fixed top area, the table.
    image_arr = {QStringLiteral("liulan"), QStringLiteral("买家秀管理1"), QStringLiteral("试用"),
                 QStringLiteral("iconfont-hongbaokouling")};
    ui::setBackgroundColor(v, Qt::white);
    mm = new ScrollView;
    mm->setObjectName(QStringLiteral("mm"));
    // mm is 231 high while the table starts at 215, so mm's bottom 16 points cover the table's
    // top.
    ui::setFrame(mm, 0, 0, v->width(), 231);
    mm->setBackgroundColor(Qt::white);
    mm->setShowsScrollIndicators(false);
    mm->setContentSize(v->width(), 231);
    head_view();
    mid_view();
    ying_Yong();
    setupHeader();
    // Added after the table, so that it covers the table's top.
    mm->setParent(v);
    // Qt hides a widget whose parent changes, so mm must be shown again.
    mm->show();

    // 2. The check-in pop-up's close button goes on its right-hand side.
    ContentPresenter::shared().setCloseButtonLocation(ContentPresenter::CloseButtonLocation::Right);

    // Both observers are registered with this as the observer, and their closures capture this,
    // not a shared pointer.
    NotificationCenter &center = NotificationCenter::defaultCenter();

    // 3. New balance from the withdrawal screen.
    center.addObserver(this, QStringLiteral("tongzhi"), [this](const Notification &n) { tongzhi(n.userInfo); });

    // 4. The first loads, without waiting between them.
    qingQiu();
    // qingQiu loads the balance and phone number, caiwu the month and today figures, and caiwu01
    // the week figure. The replies can arrive in any order.
    caiwu();
    caiwu01();
    checkUpdate();

    // 5. The member tapped "主页".
    center.addObserver(this, QStringLiteral("main_View"), [this](const Notification &) { checkUpdate_two(); });

    // 6. The invite code.
    invitationCode();

    // 7. The merchant button, above everything.
    const double w = v->width();
    // The button sits 70 points from the right edge and 190 above the screen's bottom. At 50 x 50
    // with a radius of 25, it is round.
    merchantButton = new Button(v, w - 70, Window::screenSize().height() - 190, 50, 50,
                                QStringLiteral("我是商家"));
    merchantButton->setObjectName(QStringLiteral("SJbtn"));
    merchantButton->setBackgroundColor(ui::rgb(0.5, 0.5, 0.5, 0.4));
    merchantButton->setCornerRadius(25);
    merchantButton->setTitleColor(Qt::white);
    merchantButton->setFont(ui::systemFont(10));
    merchantButton->addAction([this] { SJbtn(); });
    merchantButton->raise();
}

void HWHomeViewController::viewWillAppear(bool)
{
    if (TabBarController *tabs = tabBarController())
        tabs->setTabBarHidden(false);
}

void HWHomeViewController::viewDidAppear(bool)
{
    // The header's one automatic refresh, when the table is first shown.
    if (m_autoRefreshPending && header) {
        // The flag is cleared first, so later appearances do not refresh again.
        m_autoRefreshPending = false;
        header->beginRefreshing();
    }
}

void HWHomeViewController::head_view()
{
    const double w = view()->width();
    // The dark head fills the top 160 points of mm.
    auto *head = new ScrollView(mm->contentView(), 0, 0, w, 160);
    head->setObjectName(QStringLiteral("head_view"));
    head->setBackgroundColor(ui::rgb(0.24, 0.25, 0.31));
    head->setShowsScrollIndicators(false);
    head->setContentSize(w, 160);
    QWidget *c = head->contentView();

    auto *avatar = new ImageView(c, 10, 25, 35, 35, Images::named(QStringLiteral("iconfont_touxiang")));
    avatar->setObjectName(QStringLiteral("iconfont_touxiang"));
    mobile_lab = new Label(c, 50, 31, 152.5, 20);
    mobile_lab->setObjectName(QStringLiteral("mobile_lab"));
    mobile_lab->setTextColor(Qt::white);
    // The invisible button covers both the avatar and the number, from 10 to 205 across and 20 to
    // 60 down, so a tap on either opens the user screen.
    auto *userButton = new Button(c, 10, 20, 195, 40);
    userButton->setObjectName(QStringLiteral("btn_user"));
    userButton->addAction([this] { btn_user(); });

    auto *withdraw = new Button(c, w - 100, 20, 80, 40, QStringLiteral("提现"));
    withdraw->setObjectName(QStringLiteral("tixian"));
    withdraw->setTitleColor(Qt::white);
    withdraw->addAction([this] { tixian(); });

    all_Money = new Label(c, 0, 60, w, 40, QStringLiteral("0.00"));
    all_Money->setObjectName(QStringLiteral("all_Money"));
    all_Money->setAlignment(Qt::AlignCenter);
    all_Money->setFont(ui::font(QStringLiteral("Arial"), 35));
    all_Money->setTextColor(orange());

    const QStringList captions = {QStringLiteral("今日收入"), QStringLiteral("本周收入"), QStringLiteral("本月收入")};
    const QStringList names = {QStringLiteral("taday_lab"), QStringLiteral("Qi_Day_lab"), QStringLiteral("MM_lab")};
    // Three equal columns. For w 375 the column is 125, the right-aligned value label is 84.5
    // wide, and the unit "金" runs from 84.5 to 100.5 within its column.
    const double col = w / 3;
    for (int i = 0; i < 3; ++i) {
        const double x = i * col;
        auto *caption = new Label(c, x, 115, col, 15, captions[i]);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(ui::font(QStringLiteral("Helvetica"), 12));
        // The bold flag is set on a copy of the Helvetica 12 font, which is then set back.
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
        caption->setTextColor(Qt::white);

        auto *value = new Label(c, x, 130, col / 2 + 22, 20, QStringLiteral("0.00"));
        value->setObjectName(names[i]);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setFont(ui::font(QStringLiteral("Arial"), 13));
        value->setTextColor(orange());

        auto *unit = new Label(c, x + col / 2 + 22, 130, 16, 20, QStringLiteral("金"));
        unit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        unit->setFont(ui::font(QStringLiteral("Arial"), 13));
        unit->setTextColor(Qt::white);

        (i == 0 ? taday_lab : i == 1 ? Qi_Day_lab : MM_lab) = value;
    }
}

void HWHomeViewController::mid_view()
{
    const double w = view()->width();
    QWidget *c = mm->contentView();
    const double col = w / 3;
    struct Column {
        QString icon, caption, action;
        QColor colour;
        std::function<void()> tap;
    };
    // Each column gives the icon name (also its object name), the caption, the button's object
    // name, the caption colour and the tap action.
    const std::vector<Column> columns = {
        {QStringLiteral("联系"), QStringLiteral("联系我们"), QStringLiteral("Integral_task"), ui::rgb(0.92, 0.5, 0.06),
         [this] { Integral_task(); }},
        {QStringLiteral("iconfont-qiandao-5"), QStringLiteral("签到领红包"), QStringLiteral("showAction"), Qt::red,
         [this] { showAction(); }},
        {QStringLiteral("iconfont-fenxiang"), QStringLiteral("分享好友"), QStringLiteral("commonShare"),
         ui::rgb(0.62, 0.33, 0.72), [this] { commonShare(); }},
    };
    for (int i = 0; i < 3; ++i) {
        const Column &column = columns[size_t(i)];
        const double x = i * col;
        // The 35-point icon is centred in its column. The 60 x 60 button at y 165 covers the icon
        // and the caption below it.
        auto *icon = new ImageView(c, x + (col - 35) / 2, 170, 35, 35, Images::named(column.icon));
        icon->setObjectName(column.icon);
        auto *caption = new Label(c, x, 205, col, 20, column.caption);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(ui::font(QStringLiteral("Arial"), 12));
        caption->setTextColor(column.colour);
        auto *button = new Button(c, x + (col - 60) / 2, 165, 60, 60);
        button->setObjectName(column.action);
        button->addAction(column.tap);
    }
    // Vertical separators go only at the two inner column boundaries.
    for (int i = 1; i < 3; ++i)
        new ImageView(c, i * col, 170, 0.5, 50, Images::named(QStringLiteral("竖线")));
    new ImageView(c, 0, 230, w, 0.5, Images::named(QStringLiteral("横线")));
}

void HWHomeViewController::ying_Yong()
{
    QWidget *v = view();
    // The table starts at 215, and its height is the view's height less 279 (49 + 230).
    aa = new TableView(v, 0, 215, v->width(), v->height() - 49 - 230);
    aa->setObjectName(QStringLiteral("aa"));
    aa->setSeparatorStyle(TableView::SeparatorStyle::None);
    aa->setSeparatorInset(QMarginsF(10, 0, 10, 0));
    aa->setShowsScrollIndicators(false);
    // The table always has three rows of 85 points, whatever the section.
    aa->numberOfRows = [](int) { return 3; };
    aa->heightForRow = [](IndexPath) { return 85.0; };
    aa->cellForRow = [this](IndexPath p) { return cellForRow(p); };
    aa->didSelectRow = [this](IndexPath p) { didSelectRow(p); };
    aa->reloadData();
}

void HWHomeViewController::setupHeader()
{
    // The header calls refreshOperation when the member pulls the table down.
    header = new RefreshHeader(aa, [this] { refreshOperation(); });
    // Asked for once; it runs when the table is first shown.
    m_autoRefreshPending = true;
}

// ---------------------------------------------------------------- balance

void HWHomeViewController::qingQiu()
{
    auto self = sharedAs<HWHomeViewController>();
    ScreenRequest(Endpoint::FinanceController_queryUserBalance)
        .params({})
        .from(self)
        .log(lcHome, QStringLiteral("首页数据 ===  "))
        .onReply([self](const ReplyEnvelope &envelope) {
            const QJsonObject res = Json::object(envelope.res());
            // Each field is taken only when the reply has it. A missing field keeps the value
            // already loaded.
            if (res.contains(QStringLiteral("mobile")))
                self->mobile = Json::text(res.value(QStringLiteral("mobile")));
            if (res.contains(QStringLiteral("money")))
                self->balanceFen = Json::fen(res.value(QStringLiteral("money")));
            QVariantMap info;
            // The notification is posted on every reply. Its info carries the balance text only
            // once a balance has been loaded; otherwise it is empty.
            if (self->balanceFen)
                info.insert(QStringLiteral("first_to_allmoney"), self->allmoney());
            NotificationCenter::defaultCenter().post(QStringLiteral("first_to_allmoney"), info);
            self->FIRST_POST_YYY();
        })
        .onFailure([](const HttpError &error) { qCInfo(lcHome).noquote() << "----金钱_error ----" + error.description(); })
        .send();
}

QString HWHomeViewController::allmoney() const
{
    // The fen balance as yuan text, or an empty text when no balance has been loaded yet.
    return balanceFen ? yuanText(*balanceFen) : QString();
}

void HWHomeViewController::FIRST_POST_YYY()
{
    // Only what has been loaded: an unset value leaves the label as it is.
    if (all_Money && balanceFen)
        all_Money->setText(allmoney());
    if (mobile_lab && !mobile.isNull())
        mobile_lab->setText(mobile);
}

void HWHomeViewController::re_post()
{
    qCInfo(lcHome) << "re_post";
    if (all_Money && balanceFen)
        all_Money->setText(allmoney());
}

void HWHomeViewController::tongzhi(const QVariantMap &userInfo)
{
    // The notification carries yuan text (a number is read by its text);
    // what does not read as an amount shows as 0.00.
    balanceFen = fenFromYuanText(userInfo.value(QStringLiteral("allmoney")).toString()).value_or(0);
    // Besides showing the new balance, the income figures are asked for again.
    re_post();
    caiwu();
    caiwu01();
}

// ---------------------------------------------------------------- profile

void HWHomeViewController::invitationCode()
{
    auto self = sharedAs<HWHomeViewController>();
    // The profile holds personal data: its reply is not logged.
    ScreenRequest(Endpoint::UserProfileController_getProfile)
        .params({})
        .from(self)
        .withoutReplyLog()
        .onReply([self](const ReplyEnvelope &reply) {
            const QJsonObject res = Json::object(reply.res());
            if (res.contains(QStringLiteral("inviteCode")))
                self->InvitationCode = Json::text(res.value(QStringLiteral("inviteCode")));
        })
        .onFailure([](const HttpError &error) {
            qCInfo(lcHome).noquote() << "获取用户邀请码错误（网络）" + error.description();
        })
        .send();
    // If no reply has set the code by the time send returns, it becomes an empty, non-null string.
    // commonShare uses that until the profile reply arrives.
    if (InvitationCode.isNull())
        InvitationCode = QLatin1String("");
}

// ---------------------------------------------------------------- income

QString HWHomeViewController::weekdayStringFromDate(const QDateTime &date)
{
    // Index 0 is unused, so that Sunday 1 .. Saturday 7 index the names directly.
    static const QStringList names = {QString(),          QStringLiteral("周日"), QStringLiteral("周一"),
                                      QStringLiteral("周二"), QStringLiteral("周三"), QStringLiteral("周四"),
                                      QStringLiteral("周五"), QStringLiteral("周六")};
    // Qt counts Monday 1 .. Sunday 7; the Gregorian weekday number is Sunday 1 .. Saturday 7.
    const int isoDay = date.toTimeZone(shanghai()).date().dayOfWeek();
    if (isoDay < 1 || isoDay > 7)
        return {};
    // isoDay % 7 + 1 maps Monday 1 to 2 ("周一") and Sunday 7 to 1 ("周日"). An invalid date gives day
    // 0 and an empty text.
    return names[isoDay % 7 + 1];
}

QString HWHomeViewController::timeWithTimeIntervalString(const QDateTime &date)
{
    return date.toTimeZone(shanghai()).toString(QStringLiteral("yyyy-MM-dd"));
}

void HWHomeViewController::caiwu()
{
    const QDateTime now = Clock::instance().now();
    // Today is taken in the device's local time as yyyy-MM-dd.
    taday_Date_str = now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
    // The month is asked for from its day "00", as the server expects.
    const MoneyLogPager::Range range{taday_Date_str.left(8) + QStringLiteral("00"), taday_Date_str};
    // left(8) keeps "yyyy-MM-", so the range runs from "yyyy-MM-00" to today. Every entry in it
    // adds to the month, and entries whose createTsStr starts with today's date also add to today.
    struct Sums {
        qint64 month = 0; // fen
        qint64 today = 0;
    };
    // The sums live in a shared cell because the per-entry closure and the completion closure both
    // outlive this call.
    auto sums = std::make_shared<Sums>();
    auto self = sharedAs<HWHomeViewController>();
    const QString today = taday_Date_str;
    MoneyLogPager::load(
        self, range,
        [sums, today](const QJsonValue &entry) {
            const qint64 fen = Json::fen(Json::at(entry, QStringLiteral("addedMoney")));
            sums->month = fenSum(sums->month, fen);
            const QString when = Json::text(Json::at(entry, QStringLiteral("createTsStr")));
            if (when.left(10) == today)
                sums->today = fenSum(sums->today, fen);
        },
        [self, sums] {
            // The labels change only in this completion closure, through re_post_001; a failure
            // only logs and leaves them as they are.
            self->MM_money_str = yuanText(sums->month);
            self->taday_money_str = yuanText(sums->today);
            qCInfo(lcHome).noquote() << self->taday_money_str + "--------_taday_money_str";
            qCInfo(lcHome).noquote() << self->taday_money_str + "-------" + self->MM_money_str;
            self->re_post_001();
        },
        [](const HttpError &error) {
            qCInfo(lcHome).noquote() << "----首页财务_error ----" + error.description();
        });
}

void HWHomeViewController::re_post_001()
{
    if (MM_lab)
        MM_lab->setText(MM_money_str);
    if (taday_lab)
        taday_lab->setText(taday_money_str);
}

void HWHomeViewController::caiwu01()
{
    const QDateTime now = Clock::instance().now();
    // The week starts on Monday: go back to it by the weekday's name.
    static const QHash<QString, qint64> offsets = {
        {QStringLiteral("周一"), 0},        {QStringLiteral("周二"), -86400},  {QStringLiteral("周三"), -172800},
        {QStringLiteral("周四"), -259200},  {QStringLiteral("周五"), -345600}, {QStringLiteral("周六"), -432000},
        {QStringLiteral("周日"), -518400},
    };
    // The weekday's name gives the seconds back to Monday, and an unknown name gives 0. On 周三, for
    // example, it is -172800, which is two days back.
    const qint64 offset = offsets.value(weekdayStringFromDate(now), 0);
    // The range starts on that Monday's date in Shanghai time and ends on today's date in local
    // time.
    const MoneyLogPager::Range range{timeWithTimeIntervalString(now.addSecs(offset)),
                                     now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"))};
    auto week = std::make_shared<qint64>(0); // fen
    auto self = sharedAs<HWHomeViewController>();
    // Every entry adds its addedMoney to the week. A failure is ignored and the week label keeps
    // its text.
    MoneyLogPager::load(
        self, range,
        [week](const QJsonValue &entry) {
            *week = fenSum(*week, Json::fen(Json::at(entry, QStringLiteral("addedMoney"))));
        },
        [self, week] {
            self->Qi_Day_money_str = yuanText(*week);
            self->re_post_002();
        },
        [](const HttpError &) {});
}

void HWHomeViewController::re_post_002()
{
    if (Qi_Day_lab)
        Qi_Day_lab->setText(Qi_Day_money_str);
}

// ---------------------------------------------------------------- refresh

void HWHomeViewController::refreshOperation()
{
    auto self = sharedAs<HWHomeViewController>();
    // After kRefreshDelayMs, the balance and income are reloaded when the network check passes;
    // otherwise an alert shows. Either way the header ends its refresh.
    Clock::singleShot(kRefreshDelayMs, [self] {
        if (Check_net::sharedManager().check_net()) {
            self->qingQiu();
            self->caiwu();
            self->caiwu01();
            qCInfo(lcHome) << "RERE";
        } else {
            AlertView::show(QStringLiteral("您好"), QStringLiteral("请检查网络连接"), QStringLiteral("确定"), {},
                            [self](AlertView &a, int i) { self->alertView_clickedButtonAtIndex(a, i); });
        }
        if (self->header)
            self->header->endRefreshing();
    });
}

// ---------------------------------------------------------------- version check

void HWHomeViewController::checkUpdate()
{
    // Both checks capture the local version when they send and differ only in the variant they
    // pass on.
    const QString local = VersionCheck::localVersion();
    auto self = sharedAs<HWHomeViewController>();
    VersionCheck::send([self, local](const ReplyEnvelope &reply) {
        self->onVersionReply(VersionCheck::HomeVariant::AtLoad, local, reply);
    });
}

void HWHomeViewController::checkUpdate_two()
{
    const QString local = VersionCheck::localVersion();
    auto self = sharedAs<HWHomeViewController>();
    VersionCheck::send([self, local](const ReplyEnvelope &reply) {
        self->onVersionReply(VersionCheck::HomeVariant::OnTabSelect, local, reply);
    });
}

void HWHomeViewController::onVersionReply(VersionCheck::HomeVariant variant, const QString &local,
                                          const ReplyEnvelope &reply)
{
    const VersionCheck::Info info = VersionCheck::read(reply);
    // Every reply's address, also for an alert an earlier reply put up.
    New_Down_Url = info.hasDownloadUrl ? info.downloadUrl : QString();
    const VersionCheck::HomeAlert alert = VersionCheck::decideHome(variant, local, info);
    if (alert == VersionCheck::HomeAlert::None)
        return;
    auto self = sharedAs<HWHomeViewController>();
    VersionCheck::showHomeAlert(alert, info.msg,
                                [self](AlertView &a, int i) { self->alertView_clickedButtonAtIndex(a, i); });
}

// ---------------------------------------------------------------- alerts

void HWHomeViewController::alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex)
{
    const int tag = alert.tag();
    // Update alerts end here whatever the button. homeButtonOpensDownload alone decides whether
    // the download address opens.
    if (tag == kForcedUpdateTag || tag == kOptionalUpdateTag) {
        if (VersionCheck::homeButtonOpensDownload(tag, buttonIndex))
            VersionCheck::openDownloadUrl(New_Down_Url);
        return;
    }
    // Button 1 is "前去设置", the second button of getDefault's alert.
    if (tag == kNoDefaultAccountTag && buttonIndex == 1) {
        qCInfo(lcHome) << "uuuu";
        pushUserView();
    }
}

// ---------------------------------------------------------------- buttons

void HWHomeViewController::btn_user()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(std::make_shared<User_View>(), true);
}

void HWHomeViewController::tixian()
{
    if (NavigationController *nav = navigationController())
        nav->pushViewController(std::make_shared<Ti_Xian_View>(), true);
}

void HWHomeViewController::Integral_task()
{
    // The push happens on a later turn of the main loop, not inside the tap.
    auto self = sharedAs<HWHomeViewController>();
    // Queued, the lambda runs on a later turn of the event loop, and self keeps the screen alive
    // until then.
    QMetaObject::invokeMethod(
        this,
        [self] {
            qCInfo(lcHome) << "TTTTTT";
            if (NavigationController *nav = self->navigationController())
                nav->pushViewController(std::make_shared<ContactController>(), true);
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- daily check-in

void HWHomeViewController::showAction()
{
    // The server decides whether today's check-in is allowed and its bonus.
    // A tap while the check-in is on its way sends nothing.
    auto self = sharedAs<HWHomeViewController>();
    // inFlight(m_checkIn) keeps a second tap from sending while a check-in request is pending. A
    // refused check-in shows the server's msg.
    ScreenRequest(Endpoint::DailyActivityController_checkIn)
        .params({})
        .inFlight(m_checkIn)
        .from(self)
        .log(lcHome, QStringLiteral("签到"))
        .onReply([self](const ReplyEnvelope &envelope) {
            // isOk is a truth value here: "true" as text grants the bonus too.
            if (!Json::truth(envelope.value(QStringLiteral("isOk")))) {
                AlertView::show(QStringLiteral("您好"), envelope.msg(), QStringLiteral("确定"), {},
                                [self](AlertView &a, int i) { self->alertView_clickedButtonAtIndex(a, i); });
                return;
            }
            // The bonus is read in fen and kept as yuan text until the member opens the gift in
            // handleSingleTapFrom.
            self->Sign_Money = yuanText(Json::fen(Json::at(envelope.res(), QStringLiteral("moneyBonus"))));
            self->qiandao();
        })
        .onFailure(
            [](const HttpError &error) { qCInfo(lcHome).noquote() << "----金钱_error ----" + error.description(); })
        .send();
}

void HWHomeViewController::qiandao()
{
    // 300 x 375, or 200 x 250 on a screen exactly 320 points wide.
    const QSize size = Window::screenSize().width() == 320 ? kSmallPopupSize : kPopupSize;
    // The pop-up's content is a new widget on every check-in. contentView keeps a pointer to it
    // for the tap handler.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("contentView"));
    content->resize(size);
    contentView = content;

    auto self = sharedAs<HWHomeViewController>();
    // A click released inside the pop-up opens the gift.
    new SingleTapRecognizer(content, [self] { self->handleSingleTapFrom(); });

    // The closed gift picture fills the whole content.
    one_image = new ImageView(content, 0, 0, size.width(), size.height(), Images::named(QStringLiteral("123")));
    one_image->setObjectName(QStringLiteral("one_image"));

    ContentPresenter::shared().showWithContentView(content, true);
}

void HWHomeViewController::handleSingleTapFrom()
{
    QWidget *content = contentView;
    if (!content)
        return;
    // The opened picture, with the bonus fading in over it.
    if (one_image)
        one_image->setImage(Images::named(QStringLiteral("1234")));
    const double h = content->height();
    // The bonus label is 70 x 30, centred across, with its top at (h - 70) / 2. In a 300 x 375
    // pop-up it sits at (115, 152.5).
    auto *bonus = new Label(content, (content->width() - 70) / 2.0, (h - 70) / 2, 70, 30, Sign_Money);
    bonus->setObjectName(QStringLiteral("Sign_Money"));
    bonus->setAlignment(Qt::AlignCenter);
    bonus->setTextColor(ui::rgb(0.99, 0.98, 0.36));
    bonus->show();
    bonus->raise();
    fadeIn(bonus, kBonusRevealMs);

    // The bonus is in the wallet now: reload the figures.
    caiwu();
    caiwu01();
    // zong_jin_e reloads the balance, and caiwu and caiwu01 above reload the income.
    zong_jin_e();
}

void HWHomeViewController::zong_jin_e()
{
    auto self = sharedAs<HWHomeViewController>();
    ScreenRequest(Endpoint::FinanceController_queryUserBalance)
        .params({})
        .from(self)
        .onReply([self](const ReplyEnvelope &reply) {
            const QJsonValue money = Json::at(reply.res(), QStringLiteral("money"));
            // A reply without a balance keeps the one shown.
            if (money.isUndefined() || money.isNull())
                return;
            // A present balance replaces the stored one and is shown through re_post.
            self->balanceFen = Json::fen(money);
            self->re_post();
        })
        .send();
}

// ---------------------------------------------------------------- sharing

void HWHomeViewController::commonShare()
{
    // The link is rebuilt on every tap from the current web prefix.
    InvitationUrl = Settings::webPrefix() + QStringLiteral("/downloadMobile");

    ShareKit::Share content;
    content.imageName = QStringLiteral("share");
    content.imagePath = QStringLiteral(":/images/share.jpg");
    // InvitationCode is empty until the profile reply sets it.
    content.text = QStringLiteral("邀请码:") + InvitationCode + QStringLiteral("    每天半小时,轻松月收入2000");
    content.title = QStringLiteral("青柚小站");
    content.url = InvitationUrl;
    content.mediaType = 2;
    // Anchored to the tapped button, arrow up (tablets).
    content.anchorName = QStringLiteral("commonShare");
    content.arrowDirection = 1;

    auto self = sharedAs<HWHomeViewController>();
    // Only the success and failure states show an alert; every other state is only logged.
    ShareKit::shared().showShareMenu(content, [self](int state, const QString &errorDescription) {
        qCInfo(lcHome).noquote() << QStringLiteral("=== response state :%1 ").arg(state);
        const auto delegate = [self](AlertView &a, int i) { self->alertView_clickedButtonAtIndex(a, i); };
        if (state == ShareKit::kStateSuccess)
            AlertView::show(QStringLiteral("分享成功"), QString(), QStringLiteral("OK"), {}, delegate);
        else if (state == ShareKit::kStateFail)
            AlertView::show(QStringLiteral("分享失败"), QStringLiteral("Error Description：") + errorDescription,
                            QStringLiteral("OK"), {}, delegate);
    });
}

void HWHomeViewController::SJbtn()
{
    // Merchants publish missions on the web site, not in this client.
    const QString message = QStringLiteral("请登陆官网") + Settings::value(SettingKey::WebHost) + QStringLiteral("发布任务");
    auto self = sharedAs<HWHomeViewController>();
    AlertView::show(QString(), message, QStringLiteral("好的"), {},
                    [self](AlertView &a, int i) { self->alertView_clickedButtonAtIndex(a, i); });
}

// ---------------------------------------------------------------- mission kinds

QWidget *HWHomeViewController::cellForRow(IndexPath path)
{
    static const QStringList titles = {QStringLiteral("游戏任务"), QStringLiteral("买家秀"), QStringLiteral("试客任务")};
    static const QStringList contents = {QStringLiteral("网店宝贝浏览,收藏,加购赚取零花钱"),
                                         QStringLiteral("网店拍下宝贝,秀出宝贝赚取零花钱"),
                                         QStringLiteral("免费试用,既能免费获得宝贝，还能领佣金哦!")};
    // Rows outside 0 .. 2 get no cell.
    if (path.row < 0 || path.row >= titles.size())
        return nullptr;
    // Cells are reused under the identifier "123". A new cell is built from its form and given
    // that identifier.
    auto *cell = qobject_cast<TableViewCell *>(aa->dequeueReusableCell(QStringLiteral("123")));
    if (!cell) {
        cell = TableViewCell::fromNib();
        TableView::setReuseIdentifier(cell, QStringLiteral("123"));
    }
    cell->setObjectName(QStringLiteral("row%1").arg(path.row));
    cell->task_name->setText(titles[path.row]);
    cell->tast_content->setText(contents[path.row]);
    // image_arr holds four names, and rows 0 .. 2 use the first three.
    cell->image_view->setImage(Images::named(image_arr.value(path.row)));
    // The detail label is cleared on every use, so a reused cell keeps no detail text or colour
    // from its last row.
    cell->Detail_lable->setText(QString());
    cell->Detail_lable->setBackgroundColor(Qt::transparent);
    return cell;
}

void HWHomeViewController::didSelectRow(IndexPath path)
{
    // Row 0 first checks for a default account. Row 1 presents the buyer-show tabs on a later
    // turn, and row 2 presents the free-trial tabs at once.
    switch (path.row) {
    case 0:
        getDefault();
        break;
    case 1: {
        // The bar is built on a later turn of the main loop, not inside the tap.
        auto self = sharedAs<HWHomeViewController>();
        QMetaObject::invokeMethod(this, [self] { self->presentBuyerShow(); }, Qt::QueuedConnection);
        break;
    }
    case 2:
        presentFreeTrial();
        break;
    default:
        break;
    }
}

void HWHomeViewController::getDefault()
{
    // A tap while the question is on its way sends nothing: one list pushed.
    auto self = sharedAs<HWHomeViewController>();
    ScreenRequest(Endpoint::TbAccountController_getDefault)
        .params({})
        .inFlight(m_defaultQuestion)
        .from(self)
        .log(lcHome, QStringLiteral("----默认账号---"))
        .onReply([self](const ReplyEnvelope &reply) {
            // Any res opens the netflow list. A reply without res asks the member to set a default
            // account, tagged so that the handler can push the account screen.
            if (reply.hasRes()) {
                if (NavigationController *nav = self->navigationController())
                    nav->pushViewController(std::make_shared<Task_ListView>(), true);
                return;
            }
            AlertView::show(QStringLiteral("提示"), QStringLiteral("您没有设置默认账号"), QStringLiteral("稍后"),
                            {QStringLiteral("前去设置")},
                            [self](AlertView &a, int i) { self->alertView_clickedButtonAtIndex(a, i); },
                            kNoDefaultAccountTag);
        })
        .onFailure([self](const HttpError &error) {
            qCInfo(lcHome).noquote() << "----默认账号   error ----" + error.description();
            AlertView::show(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"), QStringLiteral("确定"), {},
                            [self](AlertView &a, int i) { self->alertView_clickedButtonAtIndex(a, i); });
        })
        .send();
}

void HWHomeViewController::pushUserView()
{
    auto accounts = std::make_shared<UserView>();
    accounts->Task_Type_name = QStringLiteral("试客");
    if (NavigationController *nav = navigationController())
        nav->pushViewController(accounts, true);
}

void HWHomeViewController::presentBuyerShow()
{
    qCInfo(lcHome) << "TTTTTT";
    auto hall = std::make_shared<NewBuyViewController>();
    hall->navigationItem().title = QStringLiteral("任务大厅");
    // Each tab is a navigation controller around its screen, and the tab bar item carries the
    // title and icon name.
    auto hallNav = std::make_shared<NavigationController>(hall);
    hallNav->tabBarItem().title = QStringLiteral("任务大厅");
    hallNav->tabBarItem().imageName = QStringLiteral("买家秀管理1");

    auto mine = std::make_shared<JoinNowViewController>();
    mine->navigationItem().title = QStringLiteral("我的任务");
    auto mineNav = std::make_shared<NavigationController>(mine);
    mineNav->tabBarItem().title = QStringLiteral("我的任务");
    mineNav->tabBarItem().imageName = QStringLiteral("我的参与");

    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({hallNav, mineNav});
    // The tab bar is presented over the home screen, not pushed onto its navigation stack.
    presentViewController(tabs, true);
}

void HWHomeViewController::presentFreeTrial()
{
    auto trials = std::make_shared<New_SK_View>();
    trials->navigationItem().title = QStringLiteral("试客任务");
    auto trialsNav = std::make_shared<NavigationController>(trials);
    trialsNav->tabBarItem().title = QStringLiteral("试客任务");
    trialsNav->tabBarItem().imageName = QStringLiteral("试用1");

    auto mine = std::make_shared<NewNowSkView>();
    mine->navigationItem().title = QStringLiteral("我的参与");
    auto mineNav = std::make_shared<NavigationController>(mine);
    mineNav->tabBarItem().title = QStringLiteral("我的参与");
    mineNav->tabBarItem().imageName = QStringLiteral("我的参与");

    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({trialsNav, mineNav});
    // Like presentBuyerShow, but with the free-trial list and the member's own trials.
    presentViewController(tabs, true);
}
