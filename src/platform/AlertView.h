#pragma once
// Alert views: a title, a message and buttons (the cancel button first, at
// index 0), a numeric tag, and a delegate callback with the tapped button's
// index. Shown over the key window; tests read and tap them. An alert can
// also carry one plain text input between its message and its buttons.
// Title and message are plain text and shown at most a screenful long: a
// longer text is cut and ends in "…".
#include "platform/ModalOverlay.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class TextField;

class AlertView : public ModalOverlay
{
    Q_OBJECT
public:
    using Callback = std::function<void(AlertView &alert, int buttonIndex)>;

    AlertView(const QString &title, const QString &message, const QString &cancelButton,
              const QStringList &otherButtons = {}, Callback delegate = {});
    ~AlertView() override;

    // Convenience: builds and shows an alert; returns it (owned by the window).
    static AlertView *show(const QString &title, const QString &message, const QString &cancelButton,
                           const QStringList &otherButtons = {}, Callback delegate = {}, int tag = 0);

    // setTag, tag, title, buttonTitles and tapButton come from
    // ModalOverlay; a tapped button closes the alert, then the delegate
    // hears of it.
    // The message as shown (cut when it was longer than a screenful).
    QString message() const { return m_message; }

    // The input style: one plain text field (named "alertTextField", a
    // white rounded box) under the message; the box grows to hold it.
    // Turning it off removes the field.
    void setTextInput(bool on);
    bool hasTextInput() const;
    // The input style's field; null without it.
    TextField *textField() const;

    void present();
    // Closes the alert from code (also one without buttons), as if the
    // button at `index` had closed it; the delegate is not called.
    void dismissWithClickedButtonIndex(int index, bool animated);

    // Alerts on screen, oldest first.
    static QList<AlertView *> visibleAlerts();
    static AlertView *topAlert();
    static void dismissAll();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void buttonTapped(int index) override;
    QRect buttonRect(int index) const override;

private:
    QRect boxRect() const;
    // Top of the text field, from the top of the box.
    int fieldTop() const;
    void placeField();

    QString m_message;
    Callback m_delegate;
    QPointer<TextField> m_field;
};
