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

// A shown shield lies over the widgets of its parent that are stacked below
// it (the widget children of a parent are kept in stacking order, lowest
// first), and over the parent itself.
bool shieldCovers(const QWidget *shield, const QWidget *target)
{
    if (!shield || !target || !shield->isVisible())
        return false;
    const QWidget *area = shield->parentWidget();
    if (!area || target == shield || shield->isAncestorOf(target))
        return false;
    if (target == area)
        return true;
    if (!area->isAncestorOf(target))
        return false;
    const QWidget *branch = target;
    while (branch->parentWidget() != area)
        branch = branch->parentWidget();
    const QObjectList &stack = area->children();
    return stack.indexOf(const_cast<QWidget *>(branch)) < stack.indexOf(const_cast<QWidget *>(shield));
}

bool inside(const QWidget *shield, const QWidget *w)
{
    return shield && w && (w == shield || shield->isAncestorOf(w));
}

} // namespace

KeyShield &KeyShield::instance()
{
    static KeyShield shield;
    return shield;
}

void KeyShield::raise(QWidget *shield)
{
    if (!shield)
        return;
    KeyShield &self = instance();
    for (const Entry &e : self.m_entries)
        if (e.shield == shield)
            return;
    QWidget *focus = shield->window()->focusWidget();
    self.m_entries.append(Entry{shield, nullptr});
    connect(shield, &QObject::destroyed, &self, &KeyShield::forget, Qt::UniqueConnection);
    self.updateFilter();
    // The focus leaves what the shield covers, so that nothing under it
    // shows the focus or takes typing; it comes back when the shield goes.
    if (!focus || isCovered(focus)) {
        self.m_entries.last().savedFocus = focus;
        shield->setFocus(Qt::OtherFocusReason);
    }
}

void KeyShield::lower(QWidget *shield)
{
    if (!shield)
        return;
    KeyShield &self = instance();
    Entry entry;
    bool found = false;
    for (qsizetype i = 0; i < self.m_entries.size(); ++i) {
        if (self.m_entries[i].shield == shield) {
            entry = self.m_entries.takeAt(i);
            found = true;
            break;
        }
    }
    if (!found)
        return;
    disconnect(shield, &QObject::destroyed, &self, &KeyShield::forget);
    // A shield raised over this one gives the focus back to what this one
    // had taken it from.
    for (Entry &other : self.m_entries)
        if (other.savedFocus == shield)
            other.savedFocus = entry.savedFocus;
    QWidget *focus = shield->window()->focusWidget();
    if (inside(shield, focus)) {
        QWidget *back = entry.savedFocus;
        if (back && back->window() == shield->window() && back->isVisible() && back->isEnabled())
            back->setFocus(Qt::OtherFocusReason);
        else
            focus->clearFocus();
    }
    self.updateFilter();
}

bool KeyShield::isCovered(const QWidget *target)
{
    for (const Entry &e : instance().m_entries)
        if (shieldCovers(e.shield, target))
            return true;
    return false;
}

void KeyShield::forget(QObject *shield)
{
    m_entries.removeIf([shield](const Entry &e) { return !e.shield || e.shield.data() == shield; });
    updateFilter();
}

void KeyShield::updateFilter()
{
    // Watches the application's events only while a shield is up.
    const bool want = !m_entries.isEmpty() && QCoreApplication::instance();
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
    // The window's focus chain, in order, restricted to the shield's controls.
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
            // Tab stays among the controls of the topmost shield holding the focus.
            for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
                QWidget *shield = m_entries[i].shield;
                if (inside(shield, target) && shield->isVisible()) {
                    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
                    return moveFocusWithin(shield, target, forward);
                }
            }
        }
    }
    return false;
}
