/*
 * Tests money held as signed 64-bit fen. yuanText writes an amount as yuan with two decimals,
 * fenFromYuanText reads such text back to fen or to nothing, and fenSum adds two amounts. The
 * cases pin the ends of the qint64 range, where text and sums must neither wrap nor lose a fen.
 */
#include "common/Money.h"

#include <climits>
#include <optional>
#include <gtest/gtest.h>

TEST(MoneyTest, YuanTextOfFen)
{
    // LLONG_MIN is -9223372036854775808 fen, whose magnitude does not fit in qint64, yet it prints
    // in full.
    const std::pair<qint64, const char *> cases[] = {
        {12345, "123.45"}, {-200, "-2.00"}, {5, "0.05"},   {-5, "-0.05"},
        {0, "0.00"},       {100, "1.00"},   {-99, "-0.99"}, {10, "0.10"},
        {LLONG_MIN, "-92233720368547758.08"},
    };
    for (const auto &[fen, text] : cases)
        EXPECT_EQ(yuanText(fen), QString::fromLatin1(text)) << fen;
}

TEST(MoneyTest, FenFromYuanText)
{
    const std::optional<qint64> none;
    // Spaces and line ends around the text are accepted, digits must be ASCII, and a lone dot or
    // sign is no amount. Rounding works on the decimal digits: "1.005" gives 101 although the
    // double nearest 1.005 lies below it. "92233720368547758.065" rounds to .07, which is
    // LLONG_MAX, while ".075" would need .08 and fails.
    const struct {
        const char *text; // UTF-8
        std::optional<qint64> fen;
    } cases[] = {
        {"12", 1200},
        {"0.1", 10},
        {"88.5", 8850},
        {" 3.50", 350},
        {"3.50\n", 350},
        {"+7", 700},
        {".5", 50},
        {"5.", 500},
        {"-1", -100},
        {"-0.05", -5},
        {"-0", 0},
        {"000000000000000000000001.00", 100},
        // A third decimal rounds half away from zero, decimally.
        {"1.005", 101},
        {"1.004999", 100},
        {"-1.005", -101},
        {"1234.567", 123457},
        {"0.995", 100},
        // The ends of the range, and one fen beyond them.
        {"92233720368547758.07", LLONG_MAX},
        {"92233720368547758.08", none},
        {"-92233720368547758.08", LLONG_MIN},
        {"-92233720368547758.09", none},
        {"92233720368547758.065", LLONG_MAX},
        {"92233720368547758.075", none},
        {"92233720368547759", none},
        {"99999999999999999999999", none},
        // Not an amount.
        {"", none},
        {"   ", none},
        {"-", none},
        {".", none},
        {"1e3", none},
        {"3.5.0", none},
        {"３", none},
        {"1,000.00", none},
        {"12abc", none},
        {"abc", none},
        {"- 1", none},
        {"+-1", none},
        {"0x10", none},
        {"inf", none},
        {"nan", none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fenFromYuanText(QString::fromUtf8(c.text)), c.fen);
    }
}

TEST(MoneyTest, YuanTextReadsBackToTheSameFen)
{
    // Round trip over both ends of the range as well as ordinary amounts.
    for (qint64 fen : {qint64(0), qint64(1), qint64(-1), qint64(99), qint64(12345), qint64(-200), LLONG_MAX, LLONG_MIN})
        EXPECT_EQ(fenFromYuanText(yuanText(fen)), fen) << fen;
}

TEST(MoneyTest, FenSumHoldsAtTheEndsOfTheRange)
{
    // fenSum clamps to the nearer end of the range instead of wrapping. LLONG_MAX + LLONG_MIN = -1
    // fits, so it is exact.
    const struct {
        qint64 a, b, sum;
    } cases[] = {
        {500, -200, 300},
        {LLONG_MAX, 1, LLONG_MAX},
        {LLONG_MAX, LLONG_MAX, LLONG_MAX},
        {LLONG_MIN, -1, LLONG_MIN},
        {LLONG_MAX, LLONG_MIN, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fenSum(c.a, c.b), c.sum) << c.a << " + " << c.b;
}
