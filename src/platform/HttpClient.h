#pragma once
// The platform's HTTP client.
//
// One QNetworkAccessManager serves the whole process, with one persistent
// cookie jar (CookieStore), so cookies set by any reply (for example the one
// that ties a captcha to a login) go out with every later request.
//
// An HttpClient carries its own request headers and may be kept and reused
// for any number of requests, or dropped as soon as a request is sent: a
// request lives on in its QNetworkReply (and a small record its signal
// connections hold) until it ends. Requests are never cancelled by the client.
//
// One request on the wire per call: Qt's HTTP layer resends a request on its
// own when the connection closes before any reply byte. A POST body here can
// be read once only and refuses to rewind, so Qt's resend fails instead and
// the call ends in a Transport failure; the server sees the request once.
// (A GET has no body to refuse; pictures and the captcha are idempotent
// reads, and Qt may fetch them again after such a drop.) HTTP/2 is not used,
// so every request takes this HTTP/1.1 road.
//
// Every request ends in exactly one call of its success or its failure
// callback (an empty callback is skipped), always on the main thread and
// never synchronously from inside the call that started the request. The
// callbacks, and whatever they capture, are kept alive until then and
// released right after.
//
// Idle time-out: a request fails with the kind Timeout once 60 s have passed
// with no bytes moving in either direction (a slow reply or a long upload
// that keeps moving is never cut off). In real time Qt's transfer time-out
// does the watching; on the manual clock of the tests the platform clock
// does, restarted by every upload and download progress.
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
        Timeout,     // 60 s without any byte moving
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

    // Form POST with a JSON reply. Parameters send the form body with the
    // Content-Type "application/x-www-form-urlencoded"; none (std::nullopt or
    // an empty map alike) send a POST with no body (Content-Length 0, no
    // Content-Type), so an endpoint has one wire form.
    // Values are QString (or anything with a text form) or QStringList for
    // arrays; see FormEncoding.
    void postForm(const QString &url, std::optional<QVariantMap> params, JsonSuccess success,
                  Failure failure) const;

    // multipart/form-data POST: the text fields in the given order, then the
    // file part, its bytes streamed from the file (its size is taken when the
    // request starts). Raw reply.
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

    // How many times bytes moved (sent or received) in any request so far.
    // Counted only on the manual clock, where the idle time-out watches
    // progress itself; tests use it to know that bytes have arrived before
    // they move time on.
    static qint64 activityForTesting();

private:
    QList<QPair<QByteArray, QByteArray>> m_headers;
};
