#pragma once
// Money is kept as integer fen; it becomes yuan text only when shown, and
// yuan text that comes back (a balance passed between screens) is read
// with fenFromYuanText, never through a floating-point number.
#include <QString>
#include <QStringView>

#include <optional>

// "%.2f" of fen / 100, computed with integers: 12345 -> "123.45",
// -200 -> "-2.00", 5 -> "0.05", -5 -> "-0.05".
QString yuanText(qint64 fen);

// The fen of a yuan amount written as decimal text, read with integers:
// white space around it, an optional sign, ASCII digits with at most one
// decimal point ("12", "88.5", "-1", " 3.50", ".5"). Decimals beyond the
// second round half away from zero ("1.005" -> 101, "-1.005" -> -101).
// Anything else gives no value: empty text, a second point ("3.5.0"),
// exponents ("1e3"), other digits ("３"), other characters, and amounts
// outside qint64 fen ("92233720368547758.08" is one fen too many; its
// negative is the smallest value and reads).
std::optional<qint64> fenFromYuanText(QStringView text);

// a + b in fen, held at the ends of the range instead of wrapping round
// (sums of amounts from a server never turn a huge income negative).
qint64 fenSum(qint64 a, qint64 b);
