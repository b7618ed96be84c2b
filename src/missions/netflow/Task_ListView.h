#pragma once
// The list of available netflow missions ("游戏任务"). This is the start of
// that screen: when its view loads it asks for the member's default shop
// account and keeps its id and name, and its back button pops it; the
// mission list, taking a mission and the automatic refresh come with the
// netflow work.
#include "platform/ViewController.h"

#include <QJsonValue>
#include <QString>

class Task_ListView : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    void Status_bar();
    void Navigation_bar();
    void getDefault();
    void back();

    // The default shop account: undefined / null until getDefault gives one.
    QJsonValue user_ID = QJsonValue(QJsonValue::Undefined);
    QString Use_name;
};
