#pragma once
// The second click of a double click never acts on what its first click
// brought up.
//
// On the phone a pushed or presented screen, a sheet and an alert take a
// moment to come up and ignore touches meanwhile, so a quick second tap
// never lands on them, nor on what a closing cover uncovered. On the
// desktop a reply can arrive between the two clicks of a double click, and
// the second click would land on the alert or the screen it brought up:
// closing the outcome alert at once, opening the card under the pointer.
//
// Qt makes a double click of a second press that follows the first soon
// and near enough: the window gets that press (which it does not hand to
// any widget) and then a double-click event, which the widget under the
// pointer receives as its second press. This filter remembers which
// widget each press of the window reached. When the widget under the
// pointer at a double click is not the one the first press reached (the
// window shows something else there now), the double click and the rest
// of that click (its moves with the button held, its release) reach no
// widget. A double click on a widget that stays (a text field selecting a
// word) reaches it as before, and every separate click is an ordinary one.
#include <QObject>
#include <QPointer>

class QWidget;

class DoubleClickGuard : public QObject
{
public:
    // Every application window calls it; the first call installs.
    static void install();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    explicit DoubleClickGuard(QObject *parent);

    QPointer<QWidget> m_pressed;      // where the latest press of a window went
    QPointer<QWidget> m_firstPressed; // where the press before it went
    bool m_dropping = false;          // a dropped second click, until its release
    bool m_dropRelease = false;       // its release, on its way to a widget
};
