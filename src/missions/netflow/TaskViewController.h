#pragma once
// The tasks tab ("任务"): under the title "任务进展", one row per status of
// the member's netflow missions with the number of missions in it. The
// counts are asked once when the view loads and again each time the member
// selects the tab ("TASK_View01"). A row opens the member's missions of its
// status; the title area switches to the home tab.
#include "platform/ViewController.h"

#include <QJsonObject>
#include <QPointer>
#include <optional>

class TableView;

class TaskViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr double kRowHeight = 71;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void Status_bar();
    void Navigation_bar();
    // The first count request (form `pn` "1").
    void TASK_ALL();
    // The count request of each tab selection (form `ps` "1000").
    void saveJson();
    void tabview_wwe();
    void back_main();

    // How many times the counts were asked again (tab selections).
    int reloadCount() const { return m_reloads; }
    // The number shown in a row (0..3).
    QString countTextOfRow(int row) const;

    QPointer<TableView> tabView;
    // The counts of the last good reply; no value before the first one.
    std::optional<QJsonObject> TASK_ALL_TYPE;

private:
    void sendCounts(bool firstLoad);
    void openRow(int row);
    int m_reloads = 0;
};
