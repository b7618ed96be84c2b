#pragma once
// Keeps the keyboard out of whatever the mouse cannot reach.
//
// A shield is a widget laid over part of a window that takes the taps aimed
// at what lies under it: the HUD over a screen's view, an alert or a sheet
// over the whole window. While a shield is up:
//  - key presses, key releases, input-method text and shortcuts aimed at a
//    widget under it (a descendant of the shield's parent stacked below the
//    shield) are dropped, so Space or Return on a button under a spinner
//    does not tap it again;
//  - the keyboard focus moves onto the shield when it was under it, and Tab
//    moves only among the shield's own controls;
//  - when the shield goes, the focus goes back to the widget that had it.
// The owner raises the shield once it is shown and lowers it before hiding
// it; a shield that is deleted lowers itself.
#include <QObject>
#include <QPointer>
#include <QWidget>

class KeyShield : public QObject
{
    Q_OBJECT
public:
    static void raise(QWidget *shield);
    static void lower(QWidget *shield);

    // True when a shield that is up lies over `target`.
    static bool isCovered(const QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> shield;
        QPointer<QWidget> savedFocus;
    };

    KeyShield() = default;
    static KeyShield &instance();
    void forget(QObject *shield);
    void updateFilter();
    bool moveFocusWithin(QWidget *shield, QWidget *from, bool forward);

    QList<Entry> m_entries;
    bool m_filtering = false;
};
