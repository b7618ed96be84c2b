#pragma once
// One mission of the buyer-show hall before the member reserves it: the
// item's picture, the hint for finding it, the send-back rule, the price,
// the fixed steps, the commission and the button "预约任务". Everything
// shown comes from the properties the hall sets; nothing is requested.
#include "platform/ViewController.h"

#include <QPointer>
#include <optional>

class TableView;
class Button;
class Label;

class BuyJoinViewController : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Opens the reservation.
    void newJoin();
    // Back to the hall.
    void back_btn();

    QString imgUrl;
    QString Task_id;
    QString shop_price;  // yuan with two decimals
    QString searchTip;
    QString Commission;  // yuan with two decimals
    std::optional<QString> songLab;

    QPointer<TableView> tabView;

private:
    QWidget *cell(int section);
};
