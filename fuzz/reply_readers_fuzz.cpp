// Fuzz target: a reply body read the way the client reads every reply (the
// JSON document, the envelope) and every value in it through every typed
// reader. Nothing may crash, hang or trip a sanitizer.
#include "common/road/ReplyEnvelope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>

namespace {

void readAll(const QJsonValue &value, int depth)
{
    (void)Json::intValue(value);
    (void)Json::integer(value);
    (void)Json::fen(value);
    (void)Json::text(value);
    (void)Json::idText(value);
    if (depth > 64)
        return;
    const QJsonArray array = Json::array(value);
    for (qsizetype i = 0; i < array.size(); ++i)
        readAll(Json::at(value, i), depth + 1);
    // Out of range reads as undefined; probing it needs no descent.
    if (!Json::at(value, qsizetype(-1)).isUndefined() || !Json::at(value, array.size()).isUndefined())
        __builtin_trap();
    const QJsonObject object = Json::object(value);
    for (auto it = object.begin(); it != object.end(); ++it)
        readAll(Json::at(value, it.key()), depth + 1);
    (void)Json::at(value, QStringLiteral("missing"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return 0;
    const QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    const ReplyEnvelope envelope(root);
    (void)envelope.isOk();
    (void)envelope.ok();
    (void)envelope.errorCode();
    (void)envelope.needWarnLogin();
    (void)envelope.msg();
    (void)envelope.hasRes();
    readAll(root, 0);
    return 0;
}
