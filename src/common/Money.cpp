/*
 * Converts between integer fen and yuan text without floating point, and adds fen amounts with
 * saturation. fenFromYuanText parses the integer part first, scales it by 100, then adds up to two
 * decimal digits plus one rounding digit, checking against the signed limit before every step.
 */
#include "common/Money.h"

#include <QtNumeric>

#include <limits>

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

std::optional<qint64> fenFromYuanText(QStringView text)
{
    const QStringView s = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = s.size();
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    // The magnitude may reach 2^63 only for a negative amount.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };

    quint64 fen = 0; // magnitude, in fen once the decimals are in
    bool anyDigit = false;
    for (; i < n && isDigit(s[i]); ++i) {
        anyDigit = true;
        const quint64 digit = s[i].unicode() - u'0';
        // fen = fen * 10 + digit, in yuan for now; checked later in fen.
        if (fen > (limit - digit) / 10)
            return std::nullopt;
        fen = fen * 10 + digit;
    }
    if (fen > limit / 100)
        return std::nullopt;
    fen *= 100;

    if (i < n && s[i] == u'.') {
        ++i;
        quint64 cents = 0;
        bool roundUp = false;
        // place counts digits after the point. The first is tens of fen, the second is units, the
        // third only decides rounding, and later digits are read but ignored: "1.239" gives 100 +
        // 23 + 1 = 124 fen.
        for (int place = 0; i < n && isDigit(s[i]); ++i, ++place) {
            anyDigit = true;
            const int digit = s[i].unicode() - u'0';
            if (place == 0)
                cents += quint64(digit) * 10;
            else if (place == 1)
                cents += quint64(digit);
            else if (place == 2)
                roundUp = digit >= 5;
        }
        cents += roundUp ? 1 : 0;
        if (fen > limit - cents)
            return std::nullopt;
        fen += cents;
    }
    // A lone sign or a lone point has no digit, and any other character stops the loops early, so
    // i != n rejects it.
    if (!anyDigit || i != n)
        return std::nullopt;
    if (negative)
        return fen == quint64(std::numeric_limits<qint64>::max()) + 1 ? std::numeric_limits<qint64>::min()
                                                                      : -qint64(fen);
    return qint64(fen);
}

qint64 fenSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!qAddOverflow(a, b, &sum))
        return sum;
    // On overflow both operands share a sign, so the sign of b tells which end was passed.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}
