#pragma once
// The member's mouse as the window system reports it: each press and
// release goes to the real window (QWindow) with its own time, and Qt
// itself makes a double click of a second press soon after the first at
// the same place, as it does of a person's. QTest's own press and release
// put the double-click interval between any two clicks; these do not, so a
// test can let a reply arrive between the two clicks of one double click.
#include "platform/ModalOverlay.h"

#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

// A place the member clicks: a widget, at a point of it (its centre when
// null).
struct Spot {
    QPointer<QWidget> widget;
    QPoint at;

    QWindow *window() const { return widget ? widget->window()->windowHandle() : nullptr; }
    // In the window's coordinates.
    QPoint inWindow() const { return widget->mapTo(widget->window(), at.isNull() ? widget->rect().center() : at); }
};

// Where an alert or a sheet draws its button at `index`.
struct OverlayButton : ModalOverlay {
    static Spot of(ModalOverlay *overlay, int index)
    {
        if (!overlay || index < 0)
            return {};
        return Spot{overlay, (overlay->*(&OverlayButton::buttonRect))(index).center()};
    }
};

// The hand stays where it was put, whatever comes up under it.
class WindowMouse
{
public:
    // Over `spot`, well after QTest's last mouse event, so that the first
    // click is a click of its own.
    explicit WindowMouse(const Spot &spot)
        : m_window(spot.window())
        , m_at(spot.widget ? spot.inWindow() : QPoint())
        , m_ms(QTest::lastMouseTimestamp + 1000)
    {
    }
    // QTest's later clicks are clicks of their own as well.
    ~WindowMouse() { QTest::lastMouseTimestamp = m_ms + 1000; }
    WindowMouse(const WindowMouse &) = delete;
    WindowMouse &operator=(const WindowMouse &) = delete;

    // `afterMs` after the previous event. Each event is handled as it comes
    // (with what it queues), as the window handles a person's.
    void press(int afterMs) { send(afterMs, QEvent::MouseButtonPress); }
    void release(int afterMs) { send(afterMs, QEvent::MouseButtonRelease); }
    // A press `afterMs` after the previous event and its release 20 ms on:
    // a person's quick click.
    void click(int afterMs)
    {
        press(afterMs);
        release(20);
    }

private:
    void send(int afterMs, QEvent::Type type)
    {
        if (!m_window)
            return;
        m_ms += afterMs;
        const bool down = type == QEvent::MouseButtonPress;
        qt_handleMouseEvent(m_window, m_at, m_window->mapToGlobal(m_at), down ? Qt::LeftButton : Qt::NoButton,
                            Qt::LeftButton, type, Qt::NoModifier, m_ms);
        QCoreApplication::processEvents();
    }

    QPointer<QWindow> m_window;
    QPoint m_at;
    int m_ms;
};
