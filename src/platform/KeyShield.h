#pragma once
// Keeps the keyboard out of whatever the mouse cannot reach.
//
// A cover is a widget laid over part of a window that takes the taps aimed
// at what lies under it: the HUD over a screen's view, an alert or a sheet
// over the whole window, a presented screen. Its owner hands it over once,
// where it covers (cover()); from then on the shield follows the cover's
// own show, hide and destruction, so no caller has an order to keep. While
// a cover is shown:
//  - key presses, key releases, input-method text and shortcuts aimed at a
//    widget under it (a descendant of the cover's parent stacked below the
//    cover) are dropped, so Space or Return on a button under a spinner
//    does not tap it again;
//  - the keyboard focus moves onto the cover when it was under it, and Tab
//    moves only among the cover's own controls.
// When the cover is hidden, destroyed or taken out of its parent, the focus
// goes back to the widget that had it (on a hide, before Qt would move it
// on by itself) and the keys reach what lay under it again.
#include <QObject>
#include <QPointer>
#include <QWidget>

class KeyShield : public QObject
{
    Q_OBJECT
public:
    // `widget` covers what lies under it in its parent, now if it is shown
    // and from each time it is shown until it is hidden, as long as it stays
    // in that parent. Handing it over again changes nothing.
    static void cover(QWidget *widget);

    // True when a cover that is shown lies over `target`.
    static bool isCovered(const QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> cover;
        const QObject *id = nullptr;      // the cover, also while it is destroyed
        QPointer<QWidget> parent;         // where it covers
        QPointer<QWidget> window;         // whose focus it takes
        QPointer<QWidget> savedFocus;     // what had the focus it took
        const QObject *savedId = nullptr; // the same, also once destroyed
        bool up = false;                  // shown: it covers
        bool holdsFocus = false;          // it took the focus when it went up
    };

    // Watches the covers' own show, hide, stacking and parent.
    class CoverWatch : public QObject
    {
    public:
        explicit CoverWatch(KeyShield &shield)
            : m_shield(shield)
        {
        }

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override;

    private:
        KeyShield &m_shield;
    };

    KeyShield();
    static KeyShield &instance();
    qsizetype indexOf(const QObject *cover) const;
    void coverEvent(QWidget *cover, QEvent *event);
    // Returns where the entry is now: the cover last shown is the last.
    qsizetype goUp(qsizetype i);
    void takeFocus(qsizetype i);
    // `destroyed`: the focus went with the cover instead of being in it.
    void goDown(qsizetype i, bool destroyed);
    void forget(QObject *cover);
    void updateFilter();
    bool moveFocusWithin(QWidget *shield, QWidget *from, bool forward);

    CoverWatch m_watch;
    QList<Entry> m_entries;
    bool m_filtering = false;
};
