#pragma once
// Action sheets: an optional title over a column of buttons that rises from
// the bottom of the window. Button indices follow the platform: the
// destructive button first (index 0), then the other buttons, then the
// cancel button last. The delegate hears the tapped button's index after
// the sheet has closed. Tests read and tap them.
#include "platform/ModalOverlay.h"

#include <QStringList>
#include <functional>

class ActionSheet : public ModalOverlay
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

    // setTag, tag, title, buttonTitles and tapButton come from
    // ModalOverlay; a tapped button closes the sheet, then the delegate
    // hears of it.
    int destructiveButtonIndex() const { return m_destructive; }
    int cancelButtonIndex() const { return m_cancel; }

    // Sheets on screen, oldest first.
    static QList<ActionSheet *> visibleSheets();
    static ActionSheet *topSheet();
    static void dismissAll();

protected:
    void paintEvent(QPaintEvent *) override;
    void buttonTapped(int index) override;
    QRect buttonRect(int index) const override;

private:
    QRect panelRect() const;
    int titleHeight() const;

    int m_destructive = -1;
    int m_cancel = -1;
    Callback m_delegate;
};
