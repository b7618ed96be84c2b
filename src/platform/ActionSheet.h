#pragma once
// Action sheets: an optional title over a column of buttons that rises from
// the bottom of the window. Button indices follow the platform: the
// destructive button first (index 0), then the other buttons, then the
// cancel button last. The delegate hears the tapped button's index after
// the sheet has closed. Tests read and tap them.
#include <QStringList>
#include <QWidget>
#include <functional>

class ActionSheet : public QWidget
{
    Q_OBJECT
public:
    using Callback = std::function<void(ActionSheet &sheet, int buttonIndex)>;

    ActionSheet(const QString &title, const QString &cancelButton, const QString &destructiveButton,
                const QStringList &otherButtons = {}, Callback delegate = {});
    ~ActionSheet() override;

    // Shows the sheet over the window that holds `view` (the key window
    // when the view is in none).
    void showInView(QWidget *view);

    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    QString title() const { return m_title; }
    QStringList buttonTitles() const { return m_buttons; }
    int destructiveButtonIndex() const { return m_destructive; }
    int cancelButtonIndex() const { return m_cancel; }

    // The member taps the button at `index` (or with this title).
    void tapButton(int index);
    bool tapButton(const QString &title);

    // Sheets on screen, oldest first.
    static QList<ActionSheet *> visibleSheets();
    static ActionSheet *topSheet();
    static void dismissAll();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QRect buttonRect(int index) const;
    QRect panelRect() const;
    int titleHeight() const;

    QString m_title;
    QStringList m_buttons;
    int m_destructive = -1;
    int m_cancel = -1;
    Callback m_delegate;
    int m_tag = 0;
    bool m_done = false;
};
