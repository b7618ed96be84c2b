#pragma once
// The member's mouse as real events on real widgets: a press goes to the
// widget under the pointer, and the moves and the release that follow go
// to that same widget (the window's implicit grab), each at the pointer's
// place. Points are given in the coordinates of an `area` widget (a
// viewport, a strip) where it was at the press: the hand moves over the
// screen, whatever moves under it. Between moves the platform clock
// advances, as time passes between the moves of a hand.
#include "platform/Clock.h"
#include "platform/TableView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <optional>

class Hand
{
public:
    explicit Hand(QWidget *area)
        : m_area(area)
    {
    }

    // The widget a press at `at` reaches: the deepest one shown there.
    QWidget *widgetAt(QPoint at) const
    {
        QWidget *w = m_area->childAt(at);
        return w ? w : m_area.data();
    }

    void press(QPoint at)
    {
        // The hand moves over the screen: the area's place at the press is
        // where the gesture's points are, even when the area moves after.
        m_origin = m_area->mapToGlobal(QPoint(0, 0));
        m_grabber = widgetAt(at);
        m_at = at;
        QTest::mousePress(m_grabber, Qt::LeftButton, {}, local(at));
    }
    void moveTo(QPoint at)
    {
        m_at = at;
        if (m_grabber)
            QTest::mouseMove(m_grabber, local(at));
    }
    void release()
    {
        if (m_grabber)
            QTest::mouseRelease(m_grabber, Qt::LeftButton, {}, local(m_at));
        m_grabber = nullptr;
    }

    // Press at `from`, move to `to` in `steps` equal steps with `msPerStep`
    // on the clock before each, and let go there unless told to hold on.
    void drag(QPoint from, QPoint to, int steps = 8, qint64 msPerStep = 16, bool letGo = true)
    {
        press(from);
        for (int i = 1; i <= steps; ++i) {
            if (msPerStep > 0)
                Clock::instance().advance(msPerStep);
            moveTo(from + (to - from) * i / steps);
        }
        if (letGo)
            release();
    }

private:
    QPoint local(QPoint at) const { return m_grabber->mapFromGlobal(m_origin + at); }

    QPointer<QWidget> m_area;
    QPointer<QWidget> m_grabber;
    QPoint m_origin;
    QPoint m_at;
};

// Where a widget is, in its window's coordinates.
inline QRect inWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// A click of the member's mouse at `at` in `w` (its middle when none is
// given), through the window as the window system delivers it: the press
// and the release go to whatever the window shows there, and on up its
// parents until one takes them.
inline void clickThroughWindow(const QWidget *w, std::optional<QPoint> at = std::nullopt)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {},
                      w->mapTo(w->window(), at.value_or(w->rect().center())));
}

// The wheel turned over the middle of `target`: dy in eighths of a degree,
// 120 a notch, negative towards the member (the content moves up).
inline void wheel(QWidget *target, int dy)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent ev(at, target->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &ev);
}

// The member turns the wheel down until the list goes no further.
inline void wheelToEnd(ReusingScrollView *list)
{
    for (int notch = 0; notch < 200 && !list->isAtBottom(); ++notch)
        wheel(list->viewport(), -120);
}
