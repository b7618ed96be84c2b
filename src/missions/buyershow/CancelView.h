#pragma once
// Cancelling a taken buyer-show mission: the member picks the acceptance
// id and one of three fixed reasons in a two-column picker and taps "提交";
// the server's answer is shown whatever it is.
#include "platform/ViewController.h"

#include <QPointer>
#include <QStringList>
#include <optional>

class Hud;
class PickerView;

class CancelView : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kPickerTag = 1000;
    static constexpr double kRowHeight = 60;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    PickerView *pickerView();
    void subBack();

    // The reason's code for a reason text; none for the prompt or another text.
    static std::optional<QString> codeOf(const QString &reason);

    QStringList Task_idArr;
    QStringList CancelArr;
    QPointer<PickerView> picView;
    std::optional<QString> sub_Tb_id;
    std::optional<QString> sub_CancelType;
    QPointer<Hud> hud;

private:
    void didSelect(int row, int component);
};
