/*
 * Lists the missions a member can take, one collapsible table section per mission, and takes one.
 * Loading first asks for the default account (getDefault) and then fetches the list with it
 * (post_list). tabVIEW resets the open and closed state and creates the table once. A header tap
 * opens that section's single row and closes any other, and the row's button runs take_task, which
 * may look up the account first and then pushes the execution screen. An optional timer, switched
 * on by a file in the documents folder, refreshes the list, pauses on cellular data until the
 * member agrees, and alerts the member when missions appear after an empty refresh.
 */
#include "missions/netflow/Task_ListView.h"

#include "common/VersionNumber.h"
#include "common/road/Check_net.h"
#include "common/road/NetworkCheck.h"
#include "common/road/ScreenRequest.h"
#include "common/views/TopBar.h"
#include "missions/netflow/D0_task_View.h"
#include "missions/netflow/TaskCell.h"
#include "platform/AlertView.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/Images.h"
#include "platform/LocalNotifications.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/RefreshHeader.h"
#include "platform/ScheduledTimer.h"
#include "platform/Settings.h"
#include "platform/SystemSound.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/Window.h"

// Static, so it outlives any one screen: set when the member agrees to refresh over cellular data,
// and cleared each time check_state_do starts a timer.
bool Task_ListView::TuiS = false;
// Also static: true after a refresh returned no missions, so the next non-empty refresh alerts the
// member.
bool Task_ListView::TuiS1 = false;

namespace {

const QString kCellId = QStringLiteral("cell");
const QString kSoundFile = QStringLiteral("/System/Library/Audio/UISounds/sms-received1.caf");
constexpr double kHeaderHeight = 50;
constexpr double kRowHeight = 130;

// The new-mission sound, created once for the process.
SystemSound::SoundId newMissionSound()
{
    // A function-local static, so the sound is created on the first call and reused after that.
    static const SystemSound::SoundId id = SystemSound::create(kSoundFile);
    return id;
}

} // namespace

Task_ListView::~Task_ListView()
{
    // The timer's action only holds a weak pointer, and invalidating it here also stops any
    // further ticks.
    if (timer)
        timer->invalidate();
}

void Task_ListView::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    // Num holds kNoSection while no section is open, and otherwise 1000 plus the open section's
    // index.
    Num = kNoSection;
    // Sent before the bars are built; the table appears later, when the reply chain reaches
    // tabVIEW.
    getDefault();
    Status_bar();
    Navigation_bar();
    // viewDidLoad is the only place the shown code starts the refresh timer.
    check_state_do();
}

void Task_ListView::viewWillAppear(bool)
{
    // This screen runs with the tab bar hidden and the content extended; TaskViewController's
    // viewWillAppear brings the bar back.
    if (TabBarController *tabs = tabBarController(); tabs && !tabs->isTabBarHidden())
        tabs->hideTabBarExtendingContent();
}

void Task_ListView::viewWillDisappear(bool)
{
    // Covered or closed: the automatic refresh ends for good.
    stop();
    if (timer)
        timer->invalidate();
    timer.reset();
}

void Task_ListView::Status_bar()
{
    topbar::buildStatusBand(view());
}

// The title is a button without an action; the tap area over the top-left
// corner is the back button.
void Task_ListView::Navigation_bar()
{
    topbar::buildNavigationBar(view(), QStringLiteral("游戏任务"), [this] { back(); },
                               {.barObjectName = QStringLiteral("Navigation_bar"),
                                .titleFrame = {5, 5, 120, 30},
                                .titleObjectName = QStringLiteral("title"),
                                .titleFont = false,
                                .titleRunsBack = false,
                                .tapAreaFrame = {0, 0, 120, 60},
                                .tapAreaObjectName = QStringLiteral("back"),
                                .raiseTapArea = true});
}

void Task_ListView::back()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

// ---- loading

void Task_ListView::askDefault(std::function<void(bool answered)> next, const InFlight &action)
{
    auto self = sharedAs<Task_ListView>();
    ScreenRequest(Endpoint::TbAccountController_getDefault)
        .inFlight(action)
        .from(self)
        .log(lcMissions, QStringLiteral("----默认账号---"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"))
        .onReply([self, next](const ReplyEnvelope &reply) {
            // Any reply clears the failure flag that pullReload reads.
            self->m_defaultFailed = false;
            if (reply.hasRes()) {
                const QJsonObject res = Json::object(reply.res());
                // Fields missing from the reply keep the values of an earlier lookup.
                if (res.contains(QStringLiteral("id")))
                    self->user_ID = res.value(QStringLiteral("id"));
                if (res.contains(QStringLiteral("name")))
                    self->Use_name = Json::text(res.value(QStringLiteral("name")));
            }
            // next gets true even when the reply carried no res, so callers check
            // hasDefaultAccount themselves.
            next(true);
        })
        .onFailure([self, next](const HttpError &error) {
            qCInfo(lcMissions).noquote() << "----默认账号   error ----" + error.description();
            self->m_defaultFailed = true;
            next(false);
        })
        .send();
}

void Task_ListView::getDefault()
{
    auto self = sharedAs<Task_ListView>();
    askDefault([self](bool answered) {
        if (answered) {
            self->post_list();
        } else {
            // The alert has told the member; the list is still built, empty,
            // so that a pull or a later reload fills it.
            self->able_task_count = 0;
            self->tabVIEW(false);
        }
    });
}

QVariantMap Task_ListView::listParams() const
{
    QVariantMap params{{QStringLiteral("device"), QStringLiteral("IOS")},
                       {QStringLiteral("version"), Settings::value(SettingKey::BundleVersion)}};
    // With no default account known, accountId is left out entirely rather than sent empty.
    if (hasDefaultAccount())
        params.insert(QStringLiteral("accountId"), Json::idText(user_ID));
    return params;
}

void Task_ListView::post_list()
{
    auto self = sharedAs<Task_ListView>();
    // Both callbacks and the send check below share this slot, and the QPointer is empty once the
    // HUD is gone.
    auto hud = std::make_shared<QPointer<Hud>>();
    ScreenRequest request(Endpoint::NetflowMissionController_availableMissions);
    request.params(listParams())
        .gate(NetGate::Alert)
        .from(self)
        .log(lcMissions, QStringLiteral("----可接任务----"))
        .failureAlert(QStringLiteral("网络繁忙或出错"), QStringLiteral("请重新操作"))
        .onReply([self, hud](const ReplyEnvelope &reply) {
            if (*hud)
                (*hud)->removeFromSuperview();
            self->NewModelTask = netflow::availableEntries(reply.res());
            self->able_task_count = int(self->NewModelTask.size());
            self->tabVIEW(true);
        })
        .onFailure([self, hud](const HttpError &error) {
            qCInfo(lcMissions).noquote() << "----可接任务 error ----" + error.description();
            if (*hud)
                (*hud)->removeFromSuperview();
            self->able_task_count = 0;
            self->tabVIEW(false);
        });
    *hud = Hud::showHUDAddedTo(view());
    // When send() reports the request did not go out, this branch takes the HUD down and builds
    // the empty list without the empty tip.
    if (!request.send()) {
        if (*hud)
            (*hud)->removeFromSuperview();
        tabVIEW(false);
    }
}

void Task_ListView::tabVIEW(bool tipWhenEmpty)
{
    // Every section starts closed.
    selectedArray.clear();
    // Each section gets an open flag "0" and a row count "1" as strings, which numberOfRows and
    // buttonAction compare as text.
    rowInSectionArray.clear();
    for (int i = 0; i < able_task_count; ++i) {
        selectedArray.append(QStringLiteral("0"));
        rowInSectionArray.append(QStringLiteral("1"));
    }
    // Num is reset along with the flags, so buttonAction never closes a section index left from
    // the previous list.
    Num = kNoSection;
    // Only post_list's reply passes true, so the tip appears on the first load and never on a
    // refresh.
    if (tipWhenEmpty && able_task_count == 0) {
        info_tip_str = QStringLiteral("当前页无任务");
        updataWindows();
    }
    // An existing table only reloads, because the callbacks below read the members each time they
    // run.
    if (tableView) {
        tableView->reloadData();
        return;
    }
    // Placed 60 px from the top, under the bars, and 80 px shorter than the view.
    tableView = new TableView(view(), 0, 60, view()->width(), view()->height() - 80);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setTableFooterView(new QWidget);
    tableView->numberOfSections = [this] { return able_task_count; };
    tableView->numberOfRows = [this](int section) {
        // An open section shows its rowInSectionArray count, which is 1 for every section here; a
        // closed or unknown section shows no rows.
        return selectedArray.value(section) == QLatin1String("1") ? rowInSectionArray.value(section).toInt() : 0;
    };
    tableView->heightForRow = [](IndexPath) { return kRowHeight; };
    tableView->heightForHeader = [](int) { return kHeaderHeight; };
    tableView->heightForFooter = [](int) { return 0.0; };
    tableView->viewForHeader = [this](int section) { return headerFor(section); };
    tableView->cellForRow = [this](IndexPath path) { return cellFor(path); };
    tableView->reloadData();
    tableView->show();
    // A tip that updataWindows made before the table existed is raised back above it.
    if (aview)
        aview->raise();
    // Pull-to-refresh is attached only when the table is first made.
    setupHeader();
}

QWidget *Task_ListView::headerFor(int section)
{
    const int w = view()->width();
    auto *header = new QWidget;
    header->resize(w, int(kHeaderHeight));
    ui::setBackgroundColor(header, Qt::white);
    // value() gives a default entry for an out-of-range section instead of failing.
    const netflow::AvailableEntry entry = NewModelTask.value(section);

    auto *steps = new Label(header, 10, 5, w - 200, 40, entry.headerSteps());
    steps->setObjectName(QStringLiteral("steps"));
    steps->setFont(ui::font(QStringLiteral("Helvetica"), 12));
    steps->setNumberOfLines(0);

    auto *coin = new Label(header, w - 150, 5, 50, 40, entry.headerCommission());
    coin->setObjectName(QStringLiteral("coin"));
    coin->setFont(ui::font(QStringLiteral("Helvetica"), 12));
    coin->setTextColor(Qt::red);
    coin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    coin->setNumberOfLines(0);

    auto *more = new Label(header, w - 60, 10, 50, 30, QStringLiteral("查看详情"));
    more->setFont(ui::font(QStringLiteral("Helvetica"), 12));
    more->setTextColor(ui::rgb(0.87, 0.26, 0.6));

    // The hairline takes the header's last whole pixel.
    new ImageView(header, 0, kHeaderHeight - 1, w, 0.5, Images::named(QStringLiteral("横线1")));

    // The button covers the whole header and is raised above the labels, so a tap anywhere on it
    // toggles the section through buttonAction with tag 1000 + section.
    auto *button = new Button(header, 0, 0, w, kHeaderHeight);
    button->setObjectName(QStringLiteral("section_%1").arg(section));
    button->setProperty("tag", 1000 + section);
    button->addAction([this, section] { buttonAction(1000 + section); });
    button->raise();
    return header;
}

QWidget *Task_ListView::cellFor(IndexPath path)
{
    // The cast relies on kCellId holding only TaskCells, and only this method registers that
    // identifier.
    auto *cell = static_cast<TaskCell *>(tableView->dequeueReusableCell(kCellId));
    if (!cell) {
        cell = TaskCell::fromNib();
        TableView::setReuseIdentifier(cell, kCellId);
        ui::setBackgroundColor(cell, ui::rgb(0, 0.48, 1.0));
        // The QPointer lets the action ignore a tap that arrives after the cell is destroyed.
        QPointer<TaskCell> guard = cell;
        cell->take_baby->addAction([this, guard] {
            if (!guard)
                return;
            bool ok = false;
            // The section is read from the cell at tap time rather than captured, because a reused
            // cell moves between sections: a cell made for section 0 and reused for section 3
            // takes mission 3.
            const int section = guard->property("section").toInt(&ok);
            // A section that no longer exists in the current list is ignored.
            if (!ok || section < 0 || section >= NewModelTask.size())
                return;
            index_section = section;
            take_task();
        });
    }
    // Every field, every time: a reused cell never shows another mission.
    const netflow::AvailableEntry entry = NewModelTask.value(path.section);
    cell->setProperty("section", path.section);
    cell->baby_Price->setText(entry.priceText());
    cell->baby_name->setText(entry.titleText());
    cell->shop_name->setText(entry.shopText());
    cell->baby_Type->setText(entry.typeText());
    // A mission of unknown type (or without an id) is not offered.
    cell->take_baby->setVisible(entry.canTake());
    return cell;
}

void Task_ListView::buttonAction(int tag)
{
    // Tag 1004 gives section 4.
    const int s = tag - 1000;
    if (s < 0 || s >= selectedArray.size() || !tableView)
        return;
    // When a different section is open, it is closed and redrawn first, so at most one section is
    // open at a time.
    if (Num < kNoSection && Num - 1000 != s) {
        const int open = Num - 1000;
        if (open >= 0 && open < selectedArray.size()) {
            selectedArray[open] = QStringLiteral("0");
            tableView->reloadSections({open});
        }
        Num = kNoSection;
    }
    // Then the tapped section toggles. With section 2 open, tapping 4 closes 2 and opens 4 with
    // Num at 1004; tapping 4 again closes it and sets Num back to kNoSection.
    if (selectedArray[s] == QLatin1String("0")) {
        Num = tag;
        // Opening a section also makes its mission the one take_task uses.
        index_section = s;
        selectedArray[s] = QStringLiteral("1");
    } else {
        Num = kNoSection;
        selectedArray[s] = QStringLiteral("0");
    }
    tableView->reloadSections({s});
}

// ---- taking a mission

void Task_ListView::take_task()
{
    // A tap while a take is on its way does nothing: one take, one screen.
    if (m_take.active())
        return;
    if (!Check_net::sharedManager().check_net()) {
        showNoNetworkAlert();
        return;
    }
    // index_section comes from the last opened header or tapped take button and can outlast a
    // reload that shortened the list.
    if (index_section < 0 || index_section >= NewModelTask.size())
        return;
    // A copy, so the take goes on with this entry even if NewModelTask is replaced in the
    // meantime.
    const netflow::AvailableEntry entry = NewModelTask.at(index_section);
    if (!entry.canTake())
        return;
    if (hasDefaultAccount()) {
        sendTake(entry);
        return;
    }
    // No default account known yet: ask for it first, as the take's first
    // step; a take never goes out without accountId.
    auto self = sharedAs<Task_ListView>();
    // m_take is passed as the in-flight marker, so the account lookup already counts as the take
    // under way and a second tap is ignored.
    askDefault(
        [self, entry](bool answered) {
            // When the lookup fails, its own alert is the only message.
            if (!answered)
                return;
            if (self->hasDefaultAccount())
                self->sendTake(entry);
            else
                AlertView::show(QStringLiteral("提醒"), QStringLiteral("请先设置默认淘宝账号"), QStringLiteral("确定"));
        },
        m_take);
}

void Task_ListView::sendTake(const netflow::AvailableEntry &entry)
{
    // The id is captured so the screen that opens is for the mission that was sent, whatever the
    // list holds when the reply arrives.
    const QString id = entry.mission.id;
    auto self = sharedAs<Task_ListView>();
    ScreenRequest(Endpoint::NetflowMissionController_takeMission)
        .params({{QStringLiteral("accountId"), Json::idText(user_ID)}, {QStringLiteral("id"), id}})
        .inFlight(m_take)
        .from(self)
        .log(lcMissions, QStringLiteral("-------任务已经接数据------"))
        .onReply([self, id](const ReplyEnvelope &reply) {
            const int ok = reply.ok();
            // An ok of 1 opens the screen and 0 shows the server's message; any other value shows
            // nothing.
            if (ok == 1) {
                self->do_task_view(id); // the mission whose id was sent
                return;
            }
            if (ok == 0)
                AlertView::show(QStringLiteral("提醒"), reply.msg(), QStringLiteral("确定"));
        })
        .onFailure([](const HttpError &error) {
            qCInfo(lcMissions).noquote() << "----任务已经接数据error ----" + error.description();
        })
        .send();
}

void Task_ListView::do_task_view(const QString &taskId)
{
    // The screen is pushed on a later turn of the main loop; the take counts
    // as under way until then.
    auto self = sharedAs<Task_ListView>();
    QMetaObject::invokeMethod(
        this,
        [self, taskId, take = m_take.hold()] {
            take.release();
            auto screen = std::make_shared<D0_task_View>();
            // A null name leaves the screen's own tbAccountName untouched.
            if (!self->Use_name.isNull())
                screen->tbAccountName = self->Use_name;
            screen->task_id = taskId;
            screen->notice_AB = QStringLiteral("B");
            if (NavigationController *nav = self->navigationController())
                nav->pushViewController(screen, true);
        },
        Qt::QueuedConnection);
}

void Task_ListView::updataWindows()
{
    const QSize screen = Window::screenSize();
    // A tip still on screen is replaced, so tips never stack.
    if (aview)
        ui::removeFromSuperview(aview);
    aview = new QWidget(view());
    aview->setObjectName(QStringLiteral("aview"));
    // Placed in screen coordinates: 100 px in from each side and 120 px above the bottom.
    ui::setFrame(aview, 100, screen.height() - 120, screen.width() - 200, 40);
    ui::setBackgroundColor(aview, Qt::black);
    ui::setCornerRadius(aview, 8);
    auto *label = new Label(aview, 0, 0, screen.width() - 200, 40, info_tip_str);
    label->setObjectName(QStringLiteral("tip"));
    label->setTextColor(Qt::white);
    label->setAlignment(Qt::AlignCenter);
    label->setNumberOfLines(0);
    aview->show();
    aview->raise();
    // A newer tip may already have removed this one, so the delayed removal checks the QPointer
    // first.
    QPointer<QWidget> tip = aview;
    Clock::singleShot(
        kTipMs,
        [tip] {
            if (tip)
                ui::removeFromSuperview(tip);
        },
        this);
}

// ---- automatic refresh

void Task_ListView::check_state_do()
{
    // TaskTo.plist in the documents folder switches refresh on; without the file or its "state"
    // key, no timer is made.
    const auto dict = PropertyList::readDictionary(Paths::documentFile(QStringLiteral("TaskTo.plist")));
    qCDebug(lcMissions) << "TaskTo.plist" << (dict ? *dict : QVariantMap());
    if (!dict || !dict->contains(QStringLiteral("state")))
        return;
    std::weak_ptr<Task_ListView> weak = sharedAs<Task_ListView>();
    // The timer fires function every kRefreshIntervalMs and holds only a weak pointer, so it does
    // not keep a closed screen alive.
    timer = ScheduledTimer::scheduledTimer(kRefreshIntervalMs, [weak] {
        if (auto self = weak.lock())
            self->function();
    });
    TuiS = false;
    TuiS1 = false;
    // Any state other than "YES" leaves the timer made but paused, so begin can still start it.
    if (dict->value(QStringLiteral("state")).toString() != QLatin1String("YES"))
        stop();
}

void Task_ListView::stop()
{
    if (timer)
        timer->setFireDate(ScheduledTimer::distantFuture());
    qCDebug(lcMissions) << "ko";
}

void Task_ListView::begin()
{
    if (timer)
        timer->setFireDate(ScheduledTimer::distantPast());
}

void Task_ListView::function()
{
    const QString state = NetworkCheck::sharedManager().checkNetworkState();
    // Compared with the exact status texts NetworkCheck returns; any other text goes straight to a
    // refresh.
    if (state == QStringLiteral("没有网络")) {
        // One warning at a time: ticks while it is up add none.
        if (!m_noNetworkAlert)
            m_noNetworkAlert = AlertView::show(QStringLiteral("无法链接服务器"), QStringLiteral("稍后再试"),
                                               QStringLiteral("好哒"));
        return;
    }
    if (state == QStringLiteral("手机网络")) {
        // Once the member has agreed, cellular ticks refresh like any others.
        if (TuiS) {
            RE_data();
            return;
        }
        // Otherwise the timer is paused before asking, so no tick refreshes while the question is
        // open, and m_cellularAlert stops a second alert.
        stop();
        if (m_cellularAlert)
            return;
        std::weak_ptr<Task_ListView> weak = sharedAs<Task_ListView>();
        m_cellularAlert = AlertView::show(
            QStringLiteral("非WIFI环境下,已关闭自动刷新"), QStringLiteral("是否继续开启"), QStringLiteral("关的好"),
            {QStringLiteral("继续开启")},
            [weak](AlertView &, int index) {
                // Only index 1 turns refresh back on; any other index leaves the timer paused.
                if (index != 1)
                    return;
                // TuiS is static, so it is set even if the screen has already closed.
                TuiS = true;
                if (auto self = weak.lock())
                    self->begin();
            },
            kCellularAlertTag);
        return;
    }
    RE_data();
}

void Task_ListView::RE_data()
{
    if (!Check_net::sharedManager().check_net()) {
        showNoNetworkAlert();
        return;
    }
    // The default account is asked for once, as the list loads; a reload
    // goes with what that gave (without accountId when it gave none).
    reload();
}

void Task_ListView::pullReload()
{
    // Goes straight to RE_data unless the last lookup failed and no account is known.
    if (!m_defaultFailed || hasDefaultAccount()) {
        RE_data();
        return;
    }
    if (!Check_net::sharedManager().check_net()) {
        showNoNetworkAlert();
        return;
    }
    // The last getDefault failed: the member's pull asks again, so the
    // reload carries the account; a failure shows its one alert and sends
    // no reload.
    auto self = sharedAs<Task_ListView>();
    // On failure, askDefault's alert is the only result and no reload goes out.
    askDefault([self](bool answered) {
        if (answered)
            self->reload();
    });
}

void Task_ListView::reload()
{
    auto self = sharedAs<Task_ListView>();
    // The HUD shows before the send, and each callback removes it.
    auto hud = std::make_shared<QPointer<Hud>>(Hud::showHUDAddedTo(view()));
    ScreenRequest(Endpoint::NetflowMissionController_availableMissions)
        .params(listParams())
        .from(self)
        .log(lcMissions, QStringLiteral("刷新后--可接任务-------===="))
        .failureAlert(QStringLiteral("网络繁忙或出错"), QStringLiteral("请重新操作"))
        .onReply([self, hud](const ReplyEnvelope &reply) {
            if (*hud)
                (*hud)->removeFromSuperview();
            const QList<netflow::AvailableEntry> entries = netflow::availableEntries(reply.res());
            // An empty refresh sets TuiS1; the next refresh with, say, three missions alerts the
            // member, clears TuiS1 and shows all three.
            if (!entries.isEmpty()) {
                if (TuiS1)
                    self->alertMember();
                TuiS1 = false;
                self->NewModelTask = entries;
            } else {
                // An empty reply clears the list, while a failed request below leaves the old list
                // on screen.
                TuiS1 = true;
                self->NewModelTask.clear();
            }
            self->able_task_count = int(self->NewModelTask.size());
            // Passing false means a refresh never shows the empty tip.
            self->tabVIEW(false);
        })
        .onFailure([hud](const HttpError &error) {
            qCInfo(lcMissions).noquote() << "----刷新 error ----" + error.description();
            if (*hud)
                (*hud)->removeFromSuperview();
        })
        .send();
}

void Task_ListView::alertMember()
{
    // The client's real state decides: a sound while it is active, a local
    // notification while it is in the background.
    if (!Application::shared().isInBackground())
        SystemSound::play(newMissionSound());
    else
        time();
}

void Task_ListView::time()
{
    LocalNotification note;
    // The notification fires kNotificationDelayMs after the clock's current time.
    note.fireDate = Clock::instance().now().addMSecs(kNotificationDelayMs);
    note.alertBody = QStringLiteral("新任务来了");
    note.alertAction = QStringLiteral("view details");
    note.soundName = QStringLiteral("ring");
    Application &app = Application::shared();
    // Notification permission is registered again on each alert, before scheduling.
    const int types = NotificationType::Badge | NotificationType::Sound | NotificationType::Alert;
    // Read as the launch reads it: "8.4.1" is 8.4, "10.0.2" is 10.0.
    if (versionNumber(app.systemVersion()) >= 8.0) {
        app.registerUserNotificationSettings(types);
        app.registerForRemoteNotifications();
    } else {
        app.registerForRemoteNotificationTypes(types);
    }
    LocalNotifications::shared().scheduleLocalNotification(note);
}

void Task_ListView::setupHeader()
{
    std::weak_ptr<Task_ListView> weak = sharedAs<Task_ListView>();
    header = new RefreshHeader(tableView, [weak] {
        // After a pull the work waits kPullDelayMs, and the weak pointer skips it if the screen
        // closed meanwhile.
        Clock::singleShot(kPullDelayMs, [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            if (Check_net::sharedManager().check_net())
                self->pullReload();
            else
                showNoNetworkAlert();
            // The pull spinner ends whether or not a reload was sent; the reload's own HUD shows
            // its progress.
            if (self->header)
                self->header->endRefreshing();
        });
    });
}
