#pragma once
// The detail of one free trial: its picture, the facts row (price, title,
// applicants, progress, the award for not being drawn), then the item's
// description pictures, each row as high as its picture is shown. "申请试用"
// applies after a confirmation; an accepted application can go straight on
// to the application's detail.
#include "common/road/ScreenRequest.h"
#include "missions/freetrial/TrialRecords.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QSet>
#include <QStringList>

class ReplyEnvelope;
class TableView;

class newJoinSk : public ViewController
{
    Q_OBJECT
public:
    static constexpr double kFactsHeight = 390;
    static constexpr double kHeaderHeight = 80;
    static constexpr int kConfirmTag = 9974;
    static constexpr int kAcceptedTag = 9976;

    // Set by the creator.
    QString imgUrl;
    QString Task_id;
    QString searchTip;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void getD();
    void buy_take();
    void buy_take_task();
    void Up_btn();
    void back_btn();
    // The height of description row `row`: the picture as shown, 0 while
    // it downloads (the table reloads when it has arrived).
    double descriptionHeight(int row);

    QPointer<TableView> tabview;
    QStringList img_arr;
    freetrial::TrialDetail model;
    int num_count = 0;
    // The new order id of the last application reply.
    QString TSId;
    // An application on its way.
    InFlight applying;

private:
    bool m_contentGrew = false;
    QWidget *cellFor(int section, int row);
    void applied(const ReplyEnvelope &reply);
    void openApplication();
    QSet<QString> m_requested;
};
