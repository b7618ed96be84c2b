#pragma once
// A URL connection with a delegate: one request, built by the caller byte
// for byte (method, headers, body), whose response head, body pieces and end
// (or failure) reach the delegate on the main thread as they arrive, never
// from inside the call that starts it.
//
// Any HTTP status counts as a response: its body is delivered and the
// connection finishes loading. Only a request that gets no response at all
// (refused, dropped, no route, time-out) fails. The time-out is measured on
// the platform clock from the start of the request.
//
// The connection goes through the process-wide network access manager, so
// its cookies are those of every other request.
#include "platform/HttpClient.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkReply;

struct UrlRequest
{
    QString url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers; // sent as given
    QByteArray body;
    qint64 timeoutMs = HttpClient::kTimeoutMs;
};

struct UrlResponse
{
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
};

class UrlConnection : public QObject
{
    Q_OBJECT
public:
    struct Delegate
    {
        // A response head arrived (again, after a redirect or an interim head).
        std::function<void(const UrlResponse &)> didReceiveResponse;
        std::function<void(const QByteArray &)> didReceiveData;
        std::function<void()> didFinishLoading;
        std::function<void(const HttpError &)> didFailWithError;
    };

    // Starts the request at once. Null when it cannot be sent at all (an
    // address that is not http or https); the delegate then hears nothing.
    static UrlConnection *connectionWithRequest(const UrlRequest &request, Delegate delegate);

    // Stops the request; the delegate hears nothing more.
    void cancel();

    // Connections started and not yet ended (tests).
    static int liveCount();

    ~UrlConnection() override;

private:
    UrlConnection(const UrlRequest &request, Delegate delegate);
    void onHead();
    void onData();
    void onFinished();
    void onTimeout();
    void end();

    QString m_url;
    Delegate m_delegate;
    QPointer<QNetworkReply> m_reply;
    quint64 m_timer = 0;
    bool m_headSeen = false;
    bool m_done = false;
};
