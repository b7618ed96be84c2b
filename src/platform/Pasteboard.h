#pragma once
// The general pasteboard: the desktop's clipboard (Qt's), holding plain
// text. Screens put search words, links and codes on it for the member.
#include <QString>

class Pasteboard
{
public:
    static Pasteboard &generalPasteboard();

    // The text on the pasteboard; empty when it holds none.
    QString string() const;
    void setString(const QString &text);

private:
    Pasteboard() = default;
};
