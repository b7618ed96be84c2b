/*
 * Builds a screen's request through chained setters that only store options in members. send()
 * then runs the in-flight check and the network gate, wraps the reply and failure handlers, and
 * posts through the shared KTHttpTools client or a fresh HttpClient. send() moves the params and
 * handlers out of the object. Every copy of an InFlight shares one int counter. A Hold's Mark adds
 * one to it when created and takes it back once.
 */
#include "common/road/ScreenRequest.h"

#include "common/AppFlow.h"
#include "common/road/Check_net.h"
#include "common/road/KTHttpTools.h"
#include "common/road/Url.h"
#include "platform/AlertView.h"
#include "platform/Log.h"
#include "platform/ViewController.h"

#include <QJsonDocument>
#include <utility>

ScreenRequest::ScreenRequest(Endpoint endpoint)
    : m_endpoint(endpoint)
{
}

ScreenRequest &ScreenRequest::params(QVariantMap params)
{
    m_params = std::move(params);
    return *this;
}

ScreenRequest &ScreenRequest::gate(NetGate gate)
{
    m_gate = gate;
    return *this;
}

ScreenRequest &ScreenRequest::onNoNetwork(std::function<void()> fn)
{
    m_onNoNetwork = std::move(fn);
    return *this;
}

ScreenRequest &ScreenRequest::from(std::shared_ptr<ViewController> screen)
{
    m_screen = std::move(screen);
    return *this;
}

ScreenRequest &ScreenRequest::loginWhenSessionEnds()
{
    m_loginWhenSessionEnds = true;
    return *this;
}

ScreenRequest &ScreenRequest::log(const QLoggingCategory &(*category)(), QString label)
{
    m_logCategory = category;
    m_logLabel = std::move(label);
    return *this;
}

ScreenRequest &ScreenRequest::withoutReplyLog()
{
    m_logReply = false;
    return *this;
}

ScreenRequest &ScreenRequest::failureAlert(QString title, QString instruction)
{
    m_failureAlert = std::make_pair(std::move(title), std::move(instruction));
    return *this;
}

ScreenRequest &ScreenRequest::freshClient()
{
    m_freshClient = true;
    return *this;
}

ScreenRequest &ScreenRequest::onFailure(FailureHandler fn)
{
    m_onFailure = std::move(fn);
    return *this;
}

ScreenRequest &ScreenRequest::inFlight(const InFlight &action)
{
    // The copy shares its counter with the screen's InFlight, so marks taken through m_action show
    // in the screen's active().
    m_action = action;
    return *this;
}

struct InFlight::Hold::Mark {
    explicit Mark(std::shared_ptr<int> count)
        : count(std::move(count))
    {
        ++*this->count;
    }
    ~Mark() { end(); }
    Mark(const Mark &) = delete;
    Mark &operator=(const Mark &) = delete;
    void end()
    {
        if (count)
            --*std::exchange(count, nullptr);
    }
    std::shared_ptr<int> count;
};

void InFlight::Hold::release() const
{
    if (m_mark)
        m_mark->end();
}

InFlight::Hold InFlight::hold() const
{
    Hold hold;
    // The Mark holds its own shared_ptr to the count, so the counter lives as long as any hold
    // does.
    hold.m_mark = std::make_shared<Hold::Mark>(m_count);
    return hold;
}

QString ScreenRequest::replyText(const QJsonValue &json)
{
    QJsonDocument doc;
    // A scalar goes through toObject(), which yields an empty object, so it logs as {}.
    if (json.isArray())
        doc = QJsonDocument(json.toArray());
    else
        doc = QJsonDocument(json.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

void showNoNetworkAlert()
{
    AlertView::show(QStringLiteral("您好"), QStringLiteral("请检查网络连接"), QStringLiteral("确定"));
}

bool ScreenRequest::send()
{
    // A second request of an action under way: nothing is sent.
    if (m_action && m_action->active())
        return false;
    // The gate is checked after the in-flight test, and a stopped request takes no hold, so its
    // action does not become active.
    if (m_gate != NetGate::None && !Check_net::sharedManager().check_net()) {
        if (m_gate == NetGate::Alert)
            showNoNetworkAlert();
        if (m_onNoNetwork)
            m_onNoNetwork();
        return false;
    }

    const QString path = endpointPath(m_endpoint);
    // Both handlers share the action's hold: the one that runs releases it
    // first, so that it may send the action's next step itself; handlers
    // dropped unrun release it as they go.
    const InFlight::Hold action = m_action ? m_action->hold() : InFlight::Hold();
    // The lambdas copy or move what they need out of the members, so setter calls after send() do
    // not affect this request.
    auto success = [screen = m_screen, login = m_loginWhenSessionEnds, category = m_logCategory, logReply = m_logReply,
                    label = m_logLabel.isEmpty() ? path : m_logLabel, onReply = std::move(m_onReply),
                    action](const QJsonValue &json) {
        action.release();
        if (logReply)
            qCDebug(category ? category() : lcNet()).noquote() << label << replyText(json);
        const ReplyEnvelope reply(json);
        // A session-ended reply stops here even when no screen was given, so onReply never sees
        // it.
        if (login && reply.needWarnLogin() == 1) {
            if (screen)
                AppFlow::presentLogin(*screen, true);
            return;
        }
        if (onReply)
            onReply(reply, json);
    };
    auto failure = [screen = m_screen, path, onFailure = std::move(m_onFailure), alert = m_failureAlert,
                    action](const HttpError &error) {
        action.release();
        if (onFailure)
            onFailure(error);
        // The alert shows after whatever onFailure has done.
        if (alert)
            AlertView::show(alert->first, alert->second, QStringLiteral("确定"));
    };

    // Relies on main_url() having no trailing slash.
    const QString url = Url::sharedManager().main_url() + path;
    if (m_freshClient) {
        // This client bypasses KTHttpTools::post, so it logs the failure line itself.
        HttpClient client;
        client.postForm(url, std::move(m_params), std::move(success),
                        [failure = std::move(failure)](const HttpError &error) {
                            qCWarning(lcNet).noquote() << "request failed:" << error.description();
                            failure(error);
                        });
    } else {
        KTHttpTools::sharedManager().post(url, std::move(m_params), std::move(success), std::move(failure));
    }
    // True means the request was handed to a client, not that it succeeded.
    return true;
}
