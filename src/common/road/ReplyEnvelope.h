#pragma once
// Typed readers of server replies, in one place.
//
// Server input is untrusted: every reader accepts any JSON value and turns a
// missing key, a null or a wrong type into 0 / empty text / an empty array or
// object, never into a crash.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace Json {

// The integer value of a JSON value, read the way the phone's `intValue`
// reads an object: a number is truncated toward zero (clamped to the range
// of int), true/false give 1/0, a text gives its leading decimal integer
// after optional white space and sign ("12abc" -> 12, " -3.9" -> -3,
// "abc" -> 0, clamped on overflow); null, missing, object and array give 0.
int intValue(const QJsonValue &value);

// The same rules with a 64-bit result (the phone's `integerValue`).
qint64 integer(const QJsonValue &value);

// An amount of money in integer fen. Numbers are rounded to the nearest
// integer (amounts sometimes arrive as doubles such as 1234.0000001); a text
// gives its leading decimal number, rounded ("12.5" -> 13); true/false give
// 1/0; anything else gives 0. Non-finite numbers give 0.
qint64 fen(const QJsonValue &value);

// The text of a value as the phone's "%@" prints it: a text as it is, an
// integral number without decimals ("3", "-20"), any other number in its
// shortest form ("1.5", "0.1"), true/false as "1"/"0". Null, missing,
// objects and arrays give empty text (the phone would print "<null>" or a
// description; nothing a member should see).
QString text(const QJsonValue &value);

// An identifier to send back to the server with every digit of the reply: a
// text as it is; an integer as its exact decimal digits, whatever its size
// within 64 bits ("1000000000000000", "1234567890123456789", never "1e+15").
// Limit: an integer beyond 64 bits reaches the client only as a double (the
// JSON reader keeps no more), so it gives that double's integral digits,
// still never in exponent form. Other values read as Json::text does.
QString idText(const QJsonValue &value);

// The truth of a value, read the way the phone reads a boolean: true/false
// as they are; a number is true when it is not 0; a text is true when,
// after white space, an optional sign and leading zeros, it starts with
// "Y", "y", "T", "t" or a digit 1-9 ("true", "YES", "1", "02"); null,
// missing, objects and arrays are false. The QVariant form reads values of
// property-list files by the same rules.
bool truth(const QJsonValue &value);
bool truth(const QVariant &value);

// The value as an array / object; any other type gives an empty one.
QJsonArray array(const QJsonValue &value);
QJsonObject object(const QJsonValue &value);

// Element access that tolerates a wrong container type or a missing key /
// index: the result is then undefined (and reads as 0 / empty).
QJsonValue at(const QJsonValue &container, const QString &key);
QJsonValue at(const QJsonValue &container, qsizetype index);

} // namespace Json

// The envelope that is the body of every API reply: isOk / ok / errorCode /
// needWarnLogin / msg / res at the top level. A reply that is not a JSON
// object (an array, a scalar) reads as an envelope without keys.
class ReplyEnvelope
{
public:
    ReplyEnvelope() = default;
    explicit ReplyEnvelope(const QJsonValue &reply);

    bool isObject() const { return m_isObject; }
    const QJsonObject &object() const { return m_object; }

    bool has(const QString &key) const { return m_object.contains(key); }
    QJsonValue value(const QString &key) const { return m_object.value(key); }
    int intValue(const QString &key) const { return Json::intValue(m_object.value(key)); }

    // Integer values (Json::intValue); 0 when missing.
    int isOk() const { return intValue(QStringLiteral("isOk")); }
    int ok() const { return intValue(QStringLiteral("ok")); }
    int errorCode() const { return intValue(QStringLiteral("errorCode")); }
    int needWarnLogin() const { return intValue(QStringLiteral("needWarnLogin")); }

    // The message for the member (Json::text); empty when missing or null.
    QString msg() const { return Json::text(m_object.value(QStringLiteral("msg"))); }

    // Whether the key "res" is present at all (a null `res` is present).
    bool hasRes() const { return has(QStringLiteral("res")); }
    QJsonValue res() const { return m_object.value(QStringLiteral("res")); }

private:
    QJsonObject m_object;
    bool m_isObject = false;
};
