#include "common/Money.h"

#include <climits>
#include <gtest/gtest.h>

TEST(MoneyTest, YuanTextOfFen)
{
    const std::pair<qint64, const char *> cases[] = {
        {12345, "123.45"}, {-200, "-2.00"}, {5, "0.05"},   {-5, "-0.05"},
        {0, "0.00"},       {100, "1.00"},   {-99, "-0.99"}, {10, "0.10"},
        {LLONG_MIN, "-92233720368547758.08"},
    };
    for (const auto &[fen, text] : cases)
        EXPECT_EQ(yuanText(fen), QString::fromLatin1(text)) << fen;
}
