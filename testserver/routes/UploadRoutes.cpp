// The signature of an upload: a storage policy (bucket, save key, half an
// hour of life) and its signature, which the storage port checks.
#include "Routes.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace testserver {

namespace {

// 1800 seconds gives a policy half an hour of life.
constexpr qint64 kPolicyLifetimeSecs = 1800;

Reply saveFileSignature(const RecordedRequest &rq, RouteContext &ctx)
{
    // fileType is read from the URL query string, not the form. Any value other than exactly "Img"
    // gets HTTP 400 with isOk 0.
    if (QUrlQuery(rq.query).queryItemValue(QStringLiteral("fileType")) != QLatin1String("Img"))
        return jsonReply({{QStringLiteral("isOk"), 0}, {QStringLiteral("msg"), QStringLiteral("文件类型错误")}}, 400);
    qint64 expiration = QDateTime::currentSecsSinceEpoch() + kPolicyLifetimeSecs;
    // One-shot switch: the next policy expires 60 seconds in the past. The flag is then cleared,
    // so only a single response is affected.
    if (ctx.state.nextPolicyExpired) {
        expiration = QDateTime::currentSecsSinceEpoch() - 60;
        ctx.state.nextPolicyExpired = false;
    }
    const QJsonObject policy{
        {QStringLiteral("bucket"), ctx.server.bucket()},
        {QStringLiteral("save-key"), QStringLiteral("/uploads/{year}{mon}{day}/{random}{.suffix}")},
        {QStringLiteral("expiration"), expiration},
    };
    // Compact JSON is base64-encoded. The signature is taken over these same base64 bytes, so it
    // matches the policy string returned to the client byte for byte.
    const QByteArray encoded = QJsonDocument(policy).toJson(QJsonDocument::Compact).toBase64();
    return jsonReply({{QStringLiteral("policy"), QString::fromLatin1(encoded)},
                      {QStringLiteral("signature"), QString::fromLatin1(ctx.state.sign(encoded))}});
}

} // namespace

void registerUploadRoutes(Store &)
{
    registerRoute(QStringLiteral("/CommonController/saveFileSignature"), false, saveFileSignature);
}

} // namespace testserver
