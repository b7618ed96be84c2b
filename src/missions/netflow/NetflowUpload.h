#pragma once
// The execution screen's own storage upload: a multipart form written by
// hand, file part first, boundary "KT", sent as one POST with a 5 s
// time-out; and the public address of the stored screenshot.
#include "platform/UrlConnection.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace NetflowUpload {

constexpr qint64 kTimeoutMs = 5000;

struct Form {
    QByteArray boundary; // "KT", or a random one when the file holds "\r\n--KT"
    QByteArray body;
    QByteArray contentType() const { return "multipart/form-data; boundary=" + boundary; }
};

// "yyyyMMddHHmmss" of a local moment: the file name's stem and the
// `filename` field.
QString timestamp(const QDateTime &when);

// The body: "--KT", the file part's disposition (form name and file name),
// its content type, an empty line, the bytes; then each text field in the
// given order; then the closing "--KT--". Every line ends in CRLF.
Form build(const QString &fieldName, const QString &fileName, const QString &mimeType,
           const QByteArray &data, const QList<QPair<QString, QString>> &fields);

// The POST of a form to the storage: its Content-Length and Content-Type
// headers and the 5 s time-out.
UrlRequest request(const QString &url, const Form &form);

// The stored file's public address: the bucket's public host, under the
// storage scheme setting, and the storage reply's `url`, with one "/"
// between them.
QString publicAddress(const QString &url);

} // namespace NetflowUpload
