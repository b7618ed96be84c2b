/*
 * Shows the member's mission counts per status in a fixed table and opens one status's mission
 * list. viewDidLoad builds the bars and the table and sends the first count request, and the
 * "TASK_View01" notification sends it again through saveJson. Each reply replaces TASK_ALL_TYPE
 * and reloads the table. Cells read their counts through countTextOfRow, so a row shows no real
 * count until a reply arrives.
 */
#include "missions/netflow/TaskViewController.h"

#include "common/road/ScreenRequest.h"
#include "common/views/TopBar.h"
#include "missions/netflow/NetflowMission.h"
#include "missions/netflow/Task_Tao_baoCell.h"
#include "missions/netflow/Task_going_View.h"
#include "platform/Controls.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"

void TaskViewController::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    Status_bar();
    Navigation_bar();
    TASK_ALL();
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("TASK_View01"),
                                                    [this](const Notification &) { saveJson(); });
}

void TaskViewController::viewWillAppear(bool)
{
    // The screens pushed from here hide the tab bar; it comes back here.
    TabBarController *tabs = tabBarController();
    // Nothing to restore when there is no tab bar controller or its bar is already showing.
    if (!tabs || !tabs->isTabBarHidden())
        return;
    const QWidget *content = tabs->contentView();
    // Content taller than the view minus kTabBarHeight counts as extended under the bar, and that
    // flag goes to showTabBarRestoringContent.
    const int aboveBar = tabs->view()->height() - TabBarController::kTabBarHeight;
    tabs->showTabBarRestoringContent(content && content->height() > aboveBar);
}

void TaskViewController::Status_bar()
{
    topbar::buildStatusBand(view());
}

void TaskViewController::Navigation_bar()
{
    topbar::buildNavigationBar(view(), QStringLiteral("任务进展"), [this] { back_main(); },
                               {.barObjectName = QStringLiteral("Navigation_bar"),
                                .titleFrame = {0, 0, 140, 40},
                                .titleObjectName = QStringLiteral("title"),
                                .titleFont = true,
                                .titleRunsBack = false,
                                .tapAreaFrame = {0, 0, 140, 60},
                                .tapAreaObjectName = QStringLiteral("back_main"),
                                .raiseTapArea = true});
}

void TaskViewController::TASK_ALL()
{
    sendCounts(true);
    tabview_wwe(); // the rows show "0 单" until the reply comes
}

void TaskViewController::saveJson()
{
    ++m_reloads;
    // The table is reloaded at once with the counts already held, and again when the reply lands.
    sendCounts(false);
    if (tabView)
        tabView->reloadData();
}

void TaskViewController::sendCounts(bool firstLoad)
{
    // The first load sends only pn "1" and each later load sends only ps "1000"; neither request
    // carries the other key.
    const QVariantMap params = firstLoad ? QVariantMap{{QStringLiteral("pn"), QStringLiteral("1")}}
                                         : QVariantMap{{QStringLiteral("ps"), QStringLiteral("1000")}};
    auto self = sharedAs<TaskViewController>();
    ScreenRequest(Endpoint::NetflowMissionController_countMissions)
        .params(params)
        .from(self)
        .log(lcMissions, QStringLiteral("----订单单数----"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请稍后操作"))
        .onReply([self](const ReplyEnvelope &reply) {
            // A reply without counts shows "0 单" everywhere.
            self->TASK_ALL_TYPE = Json::object(reply.res());
            // TASK_ALL sends before tabview_wwe builds the table, so a reply may find no table
            // yet.
            if (self->tabView)
                self->tabView->reloadData();
        })
        .onFailure([](const HttpError &error) {
            qCInfo(lcMissions).noquote() << "----订单单数网络情况 ----" + error.description();
        })
        .send();
}

QString TaskViewController::countTextOfRow(int row) const
{
    const auto &rows = netflow::statusRows();
    // A row outside the status list gets an empty string, not a count.
    if (row < 0 || row >= rows.size())
        return QString();
    // Before the first reply an empty object goes in, so countText works from no data.
    return netflow::countText(TASK_ALL_TYPE.value_or(QJsonObject()), rows[row].code);
}

void TaskViewController::tabview_wwe()
{
    if (!tabView) {
        // Built only on the first call; later calls only reload.
        tabView = new TableView(view(), 5, 60, view()->width(), 344);
        tabView->setObjectName(QStringLiteral("tabView"));
        tabView->setShowsScrollIndicators(false);
        tabView->numberOfRows = [](int) { return int(netflow::statusRows().size()); };
        tabView->heightForRow = [](IndexPath) { return kRowHeight; };
        tabView->cellForRow = [this](IndexPath path) -> QWidget * {
            // Cells are reused under "taobao" and loaded from the form only when none is free.
            auto *cell = tabView->dequeueCell<Task_Tao_baoCell>(QStringLiteral("taobao"),
                                                                [] { return Task_Tao_baoCell::fromNib(); });
            // at() stays in range because numberOfRows reports the size of the same status list.
            const netflow::StatusRow &row = netflow::statusRows().at(path.row);
            cell->Task_name_lab_1->setText(row.title);
            cell->Task_name_lab_3->setText(row.description);
            cell->Task_all_type->setText(countTextOfRow(path.row));
            return cell;
        };
        tabView->didSelectRow = [this](IndexPath path) { openRow(path.row); };
        tabView->show();
    }
    tabView->reloadData();
}

void TaskViewController::openRow(int row)
{
    const auto &rows = netflow::statusRows();
    if (row < 0 || row >= rows.size())
        return;
    auto list = std::make_shared<Task_going_View>();
    // The status code is handed over as its decimal text.
    list->status = QString::number(rows[row].code);
    list->titleStr = rows[row].title;
    if (NavigationController *nav = navigationController())
        nav->pushViewController(list, true);
}

void TaskViewController::back_main()
{
    // The back action switches to the first tab; nothing is popped.
    if (TabBarController *tabs = tabBarController())
        tabs->setSelectedIndex(0);
}
