#pragma once
// A complaint about a finished buyer-show mission: the member picks the
// acceptance id in a one-column picker, writes the reason (at most 240
// UTF-16 units, no line breaks) and taps "提交"; the server's answer is
// shown whatever it is. The field's opening text is a placeholder shown
// while it is empty: it is never sent.
#include "platform/ViewController.h"

#include <QPointer>
#include <QStringList>
#include <optional>

class Hud;
class Label;
class PickerView;
class TextView;

class TouSuView : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kPickerTag = 1000;
    static constexpr int kLimit = 240;
    static constexpr double kRowHeight = 60;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    PickerView *pickerView();
    void subBack();
    bool shouldChangeText(TextView &view, int start, int length, const QString &replacement);
    void textViewDidChange(TextView &view);

    QStringList Task_idArr;
    QPointer<PickerView> picView;
    std::optional<QString> sub_Tb_id;
    QPointer<TextView> textF;
    QPointer<Label> count;
    QPointer<Hud> hud;
};
