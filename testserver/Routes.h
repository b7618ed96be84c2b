#pragma once
// Endpoints kept in files of their own (testserver/routes/), one file per
// area of the client. Each area registers its paths once, when the first
// server is created, and keeps its own tables in the server's database.
#include "HttpWire.h"
#include "TestServer.h"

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

// What a handler works with: the store (members, balance, ledger), the
// member the session belongs to (0: nobody logged in) and the server.
struct RouteContext {
    Store &store;
    qint64 member;
    TestServer &server;
    QSqlDatabase database() const;
};

using RouteHandler = std::function<Reply(const RecordedRequest &, RouteContext &)>;
struct ExtraRoute {
    bool memberOnly = true;
    RouteHandler handler;
};

// Adds an endpoint; memberOnly endpoints answer needWarnLogin 1 without a
// login (unless the server's requireSession is off).
void registerRoute(const QString &path, bool memberOnly, RouteHandler handler);

// Each area's registration (testserver/routes/*.cpp); creates its tables in
// the store's database when missing.
void registerWalletRoutes(Store &store);
void registerNoticeRoutes(Store &store);
void registerContactRoutes(Store &store);
void registerNetflowRoutes(Store &store);
void registerBuyerShowRoutes(Store &store);
void registerFreeTrialRoutes(Store &store);
void registerAllRoutes(Store &store);

} // namespace testserver
