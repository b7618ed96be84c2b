#pragma once
// The road of a screen's request to the server.
//
// A screen states what differs from request to request: the endpoint (from
// the table in Endpoint.h), its form fields, which network gate applies,
// what the member sees when the network fails, and what to do with the
// reply. The road does the rest: the gate and its alert, the address
// (main_url + path), the debug log of the whole reply, the envelope, the
// session-ended branch, and keeping the screen alive until the reply has
// been handled. It holds no behaviour of its own beyond what is asked for:
// a request that names no failure alert shows none, one that does not ask
// for the login on an ended session leaves needWarnLogin to its handler.
//
// Usage (a screen's action):
//
//   auto self = sharedAs<FanKui>();
//   ScreenRequest(Endpoint::FeedbackController_feed)
//       .params({{"msg", text}, {"device", "IOS"}})
//       .gate(NetGate::Alert)                     // "您好" / "请检查网络连接"
//       .onNoNetwork([self] { self->removeHud(); })
//       .inFlight(m_feedSent)                     // a second tap meanwhile: nothing
//       .from(self)                               // kept alive, login over it
//       .loginWhenSessionEnds()                   // needWarnLogin 1: login, stop
//       .log(lcWallet, "feed reply")
//       .failureAlert("网络繁忙", "请重新提交")
//       .onReply([self](const ReplyEnvelope &reply) { ... })
//       .onFailure([self](const HttpError &) { self->removeHud(); })
//       .send();
//
// The handlers run on the main thread after send() has returned, exactly one
// of onReply / onFailure per request that went out.
#include "common/road/Endpoint.h"
#include "common/road/ReplyEnvelope.h"
#include "platform/HttpClient.h"

#include <QJsonValue>
#include <QLoggingCategory>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class ViewController;

enum class NetGate {
    None,   // the request goes out whatever the network says
    Alert,  // no network: "您好" / "请检查网络连接" / "确定", nothing sent
    Silent, // no network: nothing shown, nothing sent
};

// Whether a member's action is under way: the request of a button, a row
// or a mark that must not go twice. The screen keeps one for each such
// action and hands it to the action's request (ScreenRequest::inFlight); the
// road sends no second request of the action while it is under way, marks
// it when the request leaves (past the network gate) and clears it when the
// request has ended, whatever the end: a reply (just before its handler
// runs), a failure, a session that ended, or handlers dropped without having
// run. Nothing else sets or clears it, so no exit path leaves the action
// dead.
//
// An action of several steps goes on from a step's handler: the next
// request with the same InFlight (a question, then the request it decides),
// or a Hold taken in the handler to carry it to a later turn (a screen
// pushed once the reply has been handled).
class InFlight
{
public:
    // One mark on an action. Copies share the mark; it is given back once,
    // by release() on any copy or when the last copy goes.
    class Hold
    {
    public:
        Hold() = default;
        void release() const;

    private:
        friend class InFlight;
        struct Mark;
        std::shared_ptr<Mark> m_mark;
    };

    bool active() const { return *m_count > 0; }
    // Keeps the action under way until the hold is released.
    [[nodiscard]] Hold hold() const;

private:
    std::shared_ptr<int> m_count = std::make_shared<int>(0);
};

class ScreenRequest
{
public:
    using ReplyHandler = std::function<void(const ReplyEnvelope &reply, const QJsonValue &json)>;
    using FailureHandler = std::function<void(const HttpError &error)>;

    explicit ScreenRequest(Endpoint endpoint);

    // The form fields. Without this call, or with an empty map, the POST has
    // no body at all (see HttpClient::postForm).
    ScreenRequest &params(QVariantMap params);
    ScreenRequest &gate(NetGate gate);
    // Runs when the gate stops the request (after its alert, if any).
    ScreenRequest &onNoNetwork(std::function<void()> fn);
    // The screen that sent the request: kept alive until the reply has been
    // handled, and the one the login is presented over.
    ScreenRequest &from(std::shared_ptr<ViewController> screen);
    // needWarnLogin == 1 presents the login screen over the `from` screen
    // (through AppFlow) and the reply handler is not called.
    ScreenRequest &loginWhenSessionEnds();
    // The debug line that carries the whole reply: "<label> <json>".
    // Without it the reply is logged under the endpoint's path in lcNet.
    ScreenRequest &log(const QLoggingCategory &(*category)(), QString label);
    // No line with the whole reply: for replies of the login forms, whose
    // handlers log only the outcome.
    ScreenRequest &withoutReplyLog();
    // On a failure, after onFailure: an alert `title` / `instruction` / "确定".
    ScreenRequest &failureAlert(QString title, QString instruction);
    // A plain HTTP client of its own, without "X-Requested-With".
    ScreenRequest &freshClient();

    // The reply handler takes the envelope, or the envelope and the JSON.
    template<class F>
    ScreenRequest &onReply(F fn)
    {
        if constexpr (std::is_invocable_v<F, const ReplyEnvelope &, const QJsonValue &>)
            m_onReply = std::move(fn);
        else
            m_onReply = [fn = std::move(fn)](const ReplyEnvelope &reply, const QJsonValue &) { fn(reply); };
        return *this;
    }
    ScreenRequest &onFailure(FailureHandler fn);
    // The action this request carries out: while it is under way, send()
    // sends nothing; otherwise it is under way from the moment the request
    // leaves until the request has ended (see InFlight).
    ScreenRequest &inFlight(const InFlight &action);

    // Runs the gate and sends. False when the gate stopped the request or
    // its action was under way already.
    bool send();

    // The whole reply as one line of compact JSON, for the debug log.
    static QString replyText(const QJsonValue &json);

private:
    Endpoint m_endpoint;
    std::optional<QVariantMap> m_params;
    NetGate m_gate = NetGate::None;
    std::function<void()> m_onNoNetwork;
    std::shared_ptr<ViewController> m_screen;
    bool m_loginWhenSessionEnds = false;
    const QLoggingCategory &(*m_logCategory)() = nullptr;
    QString m_logLabel;
    bool m_logReply = true;
    std::optional<std::pair<QString, QString>> m_failureAlert;
    bool m_freshClient = false;
    ReplyHandler m_onReply;
    FailureHandler m_onFailure;
    std::optional<InFlight> m_action;
};

// The alert of a failed gate: "您好" / "请检查网络连接" / "确定".
void showNoNetworkAlert();
