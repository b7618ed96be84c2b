/*
 * Builds a multipart/form-data upload by hand and wraps it in a POST, and turns a stored file's
 * relative url into its public address. build picks a boundary that cannot show up as a delimiter
 * inside the file bytes, then writes the file part and the text fields. request takes the finished
 * Form, so Content-Length is the exact byte size of that body.
 */
#include "missions/netflow/NetflowUpload.h"

#include "platform/Settings.h"

#include <QRandomGenerator>

namespace NetflowUpload {

namespace {

const QByteArray kBoundary = "KT";

// A boundary only breaks the body when the bytes hold CRLF, two dashes and the boundary, which is
// how every delimiter after the first one appears.
bool collides(const QByteArray &boundary, const QByteArray &data)
{
    return data.contains("\r\n--" + boundary);
}

QByteArray randomBoundary(const QByteArray &data)
{
    // "KT" and four random 32-bit values, each as 8 zero-padded hex digits, make a 34-character
    // boundary; the loop retries until the data does not hold it.
    for (;;) {
        QByteArray candidate = "KT";
        for (int i = 0; i < 4; ++i)
            candidate += QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
        if (!collides(candidate, data))
            return candidate;
    }
}

} // namespace

QString timestamp(const QDateTime &when)
{
    // Converted to local time first, so the 14 digits follow the device's time zone.
    return when.toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

Form build(const QString &fieldName, const QString &fileName, const QString &mimeType,
           const QByteArray &data, const QList<QPair<QString, QString>> &fields)
{
    Form form;
    // The fixed boundary cannot frame bytes that hold the delimiter itself.
    form.boundary = collides(kBoundary, data) ? randomBoundary(data) : kBoundary;
    const QByteArray dashBoundary = "--" + form.boundary + "\r\n";
    QByteArray &body = form.body;
    body.reserve(data.size() + 1024);
    body += dashBoundary;
    body += "Content-Disposition: form-data; name=\"" + fieldName.toUtf8() + "\"; filename=\""
            + fileName.toUtf8() + "\"\r\n";
    body += "Content-Type: " + mimeType.toUtf8() + "\r\n";
    body += "\r\n";
    body += data;
    body += "\r\n";
    for (const auto &[key, value] : fields) {
        body += dashBoundary;
        body += "Content-Disposition: form-data; name=\"" + key.toUtf8() + "\"\r\n";
        body += "\r\n";
        body += value.toUtf8();
        body += "\r\n";
    }
    body += "--" + form.boundary + "--\r\n";
    return form;
}

UrlRequest request(const QString &url, const Form &form)
{
    UrlRequest rq;
    rq.url = url;
    rq.method = "POST";
    rq.body = form.body;
    rq.timeoutMs = kTimeoutMs;
    rq.headers = {
        {"Content-Length", QByteArray::number(form.body.size())},
        {"Content-Type", form.contentType()},
    };
    return rq;
}

QString publicAddress(const QString &url)
{
    // The storage scheme setting decides, as it does for the upload itself;
    // the prefix ends in the one "/" that goes between host and path.
    const QString prefix = Settings::storagePublicPrefix();
    // Only one leading slash is dropped: "/a/b.png" and "a/b.png" both become the prefix followed
    // by "a/b.png".
    return url.startsWith(QLatin1Char('/')) ? prefix + url.mid(1) : prefix + url;
}

} // namespace NetflowUpload
