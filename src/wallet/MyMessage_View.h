#pragma once
// The notices screen: the notices the server keeps for the member, one row
// each with its title and date. Tapping a row shows the notice's text in a
// two-button alert "消息通知", from which the member closes it ("返回") or
// deletes the notice on the server ("删除"). The list is loaded once, when
// the screen is built; an empty list shows the tip "没有消息记录" for 2 s.
//
// Used as a plain screen pushed on the me tab's navigation stack.
#include "platform/ViewController.h"

#include <QJsonArray>
#include <QPointer>

class Label;
class ScrollView;
class TableView;

class MyMessage_View : public ViewController
{
    Q_OBJECT
public:
    // How long the empty-list tip stays.
    static constexpr qint64 kTipMs = 2000;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void Ding_lan();
    void message();
    void mm();
    void showAlertWithTwoButtons();
    void remove_msg();
    void updataWindows();
    void Btn_back();

    // The row of the notice that was tapped last, shared by every instance.
    static int message_index;

    QPointer<ScrollView> one;
    QPointer<TableView> message_tabView;
    QJsonArray MesArr;
    QPointer<Label> lable;
    QPointer<QWidget> aview;
};
