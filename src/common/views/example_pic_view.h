#pragma once
// "任务截图示例": for one kind of mission, every screenshot the member will
// have to submit, one under the other, each as a caption over an example
// picture shipped with the client. The kind is the integer value of
// `Task_type`, read once when the view loads; a kind without examples
// shows the two top bands over an empty light-blue area.
//
// Inside the free-trial family ("9" and "10", compared as texts) the
// screen hides its holder's tab bar while it is shown.
#include "platform/ViewController.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class ScrollView;

class example_pic_view : public ViewController
{
    Q_OBJECT
public:
    static constexpr double kSlotHeight = 660;         // one caption and picture
    static constexpr double kContentPerExample = 700;  // content height per picture
    static constexpr double kPictureHeight = 600;

    example_pic_view() = default;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void Status_bar();
    void Navigation_bar();
    // Pops the screen; the only way out.
    void back_main();

    // The mission-kind code, set by the caller before the push.
    QString Task_type;
    // Filled when the view loads: the example pictures' resource names and
    // their captions, at the same index.
    QStringList imageArr;
    QStringList ok;

    QPointer<ScrollView> scrollView;

    // The integer value of a text as the platform reads it: leading blanks,
    // an optional sign, then digits up to the first other character;
    // 0 when there are none; clamped to the int range.
    static int intValue(const QString &text);

private:
    bool holdsTabBar() const;
    bool m_grewContent = false;
};
