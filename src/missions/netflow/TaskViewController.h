#pragma once
// The tasks tab ("任务"). This is the start of that screen: it loads with the
// frame and reloads on "TASK_View01"; the member's mission counts by status
// come with the netflow missions.
#include "platform/ViewController.h"

class TaskViewController : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    // Reloads the member's mission counts.
    void saveJson();
    int reloadCount() const { return m_reloads; }

private:
    int m_reloads = 0;
};
