#include "platform/KeyShield.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

QWidget *widgetOf(QObject *object)
{
    while (object && !object->isWidgetType())
        object = object->parent();
    return static_cast<QWidget *>(object);
}

// A shown cover lies over the widgets of its parent that are stacked below
// it (the widget children of a parent are kept in stacking order, lowest
// first), and over the parent itself.
bool coverCovers(const QWidget *cover, const QWidget *target)
{
    if (!cover || !target || !cover->isVisible())
        return false;
    const QWidget *area = cover->parentWidget();
    if (!area || target == cover || cover->isAncestorOf(target))
        return false;
    if (target == area)
        return true;
    if (!area->isAncestorOf(target))
        return false;
    const QWidget *branch = target;
    while (branch->parentWidget() != area)
        branch = branch->parentWidget();
    const QObjectList &stack = area->children();
    return stack.indexOf(const_cast<QWidget *>(branch)) < stack.indexOf(const_cast<QWidget *>(cover));
}

bool inside(const QWidget *cover, const QWidget *w)
{
    return cover && w && (w == cover || cover->isAncestorOf(w));
}

} // namespace

KeyShield::KeyShield()
    : m_watch(*this)
{
}

KeyShield &KeyShield::instance()
{
    static KeyShield shield;
    return shield;
}

qsizetype KeyShield::indexOf(const QObject *cover) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == cover)
            return i;
    return -1;
}

void KeyShield::cover(QWidget *widget)
{
    if (!widget)
        return;
    KeyShield &self = instance();
    qsizetype i = self.indexOf(widget);
    if (i < 0) {
        Entry entry;
        entry.cover = widget;
        entry.id = widget;
        entry.parent = widget->parentWidget();
        self.m_entries.append(entry);
        i = self.m_entries.size() - 1;
        widget->installEventFilter(&self.m_watch);
        connect(widget, &QObject::destroyed, &self, &KeyShield::forget);
    }
    // Handed over while shown: it covers from now on.
    if (!widget->isHidden())
        self.takeFocus(self.goUp(i));
}

bool KeyShield::isCovered(const QWidget *target)
{
    for (const Entry &e : instance().m_entries)
        if (e.up && coverCovers(e.cover, target))
            return true;
    return false;
}

bool KeyShield::CoverWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ShowToParent:
    case QEvent::Hide:
    case QEvent::HideToParent:
    case QEvent::ZOrderChange:
    case QEvent::ParentChange:
        if (!event->spontaneous() && watched->isWidgetType())
            m_shield.coverEvent(static_cast<QWidget *>(watched), event);
        break;
    default: break;
    }
    return false;
}

void KeyShield::coverEvent(QWidget *cover, QEvent *event)
{
    const qsizetype i = indexOf(cover);
    if (i < 0)
        return;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ShowToParent:
        // Its own show; an ancestor shown again finds it as it was.
        if (!cover->isHidden())
            takeFocus(goUp(i));
        break;
    case QEvent::Hide:
    case QEvent::HideToParent:
        // Its own hide, told before Qt moves the focus out of it; an
        // ancestor hidden leaves it as it is.
        if (cover->isHidden())
            goDown(i, false);
        break;
    case QEvent::ZOrderChange:
        // Raised over what has the focus.
        takeFocus(i);
        break;
    case QEvent::ParentChange:
        // Taken out of where it covered: it covers nothing any more.
        if (cover->parentWidget() != m_entries[i].parent) {
            goDown(i, false);
            cover->removeEventFilter(&m_watch);
            disconnect(cover, &QObject::destroyed, this, &KeyShield::forget);
            m_entries.removeAt(i);
            updateFilter();
        }
        break;
    default: break;
    }
}

qsizetype KeyShield::goUp(qsizetype i)
{
    if (m_entries[i].up)
        return i;
    m_entries.move(i, m_entries.size() - 1);
    Entry &e = m_entries.last();
    e.up = true;
    e.window = e.cover->window();
    e.holdsFocus = false;
    updateFilter();
    return m_entries.size() - 1;
}

void KeyShield::takeFocus(qsizetype i)
{
    Entry &e = m_entries[i];
    if (!e.up || e.holdsFocus || !e.cover)
        return;
    // The focus leaves what the cover covers, so that nothing under it
    // shows the focus or takes typing; it comes back when the cover goes.
    QWidget *focus = e.cover->window()->focusWidget();
    if (focus && !isCovered(focus))
        return;
    e.savedFocus = focus;
    e.savedId = focus;
    e.holdsFocus = true;
    e.cover->setFocus(Qt::OtherFocusReason);
}

void KeyShield::goDown(qsizetype i, bool destroyed)
{
    Entry &e = m_entries[i];
    if (!e.up)
        return;
    const Entry was = e;
    e.up = false;
    e.holdsFocus = false;
    e.savedFocus = nullptr;
    e.savedId = nullptr;
    // A cover raised over this one gives the focus back to what this one
    // had taken it from.
    for (Entry &other : m_entries) {
        if (other.savedId == was.id || inside(was.cover, other.savedFocus)) {
            other.savedFocus = was.savedFocus;
            other.savedId = was.savedId;
        }
    }
    // The focus is in the cover (or went with it): it goes back.
    QWidget *window = was.window;
    QWidget *focus = window ? window->focusWidget() : nullptr;
    if (destroyed ? focus == nullptr : inside(was.cover, focus)) {
        QWidget *back = was.savedFocus;
        if (back && back->window() == window && back->isVisible() && back->isEnabled())
            back->setFocus(Qt::OtherFocusReason);
        else if (focus)
            focus->clearFocus();
    }
    updateFilter();
}

void KeyShield::forget(QObject *cover)
{
    const qsizetype i = indexOf(cover);
    if (i < 0)
        return;
    goDown(i, true);
    m_entries.removeAt(i);
    updateFilter();
}

void KeyShield::updateFilter()
{
    // Watches the application's events only while a cover is up.
    bool want = false;
    for (const Entry &e : m_entries)
        want = want || e.up;
    want = want && QCoreApplication::instance();
    if (want == m_filtering)
        return;
    m_filtering = want;
    if (want)
        QCoreApplication::instance()->installEventFilter(this);
    else if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyShield::moveFocusWithin(QWidget *shield, QWidget *from, bool forward)
{
    QList<QWidget *> stops;
    if (shield->focusPolicy() & Qt::TabFocus)
        stops.append(shield);
    // The window's focus chain, in order, restricted to the cover's controls.
    for (QWidget *w = shield->nextInFocusChain(); w && w != shield; w = w->nextInFocusChain())
        if (shield->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            stops.append(w);
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(from);
    const qsizetype n = stops.size();
    const qsizetype next = at < 0 ? 0 : (at + (forward ? 1 : n - 1)) % n;
    stops[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool KeyShield::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod: break;
    default: return false;
    }
    QWidget *target = widgetOf(watched);
    if (!target)
        return false;
    if (isCovered(target)) {
        // An accepted override also keeps the window's shortcuts from firing.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // Tab stays among the controls of the topmost cover holding the focus.
            for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
                QWidget *shield = m_entries[i].cover;
                if (m_entries[i].up && inside(shield, target) && shield->isVisible()) {
                    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
                    return moveFocusWithin(shield, target, forward);
                }
            }
        }
    }
    return false;
}
