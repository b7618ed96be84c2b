/*
 * Wraps one QNetworkReply from the shared manager and relays its head, body pieces and end to a
 * delegate. The constructor sends the request and starts a timeout on the platform clock. onHead,
 * onData and onFinished follow the reply's signals, and onTimeout fails the request. Each ending
 * goes through end, which sets m_done, lowers the live count, cancels the timer, aborts and
 * releases the reply, and schedules the connection's own deletion.
 */
#include "platform/UrlConnection.h"

#include "platform/Clock.h"
#include "platform/Log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
int g_live = 0;
}

UrlConnection *UrlConnection::connectionWithRequest(const UrlRequest &request, Delegate delegate)
{
    const QUrl url(request.url);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCWarning(lcNet).noquote() << "no connection for" << request.url;
        return nullptr;
    }
    return new UrlConnection(request, std::move(delegate));
}

UrlConnection::UrlConnection(const UrlRequest &request, Delegate delegate)
    : QObject(HttpClient::network())
    , m_url(request.url)
    , m_delegate(std::move(delegate))
{
    ++g_live;
    QNetworkRequest rq{QUrl(request.url)};
    for (const auto &[name, value] : request.headers)
        rq.setRawHeader(name, value);
    QNetworkReply *reply = HttpClient::network()->sendCustomRequest(rq, request.method, request.body);
    m_reply = reply;
    // The reply is reparented so that it is deleted with the connection.
    reply->setParent(this);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { onHead(); });
    connect(reply, &QIODevice::readyRead, this, [this] { onData(); });
    connect(reply, &QNetworkReply::finished, this, [this] { onFinished(); });
    m_timer = Clock::instance().schedule(request.timeoutMs, [this] { onTimeout(); }, false, this);
}

UrlConnection::~UrlConnection()
{
    // A connection destroyed without reaching end still lowers the count once.
    if (!m_done)
        --g_live;
    if (m_timer)
        Clock::instance().cancel(m_timer);
}

int UrlConnection::liveCount()
{
    return g_live;
}

void UrlConnection::onHead()
{
    if (m_done || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Before a status arrives there is no head to report.
    if (!status.isValid())
        return;
    m_headSeen = true;
    UrlResponse response;
    response.status = status.toInt();
    for (const auto &pair : m_reply->rawHeaderPairs())
        response.headers.append(pair);
    if (m_delegate.didReceiveResponse)
        m_delegate.didReceiveResponse(response);
}

void UrlConnection::onData()
{
    if (m_done || !m_reply)
        return;
    const QByteArray piece = m_reply->readAll();
    if (!piece.isEmpty() && m_delegate.didReceiveData)
        m_delegate.didReceiveData(piece);
}

void UrlConnection::onFinished()
{
    if (m_done || !m_reply)
        return;
    // Any status above 0 means a response came, so a 404 finishes loading. Status 0 means no
    // response arrived, which is a transport failure.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status > 0) {
        // A reply that finishes without having reported its head still reports it before the body
        // and the end.
        if (!m_headSeen)
            onHead();
        onData();
        // The delegate is moved out before end, so the last callback runs on an ended connection,
        // and a cancel from inside it returns at once.
        auto delegate = std::move(m_delegate);
        end();
        if (delegate.didFinishLoading)
            delegate.didFinishLoading();
        return;
    }
    HttpError error;
    error.kind = HttpError::Kind::Transport;
    error.url = m_url;
    error.message = m_reply->errorString();
    auto delegate = std::move(m_delegate);
    end();
    if (delegate.didFailWithError)
        delegate.didFailWithError(error);
}

void UrlConnection::onTimeout()
{
    // The timer has already fired, so it is zeroed and neither end nor the destructor cancels it
    // again.
    m_timer = 0;
    if (m_done)
        return;
    HttpError error;
    error.kind = HttpError::Kind::Timeout;
    error.url = m_url;
    error.message = QStringLiteral("no complete reply in time");
    auto delegate = std::move(m_delegate);
    end();
    if (delegate.didFailWithError)
        delegate.didFailWithError(error);
}

void UrlConnection::cancel()
{
    if (m_done)
        return;
    m_delegate = {};
    end();
}

void UrlConnection::end()
{
    m_done = true;
    --g_live;
    if (m_timer) {
        Clock::instance().cancel(m_timer);
        m_timer = 0;
    }
    if (m_reply) {
        // Disconnected before the abort, so the signals the abort emits reach no handler here.
        disconnect(m_reply, nullptr, this, nullptr);
        if (m_reply->isRunning())
            m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // deleteLater keeps the object valid until control returns to the event loop, so end can run
    // from inside the connection's own callbacks.
    deleteLater();
}
