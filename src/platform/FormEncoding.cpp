/*
 * Turns a QVariantMap into a form body. encode walks the map in its sorted key order and hands
 * each pair to appendPair, which escapes the value and joins pairs with "&". A list value becomes
 * one pair per element under its key plus "[]", whose brackets escapeKey leaves unescaped.
 */
#include "platform/FormEncoding.h"

#include <QStringList>

namespace FormEncoding {

QByteArray contentType()
{
    return QByteArrayLiteral("application/x-www-form-urlencoded");
}

// QByteArray::toPercentEncoding leaves exactly the unreserved characters
// (letters, digits, "-._~") plus the ones in its exclude list unescaped, and
// writes upper-case hex digits.
QByteArray escapeKey(const QString &key)
{
    return key.toUtf8().toPercentEncoding(QByteArrayLiteral("[]"));
}

QByteArray escapeValue(const QString &value)
{
    return value.toUtf8().toPercentEncoding();
}

namespace {

void appendPair(QByteArray &out, const QByteArray &escapedKey, const QString &value)
{
    // The separator goes only between pairs, so an empty list, which calls appendPair zero times,
    // leaves no stray "&".
    if (!out.isEmpty())
        out += '&';
    out += escapedKey;
    out += '=';
    out += escapeValue(value);
}

} // namespace

QByteArray encode(const QVariantMap &params)
{
    QByteArray out;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QVariant &v = it.value();
        const int type = v.metaType().id();
        // Example: {"a": "x y", "t": ["1","2"]} gives "a=x%20y&t[]=1&t[]=2".
        if (type == QMetaType::QStringList || type == QMetaType::QVariantList) {
            const QByteArray key = escapeKey(it.key() + QStringLiteral("[]"));
            const QStringList items = v.toStringList();
            for (const QString &item : items)
                appendPair(out, key, item);
        } else {
            appendPair(out, escapeKey(it.key()), v.toString());
        }
    }
    return out;
}

} // namespace FormEncoding
