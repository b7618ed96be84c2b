#pragma once
// Alert views: a title, a message and buttons (the cancel button first, at
// index 0), a numeric tag, and a delegate callback with the tapped button's
// index. Shown over the key window; tests read and tap them.
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class AlertView : public QWidget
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

    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QStringList buttonTitles() const { return m_buttons; }

    void present();
    // The member taps the button at `index`: the alert closes, then the
    // delegate hears of it.
    void tapButton(int index);
    bool tapButton(const QString &title);
    // Closes the alert from code (also one without buttons), as if the
    // button at `index` had closed it; the delegate is not called.
    void dismissWithClickedButtonIndex(int index, bool animated);

    // Alerts on screen, oldest first.
    static QList<AlertView *> visibleAlerts();
    static AlertView *topAlert();
    static void dismissAll();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QRect boxRect() const;
    QRect buttonRect(int index) const;

    QString m_title;
    QString m_message;
    QStringList m_buttons;
    Callback m_delegate;
    int m_tag = 0;
    bool m_done = false;
};
