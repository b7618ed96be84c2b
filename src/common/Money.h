#pragma once
// Money is kept as integer fen; it becomes yuan text only when shown.
#include <QString>

// "%.2f" of fen / 100, computed with integers: 12345 -> "123.45",
// -200 -> "-2.00", 5 -> "0.05", -5 -> "-0.05".
QString yuanText(qint64 fen);
