#pragma once
// The platform's HTTP client.
//
// One QNetworkAccessManager serves the whole process, with one persistent
// cookie jar (CookieStore), so cookies set by any reply (for example the one
// that ties a captcha to a login) go out with every later request.
//
// An HttpClient is created for one request, carries that request's own
// headers, and may be dropped as soon as the request is sent: the request
// keeps its own state (reply, time-out and callbacks) until it ends, then
// deletes itself. Requests are never retried or cancelled by the client.
//
// Every request ends in exactly one call of its success or its failure
// callback (an empty callback is skipped), always on the main thread and
// never synchronously from inside the call that started the request. The
// callbacks, and whatever they capture, are kept alive until then and
// released right after.
//
// Time-out: 60 s, measured on the platform clock. When it expires the
// transfer is aborted and the failure has the kind Timeout.
//
// JSON replies (postForm): success needs a status of 200 to 299, a content
// type whose media type (parameters such as charset ignored, case ignored)
// is application/json, text/json, text/javascript, text/html or text/plain,
// and a body that parses as a JSON object or array. A top-level scalar
// ("3", "\"ok\"", "null") and an empty body are Parse failures, as the
// phone's JSON reader rejects them too. Nulls inside the document stay null.
//
// Raw replies (postMultipart, get): any status of 200 to 299 is a success,
// whatever the content type; the body is handed over as bytes.
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class CookieStore;
class QNetworkAccessManager;

struct HttpError
{
    enum class Kind {
        Transport,   // no connection, connection dropped, unreadable file...
        Timeout,     // no complete reply within 60 s
        Status,      // the server answered with a status outside 200-299
        ContentType, // 2xx, but a content type that is not JSON-ish
        Parse,       // 2xx, JSON-ish content type, body is not a JSON document
    };

    Kind kind = Kind::Transport;
    int status = 0;        // HTTP status code, 0 when no reply came
    QString contentType;   // as sent by the server, parameters included
    QString message;       // what went wrong, in English, for logs
    QString url;           // the request's URL

    static QString kindName(Kind kind);
    // One line for the log: "POST-ish url: Status 500 (text/html): ...".
    QString description() const;
};

struct HttpRawReply
{
    int status = 0;
    QString contentType;
    QByteArray body;
};

// The file part of a multipart form POST.
struct HttpFilePart
{
    QString fieldName;   // e.g. "file"
    QString fileName;    // sent in the Content-Disposition header
    QString contentType; // the part's Content-Type header text, sent as is
    QString path;        // the local file whose bytes are streamed
};

class HttpClient
{
public:
    using JsonSuccess = std::function<void(const QJsonValue &)>;
    using RawSuccess = std::function<void(const HttpRawReply &)>;
    using Failure = std::function<void(const HttpError &)>;

    static constexpr qint64 kTimeoutMs = 60 * 1000;

    HttpClient() = default;

    // A request header of this client (sent with every request it starts).
    void setHeader(const QByteArray &name, const QByteArray &value);
    QList<QPair<QByteArray, QByteArray>> headers() const { return m_headers; }

    // Form POST with a JSON reply. std::nullopt sends a POST with no body at
    // all (and no Content-Type); an empty map sends an empty form body.
    // Values are QString (or anything with a text form) or QStringList for
    // arrays; see FormEncoding.
    void postForm(const QString &url, std::optional<QVariantMap> params, JsonSuccess success,
                  Failure failure) const;

    // multipart/form-data POST: the text fields in the given order, then the
    // file part, its bytes streamed from the file. Raw reply.
    void postMultipart(const QString &url, const QList<QPair<QString, QString>> &fields,
                       const HttpFilePart &file, RawSuccess success, Failure failure) const;

    // Plain GET of bytes (captcha, pictures). Raw reply.
    void get(const QString &url, RawSuccess success, Failure failure) const;

    // The process-wide network access manager and its cookie jar. Created on
    // first use, owned by the application object.
    static QNetworkAccessManager *network();
    static CookieStore *cookieStore();

    // Number of requests started and not yet ended (tests check that nothing
    // is left behind).
    static int pendingCount();

private:
    QList<QPair<QByteArray, QByteArray>> m_headers;
};
