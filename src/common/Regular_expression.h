#pragma once
// The checks the account forms apply to what the member typed: a mobile
// number, a digit-only code and a password of 6 to 20 letters and digits
// that is neither all letters nor all digits. Each pattern must match the
// whole text.
#include <QString>

class Regular_expression
{
public:
    static bool checkPhoneNumInput(const QString &text);
    static bool checkNumber(const QString &text);
    static bool checkPassword(const QString &text);
};
