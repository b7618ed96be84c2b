#pragma once
// A taken buyer-show mission: the item, what to search for and how to
// reach the seller, the browsing rules and the commission, loaded once by
// its acceptance id. Two rows copy the search word and the seller's QQ
// number. A bottom bar shows the acceptance id and submits the mission
// (after a confirmation) or, once the buyer has finished, opens the
// complaint form; "取消任务" in the navigation bar opens the cancellation.
#include "missions/buyershow/BuyerShowRecords.h"
#include "platform/ViewController.h"

#include <QPointer>

class AlertView;
class Button;
class Hud;
class Pasteboard;
class TableView;

class SubBuyView2 : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kSubmitAlertTag = 2001135;
    static constexpr qint64 kNoticeMs = 1500;

    ~SubBuyView2() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void post_take_task();
    void showAlert(const QString &message);
    void sub_buy_task();
    void alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex);
    void sub_buy_task_do();
    void cancelTask();
    void tousu();
    void didSelectRow(int section, int row);

    QString Task_id;
    QString missionStatusStr;
    QPointer<TableView> tabView;
    Pasteboard *pasteboard = nullptr;
    buyershow::BuyerShowMissionDetail BuyModelDic;
    QPointer<Hud> hub;
    QPointer<Button> actionButton;
    QPointer<Button> cancelButton;

    // The rows' titles, section by section (row 0 is the header).
    static const QList<QStringList> &rowTitles();

private:
    QWidget *cell(int section, int row);
    void buildBottomBar();
};
