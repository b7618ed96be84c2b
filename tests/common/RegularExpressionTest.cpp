// The three input checks of the account forms: each pattern must match the
// whole text, and only ASCII digits and letters count.
#include "common/Regular_expression.h"

#include <gtest/gtest.h>

namespace {

// One row of a check's table: a label that names the case in the failure message, the input text,
// and whether the check must accept it.
struct Case {
    const char *label;
    QString text;
    bool accepted;
};

// Runs every case through the given check, whatever an earlier one gave, since EXPECT_EQ records a
// mismatch without stopping the loop; each mismatch names its label and the text in quotes, so a
// stray space or newline shows.
void runTable(bool (*check)(const QString &), std::initializer_list<Case> cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(check(c.text), c.accepted) << c.label << ": \"" << c.text.toStdString() << "\"";
}

} // namespace

TEST(RegularExpressionTest, MobileNumber)
{
    // The table expects eleven-digit numbers beginning 13, 15, 17 or 18 to pass and the other
    // second digits to fail, and also expects two twelve-digit texts to pass; spaces, a leading
    // plus, a trailing newline and any non-ASCII digit all fail, as does the empty text.
    runTable(&Regular_expression::checkPhoneNumInput, {
        {"13x, eleven digits", QStringLiteral("13800138000"), true},
        {"15x", QStringLiteral("15912345678"), true},
        {"17x", QStringLiteral("17012345678"), true},
        {"18x", QStringLiteral("18612345678"), true},
        {"12x", QStringLiteral("12012345678"), false},
        {"14x", QStringLiteral("14712345678"), false},
        {"16x", QStringLiteral("16612345678"), false},
        {"19x", QStringLiteral("19912345678"), false},
        {"ten digits", QStringLiteral("1380013800"), false},
        {"twelve digits from 138 (longer run of 3/5/7/8)", QStringLiteral("138001380001"), true},
        {"twelve digits from 113 (longer run of 1)", QStringLiteral("113800138000"), true},
        {"not starting with 1", QStringLiteral("23800138000"), false},
        {"spaces", QStringLiteral("138 0013 8000"), false},
        {"leading space", QStringLiteral(" 13800138000"), false},
        {"country code", QStringLiteral("+8613800138000"), false},
        {"trailing newline", QStringLiteral("13800138000\n"), false},
        {"full-width digit inside", QStringLiteral("1380013800０"), false},
        {"Arabic-Indic digit inside", QString::fromUtf8("1380013800\u0663"), false},
        {"empty", QString(), false},
    });
}

TEST(RegularExpressionTest, DigitsOnlyCode)
{
    // Unlike the other two checks, this one accepts the empty text; everything else must be ASCII
    // digits only, so a sign, whitespace, a letter or full-width digits are refused.
    runTable(&Regular_expression::checkNumber, {
        {"empty text", QString(), true},
        {"digits", QStringLiteral("482913"), true},
        {"leading zero", QStringLiteral("000123"), true},
        {"digits then a letter", QStringLiteral("12345a"), false},
        {"a letter first", QStringLiteral("a12345"), false},
        {"full-width digits", QStringLiteral("１２３４"), false},
        {"space inside", QStringLiteral("12 34"), false},
        {"trailing newline", QStringLiteral("1234\n"), false},
        {"minus sign", QStringLiteral("-1234"), false},
    });
}

TEST(RegularExpressionTest, Password)
{
    // The table asks for six to twenty characters mixing letters and digits: six letters or six
    // digits alone fail, and five or twenty-one characters fail. Only ASCII letters and digits
    // count, so an underscore, any space, an accented or full-width letter and a trailing newline
    // are all refused.
    runTable(&Regular_expression::checkPassword, {
        {"three letters and three digits", QStringLiteral("abc123"), true},
        {"digits first", QStringLiteral("123abc"), true},
        {"upper and lower case with a digit", QStringLiteral("ABCdef1"), true},
        {"twenty-character mix", QStringLiteral("abcdefghij1234567890"), true},
        {"six letters alone", QStringLiteral("abcdef"), false},
        {"six digits alone", QStringLiteral("123456"), false},
        {"five characters", QStringLiteral("ab12c"), false},
        {"twenty-one characters", QStringLiteral("abcdefghij12345678901"), false},
        {"space inside", QStringLiteral("abc 123"), false},
        {"underscore inside", QStringLiteral("abc_123"), false},
        {"trailing space", QStringLiteral("abc123 "), false},
        {"full-width letter", QStringLiteral("ａbc123"), false},
        {"accented letter", QString::fromUtf8("\u00e9bc123"), false},
        {"trailing newline", QStringLiteral("abc123\n"), false},
        {"empty", QString(), false},
    });
}
