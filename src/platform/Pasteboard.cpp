/*
 * Forwards plain text to and from the application clipboard; with no clipboard, reads give empty
 * text and writes do nothing.
 */
#include "platform/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

Pasteboard &Pasteboard::generalPasteboard()
{
    static Pasteboard board;
    return board;
}

QString Pasteboard::string() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void Pasteboard::setString(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
