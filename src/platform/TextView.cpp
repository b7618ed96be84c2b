#include "platform/TextView.h"

#include "platform/Controls.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

TextView::TextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    restyle();
}

TextView::TextView(QWidget *parent, double x, double y, double w, double h)
    : TextView(parent)
{
    ui::setFrame(this, x, y, w, h);
}

void TextView::setText(const QString &text)
{
    setPlainText(text);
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
    pal.setColor(QPalette::WindowText, m_borderColor);
    setPalette(pal);
}

void TextView::setCursorPosition(int position)
{
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, position, length()));
    setTextCursor(c);
}

bool TextView::replaceRange(int start, int length, const QString &replacement)
{
    const int total = this->length();
    start = qBound(0, start, total);
    length = qBound(0, length, total - start);
    if (shouldChangeText && !shouldChangeText(*this, start, length, replacement))
        return false;
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    c.insertText(replacement);
    setTextCursor(c);
    if (didChange)
        didChange(*this);
    return true;
}

bool TextView::typeText(const QString &text)
{
    setFocus();
    const QTextCursor c = textCursor();
    return replaceRange(c.selectionStart(), c.selectionEnd() - c.selectionStart(), text);
}

bool TextView::deleteBackward()
{
    const QTextCursor c = textCursor();
    if (c.hasSelection())
        return replaceRange(c.selectionStart(), c.selectionEnd() - c.selectionStart(), QString());
    const int pos = c.position();
    if (pos == 0)
        return false;
    const QString all = toPlainText();
    const int units = pos >= 2 && all.at(pos - 1).isLowSurrogate() && all.at(pos - 2).isHighSurrogate() ? 2 : 1;
    return replaceRange(pos - units, units, QString());
}

void TextView::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        typeText(QStringLiteral("\n"));
        return;
    }
    if (e->key() == Qt::Key_Backspace) {
        deleteBackward();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        paste(); // through insertFromMimeData
        return;
    }
    const QString t = e->text();
    if (!t.isEmpty() && t.at(0).isPrint()) {
        typeText(t);
        return;
    }
    // Cursor movement, selection and copy need no asking.
    QPlainTextEdit::keyPressEvent(e);
}

void TextView::inputMethodEvent(QInputMethodEvent *e)
{
    if (e->commitString().isEmpty()) {
        QPlainTextEdit::inputMethodEvent(e); // composing: nothing changes yet
        return;
    }
    const QString commit = e->commitString();
    QInputMethodEvent preeditOnly(e->preeditString(), e->attributes());
    QPlainTextEdit::inputMethodEvent(&preeditOnly);
    typeText(commit);
}

void TextView::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText())
        typeText(source->text());
}
