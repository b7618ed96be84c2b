/*
 * Lists the member's missions of one status page by page and routes a touched row. viewDidLoad
 * builds the table, wires its row callbacks to NewModelTask and task_count, adds the pull-down
 * header and pull-up footer, loads page 1 and subscribes to "tongzhi_task_A". task_going asks for
 * one page; its reply replaces the rows on page 1 or appends later pages, records the page in pn
 * and reloads the table, and footerRefresh asks for pn + 1.
 */
#include "missions/netflow/Task_going_View.h"

#include "common/road/ScreenRequest.h"
#include "common/views/Integral_task_detail_cell.h"
#include "common/views/TopBar.h"
#include "missions/netflow/D0_task_View.h"
#include "platform/AlertView.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/RefreshHeader.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/Window.h"

Task_going_View::~Task_going_View()
{
    // The observer added in viewDidLoad captures this; removing it here keeps the notification
    // from reaching a destroyed list.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void Task_going_View::viewWillAppear(bool)
{
    if (TabBarController *tabs = tabBarController(); tabs && !tabs->isTabBarHidden())
        tabs->hideTabBarExtendingContent();
}

void Task_going_View::viewDidLoad()
{
    Status_bar();
    Navigation_bar();
    ui::setBackgroundColor(view(), Qt::white);
    pn = QStringLiteral("1");
    task_count = 0;

    // The table starts 60 below the top, leaving room for the bars built just before.
    tabView = new TableView(view(), 0, 60, view()->width(), view()->height() - 60);
    tabView->setObjectName(QStringLiteral("tabView"));
    // An empty footer: no separator lines under the last row.
    tabView->setTableFooterView(new QWidget);
    // The row count comes from task_count, not from NewModelTask's size; the reply sets both
    // together so cellForRow never reads past the list.
    tabView->numberOfRows = [this](int) { return task_count; };
    tabView->heightForRow = [](IndexPath) { return kRowHeight; };
    tabView->cellForRow = [this](IndexPath path) { return cellForRow(path.row); };
    tabView->didSelectRow = [this](IndexPath path) { didSelectRow(path.row); };
    tabView->reloadData();
    tabView->show();
    setupHeader();
    setupFooter();

    task_going(1);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("tongzhi_task_A"),
                                                    [this](const Notification &) { tongzhi(); });
}

void Task_going_View::Status_bar()
{
    topbar::buildStatusBand(view());
}

void Task_going_View::Navigation_bar()
{
    topbar::buildNavigationBar(view(), QString() + titleStr, [this] { back_main(); },
                               {.barObjectName = QStringLiteral("Navigation_bar"),
                                .titleFrame = {40, 5, 200, 30},
                                .titleObjectName = QStringLiteral("title"),
                                .titleFont = true,
                                .titleRunsBack = true,
                                .tapAreaFrame = {0, 0, 140, 60},
                                .tapAreaObjectName = QStringLiteral("back"),
                                .raiseTapArea = true});
}

void Task_going_View::back_main()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void Task_going_View::task_going(int page)
{
    // The reply callbacks hold a strong reference, so the view stays alive until its page arrives,
    // unlike the weak references the pull handlers hold.
    auto self = sharedAs<Task_going_View>();
    const QVariantMap params{{QStringLiteral("status"), status},
                             {QStringLiteral("pn"), QString::number(page)},
                             {QStringLiteral("ps"), QStringLiteral("10")}};
    ScreenRequest request(Endpoint::NetflowMissionController_myMissions);
    request.params(params)
        .gate(NetGate::Alert)
        .from(self)
        .log(lcMissions, QStringLiteral("----我的任务----"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请刷新后操作"));
    // Each request removes its own HUD.
    auto hudBox = std::make_shared<QPointer<Hud>>();
    request
        .onReply([self, page, hudBox](const ReplyEnvelope &reply) {
            if (*hudBox)
                (*hudBox)->removeFromSuperview();
            const QList<netflow::MyMissionRow> rows = netflow::myMissionRows(reply.res());
            // Rows on page 1 replace the list and rows on a later page are appended (10 rows plus
            // a page 2 of 3 gives 13 and pn "2"); an empty page 1 shows the empty tip and clears
            // the list; an empty later page returns early, so pn stays and the next pull asks the
            // same page again.
            if (!rows.isEmpty()) {
                if (page == 1)
                    self->NewModelTask.clear();
                self->NewModelTask.append(rows);
                self->pn = QString::number(page);
            } else if (page == 1) {
                self->updataWindows();
                self->NewModelTask.clear();
                self->pn = QStringLiteral("1");
            } else {
                return; // an empty later page changes nothing; the next pull asks it again
            }
            // task_count follows the list so numberOfRows and cellForRow agree.
            self->task_count = int(self->NewModelTask.size());
            if (self->tabView)
                self->tabView->reloadData();
        })
        .onFailure([hudBox](const HttpError &) {
            if (*hudBox)
                (*hudBox)->removeFromSuperview();
        });
    // The gate runs first: without a network no HUD is shown.
    *hudBox = Hud::showHUDAddedTo(view());
    // When send reports false the HUD is removed here, since the reply and failure callbacks are
    // the only other places that remove it.
    if (!request.send() && *hudBox)
        (*hudBox)->removeFromSuperview();
}

void Task_going_View::setupHeader()
{
    // The pull handler keeps only a weak reference, so the header does not keep the view alive,
    // and the delayed reload is skipped once the view is gone.
    auto weak = std::weak_ptr<Task_going_View>(sharedAs<Task_going_View>());
    refreshHeader = new RefreshHeader(tabView, [weak] {
        // The reload is asked after kPullDelayMs (2 s), and the header stops spinning then, not
        // when the page arrives.
        Clock::singleShot(kPullDelayMs, [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            self->task_going(1);
            if (self->refreshHeader)
                self->refreshHeader->endRefreshing();
        });
    });
}

void Task_going_View::setupFooter()
{
    auto weak = std::weak_ptr<Task_going_View>(sharedAs<Task_going_View>());
    // The footer is the same control fixed to the bottom edge; pulling it up calls footerRefresh.
    refreshFooter = new RefreshHeader(
        tabView,
        [weak] {
            if (auto self = weak.lock())
                self->footerRefresh();
        },
        RefreshHeader::Edge::Bottom);
}

void Task_going_View::footerRefresh()
{
    auto weak = std::weak_ptr<Task_going_View>(sharedAs<Task_going_View>());
    Clock::singleShot(kPullDelayMs, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // The next page follows the last one shown: pn "3" asks page 4. pn only advances when a
        // page arrives, so a failed or empty page is asked again.
        self->task_going(self->pn.toInt() + 1);
        if (self->refreshFooter)
            self->refreshFooter->endRefreshing();
    });
}

void Task_going_View::tongzhi()
{
    task_going(1);
}

QWidget *Task_going_View::cellForRow(int row)
{
    // Cells are reused under "Task_details_view"; a new one comes from the form.
    auto *cell = tabView->dequeueCell<Integral_task_detail_cell>(QStringLiteral("Task_details_view"),
                                                                 [] { return Integral_task_detail_cell::fromNib(); });
    // An out-of-range row gets the dequeued cell unchanged, which may still show an earlier
    // mission.
    if (row < 0 || row >= NewModelTask.size())
        return cell;
    const netflow::MyMissionRow &r = NewModelTask.at(row);
    ImageLoader::shared().setImage(cell->image, r.mission.itemImgPath, Images::named(QStringLiteral("u26TT")));
    cell->number->setText(r.commission());
    cell->step->setText(r.mission.viewTypeStr);
    cell->Task_id->setText(r.mission.id);
    // Every field of a reused cell is set here, the status note included.
    const bool shownOnly = status == QLatin1String("4") || status == QLatin1String("8");
    cell->detaile->setVisible(!shownOnly);
    if (status == QLatin1String("2"))
        cell->detaile->setText(QStringLiteral("继续任务"));
    else if (status == QLatin1String("16"))
        cell->detaile->setText(QStringLiteral("原因"));
    cell->setAttribute(Qt::WA_TransparentForMouseEvents, shownOnly);
    return cell;
}

void Task_going_View::didSelectRow(int row)
{
    if (row < 0 || row >= NewModelTask.size())
        return;
    if (status == QLatin1String("4") || status == QLatin1String("8"))
        return; // shown only
    const netflow::MyMissionRow r = NewModelTask.at(row);
    // A rejected row shows its remarks; any other status that gets here, "2" included, opens the
    // execution screen.
    if (status == QLatin1String("16")) {
        AlertView::show(QStringLiteral("提示"), r.remarksMessage(), QStringLiteral("确定"));
        return;
    }
    openExecution(r);
}

void Task_going_View::openExecution(const netflow::MyMissionRow &row)
{
    if (!row.mission.hasId())
        return; // a mission without an id cannot be opened
    auto screen = std::make_shared<D0_task_View>();
    screen->task_id = row.mission.id;
    screen->tbAccountName = row.mission.tbAccountName;
    screen->notice_AB = QStringLiteral("A");
    if (NavigationController *nav = navigationController())
        nav->pushViewController(screen, true);
}

void Task_going_View::updataWindows()
{
    // The picture is a square a quarter of the screen wide, centred horizontally with its top at
    // mid-height: on a 375×667 screen it is 93 wide at x 141, y 333.5.
    const QSize screen = Window::screenSize();
    const int side = screen.width() / 4;
    auto *picture = new ImageView(view(), (screen.width() - side) / 2.0, screen.height() / 2.0, side, side,
                                  Images::named(QStringLiteral("空页")));
    picture->setObjectName(QStringLiteral("empty_tip"));
    auto *caption = new Label(picture, 0, side - 20, side, 20, QStringLiteral("列表为空"));
    caption->setFont(ui::systemFont(13));
    caption->setTextColor(ui::rgb(0.59, 0.60, 0.62));
    caption->setAlignment(Qt::AlignCenter);
    caption->setNumberOfLines(0);
    picture->show();
    picture->raise();
    tip = picture;
    // The tip is captured by QPointer, so after kTipMs (1.5 s) it is removed only if it still
    // exists.
    QPointer<QWidget> shown = picture;
    Clock::singleShot(
        kTipMs,
        [shown] {
            if (shown)
                ui::removeFromSuperview(shown);
        },
        this);
}
