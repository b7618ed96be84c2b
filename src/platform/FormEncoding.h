#pragma once
// The exact form encoding of every form POST the client sends.
//
// The body is the UTF-8 text of pairs "key=value" joined by "&", in ascending
// order of the keys. QVariantMap keeps its keys sorted by QString's operator<,
// which compares UTF-16 code units one by one; that is the order used.
//
// Keys and values are percent-escaped (upper-case hex, UTF-8 bytes): only
// ASCII letters, digits and "-", ".", "_", "~" stay as they are. Everything
// else is escaped, among it space (%20), ":/?&=;+!@#$()',*" and every
// non-ASCII character. In keys "[" and "]" also stay unescaped; in values
// they are escaped.
//
// A value that is a QStringList (or a QVariantList) becomes one pair per
// element, in list order, under the key followed by "[]"; an empty list sends
// no pair. Any other value is sent as its QVariant::toString() text.
#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace FormEncoding {

// "application/x-www-form-urlencoded", exactly: the media type the server
// expects (the body is UTF-8 percent-escaped ASCII, so no charset is added).
QByteArray contentType();

QByteArray escapeKey(const QString &key);
QByteArray escapeValue(const QString &value);

QByteArray encode(const QVariantMap &params);

} // namespace FormEncoding
