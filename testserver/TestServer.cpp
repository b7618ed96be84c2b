#include "TestServer.h"

#include "SmsCodes.h"

#include "Captcha.h"
#include "HttpWire.h"
#include "Store.h"
#include "Routes.h"

#include <QAbstractHttpServer>
#include <QCryptographicHash>
#include <QHash>
#include <QHttpServerRequest>
#include <QJsonArray>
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

#include <cstdio>
#include <functional>

Q_LOGGING_CATEGORY(lcTestServer, "testserver")

namespace testserver {

using wire::HeaderList;

// Replies shared with the route files (Routes.h).
Reply jsonReply(const QJsonObject &object, int status)
{
    return {status, "application/json;charset=UTF-8", QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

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

QHash<QString, ExtraRoute> &extraRoutes()
{
    static QHash<QString, ExtraRoute> routes;
    return routes;
}

void registerRoute(const QString &path, bool memberOnly, RouteHandler handler)
{
    extraRoutes().insert(path, ExtraRoute{memberOnly, std::move(handler)});
}

namespace {

constexpr char kSessionCookie[] = "JSESSIONID";
constexpr char kBucket[] = "demo-bucket";
constexpr char kJson[] = "application/json;charset=UTF-8";
constexpr int kMaxAccounts = 5;
constexpr int kMaxPhotos = 5;
constexpr int kMaxPageSize = 1000;
constexpr qint64 kPolicyLifetimeSecs = 1800;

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

QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

// "yyyy-MM-dd"; a day of "00" stands for the first day of that month.
std::optional<QDate> parseDay(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int day = m.captured(3).toInt();
    if (day == 0)
        day = 1;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), day);
    if (!date.isValid())
        return std::nullopt;
    return date;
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
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Connected before the HTTP server's own handler, so it runs first.
        connect(socket, &QIODevice::readyRead, socket, [socket]() {
            if (socket->property(kRawTargetProperty).isValid())
                return;
            const QByteArray head = socket->peek(16384);
            const qsizetype eol = head.indexOf("\r\n");
            if (eol < 0)
                return;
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
    struct Session {
        QString captcha;
        qint64 member = 0;
    };
    SmsCodes smsCodes; // key: purpose + ":" + mobile
    QHash<QString, QString> lastSmsByMobile;
    Reply sendSmsCode(const QString &purpose, const RecordedRequest &rq, bool mustBeMember);
    bool takeSmsCode(const QString &purpose, const QString &mobile, const QString &typed);
    using SessionHandler = Reply (Private::*)(const RecordedRequest &, Session &);
    Reply getLoginSmsCode(const RecordedRequest &rq, Session &session);
    Reply smsLogin(const RecordedRequest &rq, Session &session);
    Reply getRegisterSmsCode(const RecordedRequest &rq, Session &session);
    Reply doRegister(const RecordedRequest &rq, Session &session);
    Reply getResetPwdSmsCode(const RecordedRequest &rq, Session &session);
    Reply resetPwd(const RecordedRequest &rq, Session &session);
    Reply doLogout(const RecordedRequest &rq, Session &session);
    struct Override {
        CannedReply reply;
        int times = -1;
    };
    using Handler = Reply (Private::*)(const RecordedRequest &, qint64 member);
    struct Route {
        Handler handler;
        bool memberOnly;
    };

    explicit Private(TestServer *owner) : q(owner), secret(randomHex(24)) {}

    TestServer *q;
    Store store;
    QString error;
    QPointer<Frontend> api;
    QPointer<Frontend> storage;
    quint16 apiPort = 0;
    quint16 storagePort = 0;
    QByteArray secret;

    QHash<QString, Override> overrides;
    std::function<void(const RecordedRequest &)> afterRequest;
    QList<RecordedRequest> log;
    QHash<QString, Session> sessions;
    QString lastCaptcha;
    QList<QPointer<QTcpSocket>> held;
    struct Trickle {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
        int piece = 1;
    };
    QList<Trickle> trickling;

    bool nextPolicyExpired = false;
    QString version = QStringLiteral("1.0.0");
    QString downloadUrl; // empty: the API port's /downloadMobile
    QString versionType = QStringLiteral("BugFix");
    QString versionMsg = QStringLiteral("发现新版本");
    qint64 checkInBonus = 50;
    bool checkInAllowed = true;
    QString checkInRefusal = QStringLiteral("今天已经签到过了");

    void handle(const QHttpServerRequest &request, QTcpSocket *socket, bool onStorage);
    void write(QTcpSocket *socket, const Reply &reply);
    void deliver(QTcpSocket *socket, const CannedReply &reply);

    Reply apiRequest(const RecordedRequest &rq);
    Reply adminRequest(const RecordedRequest &rq);
    Reply storageRequest(const RecordedRequest &rq);
    Reply captcha(Session &session);

    Reply doLogin(const RecordedRequest &rq, Session &session);
    Reply uploadInfo(const RecordedRequest &rq, qint64 member);
    Reply checkUpdate(const RecordedRequest &rq, qint64 member);
    Reply queryUserBalance(const RecordedRequest &rq, qint64 member);
    Reply getProfile(const RecordedRequest &rq, qint64 member);
    Reply userMoneyEditLog(const RecordedRequest &rq, qint64 member);
    Reply checkIn(const RecordedRequest &rq, qint64 member);
    Reply getDefault(const RecordedRequest &rq, qint64 member);
    Reply allAccount(const RecordedRequest &rq, qint64 member);
    Reply setDefault(const RecordedRequest &rq, qint64 member);
    Reply bindAccount(const RecordedRequest &rq, qint64 member);
    Reply listPhotos(const RecordedRequest &rq, qint64 member);
    Reply updateUserPhotos(const RecordedRequest &rq, qint64 member);
    Reply saveFileSignature(const RecordedRequest &rq, qint64 member);

    QByteArray sign(const QByteArray &policy) const
    {
        return QCryptographicHash::hash(policy + '&' + secret, QCryptographicHash::Md5).toHex();
    }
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

QString RecordedRequest::formValue(const QString &key) const
{
    for (const auto &p : form) {
        if (p.first == key)
            return p.second;
    }
    return {};
}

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
    RecordedRequest rq;
    rq.method = methodName(request.method());
    const QByteArray target = socket->property(TargetKeepingTcpServer::kRawTargetProperty).toByteArray();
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
    if (contentType.toLower().startsWith("application/x-www-form-urlencoded")) {
        rq.form = wire::parseUrlEncoded(rq.body);
    } else if (contentType.toLower().startsWith("multipart/form-data")) {
        bool parsed = false;
        rq.parts = wire::parseMultipart(contentType, rq.body, &parsed);
        if (!parsed)
            qCWarning(lcTestServer) << "malformed multipart body on" << rq.path;
    }
    log.append(rq);

    auto it = overrides.find(rq.path);
    if (it != overrides.end()) {
        const CannedReply canned = it->reply;
        if (it->times > 0 && --it->times == 0)
            overrides.erase(it);
        deliver(socket, canned);
    } else {
        write(socket, onStorage ? storageRequest(rq) : apiRequest(rq));
    }
    if (afterRequest)
        afterRequest(rq);
}

void TestServer::Private::write(QTcpSocket *socket, const Reply &reply)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write(wire::responseHead(reply.status, reply.contentType, reply.body.size(), reply.headers));
    socket->write(reply.body);
    socket->disconnectFromHost();
}

void TestServer::Private::deliver(QTcpSocket *socket, const CannedReply &reply)
{
    QPointer<QTcpSocket> target(socket);
    auto act = [this, target, reply]() {
        if (!target || target->state() != QAbstractSocket::ConnectedState)
            return;
        if (reply.hang) {
            held.append(target);
            return;
        }
        if (reply.drop) {
            target->abort();
            return;
        }
        target->write(wire::responseHead(reply.status, reply.contentType, reply.body.size(), reply.headers));
        if (reply.trickleBytes > 0) {
            trickling.append({target, reply.body, reply.trickleBytes});
            return;
        }
        if (reply.truncateTo >= 0 && reply.truncateTo < reply.body.size())
            target->write(reply.body.left(reply.truncateTo));
        else
            target->write(reply.body);
        target->disconnectFromHost();
    };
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
    if (rq.path.startsWith(QLatin1String("/_admin/")))
        return adminRequest(rq);

    static const QHash<QString, Route> routes = {
        {QStringLiteral("/NetworkInfoController/uploadInfo"), {&Private::uploadInfo, true}},
        {QStringLiteral("/VersionController/checkUpdate"), {&Private::checkUpdate, false}},
        {QStringLiteral("/FinanceController/queryUserBalance"), {&Private::queryUserBalance, true}},
        {QStringLiteral("/UserProfileController/getProfile"), {&Private::getProfile, true}},
        {QStringLiteral("/FinanceController/userMoneyEditLog"), {&Private::userMoneyEditLog, true}},
        {QStringLiteral("/DailyActivityController/checkIn"), {&Private::checkIn, true}},
        {QStringLiteral("/TbAccountController/getDefault"), {&Private::getDefault, true}},
        {QStringLiteral("/TbAccountController/allAccount"), {&Private::allAccount, true}},
        {QStringLiteral("/TbAccountController/setDefault"), {&Private::setDefault, true}},
        {QStringLiteral("/TbAccountController/bindAccount"), {&Private::bindAccount, true}},
        {QStringLiteral("/UserProfileController/listPhotos"), {&Private::listPhotos, true}},
        {QStringLiteral("/UserProfileController/updateUserPhotos"), {&Private::updateUserPhotos, true}},
        {QStringLiteral("/CommonController/saveFileSignature"), {&Private::saveFileSignature, false}},
    };
    // Endpoints that work on the session itself (sign-in, registration,
    // password reset, logout).
    static const QHash<QString, SessionHandler> sessionRoutes = {
        {QStringLiteral("/Login/getLoginSmsCode"), &Private::getLoginSmsCode},
        {QStringLiteral("/Login/smsLogin"), &Private::smsLogin},
        {QStringLiteral("/login/getRegisterSmsCode"), &Private::getRegisterSmsCode},
        {QStringLiteral("/login/doRegister"), &Private::doRegister},
        {QStringLiteral("/Login/getResetPwdSmsCode"), &Private::getResetPwdSmsCode},
        {QStringLiteral("/Login/resetPwd"), &Private::resetPwd},
        {QStringLiteral("/Login/doLogout"), &Private::doLogout},
    };
    const bool isCaptcha = rq.path == QLatin1String("/captcha");
    const bool isLogin = rq.path == QLatin1String("/login/doLogin");
    const auto route = routes.constFind(rq.path);
    const auto sessionRoute = sessionRoutes.constFind(rq.path);
    const auto extra = extraRoutes().constFind(rq.path);
    if (!isCaptcha && !isLogin && route == routes.constEnd() && sessionRoute == sessionRoutes.constEnd()
        && extra == extraRoutes().constEnd())
        return notFoundPage();

    // The session cookie: issued to every caller that brings none (or one
    // this server does not know).
    QString sid = QString::fromLatin1(wire::cookieValue(rq.header("Cookie"), kSessionCookie));
    HeaderList cookieHeader;
    if (sid.isEmpty() || !sessions.contains(sid)) {
        sid = QString::fromLatin1(randomHex(16).toUpper());
        sessions.insert(sid, Session());
        // A lasting session, as a phone backend keeps its members logged in
        // across restarts of the client.
        cookieHeader.append({"Set-Cookie", QByteArray(kSessionCookie) + '=' + sid.toLatin1()
                                               + "; Max-Age=2592000; Path=/; HttpOnly"});
    }
    Session &session = sessions[sid];

    Reply reply;
    if (isCaptcha) {
        reply = rq.method == "GET" ? captcha(session) : plain(405, "Method Not Allowed");
    } else if (rq.method != "POST") {
        reply = plain(405, "Method Not Allowed");
    } else if (isLogin) {
        reply = doLogin(rq, session);
    } else if (sessionRoute != sessionRoutes.constEnd()) {
        reply = (this->*(*sessionRoute))(rq, session);
    } else {
        qint64 member = session.member;
        if (member == 0 && !q->requireSession)
            member = store.demoMemberId();
        const bool memberOnly = route != routes.constEnd() ? route->memberOnly : extra->memberOnly;
        if (memberOnly && member == 0) {
            reply = jsonReply({{QStringLiteral("isOk"), 0},
                               {QStringLiteral("needWarnLogin"), 1},
                               {QStringLiteral("msg"), QStringLiteral("登录已失效，请重新登录")}});
        } else {
            if (route != routes.constEnd()) {
                reply = (this->*(route->handler))(rq, member);
            } else {
                RouteContext context{store, member, *q};
                reply = extra->handler(rq, context);
            }
        }
    }
    reply.headers.append(cookieHeader);
    return reply;
}

Reply TestServer::Private::adminRequest(const RecordedRequest &rq)
{
    if (rq.path == QLatin1String("/_admin/approveAccounts")) {
        const int count = store.approvePending();
        return plain(200, QByteArray::number(count) + '\n');
    }
    if (rq.path == QLatin1String("/_admin/captcha")) {
        const QString sid = QUrlQuery(rq.query).queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded);
        const auto it = sessions.constFind(sid);
        if (it == sessions.constEnd() || it->captcha.isEmpty())
            return plain(404, "no captcha for this session\n");
        return plain(200, it->captcha.toLatin1() + '\n');
    }
    if (rq.path == QLatin1String("/_admin/smsCode"))
        return plain(200, lastSmsByMobile.value(QUrlQuery(rq.query).queryItemValue(QStringLiteral("mobile"))).toUtf8());
    if (rq.path == QLatin1String("/_admin/lastCaptcha")) {
        if (lastCaptcha.isEmpty())
            return plain(404, "no captcha handed out yet\n");
        return plain(200, lastCaptcha.toLatin1() + '\n');
    }
    // Admin helpers of the route files act as the demo member.
    const auto extra = extraRoutes().constFind(rq.path);
    if (extra != extraRoutes().constEnd()) {
        RouteContext context{store, store.demoMemberId(), *q};
        return extra->handler(rq, context);
    }
    return notFoundPage();
}

Reply TestServer::Private::captcha(Session &session)
{
    session.captcha = makeCaptchaCode();
    lastCaptcha = session.captcha;
    return {200, "image/png", renderCaptchaPng(session.captcha), {{"Cache-Control", "no-store"}}};
}

Reply TestServer::Private::doLogin(const RecordedRequest &rq, Session &session)
{
    // The code is good for one attempt, right or wrong.
    const QString expected = session.captcha;
    session.captcha.clear();
    const QString typed = rq.formValue(QStringLiteral("captcha"));
    if (expected.isEmpty() || typed.compare(expected, Qt::CaseInsensitive) != 0)
        return fail(QStringLiteral("验证码错误"));
    const auto member = store.checkCredentials(rq.formValue(QStringLiteral("mobile")),
                                               rq.formValue(QStringLiteral("password")));
    if (!member)
        return fail(QStringLiteral("手机号或密码错误"));
    session.member = *member;
    return ok(QStringLiteral("登录成功"));
}

// ---- SMS codes, SMS login, registration, password reset, logout

Reply TestServer::Private::sendSmsCode(const QString &purpose, const RecordedRequest &rq, bool mustBeMember)
{
    const QString mobile = rq.formValue(QStringLiteral("mobile"));
    static const QRegularExpression mobileRe(QStringLiteral("^1[0-9]{10}$"));
    if (!mobileRe.match(mobile).hasMatch())
        return fail(QStringLiteral("手机号码格式不正确"));
    const bool known = store.memberByMobile(mobile).has_value();
    if (mustBeMember && !known)
        return fail(QStringLiteral("该手机号未注册"));
    if (!mustBeMember && known)
        return fail(QStringLiteral("该手机号已注册"));
    const QString code = smsCodes.send(purpose + QLatin1Char(':') + mobile);
    if (code.isEmpty())
        return fail(QStringLiteral("验证码发送过于频繁，请稍后再试"));
    lastSmsByMobile.insert(mobile, code);
    // The stand-in for the SMS gateway: the code goes to the console.
    std::printf("taskserver: SMS code for %s (%s): %s\n", qPrintable(mobile), qPrintable(purpose), qPrintable(code));
    std::fflush(stdout);
    return ok(QStringLiteral("验证码已发送"));
}

bool TestServer::Private::takeSmsCode(const QString &purpose, const QString &mobile, const QString &typed)
{
    return smsCodes.take(purpose + QLatin1Char(':') + mobile, typed);
}

Reply TestServer::Private::getLoginSmsCode(const RecordedRequest &rq, Session &)
{
    return sendSmsCode(QStringLiteral("login"), rq, true);
}

Reply TestServer::Private::smsLogin(const RecordedRequest &rq, Session &session)
{
    const QString mobile = rq.formValue(QStringLiteral("mobile"));
    if (!takeSmsCode(QStringLiteral("login"), mobile, rq.formValue(QStringLiteral("smsCode"))))
        return fail(QStringLiteral("验证码错误或已失效"));
    const auto member = store.memberByMobile(mobile);
    if (!member)
        return fail(QStringLiteral("该手机号未注册"));
    session.member = *member;
    return ok(QStringLiteral("登录成功"));
}

Reply TestServer::Private::getRegisterSmsCode(const RecordedRequest &rq, Session &)
{
    return sendSmsCode(QStringLiteral("register"), rq, false);
}

namespace {
bool strongPassword(const QString &p)
{
    static const QRegularExpression re(QStringLiteral("^(?![0-9]+$)(?![a-zA-Z]+$)[a-zA-Z0-9]{6,20}$"));
    return re.match(p).hasMatch();
}
} // namespace

Reply TestServer::Private::doRegister(const RecordedRequest &rq, Session &)
{
    const QString mobile = rq.formValue(QStringLiteral("mobile"));
    const QString password = rq.formValue(QStringLiteral("password"));
    if (password != rq.formValue(QStringLiteral("rePassword")))
        return fail(QStringLiteral("两次输入密码不一致"));
    if (!strongPassword(password))
        return fail(QStringLiteral("密码须为6-20位字母和数字组合"));
    if (store.memberByMobile(mobile))
        return fail(QStringLiteral("该手机号已注册"));
    qint64 invitedBy = 0;
    if (rq.hasForm(QStringLiteral("inviteCode"))) {
        const auto inviter = store.memberByInviteCode(rq.formValue(QStringLiteral("inviteCode")));
        if (!inviter)
            return fail(QStringLiteral("邀请码不存在"));
        invitedBy = *inviter;
    }
    if (!takeSmsCode(QStringLiteral("register"), mobile, rq.formValue(QStringLiteral("smsCode"))))
        return fail(QStringLiteral("验证码错误或已失效"));
    const QString code = QString::fromLatin1(randomHex(3).toUpper());
    if (!store.addMember(mobile, password, code, invitedBy))
        return fail(QStringLiteral("注册失败，请稍后再试"));
    return ok(QStringLiteral("注册成功"));
}

Reply TestServer::Private::getResetPwdSmsCode(const RecordedRequest &rq, Session &)
{
    return sendSmsCode(QStringLiteral("reset"), rq, true);
}

Reply TestServer::Private::resetPwd(const RecordedRequest &rq, Session &)
{
    const QString mobile = rq.formValue(QStringLiteral("mobile"));
    const QString password = rq.formValue(QStringLiteral("password"));
    if (password != rq.formValue(QStringLiteral("rePassword")))
        return fail(QStringLiteral("两次输入密码不一致"));
    if (!strongPassword(password))
        return fail(QStringLiteral("密码须为6-20位字母和数字组合"));
    const auto member = store.memberByMobile(mobile);
    if (!member)
        return fail(QStringLiteral("该手机号未注册"));
    if (!takeSmsCode(QStringLiteral("reset"), mobile, rq.formValue(QStringLiteral("smsCode"))))
        return fail(QStringLiteral("验证码错误或已失效"));
    store.setPassword(*member, password);
    return ok(QStringLiteral("密码重置成功"));
}

Reply TestServer::Private::doLogout(const RecordedRequest &, Session &session)
{
    if (session.member == 0 && q->requireSession)
        return jsonReply({{QStringLiteral("isOk"), 0},
                          {QStringLiteral("needWarnLogin"), 1},
                          {QStringLiteral("msg"), QStringLiteral("登录已失效，请重新登录")}});
    session.member = 0;
    return ok(QStringLiteral("退出成功"));
}

Reply TestServer::Private::uploadInfo(const RecordedRequest &rq, qint64 member)
{
    const QString appId = rq.formValue(QStringLiteral("appid"));
    if (appId.isEmpty())
        return fail(QStringLiteral("参数错误"));
    store.setAppId(member, appId);
    return ok(QStringLiteral("保存成功"));
}

Reply TestServer::Private::checkUpdate(const RecordedRequest &, qint64)
{
    const QJsonObject res{
        {QStringLiteral("version"), version},
        {QStringLiteral("downloadUrl"), downloadUrl.isEmpty() ? baseUrl() + QStringLiteral("/downloadMobile") : downloadUrl},
        {QStringLiteral("versionType"), versionType},
        {QStringLiteral("msg"), versionMsg},
    };
    return ok(QString(), res);
}

Reply TestServer::Private::queryUserBalance(const RecordedRequest &, qint64 member)
{
    const auto m = store.member(member);
    if (!m)
        return fail(QStringLiteral("用户不存在"));
    return ok(QString(), QJsonObject{{QStringLiteral("money"), m->balance}, {QStringLiteral("mobile"), m->mobile}});
}

Reply TestServer::Private::getProfile(const RecordedRequest &, qint64 member)
{
    const auto m = store.member(member);
    if (!m)
        return fail(QStringLiteral("用户不存在"));
    return ok(QString(), QJsonObject{{QStringLiteral("id"), m->id},
                                     {QStringLiteral("mobile"), m->mobile},
                                     {QStringLiteral("inviteCode"), m->inviteCode}});
}

Reply TestServer::Private::userMoneyEditLog(const RecordedRequest &rq, qint64 member)
{
    const auto start = parseDay(rq.formValue(QStringLiteral("startDate")));
    const auto end = parseDay(rq.formValue(QStringLiteral("endDate")));
    if (!start || !end)
        return fail(QStringLiteral("日期格式错误"));
    qint64 pn = 1;
    qint64 ps = 10;
    bool good = true;
    if (rq.hasForm(QStringLiteral("pn")))
        pn = rq.formValue(QStringLiteral("pn")).toLongLong(&good);
    if (good && rq.hasForm(QStringLiteral("ps")))
        ps = rq.formValue(QStringLiteral("ps")).toLongLong(&good);
    if (!good || pn < 1 || ps < 1 || pn > 1000000)
        return fail(QStringLiteral("分页参数错误"));
    ps = qMin<qint64>(ps, kMaxPageSize);

    const qint64 fromMs = QDateTime(*start, QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 toMs = QDateTime(end->addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    QJsonArray res;
    for (const MoneyLogRow &row : store.moneyLog(member, fromMs, toMs, int(ps), (pn - 1) * ps)) {
        res.append(QJsonObject{
            {QStringLiteral("id"), row.id},
            {QStringLiteral("addedMoney"), row.added},
            {QStringLiteral("createTs"), row.createTs},
            {QStringLiteral("createTsStr"),
             QDateTime::fromMSecsSinceEpoch(row.createTs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {QStringLiteral("remark"), row.remark},
        });
    }
    return ok(QString(), res);
}

Reply TestServer::Private::checkIn(const RecordedRequest &, qint64 member)
{
    if (!checkInAllowed)
        return fail(checkInRefusal);
    const auto m = store.member(member);
    if (!m)
        return fail(QStringLiteral("用户不存在"));
    const QDateTime now = QDateTime::currentDateTime();
    const QString today = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (m->lastCheckIn == today)
        return fail(QStringLiteral("今天已经签到过了"));
    store.setLastCheckIn(member, today);
    store.setBalance(member, m->balance + checkInBonus);
    store.addMoneyLog(member, checkInBonus, now.toMSecsSinceEpoch(), QStringLiteral("签到奖励"));
    return ok(QStringLiteral("签到成功"), QJsonObject{{QStringLiteral("moneyBonus"), checkInBonus}});
}

namespace {
QJsonObject accountJson(const ShopAccountRow &a)
{
    return {{QStringLiteral("id"), a.id}, {QStringLiteral("name"), a.name}, {QStringLiteral("status"), a.status}};
}
} // namespace

Reply TestServer::Private::getDefault(const RecordedRequest &, qint64 member)
{
    const auto m = store.member(member);
    if (m && m->defaultAccount != 0) {
        if (const auto account = store.account(member, m->defaultAccount))
            return ok(QString(), accountJson(*account));
    }
    return fail(QStringLiteral("未设置默认账号"));
}

Reply TestServer::Private::allAccount(const RecordedRequest &, qint64 member)
{
    QJsonArray res;
    for (const ShopAccountRow &a : store.accounts(member))
        res.append(accountJson(a));
    return ok(QString(), res);
}

Reply TestServer::Private::setDefault(const RecordedRequest &rq, qint64 member)
{
    bool good = false;
    const qint64 id = rq.formValue(QStringLiteral("id")).toLongLong(&good);
    const auto account = good ? store.account(member, id) : std::nullopt;
    if (!account)
        return fail(QStringLiteral("账号不存在"));
    if (account->status != 2)
        return fail(QStringLiteral("该账号未通过审核"));
    store.setDefaultAccount(member, id);
    return ok(QStringLiteral("设置成功"));
}

Reply TestServer::Private::bindAccount(const RecordedRequest &rq, qint64 member)
{
    const QString name = rq.formValue(QStringLiteral("name"));
    const QString imgPath = rq.formValue(QStringLiteral("imgPath"));
    if (name.trimmed().isEmpty())
        return fail(QStringLiteral("请输入淘宝账号"));
    if (imgPath.trimmed().isEmpty())
        return fail(QStringLiteral("请上传信誉截图"));
    int counted = 0;
    for (const ShopAccountRow &a : store.accounts(member)) {
        if (a.status != 4 && a.status != 8)
            ++counted;
    }
    if (counted >= kMaxAccounts)
        return fail(QStringLiteral("最多绑定5个账号"));
    store.addAccount(member, name, imgPath, 1);
    return ok(QStringLiteral("提交成功，请等待审核"));
}

Reply TestServer::Private::listPhotos(const RecordedRequest &, qint64 member)
{
    QJsonArray res;
    for (const PhotoRow &p : store.photos(member))
        res.append(QJsonObject{{QStringLiteral("id"), p.id}, {QStringLiteral("img"), p.img}});
    return ok(QString(), res);
}

Reply TestServer::Private::updateUserPhotos(const RecordedRequest &rq, qint64 member)
{
    const bool adding = rq.hasForm(QStringLiteral("addPhotos"));
    const QStringList delIds = rq.formValues(QStringLiteral("delIds[]"));
    if (!adding && delIds.isEmpty())
        return fail(QStringLiteral("参数错误"));
    if (adding) {
        const QString url = rq.formValue(QStringLiteral("addPhotos"));
        if (url.trimmed().isEmpty())
            return fail(QStringLiteral("请上传照片"));
        if (store.photos(member).size() >= kMaxPhotos)
            return fail(QStringLiteral("最多上传5张照片"));
        store.addPhoto(member, url);
    }
    if (!delIds.isEmpty()) {
        QList<qint64> ids;
        for (const QString &text : delIds) {
            bool good = false;
            const qint64 id = text.toLongLong(&good);
            if (good)
                ids.append(id);
        }
        store.deletePhotos(member, ids);
    }
    return ok(adding ? QStringLiteral("保存成功") : QStringLiteral("删除成功"));
}

Reply TestServer::Private::saveFileSignature(const RecordedRequest &rq, qint64)
{
    if (QUrlQuery(rq.query).queryItemValue(QStringLiteral("fileType")) != QLatin1String("Img"))
        return jsonReply({{QStringLiteral("isOk"), 0}, {QStringLiteral("msg"), QStringLiteral("文件类型错误")}}, 400);
    qint64 expiration = QDateTime::currentSecsSinceEpoch() + kPolicyLifetimeSecs;
    if (nextPolicyExpired) {
        expiration = QDateTime::currentSecsSinceEpoch() - 60;
        nextPolicyExpired = false;
    }
    const QJsonObject policy{
        {QStringLiteral("bucket"), QString::fromLatin1(kBucket)},
        {QStringLiteral("save-key"), QStringLiteral("/uploads/{year}{mon}{day}/{random}{.suffix}")},
        {QStringLiteral("expiration"), expiration},
    };
    const QByteArray encoded = QJsonDocument(policy).toJson(QJsonDocument::Compact).toBase64();
    return jsonReply({{QStringLiteral("policy"), QString::fromLatin1(encoded)},
                      {QStringLiteral("signature"), QString::fromLatin1(sign(encoded))}});
}

// ---------------------------------------------------------------------------
// Storage port

Reply TestServer::Private::storageRequest(const RecordedRequest &rq)
{
    if (rq.method == "POST" && rq.path == QLatin1Char('/') + QLatin1String(kBucket)) {
        if (!rq.header("Content-Type").toLower().trimmed().startsWith("multipart/form-data"))
            return storageError(400, QStringLiteral("form data required"));
        const FilePart *policyPart = nullptr;
        const FilePart *signaturePart = nullptr;
        const FilePart *filePart = nullptr;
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
        const QByteArray policyText = policyPart->data.trimmed();
        if (signaturePart->data.trimmed().toLower() != sign(policyText))
            return storageError(401, QStringLiteral("signature error"));
        const QJsonObject policy = QJsonDocument::fromJson(QByteArray::fromBase64(policyText)).object();
        if (policy.value(QStringLiteral("expiration")).toInteger() < QDateTime::currentSecsSinceEpoch())
            return storageError(401, QStringLiteral("policy expired"));
        if (policy.value(QStringLiteral("bucket")).toString() != QLatin1String(kBucket))
            return storageError(401, QStringLiteral("bucket not match"));
        if (!filePart || filePart->data.isEmpty())
            return storageError(400, QStringLiteral("file missing"));

        const auto [type, suffix] = sniffType(filePart->data, filePart->fileName);
        const QDate today = QDate::currentDate();
        QString key = policy.value(QStringLiteral("save-key")).toString();
        if (key.isEmpty())
            key = QStringLiteral("/uploads/{year}{mon}{day}/{random}{.suffix}");
        key.replace(QLatin1String("{year}"), today.toString(QStringLiteral("yyyy")))
            .replace(QLatin1String("{mon}"), today.toString(QStringLiteral("MM")))
            .replace(QLatin1String("{day}"), today.toString(QStringLiteral("dd")))
            .replace(QLatin1String("{random}"), QString::fromLatin1(randomHex(8)))
            .replace(QLatin1String("{.suffix}"), QString::fromLatin1(suffix));
        if (!key.startsWith(QLatin1Char('/')))
            key.prepend(QLatin1Char('/'));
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
        while (path.startsWith(QLatin1String("//")))
            path.remove(0, 1);
        if (const auto file = store.file(path)) {
            Reply r{200, file->first, file->second, {}};
            return r;
        }
        return storageError(404, QStringLiteral("file not found"));
    }
    return storageError(404, QStringLiteral("not found"));
}

// ---------------------------------------------------------------------------
// TestServer

TestServer::TestServer(const QString &databasePath, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(this))
{
    if (!d->store.open(databasePath, &d->error))
        qCWarning(lcTestServer) << "database not available:" << d->error;
    registerAllRoutes(d->store);
}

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

QString TestServer::captchaForSession(const QString &sessionId) const
{
    return d->sessions.value(sessionId).captcha;
}

QString TestServer::smsCodeFor(const QString &mobile) const
{
    return d->lastSmsByMobile.value(mobile);
}

QString TestServer::lastCaptcha() const { return d->lastCaptcha; }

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
    d->version = version;
    d->downloadUrl = downloadUrl;
    d->versionType = versionType;
    d->versionMsg = msg;
}

int TestServer::approvePendingAccounts() { return d->store.approvePending(); }

void TestServer::setAccountStatus(int accountId, int status) { d->store.setAccountStatus(accountId, status); }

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

void TestServer::setCheckInBonus(qint64 fen, bool allowed, const QString &msgIfRefused)
{
    d->checkInBonus = fen;
    d->checkInAllowed = allowed;
    d->checkInRefusal = msgIfRefused.isEmpty() ? QStringLiteral("今天已经签到过了") : msgIfRefused;
}

void TestServer::resetCheckIn() { d->store.setLastCheckIn(d->store.demoMemberId(), QString()); }

void TestServer::setNextPolicyExpired() { d->nextPolicyExpired = true; }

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
