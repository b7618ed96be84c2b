#pragma once
// Reserving a buyer-show mission: the member picks one of their approved
// Taobao accounts and one of their bound QQ numbers in a two-column picker
// and presses "提交". When the server answers that profile photos are
// missing, the screen offers the profile-photo manager.
//
// Accounts are kept by id in the server's order, so two approved accounts
// with the same name are both offered and the chosen one's id is sent.
#include "platform/ViewController.h"

#include <QPointer>
#include <QStringList>
#include <optional>

class AlertView;
class Button;
class Hud;
class PickerView;

class BD_WWView : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kPhotoAlertTag = 2016001;
    static constexpr double kRowHeight = 60;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void TBHao();
    void QqHao();
    PickerView *pickerView();
    void btnAction();
    void alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex);

    QString sub_task_id;

    QPointer<PickerView> picView;
    QPointer<Button> sub_btn;
    struct Account {
        QString name;
        QString id;
    };
    QList<Account> accounts;  // approved accounts, in the server's order
    QStringList Tb_name_arr;  // the prompt, then the account names
    QStringList Qq_arr;       // the prompt, then the QQ numbers
    std::optional<QString> sub_Tb_id;
    std::optional<QString> sub_qq;
    int test_Tb_num = 0;
    int test_QQ_num = 0;
    QPointer<Hud> hud;

private:
    void didSelect(int row, int component);
};
