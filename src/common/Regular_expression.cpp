/*
 * Each check compiles its pattern once into a function-local static and reports whether it
 * matches. anchoredPattern makes the pattern cover the whole text, so the leading ^ adds nothing.
 */
#include "common/Regular_expression.h"

#include <QRegularExpression>

namespace {
bool matchesWhole(const QRegularExpression &re, const QString &text)
{
    return re.match(text).hasMatch();
}
} // namespace

bool Regular_expression::checkPhoneNumInput(const QString &text)
{
    // The + quantifiers let the leading 1 and the second digit repeat, so longer texts also match,
    // such as "11", then "3", then nine digits.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("^1+[3578]+\\d{9}")));
    // \d is ASCII-only here, as the phone's predicate treats it for these forms.
    static const QRegularExpression asciiOnly(QStringLiteral("^[0-9]*$"));
    return matchesWhole(re, text) && matchesWhole(asciiOnly, text);
}

bool Regular_expression::checkNumber(const QString &text)
{
    // The * lets the empty text pass.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("^[0-9]*$")));
    return matchesWhole(re, text);
}

bool Regular_expression::checkPassword(const QString &text)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("^(?![0-9]+$)(?![a-zA-Z]+$)[a-zA-Z0-9]{6,20}")));
    return matchesWhole(re, text);
}
