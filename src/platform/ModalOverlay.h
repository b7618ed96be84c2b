#pragma once
// What alerts and action sheets have in common: a full-window dimming layer
// with a row of titled buttons, kept in a per-kind list of overlays on
// screen, with a title and a numeric tag. Tapping a button closes the
// overlay and then tells the subclass (which calls its delegate); the widget
// deletes itself afterwards.
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class ModalOverlay : public QWidget
{
    Q_OBJECT
public:
    using Registry = QList<QPointer<ModalOverlay>>;

    ~ModalOverlay() override;

    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    QString title() const { return m_title; }
    QStringList buttonTitles() const { return m_buttons; }

    // The member taps the button at `index` (or with this title): the
    // overlay closes, then the subclass hears of it.
    void tapButton(int index);
    bool tapButton(const QString &title);

protected:
    ModalOverlay(Registry &registry, const QString &title);

    // Shows the overlay over the window that holds `view` (the key window
    // when there is no view or it is in no window); `logLine` goes to the log.
    void presentOver(QWidget *view, const QString &logLine);
    // Closes without telling anyone; false when it was closed already.
    bool closeSilently();
    // Called after the overlay has closed because button `index` was tapped.
    virtual void buttonTapped(int index) = 0;
    virtual QRect buttonRect(int index) const = 0;

    void mouseReleaseEvent(QMouseEvent *) override;

    // Overlays of one kind on screen, oldest first.
    static QList<ModalOverlay *> visibleIn(const Registry &registry);
    template<class T>
    static QList<T *> visibleAs(const Registry &registry)
    {
        QList<T *> out;
        for (ModalOverlay *o : visibleIn(registry))
            out.append(static_cast<T *>(o));
        return out;
    }
    template<class T>
    static T *topAs(const Registry &registry)
    {
        const auto all = visibleIn(registry);
        return all.isEmpty() ? nullptr : static_cast<T *>(all.last());
    }
    static void dismissAllIn(Registry &registry);

    QString m_title;
    QStringList m_buttons;

private:
    bool markClosed();

    Registry &m_registry;
    int m_tag = 0;
    bool m_done = false;
};
