#pragma once
// The six-digit pay-password entry sheet: a dimmed layer over a window with
// a panel holding a title, a close button, six boxes that fill with dots,
// a "忘记密码？" button and a number pad. When the sixth digit is typed the
// finish handler runs (once per sheet) with the six digits.
//
// The sheet announces two events on the default notification centre, with
// the sheet itself under the userInfo key "sheet" (QObject*):
//  - kCancelNotification when its close button is tapped; it then closes;
//  - kForgotNotification when its forgot button is tapped, after announcing
//    cancel first (and closing).
// Once the sixth digit is in, the sheet takes no cancel, forgot or Esc: the
// owner is acting on the digits and closes the sheet itself.
// The owner drives the rest: hide the keyboard, start and stop the loading
// display (a turning indicator with the loading text), show a success or
// failure state, and hide (remove) the sheet.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class Button;
class Label;

class PayPasswordSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kCancelNotification = "PayPasswordSheetCancel";
    static constexpr const char *kForgotNotification = "PayPasswordSheetForgotPassword";
    static constexpr int kDigits = 6;

    PayPasswordSheet();
    ~PayPasswordSheet() override;

    void setTitle(const QString &title);
    QString title() const;
    void setLoadingText(const QString &text);
    QString loadingText() const { return m_loadingText; }
    void setFinishHandler(std::function<void(const QString &digits)> handler);

    // Shows the sheet over the whole window that holds `view` (the view
    // itself when it is a window), with the keyboard up.
    void showInView(QWidget *view);
    void hideKeyboard();
    bool isKeyboardShown() const;
    void startLoading();
    void stopLoading();
    bool isLoading() const { return m_loading; }
    // Result displays: a mark and a text in place of the digits.
    void showSuccess(const QString &text);
    void showFailure(const QString &text);
    // Removes the sheet from the screen (it deletes itself later).
    void hideSheet();
    bool isShown() const;

    // What the member has typed so far (digits only, at most six).
    int enteredCount() const { return int(m_digits.size()); }

    // The member's actions (tests and the on-screen pad use them).
    void typeDigit(int digit);
    void typeDigits(const QString &digits);
    void deleteBackward();
    void tapCancel();
    void tapForgot();

    // Sheets on screen, oldest first.
    static QList<PayPasswordSheet *> visibleSheets();
    static PayPasswordSheet *topSheet();

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void layoutPanel();
    void announce(const char *name);
    void refreshBoxes();

    QPointer<QWidget> m_panel;
    QPointer<Label> m_title;
    QPointer<Button> m_close;
    QPointer<Button> m_forgot;
    QPointer<QWidget> m_boxes;
    QPointer<QWidget> m_pad;
    QPointer<QWidget> m_loadingLayer;
    QPointer<Label> m_loadingLabel;
    QPointer<Label> m_resultLabel;
    QString m_loadingText;
    QString m_digits;
    std::function<void(const QString &)> m_finish;
    bool m_finished = false;
    bool m_loading = false;
    bool m_closed = false;
    int m_phase = 0;
    quint64 m_spinTimer = 0;
};
