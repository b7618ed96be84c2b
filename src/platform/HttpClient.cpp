#include "platform/HttpClient.h"

#include "platform/Clock.h"
#include "platform/CookieStore.h"
#include "platform/FormEncoding.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>

// ---------------------------------------------------------------------------
// HttpError

QString HttpError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Transport: return QStringLiteral("Transport");
    case Kind::Timeout: return QStringLiteral("Timeout");
    case Kind::Status: return QStringLiteral("Status");
    case Kind::ContentType: return QStringLiteral("ContentType");
    case Kind::Parse: return QStringLiteral("Parse");
    }
    return QStringLiteral("Unknown");
}

QString HttpError::description() const
{
    QString text = url + QStringLiteral(": ") + kindName(kind);
    if (status != 0)
        text += QLatin1Char(' ') + QString::number(status);
    if (!contentType.isEmpty())
        text += QStringLiteral(" (") + contentType + QLatin1Char(')');
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

// ---------------------------------------------------------------------------
// One request in flight

namespace {

QPointer<QNetworkAccessManager> &managerSlot()
{
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

QPointer<CookieStore> &jarSlot()
{
    static QPointer<CookieStore> jar;
    return jar;
}

int g_pending = 0;
qint64 g_activity = 0;

QString mediaTypeOf(const QString &contentType)
{
    return contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

bool isJsonContentType(const QString &contentType)
{
    static const QStringList accepted = {
        QStringLiteral("application/json"), QStringLiteral("text/json"),
        QStringLiteral("text/javascript"), QStringLiteral("text/html"),
        QStringLiteral("text/plain"),
    };
    return accepted.contains(mediaTypeOf(contentType));
}

// Text for a Content-Disposition parameter: no line breaks, no bare quotes.
QByteArray dispositionParam(const QString &text)
{
    QByteArray out = text.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "");
    out.replace('\n', "");
    return out;
}

// A request body that is read once, front to back: a block of bytes, then
// optionally the bytes of a file (up to the size it had when the request
// started), then a closing block. It cannot rewind: when Qt's HTTP layer
// wants to send the request again after a dropped connection it first asks
// the body to rewind, is refused, and fails the request instead.
class OneShotBody final : public QIODevice
{
public:
    OneShotBody(QByteArray head, QFile *file, qint64 fileSize, QByteArray tail)
        : m_head(std::move(head))
        , m_file(file)
        , m_fileLeft(file ? fileSize : 0)
        , m_tail(std::move(tail))
    {
        if (m_file)
            m_file->setParent(this);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    qint64 length() const { return m_head.size() + m_fileLeft + m_tail.size(); }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    qint64 bytesAvailable() const override
    {
        return (m_head.size() - m_headPos) + m_fileLeft + (m_tail.size() - m_tailPos)
               + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 done = 0;
        done += take(m_head, m_headPos, data, maxSize);
        if (done < maxSize && m_fileLeft > 0) {
            const qint64 n = m_file->read(data + done, std::min(maxSize - done, m_fileLeft));
            if (n <= 0) // the file shrank or broke: the body cannot be completed
                return done > 0 ? done : -1;
            m_fileLeft -= n;
            done += n;
            if (m_fileLeft > 0)
                return done;
        }
        if (done < maxSize && m_fileLeft == 0)
            done += take(m_tail, m_tailPos, data + done, maxSize - done);
        return done > 0 || maxSize == 0 ? done : -1;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static qint64 take(const QByteArray &block, qint64 &pos, char *data, qint64 maxSize)
    {
        const qint64 n = std::min(maxSize, qint64(block.size()) - pos);
        if (n <= 0)
            return 0;
        memcpy(data, block.constData() + pos, size_t(n));
        pos += n;
        return n;
    }

    QByteArray m_head;
    qint64 m_headPos = 0;
    QFile *m_file = nullptr;
    qint64 m_fileLeft = 0;
    QByteArray m_tail;
    qint64 m_tailPos = 0;
};

// The state of one request. Owned by the connections to its reply's
// signals, so it goes when the reply goes; not a QObject of its own.
struct Request
{
    Request(QString url, HttpClient::JsonSuccess json, HttpClient::RawSuccess raw,
            HttpClient::Failure failure, bool wantsJson)
        : url(std::move(url))
        , json(std::move(json))
        , raw(std::move(raw))
        , failure(std::move(failure))
        , wantsJson(wantsJson)
    {
        ++g_pending;
    }

    ~Request()
    {
        if (!done)
            --g_pending;
        if (idleTimer)
            Clock::instance().cancel(idleTimer);
    }

    QString url;
    HttpClient::JsonSuccess json;
    HttpClient::RawSuccess raw;
    HttpClient::Failure failure;
    bool wantsJson = true;
    bool done = false;
    bool timedOut = false;
    QNetworkReply *reply = nullptr;
    Clock::TimerId idleTimer = 0;
    qint64 lastActivityMs = 0;

    void finished();
    void watchIdle(); // manual clock only
    void checkIdle();
    void timeout();
    void end();
    void deliverJson(const QJsonValue &value);
    void deliverRaw(const HttpRawReply &reply);
    void deliverFailure(const HttpError &error);
};

void Request::watchIdle()
{
    lastActivityMs = Clock::instance().nowMs();
    auto moved = [this] {
        ++g_activity;
        lastActivityMs = Clock::instance().nowMs();
    };
    // downloadProgress is choked to one signal in 100 ms of real time;
    // readyRead comes with every arrival. Upload progress comes unchoked
    // (see makeRequest).
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, moved);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, moved);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, moved);
    idleTimer = Clock::instance().schedule(HttpClient::kTimeoutMs, [this] { checkIdle(); }, false,
                                           reply);
}

void Request::checkIdle()
{
    idleTimer = 0;
    if (done)
        return;
    const qint64 idle = Clock::instance().nowMs() - lastActivityMs;
    if (idle < HttpClient::kTimeoutMs) {
        idleTimer = Clock::instance().schedule(HttpClient::kTimeoutMs - idle,
                                               [this] { checkIdle(); }, false, reply);
        return;
    }
    timeout();
}

void Request::timeout()
{
    if (done)
        return;
    timedOut = true;
    // Aborting finishes the reply, which ends up in finished() and from there
    // in the Timeout failure.
    if (reply && !reply->isFinished())
        reply->abort();
    if (!done)
        finished();
}

void Request::finished()
{
    if (done || !reply)
        return;
    QNetworkReply *const r = reply;
    const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString contentType = QString::fromLatin1(r->rawHeader("Content-Type"));

    HttpError e;
    e.url = url;
    e.status = status;
    e.contentType = contentType;

    // Qt's transfer time-out (real time) and our own watch on the manual
    // clock abort the reply; nothing else does.
    if (timedOut || r->error() == QNetworkReply::OperationCanceledError
        || r->error() == QNetworkReply::TimeoutError) {
        e.kind = HttpError::Kind::Timeout;
        e.message = QStringLiteral("no byte moved for %1 s").arg(HttpClient::kTimeoutMs / 1000);
        deliverFailure(e);
        return;
    }
    if (status <= 0) {
        e.kind = HttpError::Kind::Transport;
        // Qt's resend after a drop, refused by the one-shot body.
        e.message = r->error() == QNetworkReply::ContentReSendError
                        ? QStringLiteral("connection closed before any reply; not sent again")
                        : r->errorString();
        deliverFailure(e);
        return;
    }
    if (status < 200 || status > 299) {
        e.kind = HttpError::Kind::Status;
        e.message = r->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        deliverFailure(e);
        return;
    }
    if (r->error() != QNetworkReply::NoError) {
        // A 2xx head followed by a broken transfer.
        e.kind = HttpError::Kind::Transport;
        e.message = r->errorString();
        deliverFailure(e);
        return;
    }

    const QByteArray body = r->readAll();
    qCDebug(lcNet).noquote() << "reply" << url << status << contentType
                             << QString::fromUtf8(body.left(64 * 1024));

    if (!wantsJson) {
        deliverRaw(HttpRawReply{status, contentType, body});
        return;
    }
    if (!isJsonContentType(contentType)) {
        e.kind = HttpError::Kind::ContentType;
        e.message = QStringLiteral("unacceptable content type");
        deliverFailure(e);
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || (!doc.isObject() && !doc.isArray())) {
        e.kind = HttpError::Kind::Parse;
        e.message = body.isEmpty() ? QStringLiteral("empty body")
                                   : QStringLiteral("not a JSON document: %1 at %2")
                                         .arg(parseError.errorString())
                                         .arg(parseError.offset);
        deliverFailure(e);
        return;
    }
    deliverJson(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
}

// Ends the request: from here on nothing of it runs again. The reply (and
// with it this record) goes on a later turn of the event loop.
void Request::end()
{
    done = true;
    --g_pending;
    if (idleTimer) {
        Clock::instance().cancel(idleTimer);
        idleTimer = 0;
    }
    // The reply's connections own this record: they must outlive this call,
    // so the reply is not disconnected here; `done` silences them.
    if (reply) {
        reply->deleteLater();
        reply = nullptr;
    }
}

void Request::deliverJson(const QJsonValue &value)
{
    auto success = std::move(json);
    failure = nullptr;
    raw = nullptr;
    end();
    if (success)
        success(value);
}

void Request::deliverRaw(const HttpRawReply &reply)
{
    auto success = std::move(raw);
    failure = nullptr;
    json = nullptr;
    end();
    if (success)
        success(reply);
}

void Request::deliverFailure(const HttpError &error)
{
    if (done)
        return;
    qCDebug(lcNet).noquote() << "request failed:" << error.description();
    auto onFailure = std::move(failure);
    json = nullptr;
    raw = nullptr;
    end();
    if (onFailure)
        onFailure(error);
}

QNetworkRequest makeRequest(const QString &url,
                            const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request{QUrl(url)};
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // One road for every request: HTTP/1.1, whose resend after a drop the
    // one-shot body refuses.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (Clock::instance().isManual())
        request.setAttribute(QNetworkRequest::EmitAllUploadProgressSignalsAttribute, true);
    else
        request.setTransferTimeout(int(HttpClient::kTimeoutMs));
    return request;
}

// Sends a POST whose body streams from a one-shot body, never buffered by
// Qt (a buffered copy could be sent again).
QNetworkReply *postOnce(QNetworkRequest request, OneShotBody *body)
{
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->length());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    QNetworkReply *reply =
        HttpClient::network()->sendCustomRequest(request, QByteArrayLiteral("POST"), body);
    body->setParent(reply);
    return reply;
}

// Ties the request record to its reply and starts watching it.
void track(std::shared_ptr<Request> request, QNetworkReply *reply)
{
    Request *r = request.get();
    r->reply = reply;
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [request = std::move(request)] { request->finished(); });
    if (Clock::instance().isManual())
        r->watchIdle();
}

void checkThread()
{
    Q_ASSERT_X(QCoreApplication::instance()
                   && QThread::currentThread() == QCoreApplication::instance()->thread(),
               "HttpClient",
               "requests are started on the main thread");
}

} // namespace

// ---------------------------------------------------------------------------
// HttpClient

QNetworkAccessManager *HttpClient::network()
{
    auto &manager = managerSlot();
    if (!manager) {
        // Owned by the application object, so it goes before the
        // application's event dispatcher does.
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        auto *jar = new CookieStore;
        manager->setCookieJar(jar); // the manager takes ownership
        jarSlot() = jar;
    }
    return manager;
}

CookieStore *HttpClient::cookieStore()
{
    network();
    return jarSlot();
}

int HttpClient::pendingCount()
{
    return g_pending;
}

qint64 HttpClient::activityForTesting()
{
    return g_activity;
}

void HttpClient::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &h : m_headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    }
    m_headers.append({name, value});
}

void HttpClient::postForm(const QString &url, std::optional<QVariantMap> params,
                          JsonSuccess success, Failure failure) const
{
    checkThread();
    auto request = std::make_shared<Request>(url, std::move(success), nullptr, std::move(failure),
                                             true);
    QNetworkRequest wire = makeRequest(url, m_headers);
    QByteArray body;
    // No parameters, whether none or an empty map: one wire form, no body.
    if (params && !params->isEmpty()) {
        wire.setRawHeader("Content-Type", FormEncoding::contentType());
        body = FormEncoding::encode(*params);
    }
    track(std::move(request),
          postOnce(std::move(wire), new OneShotBody(std::move(body), nullptr, 0, {})));
}

void HttpClient::postMultipart(const QString &url, const QList<QPair<QString, QString>> &fields,
                               const HttpFilePart &file, RawSuccess success,
                               Failure failure) const
{
    checkThread();
    auto request = std::make_shared<Request>(url, nullptr, std::move(success), std::move(failure),
                                             false);

    auto *device = new QFile(file.path);
    if (!device->open(QIODevice::ReadOnly)) {
        HttpError e;
        e.kind = HttpError::Kind::Transport;
        e.url = url;
        e.message = QStringLiteral("cannot read %1: %2").arg(file.path, device->errorString());
        delete device;
        // A request that could not even start still answers asynchronously.
        QMetaObject::invokeMethod(
            network(), [request, e] { request->deliverFailure(e); }, Qt::QueuedConnection);
        return;
    }

    const QByteArray boundary = "----TaskClientBoundary"
                                + QByteArray::number(QRandomGenerator::global()->generate64(), 16)
                                + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    QByteArray head;
    for (const auto &[name, value] : fields) {
        head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\""
                + dispositionParam(name) + "\"\r\n\r\n" + value.toUtf8() + "\r\n";
    }
    head += "--" + boundary + "\r\nContent-Disposition: form-data; name=\""
            + dispositionParam(file.fieldName) + "\"; filename=\"" + dispositionParam(file.fileName)
            + "\"\r\n";
    if (!file.contentType.isEmpty()) {
        QByteArray type = file.contentType.toUtf8();
        type.replace('\r', "").replace('\n', "");
        head += "Content-Type: " + type + "\r\n";
    }
    head += "\r\n";
    const QByteArray tail = "\r\n--" + boundary + "--\r\n";

    QNetworkRequest wire = makeRequest(url, m_headers);
    wire.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    track(std::move(request),
          postOnce(std::move(wire), new OneShotBody(head, device, device->size(), tail)));
}

void HttpClient::get(const QString &url, RawSuccess success, Failure failure) const
{
    checkThread();
    auto request = std::make_shared<Request>(url, nullptr, std::move(success), std::move(failure),
                                             false);
    track(std::move(request), network()->get(makeRequest(url, m_headers)));
}
