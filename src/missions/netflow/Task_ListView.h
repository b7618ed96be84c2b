#pragma once
// The netflow missions the member can take now with the default Taobao
// account ("游戏任务"): one collapsible section per mission (its steps and
// commission), at most one open at a time, whose row shows the item and the
// take button. A successful take opens the execution screen.
//
// When Documents/TaskTo.plist says "state" "YES" as the list loads, the list
// reloads itself every 10 s while it is on screen (never again once it has
// been covered or closed): on Wi-Fi it reloads, on the cellular network it
// pauses and asks first, without a network it warns. Pulling the list down
// reloads it too. A reload that finds missions after one that found none
// alerts the member: a sound while the client is active, the local
// notification "新任务来了" while it is in the background.
#include "common/road/ReplyEnvelope.h"
#include "common/road/ScreenRequest.h"
#include "missions/netflow/NetflowMission.h"
#include "platform/ViewController.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class AlertView;
class Hud;
class RefreshHeader;
class ScheduledTimer;
class TableView;
struct IndexPath;

class Task_ListView : public ViewController
{
    Q_OBJECT
public:
    // The waits the member feels.
    static constexpr qint64 kRefreshIntervalMs = 10000;
    static constexpr qint64 kPullDelayMs = 2000;
    static constexpr qint64 kTipMs = 2000;
    static constexpr qint64 kNotificationDelayMs = 1000;
    static constexpr int kCellularAlertTag = 2020;
    static constexpr int kNoSection = 10000;

    // Process-wide flags of the refresh: the member agreed to refresh on
    // the cellular network, and the new-mission alert is armed.
    static bool TuiS;
    static bool TuiS1;

    ~Task_ListView() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void Status_bar();
    void Navigation_bar();
    void back();
    void getDefault();
    void post_list();
    // Builds the table once (every section closed) or reloads it; the tip
    // "当前页无任务" when asked and there are no missions.
    void tabVIEW(bool tipWhenEmpty);
    void buttonAction(int tag);
    void take_task();
    void updataWindows();

    // Automatic refresh and alerts.
    void check_state_do();
    void function();
    void begin();
    void stop();
    void RE_data();
    void setupHeader();
    void time();

    // The default shop account: undefined until getDefault gives one.
    QJsonValue user_ID = QJsonValue(QJsonValue::Undefined);
    QString Use_name;

    QList<netflow::AvailableEntry> NewModelTask;
    int able_task_count = 0;
    QStringList selectedArray;
    QStringList rowInSectionArray;
    int Num = kNoSection;
    int index_section = 0;
    QPointer<TableView> tableView;
    QPointer<RefreshHeader> header;
    QString info_tip_str;
    QPointer<QWidget> aview;
    std::shared_ptr<ScheduledTimer> timer;

private:
    QVariantMap listParams() const;
    bool hasDefaultAccount() const { return !Json::idText(user_ID).isEmpty(); }
    // Asks getDefault, keeps the account it gives, then runs `next` (with
    // false after a failure, whose alert has been shown). `action`: the
    // member's action the question is the first step of.
    void askDefault(std::function<void(bool answered)> next, const InFlight &action = {});
    // A pull: asks for the default account again when its last request
    // failed, then reloads.
    void pullReload();
    void reload();
    void alertMember();
    void sendTake(const netflow::AvailableEntry &entry);
    void do_task_view(const QString &taskId);
    QWidget *headerFor(int section);
    QWidget *cellFor(IndexPath path);

    QPointer<AlertView> m_noNetworkAlert;
    QPointer<AlertView> m_cellularAlert;
    // The last getDefault of this list failed (ticks do not ask again).
    bool m_defaultFailed = false;
    // A take: the default-account question before it when no account is
    // known, the take, and the push of its screen.
    InFlight m_take;
};
