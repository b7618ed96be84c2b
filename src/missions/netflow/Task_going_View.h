#pragma once
// The member's netflow missions of one status, ten to a page, newest first.
// Pulling the list down reloads page 1, pulling it up asks for the next
// page. A row of an unfinished mission (status "2") opens the execution
// screen again; a row of a rejected mission ("16") shows the merchant's and
// the administrator's remarks; rows waiting for review ("4") or approved
// ("8") take no touches. Leaving an execution screen opened from here
// ("tongzhi_task_A") reloads page 1.
//
//     auto list = std::make_shared<Task_going_View>();
//     list->status = "2";
//     list->titleStr = "未完成的任务";
//     nav->pushViewController(list, true);
#include "missions/netflow/NetflowMission.h"
#include "platform/ViewController.h"

#include <QList>
#include <QPointer>
#include <QString>

class Hud;
class RefreshHeader;
class TableView;

class Task_going_View : public ViewController
{
    Q_OBJECT
public:
    // The waits the member feels.
    static constexpr qint64 kPullDelayMs = 2000;
    static constexpr qint64 kTipMs = 1500;
    static constexpr double kRowHeight = 80;

    ~Task_going_View() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void Status_bar();
    void Navigation_bar();
    void back_main();
    // Loads page `page` of the list (the page number becomes `pn` only when
    // the page arrives).
    void task_going(int page);
    void setupHeader();
    void setupFooter();
    void footerRefresh();
    void tongzhi();
    void updataWindows();

    QString status;   // "2", "4", "8" or "16"
    QString titleStr; // the top bar's title

    // The page last shown; "1" when the view loads.
    QString pn = QStringLiteral("1");
    QList<netflow::MyMissionRow> NewModelTask;
    int task_count = 0;
    QPointer<TableView> tabView;
    QPointer<RefreshHeader> refreshHeader;
    QPointer<RefreshHeader> refreshFooter;
    QPointer<QWidget> tip;

private:
    QWidget *cellForRow(int row);
    void didSelectRow(int row);
    void openExecution(const netflow::MyMissionRow &row);
};
