#include "platform/HttpClient.h"

#include "platform/Clock.h"
#include "platform/CookieStore.h"
#include "platform/FormEncoding.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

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

class PendingRequest : public QObject
{
public:
    PendingRequest(QString url, HttpClient::JsonSuccess json, HttpClient::RawSuccess raw,
                   HttpClient::Failure failure)
        : QObject(HttpClient::network())
        , m_url(std::move(url))
        , m_json(std::move(json))
        , m_raw(std::move(raw))
        , m_failure(std::move(failure))
        , m_wantsJson(bool(m_json) || !m_raw)
    {
        ++g_pending;
    }

    ~PendingRequest() override
    {
        if (!m_done)
            --g_pending;
        if (m_timer)
            Clock::instance().cancel(m_timer);
    }

    void setJsonMode(bool json) { m_wantsJson = json; }

    void start(QNetworkReply *reply)
    {
        m_reply = reply;
        reply->setParent(this);
        QObject::connect(reply, &QNetworkReply::finished, this, [this] { onFinished(); });
        m_timer = Clock::instance().schedule(HttpClient::kTimeoutMs, [this] { onTimeout(); },
                                             false, this);
    }

    // A request that could not even start still answers asynchronously.
    void failSoon(HttpError error)
    {
        QMetaObject::invokeMethod(
            this, [this, error] { deliverFailure(error); }, Qt::QueuedConnection);
    }

private:
    void onTimeout()
    {
        m_timer = 0;
        if (m_done)
            return;
        HttpError e;
        e.kind = HttpError::Kind::Timeout;
        e.url = m_url;
        e.message = QStringLiteral("no reply within %1 s").arg(HttpClient::kTimeoutMs / 1000);
        if (m_reply) {
            QObject::disconnect(m_reply, nullptr, this, nullptr);
            m_reply->abort();
        }
        deliverFailure(e);
    }

    void onFinished()
    {
        if (m_done || !m_reply)
            return;
        QNetworkReply *reply = m_reply;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString contentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
        const QByteArray body = reply->readAll();

        HttpError e;
        e.url = m_url;
        e.status = status;
        e.contentType = contentType;

        if (status <= 0) {
            e.kind = HttpError::Kind::Transport;
            e.message = reply->errorString();
            deliverFailure(e);
            return;
        }
        if (status < 200 || status > 299) {
            e.kind = HttpError::Kind::Status;
            e.message = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            deliverFailure(e);
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            // A 2xx head followed by a broken transfer.
            e.kind = HttpError::Kind::Transport;
            e.message = reply->errorString();
            deliverFailure(e);
            return;
        }

        qCDebug(lcNet).noquote() << "reply" << m_url << status << contentType
                                 << QString::fromUtf8(body.left(64 * 1024));

        if (!m_wantsJson) {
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

    // Ends the request: from here on nothing of it runs again.
    void end()
    {
        m_done = true;
        --g_pending;
        if (m_timer) {
            Clock::instance().cancel(m_timer);
            m_timer = 0;
        }
        if (m_reply) {
            QObject::disconnect(m_reply, nullptr, this, nullptr);
            m_reply->deleteLater();
            m_reply = nullptr;
        }
        deleteLater();
    }

    void deliverJson(const QJsonValue &value)
    {
        auto success = std::move(m_json);
        releaseCallbacks();
        end();
        if (success)
            success(value);
    }

    void deliverRaw(const HttpRawReply &reply)
    {
        auto success = std::move(m_raw);
        releaseCallbacks();
        end();
        if (success)
            success(reply);
    }

    void deliverFailure(const HttpError &error)
    {
        if (m_done)
            return;
        qCDebug(lcNet).noquote() << "request failed:" << error.description();
        auto failure = std::move(m_failure);
        releaseCallbacks();
        end();
        if (failure)
            failure(error);
    }

    void releaseCallbacks()
    {
        m_json = nullptr;
        m_raw = nullptr;
        m_failure = nullptr;
    }

    QString m_url;
    HttpClient::JsonSuccess m_json;
    HttpClient::RawSuccess m_raw;
    HttpClient::Failure m_failure;
    bool m_wantsJson = true;
    bool m_done = false;
    QPointer<QNetworkReply> m_reply;
    Clock::TimerId m_timer = 0;
};

QNetworkRequest makeRequest(const QString &url,
                            const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request{QUrl(url)};
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return request;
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
    auto *pending = new PendingRequest(url, std::move(success), nullptr, std::move(failure));
    pending->setJsonMode(true);
    QNetworkRequest request = makeRequest(url, m_headers);
    QNetworkReply *reply = nullptr;
    if (params) {
        request.setRawHeader("Content-Type", FormEncoding::contentType());
        reply = network()->post(request, FormEncoding::encode(*params));
    } else {
        // A POST without any body: no Content-Type, no payload.
        reply = network()->sendCustomRequest(request, QByteArrayLiteral("POST"));
    }
    pending->start(reply);
}

void HttpClient::postMultipart(const QString &url, const QList<QPair<QString, QString>> &fields,
                               const HttpFilePart &file, RawSuccess success,
                               Failure failure) const
{
    checkThread();
    auto *pending = new PendingRequest(url, nullptr, std::move(success), std::move(failure));
    pending->setJsonMode(false);

    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=\"" + dispositionParam(name) + '"');
        part.setBody(value.toUtf8());
        multi->append(part);
    }

    auto *device = new QFile(file.path, multi);
    if (!device->open(QIODevice::ReadOnly)) {
        HttpError e;
        e.kind = HttpError::Kind::Transport;
        e.url = url;
        e.message = QStringLiteral("cannot read %1: %2").arg(file.path, device->errorString());
        delete multi;
        pending->failSoon(e);
        return;
    }
    QHttpPart filePart;
    filePart.setRawHeader("Content-Disposition",
                          "form-data; name=\"" + dispositionParam(file.fieldName)
                              + "\"; filename=\"" + dispositionParam(file.fileName) + '"');
    if (!file.contentType.isEmpty())
        filePart.setRawHeader("Content-Type", file.contentType.toUtf8());
    filePart.setBodyDevice(device);
    multi->append(filePart);

    QNetworkReply *reply = network()->post(makeRequest(url, m_headers), multi);
    multi->setParent(reply);
    pending->start(reply);
}

void HttpClient::get(const QString &url, RawSuccess success, Failure failure) const
{
    checkThread();
    auto *pending = new PendingRequest(url, nullptr, std::move(success), std::move(failure));
    pending->setJsonMode(false);
    pending->start(network()->get(makeRequest(url, m_headers)));
}
