#pragma once

// Reading request bodies and writing raw HTTP/1.1 responses.

#include "TestServer.h"

namespace testserver::wire {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

QByteArray headerValue(const HeaderList &headers, const QByteArray &name);

// application/x-www-form-urlencoded, percent-decoded, '+' left as is.
QList<QPair<QString, QString>> parseUrlEncoded(const QByteArray &body);

// multipart/form-data; *ok is false when the body does not follow the boundary.
QList<FilePart> parseMultipart(const QByteArray &contentType, const QByteArray &body, bool *ok);

// A parameter of a header value such as `form-data; name="file"; filename="a.png"`.
QByteArray headerParam(const QByteArray &value, const QByteArray &param);

QByteArray cookieValue(const QByteArray &cookieHeader, const QByteArray &name);

QByteArray reasonPhrase(int status);

// Status line and headers. Content-Length is the full body size; the
// connection is announced as closed after this reply.
QByteArray responseHead(int status, const QByteArray &contentType, qsizetype contentLength,
                        const HeaderList &extraHeaders);

} // namespace testserver::wire
