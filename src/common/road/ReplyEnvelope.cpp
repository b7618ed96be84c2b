/*
 * Turns loosely typed JSON reply values into integers, amounts in fen, texts, identifiers and
 * booleans, and wraps a reply object in ReplyEnvelope. Each Json reader switches on the value's
 * type and gives 0 or empty for any type it does not handle. Doubles are clamped into qint64 by
 * truncated or rounded. Texts are read by leadingInteger or leadingNumber, which take only a
 * leading numeric prefix. integerOfNumber recovers exact 64-bit integers that the parser kept.
 */
#include "common/road/ReplyEnvelope.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kMax64 = std::numeric_limits<qint64>::max();
constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();

// Truncates toward zero, clamped to qint64; NaN gives 0.
qint64 truncated(double d)
{
    if (std::isnan(d))
        return 0;
    // 9223372036854775807.0 rounds to 2^63 as a double, so any d at or above it has no qint64 form
    // and is clamped; -2^63 itself is exact and gives kMin64.
    if (d >= 9223372036854775807.0)
        return kMax64;
    if (d <= -9223372036854775808.0)
        return kMin64;
    return qint64(d);
}

qint64 rounded(double d)
{
    // Infinities give 0 here, while truncated would clamp them. std::round takes halves away from
    // zero, so 2.5 -> 3 and -2.5 -> -3.
    if (!std::isfinite(d))
        return 0;
    return truncated(std::round(d));
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// Leading decimal integer of a text: white space, optional sign, digits.
qint64 leadingInteger(const QString &s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && isSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    quint64 magnitude = 0;
    // A negative number may reach 2^63 in magnitude, one more than kMax64, so kMin64 itself parses
    // without overflow.
    const quint64 limit = negative ? quint64(kMax64) + 1 : quint64(kMax64);
    bool overflow = false;
    for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        const quint64 digit = quint64(s[i].unicode() - u'0');
        // magnitude*10+digit exceeds limit exactly when magnitude > (limit-digit)/10, so the test
        // never overflows. After overflow the remaining digits are still consumed but ignored.
        if (!overflow && magnitude > (limit - digit) / 10)
            overflow = true;
        if (!overflow)
            magnitude = magnitude * 10 + digit;
    }
    if (overflow)
        return negative ? kMin64 : kMax64;
    if (negative)
        return magnitude == quint64(kMax64) + 1 ? kMin64 : -qint64(magnitude);
    return qint64(magnitude);
}

// Leading decimal number of a text: white space, sign, digits, fraction,
// exponent. Nothing readable gives 0.
double leadingNumber(const QString &s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && isSpace(s[i]))
        ++i;
    const qsizetype start = i;
    if (i < n && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    qsizetype digits = 0;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            ++i;
            ++digits;
        }
    }
    // A sign or a lone '.' without digits reads as 0 ("-." -> 0), while ".5" -> 0.5.
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'-' || s[j] == u'+'))
            ++j;
        qsizetype expDigits = 0;
        while (j < n && s[j] >= u'0' && s[j] <= u'9') {
            ++j;
            ++expDigits;
        }
        // An 'e' without exponent digits is left out, so "3e" parses as "3" instead of failing.
        if (expDigits > 0)
            end = j;
    }
    bool ok = false;
    const double d = s.mid(start, end - start).toDouble(&ok);
    return ok ? d : 0;
}

qint64 integerOfNumber(const QJsonValue &value)
{
    const double d = value.toDouble();
    // Integers beyond 2^53 keep their exact value when the parser stored
    // them as integers.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18) {
        // toInteger gives its default kMin64 when the value has no exact qint64 form. A real
        // kMin64 falls through to truncated and comes out the same.
        const qint64 exact = value.toInteger(kMin64);
        if (exact != kMin64)
            return exact;
    }
    return truncated(d);
}

} // namespace

namespace Json {

qint64 integer(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return integerOfNumber(value);
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::String:
        return leadingInteger(value.toString());
    default:
        return 0;
    }
}

int intValue(const QJsonValue &value)
{
    const qint64 i = integer(value);
    // The clamp follows the 64-bit read, so 5e9 gives 5000000000, then 2147483647.
    return int(std::clamp<qint64>(i, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

qint64 fen(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double: {
        // Whole amounts keep every digit (beyond 2^53 too); others round.
        const double d = value.toDouble();
        // 1234.0000001 is not whole, so it rounds to 1234; 2.5 rounds to 3.
        return std::isfinite(d) && d == std::trunc(d) ? integerOfNumber(value) : rounded(d);
    }
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::String:
        // For example "12.5abc" -> leadingNumber 12.5 -> 13.
        return rounded(leadingNumber(value.toString()));
    default:
        return 0;
    }
}

QString text(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Below 1e15 a whole number prints without decimals. Larger ones and fractions take the
        // shortest round-trip form, which may carry an exponent.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(integerOfNumber(value));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return QString();
    }
}

QString idText(const QJsonValue &value)
{
    if (value.type() != QJsonValue::Double)
        return text(value);
    const QVariant stored = value.toVariant();
    // An integer the parser stored as qint64 keeps every digit, even beyond 2^53.
    if (stored.typeId() == QMetaType::LongLong)
        return QString::number(stored.toLongLong());
    const double d = value.toDouble();
    if (std::isfinite(d) && d == std::trunc(d)) {
        if (std::fabs(d) < 9.2e18)
            return QString::number(qint64(d));
        return QString::number(d, 'f', 0);
    }
    return text(value);
}

QJsonArray array(const QJsonValue &value)
{
    return value.isArray() ? value.toArray() : QJsonArray();
}

QJsonObject object(const QJsonValue &value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

QJsonValue at(const QJsonValue &container, const QString &key)
{
    if (!container.isObject())
        return QJsonValue(QJsonValue::Undefined);
    return container.toObject().value(key);
}

QJsonValue at(const QJsonValue &container, qsizetype index)
{
    if (!container.isArray())
        return QJsonValue(QJsonValue::Undefined);
    const QJsonArray a = container.toArray();
    if (index < 0 || index >= a.size())
        return QJsonValue(QJsonValue::Undefined);
    return a.at(index);
}

bool truth(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool();
    // Numbers and other variants are true when they convert to a non-zero double; a variant that
    // does not convert is false.
    if (value.metaType() != QMetaType::fromType<QString>()) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok && d != 0.0;
    }
    const QString s = value.toString();
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        ++i;
    // Leading zeros are skipped, so "02" reaches its '2' and is true, while "000" runs out and is
    // false.
    while (i < s.size() && s.at(i) == QLatin1Char('0'))
        ++i;
    if (i >= s.size())
        return false;
    const QChar c = s.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
        || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

bool truth(const QJsonValue &value)
{
    if (value.isObject() || value.isArray())
        return false;
    return truth(value.toVariant());
}

} // namespace Json

// A reply that is not an object leaves m_object empty, so every key reads as missing; isObject()
// tells that case apart.
ReplyEnvelope::ReplyEnvelope(const QJsonValue &reply)
    : m_object(reply.isObject() ? reply.toObject() : QJsonObject())
    , m_isObject(reply.isObject())
{
}
