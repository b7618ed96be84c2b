#pragma once
// The feedback screen: the member writes a free text and sends it with the
// device kind "IOS"; the server's answer is shown in an alert and the text
// stays, so it can be sent again.
#include "platform/ViewController.h"

#include <QPointer>
#include <QTextEdit>

class Hud;
class ScrollView;

// The feedback's text view: the return key asks the screen whether the
// change is allowed (the screen closes the keyboard and refuses it).
class FeedbackTextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit FeedbackTextView(QWidget *parent);
    std::function<bool(const QString &replacement)> shouldChangeText;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;
};

class FanKui : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void jiemian();
    // The text view's delegate: "\n" (the return key) closes the keyboard
    // and is refused; any other change is accepted.
    bool textView_shouldChangeTextInRange_replacementText(const QString &text);
    // The tap on the page: closes the keyboard.
    void handleTapFrom();
    // "确定": shows the spinner and sends.
    void SUBMIT();
    void tijiao();
    void back();

    QPointer<ScrollView> main_view;
    QPointer<FeedbackTextView> TextView;
    QPointer<Hud> hud;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void removeHud();
};
