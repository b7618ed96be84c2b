#include "common/Money.h"

QString yuanText(qint64 fen)
{
    const bool negative = fen < 0;
    // Magnitude in unsigned arithmetic, so the most negative value works too.
    const quint64 magnitude = negative ? 0 - quint64(fen) : quint64(fen);
    const quint64 yuan = magnitude / 100;
    const quint64 cents = magnitude % 100;
    QString out;
    if (negative)
        out += QLatin1Char('-');
    out += QString::number(yuan);
    out += QLatin1Char('.');
    out += QString::number(cents).rightJustified(2, QLatin1Char('0'));
    return out;
}
