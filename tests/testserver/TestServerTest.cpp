// Rules of the local test server that the client's tests lean on: the
// captcha is tied to the session and good for one attempt, member endpoints
// need a login, the ledger filters by date (day "00" = first of the month)
// and pages, the storage refuses bad or expired policies, and canned faults
// behave as announced.

#include "TestServer.h"
#include "routes/WalletRoutes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

// Readable failure messages for texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using testserver::CannedReply;
using testserver::TestServer;

namespace {

struct Result {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray contentType;
    QByteArray body;
    qint64 elapsedMs = 0;
    bool finished = false;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Talks to the server through one QNetworkAccessManager (one cookie jar,
// like the client) and waits for each reply by spinning the event loop.
class Client {
public:
    explicit Client(TestServer &server) : m_server(server) {}

    // Sends a form-encoded POST to a path under the server's base URL. The content type is set
    // even for an empty body, and the form test later checks that the server recorded that header.
    // abortAfterMs bounds the wait; see run().
    Result post(const QString &path, const QByteArray &form, int abortAfterMs = 10000)
    {
        QNetworkRequest request(QUrl(m_server.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return run(m_nam.post(request, form), abortAfterMs);
    }
    // Takes a full URL rather than a path, because the storage host and the base URL are different
    // addresses.
    Result get(const QString &url, int abortAfterMs = 10000)
    {
        return run(m_nam.get(QNetworkRequest(QUrl(url))), abortAfterMs);
    }
    // Posts a multipart form to the storage host with the parts in a fixed order: policy,
    // signature, then the file if one is given. The storage test relies on that order when it
    // reads part index 2 as the file. When file is null only two parts go out, and the server
    // answers that with 400.
    Result upload(const QByteArray &policy, const QByteArray &signature, const QByteArray *file)
    {
        // Created on the heap because it must stay alive until the upload finishes. Ownership
        // passes to the reply at the setParent call below.
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        // Each plain field becomes a form-data part that carries only a name and the raw value
        // bytes.
        auto field = [multi](const QByteArray &name, const QByteArray &value) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name + "\"");
            part.setBody(value);
            multi->append(part);
        };
        field("policy", policy);
        field("signature", signature);
        if (file) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           "form-data; name=\"file\"; filename=\"20240301120000.png\"");
            part.setHeader(QNetworkRequest::ContentTypeHeader, "image.jpg");
            part.setBody(*file);
            multi->append(part);
        }
        // The target is the storage host with the bucket name as its path, which is why
        // requestsTo("/" + bucket) finds these uploads in the server's log.
        QNetworkRequest request(QUrl(QStringLiteral("http://%1/%2").arg(m_server.storageHost(), m_server.bucket())));
        QNetworkReply *reply = m_nam.post(request, multi);
        // Ties the multipart's lifetime to the reply, so the deleteLater in run() frees both
        // together.
        multi->setParent(reply);
        return run(reply, 10000);
    }
    // Reads the JSESSIONID cookie from this client's own jar. The result is empty until a reply
    // has set the cookie. The server keys captchas by this value.
    QString sessionId()
    {
        for (const QNetworkCookie &c : m_nam.cookieJar()->cookiesForUrl(QUrl(m_server.baseUrl()))) {
            if (c.name() == "JSESSIONID")
                return QString::fromLatin1(c.value());
        }
        return {};
    }
    // Fetches a captcha and answers it, returning the login reply.
    Result login(const QString &mobile, const QString &password)
    {
        get(m_server.baseUrl() + "/captcha");
        // Reads the code straight from the server for this session, so no image needs to be read.
        // The captcha GET above must come first, because it creates both the session and the code.
        const QString code = m_server.captchaForSession(sessionId());
        return post("/login/doLogin", form({{"mobile", mobile}, {"password", password}, {"captcha", code}}));
    }

    // Joins the pairs with '&' in the given order and keeps duplicate keys. Keys are
    // percent-encoded except for '[' and ']', so "delIds[]" stays literal. Values are fully
    // encoded, so a space becomes %20 and '+' becomes %2B. For example {{"a","x y"},{"b","1+1"}}
    // gives "a=x%20y&b=1%2B1".
    static QByteArray form(const QList<QPair<QString, QString>> &pairs)
    {
        QByteArray body;
        for (const auto &p : pairs) {
            if (!body.isEmpty())
                body += '&';
            body += QUrl::toPercentEncoding(p.first, "[]") + '=' + QUrl::toPercentEncoding(p.second);
        }
        return body;
    }

private:
    // Waits for one reply by running a local event loop that quits on finished. A single-shot
    // timer aborts the reply after abortAfterMs, and the abort also emits finished, so the wait
    // always ends. The timer uses the reply as its context, so it is dropped once the reply is
    // deleted.
    Result run(QNetworkReply *reply, int abortAfterMs)
    {
        Result r;
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(abortAfterMs, reply, &QNetworkReply::abort); // bounded wait
        // The reply may already have finished, and then the finished signal would never arrive to
        // quit the loop. The check avoids entering the loop in that case.
        if (!reply->isFinished())
            loop.exec();
        r.finished = true;
        r.elapsedMs = clock.elapsed();
        r.error = reply->error();
        // The status is 0 when no HTTP status was received, for example after a dropped connection
        // or an abort, because the attribute is then invalid.
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // An aborted reply is closed, so reading is skipped and the body stays empty.
        if (reply->isOpen())
            r.body = reply->readAll();
        // Deferred deletion, because the reply may still be referenced by events that are already
        // queued. It also frees any multipart owned by the reply.
        reply->deleteLater();
        return r;
    }

    TestServer &m_server;
    // Each Client owns its own manager and therefore its own cookie jar, so two Clients are two
    // separate sessions on the server.
    QNetworkAccessManager m_nam;
};

// Every test gets a new server, started in SetUp. A failed ASSERT in SetUp skips the test body and
// reports the server's error text.
class TestServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.errorString().toStdString(); }

    TestServer server;
    // Declared after server because Client keeps a reference to it. Members are built in
    // declaration order and destroyed in reverse, so the server outlives the client.
    Client client{server};
};

// Table-driven. Each case uses a new Client, so it starts with a new session and a new captcha,
// and earlier cases cannot leak a login or a spent code into it.
TEST_F(TestServerTest, CaptchaIsPngTiedToSessionAndGoodForOneAttempt)
{
    struct Case {
        const char *name;
        const char *mobile;
        const char *password;
        // Picks which text goes into the captcha field for the case. Only Right and RightLowerCase
        // send the actual code.
        enum { Right, RightLowerCase, Wrong, Empty } captcha;
        int isOk;
        const char *msg;
    };
    const Case cases[] = {
        {"right code", TestServer::kDemoMobile, TestServer::kDemoPassword, Case::Right, 1, "登录成功"},
        {"code in lower case", TestServer::kDemoMobile, TestServer::kDemoPassword, Case::RightLowerCase, 1, "登录成功"},
        {"wrong code", TestServer::kDemoMobile, TestServer::kDemoPassword, Case::Wrong, 0, "验证码错误"},
        {"empty code", TestServer::kDemoMobile, TestServer::kDemoPassword, Case::Empty, 0, "验证码错误"},
        {"wrong password", TestServer::kDemoMobile, "abc124", Case::Right, 0, "手机号或密码错误"},
        {"unknown mobile", "13900000000", TestServer::kDemoPassword, Case::Right, 0, "手机号或密码错误"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Client fresh(server);
        const Result picture = fresh.get(server.baseUrl() + "/captcha");
        ASSERT_EQ(picture.status, 200);
        EXPECT_EQ(picture.contentType, "image/png");
        const QImage image = QImage::fromData(picture.body);
        // The picture must decode as a PNG of exactly 120 by 39 pixels.
        EXPECT_EQ(image.size(), QSize(120, 39));

        // The code is 4 characters long, upper case, and equal to lastCaptcha. That is also the
        // value the /_admin/lastCaptcha helper returns.
        const QString code = server.captchaForSession(fresh.sessionId());
        ASSERT_EQ(code.size(), 4);
        EXPECT_EQ(code, server.lastCaptcha());
        EXPECT_EQ(code, code.toUpper());
        // A lower-case answer is expected to succeed, so the server compares codes without regard
        // to case. For Wrong, "ABCD" is used unless the real code happens to be "ABCD", in which
        // case "ABCE" is sent, so the text always differs from the code.
        QString typed = code;
        if (c.captcha == Case::RightLowerCase)
            typed = code.toLower();
        else if (c.captcha == Case::Wrong)
            typed = code == "ABCD" ? "ABCE" : "ABCD";
        else if (c.captcha == Case::Empty)
            typed.clear();
        const auto form = Client::form({{"mobile", c.mobile}, {"password", c.password}, {"captcha", typed}});
        const QJsonObject reply = fresh.post("/login/doLogin", form).json();
        EXPECT_EQ(reply.value("isOk").toInt(-1), c.isOk);
        EXPECT_EQ(reply.value("msg").toString(), QString::fromUtf8(c.msg));

        // Whatever the outcome, the code is spent.
        EXPECT_TRUE(server.captchaForSession(fresh.sessionId()).isEmpty());
        // Retries with the correct code and correct credentials after the attempt. It must fail
        // with the same message as a wrong code. This shows the code is spent even when the first
        // attempt succeeded or failed for another reason.
        const auto again = Client::form({{"mobile", TestServer::kDemoMobile},
                                         {"password", TestServer::kDemoPassword}, {"captcha", code}});
        EXPECT_EQ(fresh.post("/login/doLogin", again).json().value("msg").toString(), QString::fromUtf8("验证码错误"));
    }
}

// Each GET /captcha must replace the session's code, so an earlier code no longer logs in even
// though it was never used.
TEST_F(TestServerTest, EachCaptchaRequestReplacesTheCode)
{
    client.get(server.baseUrl() + "/captcha");
    const QString first = server.captchaForSession(client.sessionId());
    QString second = first;
    // Up to 20 fetches, so that a random repeat of the same code does not make the test flaky.
    // Twenty repeats in a row would fail the ASSERT below.
    for (int i = 0; i < 20 && second == first; ++i) { // the same code may come twice by chance
        client.get(server.baseUrl() + "/captcha");
        second = server.captchaForSession(client.sessionId());
    }
    ASSERT_NE(first, second);
    const auto form = Client::form({{"mobile", TestServer::kDemoMobile},
                                    {"password", TestServer::kDemoPassword}, {"captcha", first}});
    EXPECT_EQ(client.post("/login/doLogin", form).json().value("isOk").toInt(), 0);
}

// Each route answers only its own method: the wrong method gives 405 and an unknown path gives
// 404. This includes unknown /_admin paths, even though known admin helpers take any method.
TEST_F(TestServerTest, EveryPathAnswersItsOwnMethodOnly)
{
    const QString base = server.baseUrl();
    const struct {
        const char *what;
        bool get;
        const char *path;
        int status;
    } cases[] = {
        {"captcha picture by GET", true, "/captcha", 200},
        {"captcha by POST", false, "/captcha", 405},
        {"login by GET", true, "/login/doLogin", 405},
        {"member endpoint by GET", true, "/FinanceController/queryUserBalance", 405},
        {"unknown path", false, "/NoSuchController/nothing", 404},
        {"unknown admin helper", true, "/_admin/nothing", 404},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QString::fromLatin1(c.path);
        // POSTs are sent with an empty form body. Only the status is checked here.
        const Result r = c.get ? client.get(base + path) : client.post(path, {});
        EXPECT_EQ(r.status, c.status);
    }
    // The admin helpers answer any method, as the demo member, and read
    // what the session endpoints handed out.
    const Result shown = client.get(base + "/_admin/lastCaptcha");
    EXPECT_EQ(shown.status, 200);
    // The helper answers in plain text. Trimming makes the comparison ignore surrounding
    // whitespace.
    EXPECT_EQ(QString::fromLatin1(shown.body).trimmed(), server.lastCaptcha());
    EXPECT_EQ(client.post("/_admin/lastCaptcha", {}).status, 200);
}

TEST_F(TestServerTest, MemberEndpointsNeedALogin)
{
    // Before any login the reply has isOk 0, needWarnLogin 1 and no "res" key. Clients can detect
    // an expired session by the needWarnLogin flag.
    const QJsonObject refused = client.post("/FinanceController/queryUserBalance", {}).json();
    EXPECT_EQ(refused.value("isOk").toInt(-1), 0);
    EXPECT_EQ(refused.value("needWarnLogin").toInt(), 1);
    EXPECT_EQ(refused.value("msg").toString(), QString::fromUtf8("登录已失效，请重新登录"));
    EXPECT_FALSE(refused.contains("res"));

    // Logs in through the captcha flow. The balance request below reuses the session cookie kept
    // in this client's jar.
    ASSERT_EQ(client.login(TestServer::kDemoMobile, TestServer::kDemoPassword).json().value("isOk").toInt(), 1);
    const QJsonObject balance = client.post("/FinanceController/queryUserBalance", {}).json();
    EXPECT_EQ(balance.value("isOk").toInt(), 1);
    EXPECT_EQ(balance.value("res").toObject().value("money").toInteger(), 12345);
    EXPECT_EQ(balance.value("res").toObject().value("mobile").toString(), TestServer::kDemoMobile);

    // Another cookie jar is another session: still logged out.
    Client stranger(server);
    EXPECT_EQ(stranger.post("/FinanceController/queryUserBalance", {}).json().value("needWarnLogin").toInt(), 1);
    // A public flag on the server. When false, member endpoints answer any session, including one
    // that never logged in, as shown by the stranger reading the profile.
    server.requireSession = false;
    EXPECT_EQ(stranger.post("/UserProfileController/getProfile", {}).json()
                  .value("res").toObject().value("inviteCode").toString(), "A8K3Q9");
}

TEST_F(TestServerTest, MoneyLogFiltersByDayWithDayZeroAsFirstOfMonthAndPages)
{
    // Turns off the login check so the ledger can be queried without a login. clearMoneyLog
    // removes the seeded entries, so only the five added below exist.
    server.requireSession = false;
    server.clearMoneyLog();
    const auto at = [](const char *text) { return QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss"); };
    // Each entry inside the range is paired with one just outside it, one second apart. This
    // checks that the start day is counted from 00:00:00 and the end day up to 23:59:59 inclusive.
    server.addMoneyLog(1, at("2024-02-29 23:59:59"));  // the day before the range
    server.addMoneyLog(20, at("2024-03-01 00:00:00")); // first moment of the range
    server.addMoneyLog(-300, at("2024-03-15 12:00:00"));
    server.addMoneyLog(4000, at("2024-03-20 23:59:59")); // last moment of the range
    server.addMoneyLog(50000, at("2024-03-21 00:00:00")); // the day after

    auto query = [this](const char *start, const char *end, const char *pn, const char *ps) {
        return client.post("/FinanceController/userMoneyEditLog",
                           Client::form({{"startDate", start}, {"endDate", end}, {"pn", pn}, {"ps", ps}})).json();
    };
    auto amounts = [](const QJsonObject &reply) {
        QList<qint64> list;
        for (const QJsonValue &v : reply.value("res").toArray())
            list.append(v.toObject().value("addedMoney").toInteger());
        return list;
    };

    // "2024-03-00" must behave exactly like "2024-03-01", as the next query confirms. Results come
    // newest first.
    const QJsonObject whole = query("2024-03-00", "2024-03-20", "1", "200");
    EXPECT_EQ(whole.value("isOk").toInt(), 1);
    EXPECT_EQ(amounts(whole), (QList<qint64>{4000, -300, 20})); // newest first
    const QJsonObject newest = whole.value("res").toArray().at(0).toObject();
    EXPECT_EQ(newest.value("createTsStr").toString(), "2024-03-20 23:59:59");
    // createTs is milliseconds since the epoch. The entry was built from a string without a time
    // zone, so the expected value is taken in local time.
    EXPECT_EQ(newest.value("createTs").toInteger(), at("2024-03-20 23:59:59").toMSecsSinceEpoch());

    EXPECT_EQ(amounts(query("2024-03-01", "2024-03-20", "1", "200")), (QList<qint64>{4000, -300, 20}));
    EXPECT_EQ(amounts(query("2024-03-15", "2024-03-15", "1", "200")), (QList<qint64>{-300}));
    // pn is a 1-based page number and ps the page size. With three matches and ps 2, page 1 holds
    // {4000, -300}, page 2 holds {20}, and page 3 is empty rather than an error.
    EXPECT_EQ(amounts(query("2024-03-00", "2024-03-20", "1", "2")), (QList<qint64>{4000, -300}));
    EXPECT_EQ(amounts(query("2024-03-00", "2024-03-20", "2", "2")), (QList<qint64>{20}));
    EXPECT_EQ(amounts(query("2024-03-00", "2024-03-20", "3", "2")), QList<qint64>{});
    // A start after the end is not refused; it just matches nothing.
    EXPECT_EQ(amounts(query("2024-03-21", "2024-03-01", "1", "200")), QList<qint64>{});

    // Each pair must be refused with isOk 0 and a non-empty message. The pairs are: month 13 (even
    // with day 00), 30 February in a leap year, slashes as separators, an empty start, and an end
    // that is not a date.
    const char *badDates[][2] = {
        {"2024-13-00", "2024-03-20"}, {"2024-02-30", "2024-03-20"}, {"2024/03/01", "2024-03-20"},
        {"", "2024-03-20"}, {"2024-03-00", "tomorrow"},
    };
    for (const auto &bad : badDates) {
        SCOPED_TRACE(std::string(bad[0]) + " .. " + bad[1]);
        const QJsonObject refused = query(bad[0], bad[1], "1", "200");
        EXPECT_EQ(refused.value("isOk").toInt(-1), 0);
        EXPECT_FALSE(refused.value("msg").toString().isEmpty());
    }
}

TEST_F(TestServerTest, StorageAcceptsOnlyFreshSignedPoliciesAndServesTheFile)
{
    // Four leading bytes followed by 500 filler bytes. The same bytes are later expected back from
    // storage, served as image/jpeg.
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(500, 'j');
    // Fetches a new policy and signature. Unlike the other endpoints this reply has no isOk
    // wrapper, and the EXPECT checks that. Both values are returned as Latin-1 bytes, ready for
    // the multipart form.
    auto signature = [this]() {
        const QJsonObject reply = client.post("/CommonController/saveFileSignature?fileType=Img", {}).json();
        EXPECT_FALSE(reply.contains("isOk"));
        return qMakePair(reply.value("policy").toString().toLatin1(), reply.value("signature").toString().toLatin1());
    };

    // Tampered: the policy names another bucket but keeps the old signature.
    {
        const auto [policy, sig] = signature();
        // The policy is base64 of a JSON object. It names this server's bucket and carries an
        // expiration in seconds since the epoch that lies in the future.
        QJsonObject decoded = QJsonDocument::fromJson(QByteArray::fromBase64(policy)).object();
        EXPECT_EQ(decoded.value("bucket").toString(), server.bucket());
        EXPECT_GT(decoded.value("expiration").toInteger(), QDateTime::currentSecsSinceEpoch());
        decoded.insert("bucket", "other-bucket");
        // The bucket is changed and the policy re-encoded, but the old signature is kept. The
        // server must answer 401 with "signature error".
        const QByteArray forged = QJsonDocument(decoded).toJson(QJsonDocument::Compact).toBase64();
        const Result r = client.upload(forged, sig, &jpeg);
        EXPECT_EQ(r.status, 401);
        EXPECT_EQ(r.json().value("message").toString(), "signature error");
    }
    {
        const auto [policy, sig] = signature();
        QByteArray wrong = sig;
        // Switches the first character between '0' and '1', so the signature always changes
        // whatever its first character was.
        wrong[0] = wrong[0] == '0' ? '1' : '0';
        const Result r = client.upload(policy, wrong, &jpeg);
        EXPECT_EQ(r.status, 401);
        EXPECT_EQ(r.json().value("message").toString(), "signature error");
    }
    {
        // Must be called before signature(), because it affects the next policy the server issues.
        // That policy is correctly signed but already expired, so it gets "policy expired" rather
        // than "signature error".
        server.setNextPolicyExpired();
        const auto [policy, sig] = signature();
        const Result r = client.upload(policy, sig, &jpeg);
        EXPECT_EQ(r.status, 401);
        EXPECT_EQ(r.json().value("message").toString(), "policy expired");
    }
    {
        const auto [policy, sig] = signature();
        // Valid policy and signature but no file part: 400.
        EXPECT_EQ(client.upload(policy, sig, nullptr).status, 400);
    }

    const auto [policy, sig] = signature();
    const Result stored = client.upload(policy, sig, &jpeg);
    ASSERT_EQ(stored.status, 200);
    EXPECT_EQ(stored.json().value("message").toString(), "ok");
    const QString url = stored.json().value("url").toString();
    // The stored path is /uploads/ followed by today's date as yyyyMMdd, a slash and a name ending
    // in .jpg, even though the upload was named .png.
    EXPECT_TRUE(url.startsWith("/uploads/" + QDate::currentDate().toString("yyyyMMdd") + "/")) << url.toStdString();
    EXPECT_TRUE(url.endsWith(".jpg")) << url.toStdString();
    EXPECT_EQ(server.storedFile(url), jpeg);

    // The public address is prefix "http://host/" + url, hence the doubled slash.
    const Result served = client.get("http://" + server.storageHost() + "/" + url);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.contentType, "image/jpeg");
    EXPECT_EQ(served.body, jpeg);
    EXPECT_EQ(client.get("http://" + server.storageHost() + "/uploads/none.jpg").status, 404);

    // The log entry for the upload is marked as a storage request. It holds all three parts, and
    // the file part keeps the file name and content type that upload() sent.
    const auto uploads = server.requestsTo("/" + server.bucket());
    ASSERT_FALSE(uploads.isEmpty());
    EXPECT_TRUE(uploads.last().storage);
    ASSERT_EQ(uploads.last().parts.size(), 3);
    EXPECT_EQ(uploads.last().parts.at(2).fileName, "20240301120000.png");
    EXPECT_EQ(uploads.last().parts.at(2).contentType, "image.jpg");
}

TEST_F(TestServerTest, AccountRulesCountPendingButNotRefusedAndDefaultNeedsApproval)
{
    // Account endpoints are exercised without a login. Each bind is checked for its own validation
    // message first: an empty name and an empty picture are each refused with a different message.
    server.requireSession = false;
    const auto bind = [this](const char *name, const char *img) {
        return client.post("/TbAccountController/bindAccount", Client::form({{"name", name}, {"imgPath", img}})).json();
    };
    EXPECT_EQ(bind("", "http://x/1.jpg").value("msg").toString(), QString::fromUtf8("请输入淘宝账号"));
    EXPECT_EQ(bind("buyer", "").value("msg").toString(), QString::fromUtf8("请上传信誉截图"));

    // Seeds four accounts by status. The test expects 4 and 8 not to count toward the limit of
    // five and 1 and 2 to count. addAccount returns the new id, which the setDefault calls below
    // use.
    server.addAccount("refused4", 4);
    server.addAccount("refused8", 8);
    const int approved = server.addAccount("approved", 2);
    const int pending = server.addAccount("pending", 1);
    for (const char *name : {"b1", "b2", "b3"}) {
        const QJsonObject r = bind(name, "http://x/1.jpg");
        EXPECT_EQ(r.value("isOk").toInt(), 1) << name;
        EXPECT_EQ(r.value("msg").toString(), QString::fromUtf8("提交成功，请等待审核"));
    }
    // Approved, pending and the three new binds make five counted accounts, so a sixth is refused.
    // allAccount still lists all 7, refused ones included.
    const QJsonObject sixth = bind("b4", "http://x/1.jpg");
    EXPECT_EQ(sixth.value("isOk").toInt(-1), 0);
    EXPECT_EQ(sixth.value("msg").toString(), QString::fromUtf8("最多绑定5个账号"));
    EXPECT_EQ(client.post("/TbAccountController/allAccount", {}).json().value("res").toArray().size(), 7);

    // With no default set, the reply has isOk 0 and no "res" key.
    const QJsonObject none = client.post("/TbAccountController/getDefault", {}).json();
    EXPECT_EQ(none.value("isOk").toInt(-1), 0);
    EXPECT_FALSE(none.contains("res"));

    const auto setDefault = [this](int id) {
        return client.post("/TbAccountController/setDefault", Client::form({{"id", QString::number(id)}})).json();
    };
    // Only an approved account can become the default. A pending id and an unknown id (999) are
    // both refused.
    EXPECT_EQ(setDefault(pending).value("isOk").toInt(-1), 0);
    EXPECT_EQ(setDefault(999).value("isOk").toInt(-1), 0);
    EXPECT_EQ(setDefault(approved).value("isOk").toInt(), 1);
    const QJsonObject def = client.post("/TbAccountController/getDefault", {}).json();
    EXPECT_EQ(def.value("res").toObject().value("name").toString(), "approved");
    EXPECT_EQ(def.value("res").toObject().value("id").toInt(), approved);

    // Returns how many accounts it approved: the seeded pending one plus the three bound in this
    // test.
    EXPECT_EQ(server.approvePendingAccounts(), 4);
}

TEST_F(TestServerTest, FormPairsAreRecordedInOrderAndDecodedWithoutPlusAsSpace)
{
    server.requireSession = false;
    // Written by hand so that it contains a literal '+' and a repeated key. The form() helper
    // would have encoded the '+' as %2B.
    const QByteArray body = "delIds[]=7&delIds[]=3&note=a%20b%2Bc%26%E4%B8%AD&plus=1+1";
    client.post("/UserProfileController/updateUserPhotos", body);
    const auto recorded = server.requestsTo("/UserProfileController/updateUserPhotos");
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].method, "POST");
    EXPECT_EQ(recorded[0].body, body);
    // Repeated keys keep every value in arrival order. Percent escapes decode, including UTF-8
    // byte sequences, but a literal '+' stays '+' instead of becoming a space.
    EXPECT_EQ(recorded[0].formValues("delIds[]"), (QStringList{"7", "3"}));
    EXPECT_EQ(recorded[0].formValue("note"), QString::fromUtf8("a b+c&中"));
    EXPECT_EQ(recorded[0].formValue("plus"), "1+1");
    // The header lookup uses a lower-case name.
    EXPECT_EQ(recorded[0].header("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(TestServerTest, OverridesStageFaultsAndRunOutAfterTheirCount)
{
    const QString path = "/VersionController/checkUpdate";

    CannedReply html;
    html.status = 500;
    html.contentType = "text/html";
    html.body = "<html>boom</html>";
    // A count of 1 means the canned reply is used once; after that the real handler answers again.
    server.setOverride(path, html, 1);
    const Result first = client.post(path, "deviceType=IOS");
    EXPECT_EQ(first.status, 500);
    EXPECT_EQ(first.body, html.body);
    const Result second = client.post(path, "deviceType=IOS"); // the override ran out
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.json().value("res").toObject().value("version").toString(), "1.0.0");

    CannedReply drop;
    drop.drop = true;
    // Without a count the override stays until the next setOverride replaces it. Here the server
    // closes the connection without answering, so there is no status and the reply has an error.
    server.setOverride(path, drop);
    const Result dropped = client.post(path, "deviceType=IOS");
    EXPECT_NE(dropped.error, QNetworkReply::NoError);
    EXPECT_EQ(dropped.status, 0);
    // QNetworkAccessManager resends a request whose connection closed before
    // any reply byte, so a dropped request arrives once or twice.
    EXPECT_GE(server.requestsTo(path).size(), 3);

    CannedReply truncated;
    truncated.body = R"({"isOk":1,"res":{"version":"9.9.9"}})";
    // Only the first 10 body bytes are sent before the connection ends. The client sees an error
    // and at most those bytes.
    truncated.truncateTo = 10;
    server.setOverride(path, truncated);
    const Result cut = client.post(path, "deviceType=IOS");
    EXPECT_NE(cut.error, QNetworkReply::NoError);
    EXPECT_LE(cut.body.size(), 10);

    CannedReply late;
    late.body = R"({"isOk":1})";
    // The reply is held back by 150 ms. The check allows 10 ms of timer slack.
    late.delayMs = 150;
    server.setOverride(path, late);
    const Result delayed = client.post(path, "deviceType=IOS");
    EXPECT_EQ(delayed.error, QNetworkReply::NoError);
    EXPECT_GE(delayed.elapsedMs, 140);
    EXPECT_EQ(delayed.body, late.body);

    CannedReply hang;
    hang.hang = true;
    server.setOverride(path, hang);
    // The server never answers, so only the client's own 300 ms abort ends the wait. That yields
    // OperationCanceledError.
    const Result hung = client.post(path, "deviceType=IOS", 300);
    EXPECT_EQ(hung.error, QNetworkReply::OperationCanceledError); // only our own abort ended it
    EXPECT_GE(hung.elapsedMs, 290);

    // Empties the request log so the count below sees only the next request. With the overrides
    // cleared, the real handler answers with 200 again.
    server.clearLog();
    server.clearOverrides();
    EXPECT_EQ(client.post(path, "deviceType=IOS").status, 200);
    ASSERT_EQ(server.requestsTo(path).size(), 1);
    EXPECT_EQ(server.requestsTo(path).at(0).formValue("deviceType"), "IOS");
}

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless the caller chose one, so the GUI application can start
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before gtest parses the arguments and kept alive for all tests, which run Qt
    // networking and event loops.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

TEST_F(TestServerTest, SmsCodesSignInAndRegisterOnce)
{
    // fresh is a number that is expected not to be a member yet; it is registered at the end of
    // the test.
    const QString demo = TestServer::kDemoMobile;
    const QString fresh = "13900001111";
    // Codes go only where they make sense.
    const struct {
        const char *path;
        QString mobile;
        int isOk;
    } sends[] = {
        {"/Login/getLoginSmsCode", fresh, 0},       // not a member
        {"/login/getRegisterSmsCode", demo, 0},     // already a member
        {"/Login/getResetPwdSmsCode", "12345", 0},  // not a mobile number
        {"/Login/getLoginSmsCode", demo, 1},
        {"/Login/getLoginSmsCode", demo, 0},        // resend too soon
        {"/login/getRegisterSmsCode", fresh, 1},
    };
    // Each send is checked in table order, so the "too soon" case depends on the successful login
    // send just before it. The register code for the new number is unaffected by that send.
    for (const auto &s : sends)
        EXPECT_EQ(client.post(s.path, Client::form({{"mobile", s.mobile}})).json().value("isOk").toInt(-1), s.isOk)
            << s.path << " " << s.mobile.toStdString();

    // SMS login: a wrong code fails, the right one logs in and is spent.
    const QString loginCode = server.smsCodeFor(demo);
    ASSERT_EQ(loginCode.size(), 6);
    // A single wrong guess, below the limit of three, leaves the code usable, so the right code
    // still logs in. Using the code again then fails because it is spent.
    EXPECT_EQ(client.post("/Login/smsLogin", Client::form({{"mobile", demo}, {"smsCode", "000000"}})).json().value("isOk").toInt(), 0);
    EXPECT_EQ(client.post("/Login/smsLogin", Client::form({{"mobile", demo}, {"smsCode", loginCode}})).json().value("isOk").toInt(), 1);
    EXPECT_EQ(client.post("/FinanceController/queryUserBalance", {}).json().value("isOk").toInt(), 1);
    EXPECT_EQ(client.post("/Login/smsLogin", Client::form({{"mobile", demo}, {"smsCode", loginCode}})).json().value("isOk").toInt(), 0);
    EXPECT_EQ(client.post("/Login/doLogout", {}).json().value("isOk").toInt(), 1);
    EXPECT_EQ(client.post("/FinanceController/queryUserBalance", {}).json().value("needWarnLogin").toInt(), 1);
    // Logout needs a session too: a second logout gets the same needWarnLogin reply as any member
    // endpoint.
    EXPECT_EQ(client.post("/Login/doLogout", {}).json().value("needWarnLogin").toInt(), 1);

    // Registration with a wrong invite code fails before the code is spent.
    const QString regCode = server.smsCodeFor(fresh);
    // Sends the register form with the SMS code, adding inviteCode only when one is given.
    auto reg = [&](const QString &invite) {
        QList<QPair<QString, QString>> f{{"appid", "X"}, {"mobile", fresh}, {"password", "abc123"},
                                         {"rePassword", "abc123"}, {"smsCode", regCode}};
        if (!invite.isEmpty())
            f.append({"inviteCode", invite});
        return client.post("/login/doRegister", Client::form(f)).json();
    };
    // A bad invite code is refused with its own message. The next call succeeds with the same SMS
    // code, which shows the failed attempt did not spend it. The new account can then log in by
    // password.
    EXPECT_EQ(reg("NOPE99").value("msg").toString(), QString::fromUtf8("邀请码不存在"));
    EXPECT_EQ(reg(TestServer::kDemoInviteCode).value("isOk").toInt(), 1);
    EXPECT_EQ(client.login(fresh, "abc123").json().value("isOk").toInt(), 1);
}

// Every SMS code, the login's and the pay password's alike: one a minute per
// number, and three wrong guesses make it void, so the right code then fails.
TEST_F(TestServerTest, SmsCodesAreRateLimitedAndVoidAfterWrongGuesses)
{
    const QString demo = TestServer::kDemoMobile;
    const struct {
        const char *name;
        const char *sendPath;
        QList<QPair<QString, QString>> sendForm;
        const char *takePath;
        std::function<QByteArray(const QString &)> takeForm;
        std::function<QString()> code;
    } cases[] = {
        {"login", "/Login/getLoginSmsCode", {{"mobile", demo}}, "/Login/smsLogin",
         [&](const QString &c) { return Client::form({{"mobile", demo}, {"smsCode", c}}); },
         [&] { return server.smsCodeFor(demo); }},
        {"pay password", "/FinanceController/getSmsCode", {}, "/FinanceController/setPassword",
         [](const QString &c) { return Client::form({{"password", "135790"}, {"rePassword", "135790"}, {"smsCode", c}}); },
         [&] { return testserver::walletSmsCodeFor(demo); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Pay password codes need a logged-in session, so those cases log in first through the
        // captcha flow.
        if (QByteArray(c.sendPath).startsWith("/Finance")) {
            ASSERT_EQ(client.login(demo, TestServer::kDemoPassword).json().value("isOk").toInt(), 1);
        }
        EXPECT_EQ(client.post(c.sendPath, Client::form(c.sendForm)).json().value("isOk").toInt(), 1);
        const QString code = c.code();
        ASSERT_EQ(code.size(), 6);
        const QJsonObject again = client.post(c.sendPath, Client::form(c.sendForm)).json();
        EXPECT_EQ(again.value("isOk").toInt(), 0) << "a second code within the minute";
        EXPECT_EQ(again.value("msg").toString(), QString::fromUtf8("验证码发送过于频繁，请稍后再试"));

        QString wrong = code;
        // Switches the last digit between '0' and '1', so the guess differs from the code whatever
        // that digit is.
        wrong[5] = QLatin1Char(code[5] == QLatin1Char('0') ? '1' : '0');
        // After three wrong guesses even the correct code is refused.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(client.post(c.takePath, c.takeForm(wrong)).json().value("isOk").toInt(), 0);
        EXPECT_EQ(client.post(c.takePath, c.takeForm(code)).json().value("isOk").toInt(), 0)
            << "void after three wrong guesses";
    }
}

// A stored picture outlives the server: started again on the same database,
// on another storage port (the old one is taken), the server hands back
// every address of a file it stores with its own storage host and one slash
// after it, and serves the file there. Other addresses go back as sent.
TEST(StoredAddressTest, StoredPicturesSurviveARestartOnTheSameDatabase)
{
    // The temporary directory holds the SQLite file that both servers open. It is removed when the
    // test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString database = dir.filePath("server.sqlite");
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(700, 'r');
    const QString foreign = "http://img.example.com/uploads/elsewhere.jpg";
    // Lists the "img" values of the photo list in server order, for comparison with the expected
    // addresses.
    auto photos = [](Client &client) {
        QStringList imgs;
        for (const QJsonValue &p : client.post("/UserProfileController/listPhotos", {}).json().value("res").toArray())
            imgs << p.toObject().value("img").toString();
        return imgs;
    };

    QString url;
    quint16 oldPort = 0;
    {
        // Lives in an inner scope, so this server is destroyed before the second one starts on the
        // same database file.
        TestServer first(database);
        first.requireSession = false;
        ASSERT_TRUE(first.start()) << first.errorString().toStdString();
        // Removes existing photos, so the list holds exactly the four addresses added below.
        first.clearPhotos();
        Client client(first);
        const QJsonObject signature = client.post("/CommonController/saveFileSignature?fileType=Img", {}).json();
        const Result stored = client.upload(signature.value("policy").toString().toLatin1(),
                                            signature.value("signature").toString().toLatin1(), &jpeg);
        ASSERT_EQ(stored.status, 200);
        url = stored.json().value("url").toString();
        ASSERT_TRUE(url.startsWith("/uploads/")) << "the storage's own shape: a path from the bucket's root";

        // The addresses the client forms: the public prefix with its slash
        // and the url (two slashes), and the netflow screen's host and url.
        const QString host = "http://" + first.storageHost();
        const QString notStored = host + "/uploads/20200101/none.jpg";
        for (const QString &address : {host + "/" + url, host + url, foreign, notStored})
            ASSERT_EQ(client.post("/UserProfileController/updateUserPhotos", Client::form({{"addPhotos", address}}))
                          .json()
                          .value("isOk")
                          .toInt(),
                      1);
        // Both forms of the stored file come back as host + url with one slash. The foreign
        // address and the unstored one come back unchanged.
        EXPECT_EQ(photos(client), (QStringList{host + url, host + url, foreign, notStored}));
        EXPECT_EQ(client.get(host + url).body, jpeg);
        oldPort = first.storagePort();
    }

    // Keeps the old port occupied for the rest of the test, so the second server has to choose
    // another storage port. The ASSERT_NE confirms it did.
    QTcpServer squatter; // another program now holds the old storage port
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, oldPort));
    TestServer second(database);
    second.requireSession = false;
    ASSERT_TRUE(second.start()) << second.errorString().toStdString();
    ASSERT_NE(second.storagePort(), oldPort);
    Client client(second);
    const QString current = "http://" + second.storageHost() + url;
    const QStringList imgs = photos(client);
    ASSERT_EQ(imgs.size(), 4);
    // The two addresses of the stored file now name the new storage host. The unstored address
    // still carries the old port, and the file is served at the new address.
    EXPECT_EQ(imgs.mid(0, 2), (QStringList{current, current}));
    EXPECT_EQ(imgs[2], foreign);
    EXPECT_TRUE(imgs[3].endsWith(":" + QString::number(oldPort) + "/uploads/20200101/none.jpg"))
        << "an address of no stored file is left alone";
    const Result served = client.get(current);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, jpeg);
}
