/*
 * Keeps the editor's document in step with m_accepted, the text the hooks last agreed to, by
 * sending every change through apply, which asks shouldChangeText, rewrites the document and
 * returns the edit as applied. Changes the editor makes by itself are noticed through
 * contentsChange, which records the earliest changed position. When the outermost event ends, or
 * before the next one begins, checkDocumentEdits compares the document with m_accepted, puts the
 * old text back and applies the difference again through apply. Allowed edits go to m_undo through
 * remember, which merges runs, and undo and redo replay them through apply with m_stepping set.
 * m_rewriting marks the view's own writes, so contentsChange ignores them.
 */
#include "platform/TextView.h"

#include "platform/Controls.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>

TextView::TextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The view keeps its own history of the edits the hooks allowed.
    setUndoRedoEnabled(false);
    // The view's own rewrites also raise contentsChange, so they are skipped. Outside them the
    // smallest position is kept, so a later diff cannot place the change past where it really
    // began.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int) {
        if (m_rewriting == 0)
            m_firstChange = m_firstChange < 0 ? position : qMin(m_firstChange, position);
    });
    restyle();
}

TextView::TextView(QWidget *parent, double x, double y, double w, double h)
    : TextView(parent)
{
    ui::setFrame(this, x, y, w, h);
}

void TextView::setText(const QString &text)
{
    // Raised so that contentsChange does not mark the new text as an editor change still to be
    // checked.
    ++m_rewriting;
    setPlainText(text);
    --m_rewriting;
    // Read back from the document rather than copied from `text`, so it matches what toPlainText
    // returns when checkDocumentEdits later compares the two.
    m_accepted = toPlainText();
    // The stored edits hold positions in the old text, so the history is dropped along with any
    // pending change.
    m_firstChange = -1;
    m_undo.clear();
    m_redo.clear();
    moveCursor(QTextCursor::End);
}

void TextView::setTextColor(const QColor &c)
{
    m_textColor = c;
    restyle();
}

void TextView::setBackgroundColor(const QColor &c)
{
    m_background = c;
    restyle();
}

void TextView::setBorder(double width, const QColor &color)
{
    // Only a positive width draws a frame. A fractional width still gets a line at least 1 wide:
    // 0.4 gives a 1-wide box, and 2.6 gives 3.
    setFrameShape(width > 0 ? QFrame::Box : QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setLineWidth(qMax(1, qRound(width)));
    m_borderColor = color;
    restyle();
}

void TextView::restyle()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Text, m_textColor);
    pal.setColor(QPalette::Base, m_background);
    pal.setColor(QPalette::Window, m_background);
    // A plain QFrame draws its line in the WindowText colour, so this role carries the border
    // colour.
    pal.setColor(QPalette::WindowText, m_borderColor);
    setPalette(pal);
}

void TextView::placeCursor(int anchor, int position)
{
    // Positions are clamped to the text, so a stale or too-large position lands at the end and is
    // not rejected by the cursor.
    const int end = length();
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, anchor, end));
    c.setPosition(qBound(0, position, end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TextView::setCursorPosition(int position)
{
    placeCursor(position, position);
}

void TextView::rewrite(int start, int length, const QString &replacement)
{
    ++m_rewriting;
    // A separate cursor on the document does the replacement, and callers place the visible cursor
    // afterwards.
    QTextCursor c(document());
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    c.insertText(replacement);
    --m_rewriting;
    m_accepted = toPlainText();
}

std::optional<TextView::Edit> TextView::apply(int start, int length, const QString &replacement,
                                              std::optional<std::pair<int, int>> cursor)
{
    // The range is clamped against the agreed text. With 5 units, start 7 and length 3 become
    // start 5 and length 0, which is an append at the end.
    const int total = int(m_accepted.size());
    start = qBound(0, start, total);
    length = qBound(0, length, total - start);
    // Without a hook every edit is allowed. A refused edit leaves the document and m_accepted
    // untouched.
    if (shouldChangeText && !shouldChangeText(*this, start, length, replacement))
        return std::nullopt;
    // The removed text is taken from the agreed text before the rewrite changes it.
    Edit edit{start, m_accepted.mid(start, length), {}};
    rewrite(start, length, replacement);
    // What the document holds now, line breaks as it stores them.
    edit.inserted = m_accepted.mid(start, int(m_accepted.size()) - total + length);
    if (cursor)
        placeCursor(cursor->first, cursor->second);
    else
        setCursorPosition(start + int(edit.inserted.size()));
    return edit;
}

void TextView::remember(const Edit &edit)
{
    // An edit that changes nothing is not recorded and leaves the redo list as it is.
    if (edit.removed.isEmpty() && edit.inserted.isEmpty())
        return;
    // Any new recorded edit makes the redo steps meaningless, so they are dropped.
    m_redo.clear();
    // Runs of typing, and of deleting either way, undo as one.
    if (!m_undo.isEmpty()) {
        Edit &last = m_undo.last();
        // Typing: if the last step inserted "ab" at 4, ending at 6, a pure insertion at 6 is added
        // to it.
        if (last.removed.isEmpty() && edit.removed.isEmpty() && edit.start == last.start + last.inserted.size()) {
            last.inserted += edit.inserted;
            return;
        }
        if (last.inserted.isEmpty() && edit.inserted.isEmpty()) {
            // Backspace: if the last removal started at 5, removing 1 unit at 4 (4 + 1 == 5) moves
            // the start to 4 and puts the new text in front.
            if (edit.start + edit.removed.size() == last.start) {
                last.start = edit.start;
                last.removed.prepend(edit.removed);
                return;
            }
            // Forward delete: removals at the same start add to the end of the removed text.
            if (edit.start == last.start) {
                last.removed += edit.removed;
                return;
            }
        }
    }
    m_undo.append(edit);
}

bool TextView::replaceRange(int start, int length, const QString &replacement)
{
    // Pending editor changes are settled first, so `start` refers to the current agreed text.
    checkDocumentEdits();
    const std::optional<Edit> edit = apply(start, length, replacement);
    if (!edit)
        return false;
    remember(*edit);
    if (didChange)
        didChange(*this);
    return true;
}

bool TextView::typeText(const QString &text)
{
    setFocus();
    checkDocumentEdits();
    const QTextCursor c = textCursor();
    return replaceRange(c.selectionStart(), c.selectionEnd() - c.selectionStart(), text);
}

bool TextView::deleteBackward()
{
    checkDocumentEdits();
    const QTextCursor c = textCursor();
    if (c.hasSelection())
        return replaceRange(c.selectionStart(), c.selectionEnd() - c.selectionStart(), QString());
    const int pos = c.position();
    if (pos == 0)
        return false;
    const QString all = toPlainText();
    // One unit is deleted, or two when the units before the cursor form a surrogate pair. With "a"
    // followed by a pair and the cursor at 3, units 1 to 3 go.
    const int units = pos >= 2 && all.at(pos - 1).isLowSurrogate() && all.at(pos - 2).isHighSurrogate() ? 2 : 1;
    return replaceRange(pos - units, units, QString());
}

bool TextView::undoEdit()
{
    checkDocumentEdits();
    if (m_undo.isEmpty())
        return false;
    // The step leaves the list only after apply succeeds, so an undo the hook refuses leaves the
    // history unchanged.
    const Edit edit = m_undo.last();
    {
        // The rollback puts m_stepping back when the block ends, the early return included.
        const QScopedValueRollback stepping(m_stepping, Step::Undo);
        // Undo replaces the span the edit inserted with the text it removed; redo below does the
        // reverse.
        if (!apply(edit.start, int(edit.inserted.size()), edit.removed))
            return false;
    }
    m_undo.removeLast();
    m_redo.append(edit);
    if (didChange)
        didChange(*this);
    return true;
}

bool TextView::redoEdit()
{
    checkDocumentEdits();
    if (m_redo.isEmpty())
        return false;
    const Edit edit = m_redo.last();
    {
        const QScopedValueRollback stepping(m_stepping, Step::Redo);
        if (!apply(edit.start, int(edit.removed.size()), edit.inserted))
            return false;
    }
    m_redo.removeLast();
    m_undo.append(edit);
    if (didChange)
        didChange(*this);
    return true;
}

void TextView::checkDocumentEdits()
{
    if (m_rewriting > 0)
        return;
    // The recorded position is used up here, so a later check cannot use it a second time.
    const int firstChange = m_firstChange;
    m_firstChange = -1;
    const QString now = toPlainText();
    const QString old = m_accepted;
    if (now == old)
        return;

    // The change as one replacement of the agreed text: what lies between
    // the common beginning (no further than where the document reported its
    // first change) and the common end, surrogate pairs kept whole.
    const int shorter = int(qMin(old.size(), now.size()));
    int prefix = 0;
    while (prefix < shorter && old.at(prefix) == now.at(prefix))
        ++prefix;
    // This matters when the change repeats its neighbours. For "aa" becoming "aaa" by typing at 0,
    // the common prefix is 2, but the document reported 0, so the insertion is placed at 0.
    if (firstChange >= 0)
        prefix = qMin(prefix, firstChange);
    // A prefix that ends just after a high surrogate would split a pair, so it backs off one unit.
    if (prefix > 0 && old.at(prefix - 1).isHighSurrogate())
        --prefix;
    int suffix = 0;
    // The suffix is bounded by what the prefix leaves of the shorter text. "abc" becoming "abbc"
    // gives prefix 2 and suffix 1, so the change is 0 removed and "b" inserted at 2.
    while (suffix < shorter - prefix && old.at(old.size() - 1 - suffix) == now.at(now.size() - 1 - suffix))
        ++suffix;
    if (suffix > 0 && old.at(old.size() - suffix).isLowSurrogate())
        --suffix;
    const int removedLength = int(old.size()) - prefix - suffix;
    const QString replacement = now.mid(prefix, now.size() - prefix - suffix);

    // Back to the agreed text and the cursor the member had, then asked.
    const QTextCursor after = textCursor();
    const std::pair<int, int> afterCursor{after.anchor(), after.position()};
    rewrite(prefix, int(replacement.size()), old.mid(prefix, removedLength));
    // If the hook refuses, the cursor stays where it was when the event began.
    placeCursor(m_cursorBefore.first, m_cursorBefore.second);
    const std::optional<Edit> edit = apply(prefix, removedLength, replacement, afterCursor);
    if (!edit)
        return;
    remember(*edit);
    if (didChange)
        didChange(*this);
}

void TextView::beginEvent()
{
    // Only the outermost event counts, so event and viewportEvent nesting share one check. A
    // change left over from outside any event is settled first, so it is not paired with this
    // event's cursor.
    if (m_eventDepth++ > 0)
        return;
    if (m_firstChange >= 0)
        checkDocumentEdits();
    const QTextCursor c = textCursor();
    m_cursorBefore = {c.anchor(), c.position()};
}

void TextView::endEvent()
{
    if (--m_eventDepth == 0 && m_firstChange >= 0)
        checkDocumentEdits();
}

bool TextView::event(QEvent *e)
{
    beginEvent();
    const bool handled = QPlainTextEdit::event(e);
    endEvent();
    return handled;
}

bool TextView::viewportEvent(QEvent *e)
{
    beginEvent();
    const bool handled = QPlainTextEdit::viewportEvent(e);
    endEvent();
    return handled;
}

void TextView::keyPressEvent(QKeyEvent *e)
{
    // The editor's own undo is switched off, so the undo and redo keys go to the view's history.
    if (e->matches(QKeySequence::Undo)) {
        undoEdit();
        return;
    }
    // Ctrl+Y redoes as well, whatever the desktop's key scheme (the plain
    // X11 one knows only Ctrl+Shift+Z).
    if (e->matches(QKeySequence::Redo) || e->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)) {
        redoEdit();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextView::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu();
    // The popup does not block, so its actions run later through the connections below, and the
    // menu deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction *action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo")) {
            const bool undo = name == QLatin1String("edit-undo");
            // The editor's own slot is cut off. The action is enabled only when the view's history
            // has a step to take.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            action->setEnabled(!(undo ? m_undo : m_redo).isEmpty());
            connect(action, &QAction::triggered, this, [this, undo] { undo ? undoEdit() : redoEdit(); });
        } else {
            // Runs after the editor's own action: what it changed is asked about.
            connect(action, &QAction::triggered, this, [this] { checkDocumentEdits(); });
        }
    }
    menu->popup(e->globalPos());
}

void TextView::insertFromMimeData(const QMimeData *source)
{
    // A paste with nothing copied (the desktop's clipboard has no owner)
    // brings data of no format at all, on which this Qt's editor crashes:
    // there is nothing to insert.
    if (!source || source->formats().isEmpty())
        return;
    QPlainTextEdit::insertFromMimeData(source);
}
