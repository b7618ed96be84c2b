#include "missions/netflow/TaskViewController.h"

#include "platform/Controls.h"
#include "platform/NotificationCenter.h"

void TaskViewController::viewDidLoad()
{
    auto *title = new Label(view(), 0, 20, view()->width(), 40, QStringLiteral("任务"));
    title->setAlignment(Qt::AlignCenter);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("TASK_View01"),
                                                    [this](const Notification &) { saveJson(); });
}

void TaskViewController::saveJson()
{
    // Not yet built: the counts request belongs to the netflow missions.
    ++m_reloads;
}
