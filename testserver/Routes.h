#pragma once
// The endpoints of the API port, in files of their own (testserver/routes/),
// one file per area of the client. Each area registers its paths when a
// server is created and keeps its own tables in the server's database; the
// server itself only finds the route, issues the session cookie, checks the
// method and the login, and calls the handler.
#include "HttpWire.h"
#include "SmsCodes.h"
#include "TestServer.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSqlDatabase>
#include <functional>

namespace testserver {

class Store;

struct Reply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    wire::HeaderList headers;
};

Reply jsonReply(const QJsonObject &object, int status = 200);
Reply ok(const QString &msg, const QJsonValue &res = QJsonValue(QJsonValue::Undefined));
Reply fail(const QString &msg);
Reply plain(int status, const QByteArray &body);
Reply notFoundPage();
// The reply of a member endpoint called without a login.
Reply needLogin();
QByteArray randomHex(int bytes);

// A caller's session, found by its cookie.
struct Session {
    QString captcha;   // the code of the last captcha picture; good for one login attempt
    qint64 member = 0; // 0: nobody logged in
};

// What a server keeps beside its database: the sessions, the codes it hands
// out and the settings tests change.
struct ServerState {
    QHash<QString, Session> sessions; // by session cookie
    QString lastCaptcha;
    SmsCodes smsCodes;                       // key: purpose + ":" + mobile
    QHash<QString, QString> lastSmsByMobile; // any purpose
    QByteArray secret;                       // signs the storage policies
    bool nextPolicyExpired = false;
    QString version = QStringLiteral("1.0.0");
    QString downloadUrl; // empty: the API port's /downloadMobile
    QString versionType = QStringLiteral("BugFix");
    QString versionMsg = QStringLiteral("发现新版本");
    qint64 checkInBonus = 50;
    bool checkInAllowed = true;
    QString checkInRefusal = QStringLiteral("今天已经签到过了");

    QByteArray sign(const QByteArray &policy) const;
};

// What a handler works with: the store (members, balance, ledger), the
// member the session belongs to (0: nobody logged in; the demo member when
// the server's requireSession is off), the caller's session itself, the
// server's state and the server.
struct RouteContext {
    Store &store;
    qint64 member;
    TestServer &server;
    ServerState &state;
    Session &session;
    QSqlDatabase database() const;
};

using RouteHandler = std::function<Reply(const RecordedRequest &, RouteContext &)>;
struct ExtraRoute {
    bool memberOnly = true;
    RouteHandler handler;
    QByteArray method = "POST";
};

// Adds an endpoint; memberOnly endpoints answer needLogin() without a
// login (unless the server's requireSession is off). Other methods than
// `method` are answered 405. Paths under "/_admin/" are the helpers of
// ./run and the story tests: any method, acting as the demo member, no
// session cookie.
void registerRoute(const QString &path, bool memberOnly, RouteHandler handler, const QByteArray &method = "POST");

// Each area's registration (testserver/routes/*.cpp); creates its tables in
// the store's database when missing.
void registerAccountRoutes(Store &store);
void registerHomeRoutes(Store &store);
void registerShopAccountRoutes(Store &store);
void registerUploadRoutes(Store &store);
void registerAdminRoutes(Store &store);
void registerWalletRoutes(Store &store);
void registerNoticeRoutes(Store &store);
void registerContactRoutes(Store &store);
void registerNetflowRoutes(Store &store);
void registerBuyerShowRoutes(Store &store);
void registerFreeTrialRoutes(Store &store);
void registerAllRoutes(Store &store);

} // namespace testserver
