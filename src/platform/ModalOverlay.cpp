/*
 * Makes a full-window overlay that is listed in a shared Registry of guarded pointers while it is
 * open. presentOver attaches it to a window, sizes it, raises it and hands it to KeyShield.
 * markClosed makes closing happen once: a button tap, closeSilently and dismissAllIn all mark it
 * done and hide it before the deferred delete. The destructor takes it out of the registry.
 */
#include "platform/ModalOverlay.h"

#include "platform/Application.h"
#include "platform/KeyShield.h"
#include "platform/Log.h"
#include "platform/Window.h"

#include <QMouseEvent>

ModalOverlay::ModalOverlay(Registry &registry, const QString &title)
    : m_title(title)
    , m_registry(registry)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

ModalOverlay::~ModalOverlay()
{
    m_registry.removeAll(QPointer<ModalOverlay>(this));
}

void ModalOverlay::presentOver(QWidget *view, const QString &logLine)
{
    // Falls back to the application's key window when the view is absent or not inside a Window.
    Window *w = view ? qobject_cast<Window *>(view->window()) : nullptr;
    if (!w)
        w = Application::shared().keyWindow();
    if (w) {
        setParent(w);
        setGeometry(QRect(QPoint(0, 0), w->size()));
    } else {
        resize(Window::screenSize());
    }
    // Drops guarded pointers whose overlays have already been deleted, before this one is added.
    m_registry.removeAll(QPointer<ModalOverlay>());
    m_registry.append(this);
    qCInfo(lcPlatform).noquote() << logLine;
    QWidget::show();
    raise();
    // What the overlay keeps from the mouse it keeps from the keyboard.
    KeyShield::cover(this);
}

bool ModalOverlay::markClosed()
{
    if (m_done)
        return false;
    m_done = true;
    m_registry.removeAll(QPointer<ModalOverlay>(this));
    hide();
    return true;
}

void ModalOverlay::tapButton(int index)
{
    // Once the overlay is done, a second tap is ignored, so a button reports at most once.
    if (m_done || index < 0 || index >= m_buttons.size())
        return;
    // The overlay is marked closed and hidden before buttonTapped runs, so code reacting to the
    // tap no longer finds it in the registry.
    markClosed();
    buttonTapped(index);
    deleteLater();
}

bool ModalOverlay::tapButton(const QString &title)
{
    const int i = m_buttons.indexOf(title);
    if (i < 0)
        return false;
    tapButton(i);
    return true;
}

bool ModalOverlay::closeSilently()
{
    if (!markClosed())
        return false;
    deleteLater();
    return true;
}

void ModalOverlay::mouseReleaseEvent(QMouseEvent *e)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        // A release outside every button does nothing and leaves the overlay open.
        if (buttonRect(i).contains(e->position().toPoint())) {
            tapButton(i);
            return;
        }
    }
}

QList<ModalOverlay *> ModalOverlay::visibleIn(const Registry &registry)
{
    QList<ModalOverlay *> out;
    for (const auto &p : registry)
        if (p && !p->m_done)
            out.append(p);
    return out;
}

void ModalOverlay::dismissAllIn(Registry &registry)
{
    // Iterates over a copy and clears the registry first, so no overlay is left listed. The
    // overlays are closed without any button being reported.
    const auto all = registry;
    registry.clear();
    for (const auto &p : all)
        if (p) {
            p->m_done = true;
            p->hide();
            p->deleteLater();
        }
}
