/*
 * Runs two loopback HTTP ports over one Private and one Store. The API port finds a registered
 * route, issues and looks up JSESSIONID sessions, checks the method and the login, and calls the
 * handler. The storage port takes signed multipart uploads into the Store and serves stored files
 * back. A request that reaches handle() is turned into a RecordedRequest and logged, then answered
 * either by a test's canned override or by the normal handling; the afterRequest hook runs last.
 * Canned overrides can stage delays, hangs, drops, trickling or truncated bodies. API replies get
 * their stored-file addresses rewritten to this run's storage port.
 */
#include "TestServer.h"

#include "HttpWire.h"
#include "Store.h"
#include "Routes.h"

#include <QAbstractHttpServer>
#include <QCryptographicHash>
#include <QHash>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <functional>

Q_LOGGING_CATEGORY(lcTestServer, "testserver")

namespace testserver {

using wire::HeaderList;

// Replies shared with the route files (Routes.h).
Reply jsonReply(const QJsonObject &object, int status)
{
    // Compact JSON with an empty header list; status defaults to 200.
    return {status, "application/json;charset=UTF-8", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

// Always sets isOk 1. msg is left out when empty and res when undefined, so ok(QString()) gives
// just {"isOk":1}.
Reply ok(const QString &msg, const QJsonValue &res)
{
    QJsonObject o{{QStringLiteral("isOk"), 1}};
    if (!msg.isEmpty())
        o.insert(QStringLiteral("msg"), msg);
    if (!res.isUndefined())
        o.insert(QStringLiteral("res"), res);
    return jsonReply(o);
}

Reply fail(const QString &msg)
{
    return jsonReply({{QStringLiteral("isOk"), 0}, {QStringLiteral("msg"), msg}});
}

Reply plain(int status, const QByteArray &body)
{
    return {status, "text/plain;charset=UTF-8", body, {}};
}

Reply notFoundPage()
{
    return {404, "text/html;charset=UTF-8",
            "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>", {}};
}

// isOk 0 together with needWarnLogin 1. This is the reply apiRequest sends when a memberOnly route
// finds no member.
Reply needLogin()
{
    return jsonReply({{QStringLiteral("isOk"), 0},
                      {QStringLiteral("needWarnLogin"), 1},
                      {QStringLiteral("msg"), QStringLiteral("登录已失效，请重新登录")}});
}

// Returns twice as many lowercase hex characters as bytes requested, drawn from the system
// generator.
QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

// Hex MD5 of the policy text, '&', and this server's secret. The storage port compares an upload's
// signature part against it, ignoring case.
QByteArray ServerState::sign(const QByteArray &policy) const
{
    return QCryptographicHash::hash(policy + '&' + secret, QCryptographicHash::Md5).toHex();
}

// One table for the whole process, keyed by exact path. Every TestServer's constructor registers
// into it, and registering a path again replaces the earlier route.
QHash<QString, ExtraRoute> &extraRoutes()
{
    static QHash<QString, ExtraRoute> routes;
    return routes;
}

void registerRoute(const QString &path, bool memberOnly, RouteHandler handler, const QByteArray &method)
{
    extraRoutes().insert(path, ExtraRoute{memberOnly, std::move(handler), method});
}

namespace {

constexpr char kSessionCookie[] = "JSESSIONID";
constexpr char kBucket[] = "demo-bucket";

// The status appears both as the body's code field and as the HTTP status.
Reply storageError(int status, const QString &message)
{
    return jsonReply({{QStringLiteral("code"), status}, {QStringLiteral("message"), message}}, status);
}

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

// The stored type of an uploaded file, judged by its bytes first (the
// client names JPEG bytes ".png"), then by the file name.
QPair<QByteArray, QByteArray> sniffType(const QByteArray &data, const QByteArray &fileName)
{
    if (data.startsWith("\xFF\xD8\xFF"))
        return {"image/jpeg", ".jpg"};
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return {"image/png", ".png"};
    if (data.startsWith("GIF8"))
        return {"image/gif", ".gif"};
    // Only the text after the last dot counts, so "a.tar.png" counts as .png. Unknown types get an
    // empty suffix, so {.suffix} disappears from the storage key.
    const qsizetype dot = fileName.lastIndexOf('.');
    if (dot >= 0) {
        const QByteArray suffix = fileName.mid(dot).toLower();
        if (suffix == ".jpg" || suffix == ".jpeg")
            return {"image/jpeg", ".jpg"};
        if (suffix == ".png")
            return {"image/png", ".png"};
    }
    return {"application/octet-stream", ""};
}

} // namespace

// Keeps the request target exactly as sent. QHttpServerRequest::url()
// reads a target such as "//uploads/x.jpg" as a host plus "/x.jpg"; the
// public addresses of stored files carry that doubled slash, so the target
// is peeked from the socket before the HTTP parser consumes it. Every
// connection carries one request (replies close it).
class TargetKeepingTcpServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    // Sockets are children of this server. The readyRead handler stores the raw request target as
    // a socket property, which handle() reads back.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Connected before the HTTP server's own handler, so it runs first.
        connect(socket, &QIODevice::readyRead, socket, [socket]() {
            // The target is stored once per connection; later chunks of the same request leave it
            // alone.
            if (socket->property(kRawTargetProperty).isValid())
                return;
            // peek leaves the bytes for the HTTP parser. If the request line is not complete yet,
            // the next readyRead tries again. A request line not ended within 16384 bytes is never
            // stored, and handle() then falls back to Qt's parsed URL.
            const QByteArray head = socket->peek(16384);
            const qsizetype eol = head.indexOf("\r\n");
            if (eol < 0)
                return;
            // The request line is "METHOD target VERSION", so the target is the second word.
            const QList<QByteArray> words = head.left(eol).split(' ');
            if (words.size() >= 2)
                socket->setProperty(kRawTargetProperty, words.at(1));
        });
        addPendingConnection(socket);
    }

public:
    static constexpr char kRawTargetProperty[] = "testserverRawTarget";
};

class Frontend;

struct TestServer::Private {
    // A negative times never counts down, so such an override lasts until it is replaced or
    // removed.
    struct Override {
        CannedReply reply;
        int times = -1;
    };

    // The secret is random for each server, so a policy signed by another server instance fails
    // the signature check.
    explicit Private(TestServer *owner) : q(owner) { state.secret = randomHex(24); }

    TestServer *q;
    Store store;
    ServerState state;
    QString error;
    // QPointer, so the destructor and start() can delete a frontend that may already be gone.
    QPointer<Frontend> api;
    QPointer<Frontend> storage;
    quint16 apiPort = 0;
    quint16 storagePort = 0;

    QHash<QString, Override> overrides;
    std::function<void(const RecordedRequest &)> afterRequest;
    QList<RecordedRequest> log;
    // Sockets of hanging canned replies. They stay open, unanswered, until the destructor aborts
    // them.
    QList<QPointer<QTcpSocket>> held;
    // One trickled reply: the body bytes not yet sent, and how many of them sendNextPiece writes
    // per call.
    struct Trickle {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
        int piece = 1;
    };
    QList<Trickle> trickling;

    void handle(const QHttpServerRequest &request, QTcpSocket *socket, bool onStorage);
    void write(QTcpSocket *socket, const Reply &reply);
    void deliver(QTcpSocket *socket, const CannedReply &reply);

    Reply apiRequest(const RecordedRequest &rq);
    Reply withCurrentStorageAddresses(Reply reply);
    Reply adminRequest(const RecordedRequest &rq);
    Reply storageRequest(const RecordedRequest &rq);

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(apiPort); }
};

// One listening port. The request is complete (headers and body) when
// handleRequest runs; the reply is written raw so that faults can be staged.
class Frontend : public QAbstractHttpServer {
public:
    Frontend(TestServer::Private *d, bool onStorage, QObject *parent)
        : QAbstractHttpServer(parent), m_d(d), m_storage(onStorage)
    {
    }

protected:
    // Returning true marks the request as handled, so missingHandler is not called for it.
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        m_d->handle(request, socket, m_storage);
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *socket) override
    {
        m_d->write(socket, notFoundPage());
    }

private:
    TestServer::Private *m_d;
    bool m_storage;
};

// ---------------------------------------------------------------------------
// RecordedRequest

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    return wire::headerValue(headers, name);
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Returns the first value for the key, or a null QString when the key is absent. Use hasForm to
// tell an absent key from an empty value.
QString RecordedRequest::formValue(const QString &key) const
{
    for (const auto &p : form) {
        if (p.first == key)
            return p.second;
    }
    return {};
}

// Returns every value of a repeated key, in body order.
QStringList RecordedRequest::formValues(const QString &key) const
{
    QStringList values;
    for (const auto &p : form) {
        if (p.first == key)
            values.append(p.second);
    }
    return values;
}

bool RecordedRequest::hasForm(const QString &key) const
{
    for (const auto &p : form) {
        if (p.first == key)
            return true;
    }
    return false;
}

bool RecordedRequest::hasBody() const
{
    return !body.isEmpty();
}

// ---------------------------------------------------------------------------
// Transport

void TestServer::Private::handle(const QHttpServerRequest &request, QTcpSocket *socket, bool onStorage)
{
    // The request is logged before any override or handler runs, so tests also see requests that
    // were answered with a staged fault.
    RecordedRequest rq;
    rq.method = methodName(request.method());
    const QByteArray target = socket->property(TargetKeepingTcpServer::kRawTargetProperty).toByteArray();
    // Uses the peeked target when it is a path. The path is percent-decoded and the query kept as
    // sent; "//uploads/a%20b.jpg?x=1", for example, gives path "//uploads/a b.jpg" and query
    // "x=1".
    if (target.startsWith('/')) {
        const qsizetype mark = target.indexOf('?');
        rq.path = QString::fromUtf8(QByteArray::fromPercentEncoding(target.left(mark < 0 ? target.size() : mark)));
        rq.query = mark < 0 ? QString() : QString::fromUtf8(target.mid(mark + 1));
    } else {
        rq.path = request.url().path();
        rq.query = request.url().query();
    }
    rq.headers = request.headers();
    rq.body = request.body();
    rq.storage = onStorage;
    const QByteArray contentType = rq.header("Content-Type").trimmed();
    // The lower-cased prefix match ignores case and any parameters such as a charset. Bodies of
    // other types stay only in rq.body.
    if (contentType.toLower().startsWith("application/x-www-form-urlencoded")) {
        rq.form = wire::parseUrlEncoded(rq.body);
    } else if (contentType.toLower().startsWith("multipart/form-data")) {
        bool parsed = false;
        rq.parts = wire::parseMultipart(contentType, rq.body, &parsed);
        // A malformed multipart body is only logged; the request goes on with whatever parts were
        // parsed.
        if (!parsed)
            qCWarning(lcTestServer) << "malformed multipart body on" << rq.path;
    }
    log.append(rq);

    // Overrides are keyed by exact decoded path and apply on both ports.
    auto it = overrides.find(rq.path);
    if (it != overrides.end()) {
        // The reply is copied before the entry can be erased. With times 1 the override answers
        // once and is removed; with times 3 it answers three times.
        const CannedReply canned = it->reply;
        if (it->times > 0 && --it->times == 0)
            overrides.erase(it);
        deliver(socket, canned);
    } else {
        // Only API replies pass through the address rewriting; storage replies go out unchanged.
        write(socket, onStorage ? storageRequest(rq) : withCurrentStorageAddresses(apiRequest(rq)));
    }
    // The hook runs after the reply was written or scheduled, but a delayed reply may not have
    // gone out yet.
    if (afterRequest)
        afterRequest(rq);
}

// Does nothing for a missing or closed socket. disconnectFromHost lets the buffered bytes go out
// before the connection closes.
void TestServer::Private::write(QTcpSocket *socket, const Reply &reply)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write(wire::responseHead(reply.status, reply.contentType, reply.body.size(), reply.headers));
    socket->write(reply.body);
    socket->disconnectFromHost();
}

// act holds a QPointer and a copy of the reply. A delayed run therefore sees a socket that closed
// in the meantime as gone, and still has the body to send.
void TestServer::Private::deliver(QTcpSocket *socket, const CannedReply &reply)
{
    QPointer<QTcpSocket> target(socket);
    auto act = [this, target, reply]() {
        if (!target || target->state() != QAbstractSocket::ConnectedState)
            return;
        // hang writes nothing at all, and the socket stays open in held.
        if (reply.hang) {
            held.append(target);
            return;
        }
        // abort closes the connection at once, with no response bytes.
        if (reply.drop) {
            target->abort();
            return;
        }
        target->write(wire::responseHead(reply.status, reply.contentType, reply.body.size(), reply.headers));
        // The head goes out now. The body waits in trickling until sendNextPiece sends it,
        // trickleBytes at a time.
        if (reply.trickleBytes > 0) {
            trickling.append({target, reply.body, reply.trickleBytes});
            return;
        }
        // A truncateTo below the body size sends only that prefix, while Content-Length still
        // announces the full size. A negative or too-large value sends the whole body.
        if (reply.truncateTo >= 0 && reply.truncateTo < reply.body.size())
            target->write(reply.body.left(reply.truncateTo));
        else
            target->write(reply.body);
        target->disconnectFromHost();
    };
    // A zero-delay drop is still deferred to the event loop; other undelayed replies are written
    // at once.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, q, act);
    else if (reply.drop)
        QTimer::singleShot(0, q, act); // not from inside the socket's own read handler
    else
        act();
}

// ---------------------------------------------------------------------------
// API port

Reply TestServer::Private::apiRequest(const RecordedRequest &rq)
{
    // Admin paths skip sessions, method and login checks, but they must still be registered
    // routes.
    if (rq.path.startsWith(QLatin1String("/_admin/")))
        return adminRequest(rq);
    const auto route = extraRoutes().constFind(rq.path);
    if (route == extraRoutes().constEnd())
        return notFoundPage();

    // The session cookie: issued to every caller that brings none (or one
    // this server does not know).
    QString sid = QString::fromLatin1(wire::cookieValue(rq.header("Cookie"), kSessionCookie));
    HeaderList cookieHeader;
    // An unknown cookie value also gets a fresh session, because sessions live only in this
    // server's memory.
    if (sid.isEmpty() || !state.sessions.contains(sid)) {
        sid = QString::fromLatin1(randomHex(16).toUpper());
        state.sessions.insert(sid, Session());
        // A lasting session, as a phone backend keeps its members logged in
        // across restarts of the client.
        cookieHeader.append({"Set-Cookie", QByteArray(kSessionCookie) + '=' + sid.toLatin1()
                                               + "; Max-Age=2592000; Path=/; HttpOnly"});
    }
    Session &session = state.sessions[sid];

    Reply reply;
    // The method is checked before the login, so a wrong method gets 405 even without a login.
    if (rq.method != route->method) {
        reply = plain(405, "Method Not Allowed");
    } else {
        qint64 member = session.member;
        // With requireSession off, a caller who has not logged in acts as the demo member.
        if (member == 0 && !q->requireSession)
            member = store.demoMemberId();
        if (route->memberOnly && member == 0) {
            reply = needLogin();
        } else {
            RouteContext context{store, member, *q, state, session};
            reply = route->handler(rq, context);
        }
    }
    // The Set-Cookie header goes on every reply that issued a new session, including 405 and
    // needLogin replies.
    reply.headers.append(cookieHeader);
    return reply;
}

// The helpers act as the demo member, whatever the method, with a session
// of their own that is not kept.
Reply TestServer::Private::adminRequest(const RecordedRequest &rq)
{
    // The session is a local that is discarded after the handler returns, so captcha or login
    // changes made by an admin helper do not persist.
    const auto route = extraRoutes().constFind(rq.path);
    if (route == extraRoutes().constEnd())
        return notFoundPage();
    Session session;
    RouteContext context{store, store.demoMemberId(), *q, state, session};
    return route->handler(rq, context);
}

// ---------------------------------------------------------------------------
// Storage port

Reply TestServer::Private::storageRequest(const RecordedRequest &rq)
{
    // The only write path, a POST to the bucket. Its checks run in order: multipart type, presence
    // of policy and signature, signature match, expiration, bucket, and a non-empty file.
    if (rq.method == "POST" && rq.path == QLatin1Char('/') + QLatin1String(kBucket)) {
        if (!rq.header("Content-Type").toLower().trimmed().startsWith("multipart/form-data"))
            return storageError(400, QStringLiteral("form data required"));
        const FilePart *policyPart = nullptr;
        const FilePart *signaturePart = nullptr;
        const FilePart *filePart = nullptr;
        // For each of the three names, the first part with that name is used.
        for (const FilePart &p : rq.parts) {
            if (p.name == "policy" && !policyPart)
                policyPart = &p;
            else if (p.name == "signature" && !signaturePart)
                signaturePart = &p;
            else if (p.name == "file" && !filePart)
                filePart = &p;
        }
        if (!policyPart || !signaturePart)
            return storageError(401, QStringLiteral("policy or signature missing"));
        // The signature covers the base64 policy text as sent (trimmed), not the decoded JSON.
        const QByteArray policyText = policyPart->data.trimmed();
        if (signaturePart->data.trimmed().toLower() != state.sign(policyText))
            return storageError(401, QStringLiteral("signature error"));
        // A policy that does not decode gives an empty object. Its missing expiration reads as 0,
        // so the upload is refused as expired.
        const QJsonObject policy = QJsonDocument::fromJson(QByteArray::fromBase64(policyText)).object();
        if (policy.value(QStringLiteral("expiration")).toInteger() < QDateTime::currentSecsSinceEpoch())
            return storageError(401, QStringLiteral("policy expired"));
        if (policy.value(QStringLiteral("bucket")).toString() != QLatin1String(kBucket))
            return storageError(401, QStringLiteral("bucket not match"));
        if (!filePart || filePart->data.isEmpty())
            return storageError(400, QStringLiteral("file missing"));

        const auto [type, suffix] = sniffType(filePart->data, filePart->fileName);
        const QDate today = QDate::currentDate();
        // With the default key, a JPEG is stored under "/uploads/", then the eight-digit day, a
        // slash, 16 random hex characters and ".jpg".
        QString key = policy.value(QStringLiteral("save-key")).toString();
        if (key.isEmpty())
            key = QStringLiteral("/uploads/{year}{mon}{day}/{random}{.suffix}");
        key.replace(QLatin1String("{year}"), today.toString(QStringLiteral("yyyy")))
            .replace(QLatin1String("{mon}"), today.toString(QStringLiteral("MM")))
            .replace(QLatin1String("{day}"), today.toString(QStringLiteral("dd")))
            .replace(QLatin1String("{random}"), QString::fromLatin1(randomHex(8)))
            .replace(QLatin1String("{.suffix}"), QString::fromLatin1(suffix));
        // A leading slash makes stored keys match the GET path once its doubled slashes are
        // collapsed.
        if (!key.startsWith(QLatin1Char('/')))
            key.prepend(QLatin1Char('/'));
        // An upload to an existing key replaces the stored file.
        store.putFile(key, type, filePart->data);
        return jsonReply({{QStringLiteral("code"), 200},
                          {QStringLiteral("message"), QStringLiteral("ok")},
                          {QStringLiteral("url"), key},
                          {QStringLiteral("time"), QDateTime::currentSecsSinceEpoch()},
                          {QStringLiteral("mimetype"), QString::fromLatin1(type)},
                          {QStringLiteral("file_size"), filePart->data.size()}});
    }
    if (rq.method == "GET" || rq.method == "HEAD") {
        // The public address is the prefix ending in "/" plus a url that
        // begins with "/", so a doubled slash is normal here.
        QString path = rq.path;
        // Leading slashes are collapsed to one, so "//uploads/x.jpg" and "///uploads/x.jpg" both
        // look up "/uploads/x.jpg".
        while (path.startsWith(QLatin1String("//")))
            path.remove(0, 1);
        if (const auto file = store.file(path)) {
            Reply r{200, file->first, file->second, {}};
            return r;
        }
        return storageError(404, QStringLiteral("file not found"));
    }
    // Any other method, or a POST to another path, gets a JSON 404.
    return storageError(404, QStringLiteral("not found"));
}

// Addresses of stored files, on their way out of the API port. The client
// forms a stored picture's public address from the storage host of the
// moment and the upload's `url` (so "http://127.0.0.1:<port>//uploads/..."
// after the prefix's own slash) and sends it back in later requests, where
// it is kept as sent. The storage port is picked anew on every start, so an
// address kept from an earlier run names a port nobody listens on any more.
// Every reply of the API port therefore gives each loopback address of a
// file this server stores with this run's storage host and one slash
// between host and path. Canned replies go out as the test wrote them.
Reply TestServer::Private::withCurrentStorageAddresses(Reply reply)
{
    // Cheap check that skips the regular expression for bodies that cannot contain a stored-file
    // address.
    if (!reply.body.contains("uploads/"))
        return reply;
    // Matches loopback http addresses on any port with one or more slashes before "uploads/". It
    // captures from "uploads/" up to a quote, whitespace, backslash, angle bracket, '?' or '#'.
    static const QRegularExpression address(
        QStringLiteral(R"(http://(?:127\.0\.0\.1|localhost):\d{1,5}/+(uploads/[^"'\s\\<>?#]+))"));
    const QString text = QString::fromUtf8(reply.body);
    QString rewritten;
    qsizetype copied = 0;
    bool changed = false;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString path = QLatin1Char('/') + m.captured(1);
        // Addresses of files this store does not hold are left as they are.
        if (!store.hasFile(path))
            continue;
        const QString current = QStringLiteral("http://") + q->storageHost() + path;
        rewritten += QStringView(text).mid(copied, m.capturedStart() - copied);
        rewritten += current;
        copied = m.capturedEnd();
        // changed stays false when every address already matches, and the original body bytes are
        // then returned untouched.
        changed = changed || current != m.captured(0);
    }
    if (!changed)
        return reply;
    rewritten += QStringView(text).mid(copied);
    reply.body = rewritten.toUtf8();
    return reply;
}

// ---------------------------------------------------------------------------
// TestServer

TestServer::TestServer(const QString &databasePath, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(this))
{
    // A failed open is only logged; start() later refuses to listen. The routes are registered
    // either way.
    if (!d->store.open(databasePath, &d->error))
        qCWarning(lcTestServer) << "database not available:" << d->error;
    registerAllRoutes(d->store);
}

// Open hanging and trickling connections are aborted before the frontends are deleted.
TestServer::~TestServer()
{
    for (const auto &socket : std::as_const(d->held)) {
        if (socket)
            socket->abort();
    }
    for (const auto &t : std::as_const(d->trickling)) {
        if (t.socket)
            t.socket->abort();
    }
    delete d->api;
    delete d->storage;
}

// Sends one piece on every live trickling socket and closes each socket whose body is done.
// Returns false once nothing was sent, so a test can call it until then. A 10-byte body with
// pieces of 4 goes out as 4, 4 and 2 bytes.
bool TestServer::sendNextPiece()
{
    bool sent = false;
    for (auto it = d->trickling.begin(); it != d->trickling.end();) {
        if (!it->socket || it->socket->state() != QAbstractSocket::ConnectedState) {
            it = d->trickling.erase(it);
            continue;
        }
        it->socket->write(it->rest.left(it->piece));
        it->socket->flush();
        it->rest.remove(0, it->piece);
        sent = true;
        if (it->rest.isEmpty()) {
            it->socket->disconnectFromHost();
            it = d->trickling.erase(it);
        } else {
            ++it;
        }
    }
    return sent;
}

// Once the API port is bound, a later call returns true at once. A port of 0 lets the system
// choose a free port; the chosen port is read back into apiPort and storagePort.
bool TestServer::start(quint16 apiPort, quint16 storagePort)
{
    if (d->api)
        return true;
    if (d->store.demoMemberId() == 0) {
        if (d->error.isEmpty())
            d->error = QStringLiteral("database not available");
        return false;
    }
    auto listen = [this](bool onStorage, quint16 port, quint16 *bound) -> Frontend * {
        auto *tcp = new TargetKeepingTcpServer();
        if (!tcp->listen(QHostAddress::LocalHost, port)) {
            d->error = tcp->errorString();
            delete tcp;
            return nullptr;
        }
        *bound = tcp->serverPort();
        auto *frontend = new Frontend(d.get(), onStorage, this);
        frontend->bind(tcp);
        return frontend;
    };
    d->api = listen(false, apiPort, &d->apiPort);
    if (!d->api)
        return false;
    d->storage = listen(true, storagePort, &d->storagePort);
    // When the storage port fails, the API frontend is deleted and its port reset, so start() can
    // be called again. errorString() holds the listen error.
    if (!d->storage) {
        delete d->api;
        d->apiPort = 0;
        return false;
    }
    return true;
}

QString TestServer::errorString() const { return d->error; }
quint16 TestServer::apiPort() const { return d->apiPort; }
quint16 TestServer::storagePort() const { return d->storagePort; }
QString TestServer::baseUrl() const { return d->baseUrl(); }
QString TestServer::storageHost() const { return QStringLiteral("127.0.0.1:%1").arg(d->storagePort); }
QString TestServer::bucket() const { return QString::fromLatin1(kBucket); }

// times 0 removes the override for the path. Any other value replaces an existing override and its
// remaining count.
void TestServer::setOverride(const QString &path, const CannedReply &reply, int times)
{
    if (times == 0) {
        d->overrides.remove(path);
        return;
    }
    d->overrides.insert(path, {reply, times});
}

void TestServer::clearOverrides() { d->overrides.clear(); }

void TestServer::setAfterRequest(std::function<void(const RecordedRequest &)> hook)
{
    d->afterRequest = std::move(hook);
}

QList<RecordedRequest> TestServer::requests() const { return d->log; }

// Compares against the decoded path exactly, so "//uploads/x.jpg" and "/uploads/x.jpg" count as
// different paths.
QList<RecordedRequest> TestServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &r : d->log) {
        if (r.path == path)
            matching.append(r);
    }
    return matching;
}

void TestServer::clearLog() { d->log.clear(); }

// An unknown session id gives an empty string.
QString TestServer::captchaForSession(const QString &sessionId) const
{
    return d->state.sessions.value(sessionId).captcha;
}

// The last code sent to this mobile for any purpose, as kept in lastSmsByMobile.
QString TestServer::smsCodeFor(const QString &mobile) const
{
    return d->state.lastSmsByMobile.value(mobile);
}

QString TestServer::lastCaptcha() const { return d->state.lastCaptcha; }

// This and the helpers below act on the demo member only.
void TestServer::setBalance(qint64 fen) { d->store.setBalance(d->store.demoMemberId(), fen); }

qint64 TestServer::balance() const
{
    const auto m = d->store.member(d->store.demoMemberId());
    return m ? m->balance : 0;
}

void TestServer::addMoneyLog(qint64 addedFen, const QDateTime &when, const QString &remark)
{
    d->store.addMoneyLog(d->store.demoMemberId(), addedFen, when.toMSecsSinceEpoch(), remark);
}

void TestServer::clearMoneyLog() { d->store.clearMoneyLog(d->store.demoMemberId()); }

void TestServer::setVersionInfo(const QString &version, const QString &downloadUrl,
                                const QString &versionType, const QString &msg)
{
    d->state.version = version;
    d->state.downloadUrl = downloadUrl;
    d->state.versionType = versionType;
    d->state.versionMsg = msg;
}

int TestServer::approvePendingAccounts() { return d->store.approvePending(); }

void TestServer::setAccountStatus(int accountId, int status) { d->store.setAccountStatus(accountId, status); }

// The account gets an empty image path; its id is narrowed to int.
int TestServer::addAccount(const QString &name, int status)
{
    return int(d->store.addAccount(d->store.demoMemberId(), name, QString(), status));
}

void TestServer::clearAccounts() { d->store.clearAccounts(d->store.demoMemberId()); }

void TestServer::setDefaultAccount(int id) { d->store.setDefaultAccount(d->store.demoMemberId(), id); }

int TestServer::defaultAccount() const
{
    const auto m = d->store.member(d->store.demoMemberId());
    return m ? int(m->defaultAccount) : 0;
}

void TestServer::addPhoto(const QString &imgUrl) { d->store.addPhoto(d->store.demoMemberId(), imgUrl); }

void TestServer::clearPhotos() { d->store.clearPhotos(d->store.demoMemberId()); }

// An empty refusal message restores the default refusal text.
void TestServer::setCheckInBonus(qint64 fen, bool allowed, const QString &msgIfRefused)
{
    d->state.checkInBonus = fen;
    d->state.checkInAllowed = allowed;
    d->state.checkInRefusal = msgIfRefused.isEmpty() ? QStringLiteral("今天已经签到过了") : msgIfRefused;
}

void TestServer::resetCheckIn() { d->store.setLastCheckIn(d->store.demoMemberId(), QString()); }

void TestServer::setNextPolicyExpired() { d->state.nextPolicyExpired = true; }

// Collapses leading slashes the way the storage port does. Returns an empty QByteArray when no
// file is stored at the path.
QByteArray TestServer::storedFile(const QString &path) const
{
    QString p = path;
    while (p.startsWith(QLatin1String("//")))
        p.remove(0, 1);
    const auto file = d->store.file(p);
    return file ? file->second : QByteArray();
}

QString TestServer::appId() const
{
    const auto m = d->store.member(d->store.demoMemberId());
    return m ? m->appId : QString();
}

} // namespace testserver
