#include "platform/DoubleClickGuard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

// The widget of the application that a window shows, or nullptr.
QWidget *widgetOf(const QWindow *window)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            return top;
    return nullptr;
}

// The widget a press at `at` (in the window's coordinates) reaches: the
// deepest one shown there, as the window picks it.
QWidget *widgetAt(QWidget *top, QPointF at)
{
    QWidget *w = top->childAt(at.toPoint());
    return w ? w : top;
}

} // namespace

DoubleClickGuard::DoubleClickGuard(QObject *parent)
    : QObject(parent)
{
}

void DoubleClickGuard::install()
{
    // Owned by the application, so that it goes with it.
    static QPointer<QCoreApplication> installedOn;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || installedOn == app)
        return;
    installedOn = app;
    app->installEventFilter(new DoubleClickGuard(app));
}

bool DoubleClickGuard::eventFilter(QObject *obj, QEvent *ev)
{
    const QEvent::Type type = ev->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;

    if (!obj->isWindowType()) {
        // The release of a dropped second click, handed by the window to the
        // widget that was under the pointer at the press.
        if (type == QEvent::MouseButtonRelease && m_dropRelease && obj->isWidgetType()) {
            m_dropRelease = false;
            return true;
        }
        return false;
    }

    // What the window system delivers to a window, before the window hands
    // it to a widget.
    m_dropRelease = false;
    const auto *e = static_cast<const QMouseEvent *>(ev);
    switch (type) {
    case QEvent::MouseButtonPress: {
        // Also the second press of a double click, which the double-click
        // event follows at once.
        m_dropping = false;
        m_firstPressed = m_pressed;
        QWidget *top = widgetOf(static_cast<QWindow *>(obj));
        m_pressed = top ? widgetAt(top, e->position()) : nullptr;
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // A window without widgets keeps its double clicks.
        if (!m_pressed || m_pressed == m_firstPressed)
            return false;
        m_dropping = true;
        return true;
    case QEvent::MouseMove: return m_dropping && e->buttons() != Qt::NoButton;
    case QEvent::MouseButtonRelease:
        // The window lets go of its grab; the widget it goes to does not
        // see it.
        m_dropRelease = m_dropping;
        m_dropping = false;
        return false;
    default: return false;
    }
}
