// The platform HTTP client against the loopback test server: the exact form
// body, the reply rule against a hostile server, multipart uploads, raw GETs
// and the lifetime of callbacks.
#include "platform/HttpTestFixture.h"

#include "common/road/ReplyEnvelope.h"
#include "platform/FormEncoding.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace {

// A canned reply with status, content type and body, and no other headers.
testserver::CannedReply reply(int status, const QByteArray &contentType, const QByteArray &body)
{
    testserver::CannedReply r;
    r.status = status;
    r.contentType = contentType;
    r.body = body;
    return r;
}

// A valid envelope: isOk 1, msg "done" and res holding n 2. It serves as the success body
// throughout.
const QByteArray kEnvelope = R"({"isOk":1,"msg":"done","res":{"n":2}})";

} // namespace

// ---------------------------------------------------------------------------
// Form encoding, checked on the bytes the server received.

struct FormCase
{
    const char *name;
    // nullopt means no parameters at all, as opposed to an empty map; both must send no body.
    std::optional<QVariantMap> params;
    // Compared byte for byte, including order and escaping.
    QByteArray body;                       // exact bytes on the wire
    // The decoded pairs in order, so repeated keys and empty values are checked too.
    QList<QPair<QString, QString>> form;   // what the server decodes
};

TEST_F(HttpTest, FormBodyIsEncodedExactly)
{
    const QString reserved = QStringLiteral(":/?&=;+!@#$()',*");
    // Spaces become %20, not "+". Only letters, digits and -_.~ are kept, and "%" itself becomes
    // %25. Chinese text is percent-encoded as UTF-8. Brackets stay in keys but are escaped in
    // values. Keys are sorted by code point ("B" < "a" < "b" < "ids"), and lists become repeated
    // key[] pairs in list order.
    const QList<FormCase> cases = {
        {"spaces, ampersand, equals, plus",
         QVariantMap{{"a", "x y&z=1+2"}},
         "a=x%20y%26z%3D1%2B2",
         {{"a", "x y&z=1+2"}}},
        {"Chinese text",
         QVariantMap{{QStringLiteral("备注"), QStringLiteral("张三 好")}},
         "%E5%A4%87%E6%B3%A8=%E5%BC%A0%E4%B8%89%20%E5%A5%BD",
         {{QStringLiteral("备注"), QStringLiteral("张三 好")}}},
        {"every reserved character escaped, unreserved kept",
         QVariantMap{{"v", reserved + "-_.~Az9%\"<>"}},
         "v=%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%27%2C%2A-_.~Az9%25%22%3C%3E",
         {{"v", reserved + "-_.~Az9%\"<>"}}},
        {"brackets stay in keys, escaped in values",
         QVariantMap{{"k[x]", "[v]"}},
         "k[x]=%5Bv%5D",
         {{"k[x]", "[v]"}}},
        {"arrays become key[] pairs in list order, keys ascending",
         QVariantMap{{"ids", QStringList{"3", "1", "a b"}}, {"b", "2"}, {"B", "0"}, {"a", ""}},
         "B=0&a=&b=2&ids[]=3&ids[]=1&ids[]=a%20b",
         {{"B", "0"}, {"a", ""}, {"b", "2"}, {"ids[]", "3"}, {"ids[]", "1"}, {"ids[]", "a b"}}},
        {"empty map: no body, as without parameters", QVariantMap{}, "", {}},
        {"no params: no body", std::nullopt, "", {}},
    };

    // Serves every form case, since no count is given.
    server->setOverride("/form", reply(200, "application/json", kEnvelope));
    for (const FormCase &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearLog();
        HttpOutcome outcome;
        HttpClient().postForm(url("/form"), c.params, outcome.onJson(), outcome.onFailure());
        finish(outcome);
        EXPECT_EQ(outcome.successes, 1) << outcome.error.description().toStdString();

        const auto received = server->requestsTo("/form");
        ASSERT_EQ(received.size(), 1);
        const auto &r = received.first();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.form, c.form);
        // A Content-Type header is sent only with a body; an empty map and nullopt both send
        // neither.
        if (!c.body.isEmpty()) {
            EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
        } else {
            EXPECT_FALSE(r.hasBody());
            EXPECT_FALSE(r.hasHeader("Content-Type"));
        }
    }
}

// ---------------------------------------------------------------------------
// The reply rule against a hostile server: one table, each case reaches the
// right callback exactly once and leaves nothing pending.

struct ReplyCase
{
    const char *name;
    testserver::CannedReply reply;
    // nullopt means the success callback must run; otherwise the failure callback with this kind.
    std::optional<HttpError::Kind> failure; // nullopt: success expected
    // Runs on the parsed JSON value of a success; empty when the case only checks which callback
    // ran.
    std::function<void(const QJsonValue &)> check = {};
};

TEST_F(HttpTest, ReplyRuleAgainstHostileServer)
{
    testserver::CannedReply dropped;
    dropped.drop = true;
    testserver::CannedReply truncatedTransfer = reply(200, "application/json", kEnvelope);
    // The server closes the connection after 10 bytes of the reply.
    truncatedTransfer.truncateTo = 10;
    testserver::CannedReply hanging;
    hanging.hang = true;
    testserver::CannedReply trickling = reply(200, "application/json", kEnvelope);
    // Each sendNextPiece sends 8 more bytes of the reply.
    trickling.trickleBytes = 8;
    // A 5 MiB string, placed in "res" to show large bodies are read whole.
    const QByteArray big = QByteArray(5 * 1024 * 1024, 'x');

    // Any non-2xx status fails as Status, even with a valid envelope. JSON-like media types pass,
    // compared without case and with parameters, whenever the body parses. An unparsable or scalar
    // body fails as Parse. An image type or a missing type fails as ContentType. A close mid-body
    // fails as Transport. A top-level array is a success.
    const QList<ReplyCase> cases = {
        {"500 with a valid envelope", reply(500, "application/json", kEnvelope),
         HttpError::Kind::Status},
        {"404 page", reply(404, "text/html", "<html>not found</html>"), HttpError::Kind::Status},
        {"JSON served as text/html", reply(200, "text/html;charset=UTF-8", kEnvelope), std::nullopt,
         [](const QJsonValue &v) {
             ReplyEnvelope e(v);
             EXPECT_EQ(e.isOk(), 1);
             EXPECT_EQ(e.msg(), "done");
             EXPECT_EQ(Json::intValue(Json::at(e.res(), "n")), 2);
         }},
        {"JSON served as text/plain", reply(200, "text/plain", kEnvelope), std::nullopt,
         [](const QJsonValue &v) { EXPECT_TRUE(v.isObject()); }},
        {"media type compared without case", reply(200, "Text/JavaScript; charset=utf-8", kEnvelope),
         std::nullopt, [](const QJsonValue &v) { EXPECT_TRUE(v.isObject()); }},
        {"text/json", reply(201, "text/json", kEnvelope), std::nullopt,
         [](const QJsonValue &v) { EXPECT_TRUE(v.isObject()); }},
        {"HTML error page with 200", reply(200, "text/html", "<html><body>Error</body></html>"),
         HttpError::Kind::Parse},
        {"truncated JSON text", reply(200, "application/json", kEnvelope.left(20)),
         HttpError::Kind::Parse},
        {"connection closed mid-body", truncatedTransfer, HttpError::Kind::Transport},
        {"top-level array", reply(200, "application/json", R"([{"isOk":1},2])"), std::nullopt,
         [](const QJsonValue &v) {
             ASSERT_TRUE(v.isArray());
             EXPECT_EQ(v.toArray().size(), 2);
             ReplyEnvelope e(v); // not an envelope: reads as one without keys
             EXPECT_FALSE(e.isObject());
             EXPECT_EQ(e.isOk(), 0);
             EXPECT_FALSE(e.hasRes());
             EXPECT_EQ(e.msg(), "");
         }},
        {"top-level scalar", reply(200, "application/json", "1"), HttpError::Kind::Parse},
        {"empty body", reply(200, "application/json", ""), HttpError::Kind::Parse},
        {"JSON as image/png", reply(200, "image/png", kEnvelope), HttpError::Kind::ContentType},
        {"no content type", reply(200, "", kEnvelope), HttpError::Kind::ContentType},
        {"connection dropped once, before any reply byte", dropped, HttpError::Kind::Transport},
        {"server never answers", hanging, HttpError::Kind::Timeout},
        {"slow reply, a few bytes every 45 s for over 3 minutes", trickling, std::nullopt,
         [](const QJsonValue &v) { EXPECT_EQ(ReplyEnvelope(v).msg(), "done"); }},
        {"nulls and wrong types in envelope keys",
         reply(200, "application/json",
               R"({"isOk":null,"ok":"1abc","errorCode":[1],"needWarnLogin":true,"msg":null,"res":null})"),
         std::nullopt,
         [](const QJsonValue &v) {
             // isOk null reads as 0 but still counts as present. "1abc" reads as 1, an array
             // errorCode as 0, true as 1, and a null msg as "". A null res counts as present.
             ReplyEnvelope e(v);
             EXPECT_EQ(e.isOk(), 0);
             EXPECT_TRUE(e.has("isOk"));
             EXPECT_EQ(e.ok(), 1);
             EXPECT_EQ(e.errorCode(), 0);
             EXPECT_EQ(e.needWarnLogin(), 1);
             EXPECT_EQ(e.msg(), "");
             EXPECT_TRUE(e.hasRes());
             EXPECT_TRUE(e.res().isNull());
         }},
        {"5 MB body", reply(200, "application/json", "{\"isOk\":1,\"res\":\"" + big + "\"}"),
         std::nullopt,
         [&big](const QJsonValue &v) {
             EXPECT_EQ(ReplyEnvelope(v).res().toString().size(), big.size());
         }},
    };

    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing overrides and log means each case sees only its own reply and request.
        server->clearOverrides();
        server->clearLog();
        // Given once: a request sent a second time would meet the normal
        // handling (404) and show in the log.
        server->setOverride("/hostile", c.reply, 1);
        HttpOutcome outcome;
        HttpClient().postForm(url("/hostile"), QVariantMap{{"a", "1"}}, outcome.onJson(),
                              outcome.onFailure());

        // The hang case waits for the request to arrive, then steps the test clock: nothing at
        // 59.999 s, exactly one callback at 60 s.
        if (c.reply.hang) {
            ASSERT_TRUE(waitUntil([&] { return !server->requestsTo("/hostile").isEmpty(); }));
            Clock::instance().advance(60 * 1000 - 1);
            EXPECT_EQ(outcome.calls(), 0) << "timed out early";
            Clock::instance().advance(1);
            EXPECT_EQ(outcome.calls(), 1) << "no time-out after 60 s";
        }
        // Each piece is sent, the client is waited on until it records the activity, then the
        // clock moves 45 s. That stays under the 60 s limit, so the slow reply must still succeed.
        if (c.reply.trickleBytes > 0) {
            ASSERT_TRUE(waitUntil([&] { return !server->requestsTo("/hostile").isEmpty(); }));
            int pieces = 0;
            for (;;) {
                const qint64 before = HttpClient::activityForTesting();
                if (!server->sendNextPiece())
                    break;
                ASSERT_TRUE(waitUntil([&] { return HttpClient::activityForTesting() > before; }));
                ++pieces;
                Clock::instance().advance(45 * 1000);
            }
            // At least four pieces, 45 s apart, mean the reply spanned 180 s of test-clock time.
            EXPECT_GE(pieces * 45, 180) << "the reply did not take long enough to show anything";
        }
        finish(outcome);
        // One request on the wire, whichever callback ran.
        EXPECT_EQ(server->requestsTo("/hostile").size(), 1) << "sent more than once";

        if (c.failure) {
            ASSERT_EQ(outcome.failures, 1);
            EXPECT_EQ(outcome.error.kind, *c.failure)
                << HttpError::kindName(outcome.error.kind).toStdString() << ": "
                << outcome.error.description().toStdString();
            if (*c.failure == HttpError::Kind::Status) {
                // A Status failure carries the HTTP status the server sent.
                EXPECT_EQ(outcome.error.status, c.reply.status);
            }
            EXPECT_FALSE(outcome.error.description().isEmpty());
        } else {
            ASSERT_EQ(outcome.successes, 1) << outcome.error.description().toStdString();
            if (c.check)
                c.check(outcome.value);
        }
    }
}

// ---------------------------------------------------------------------------
// multipart/form-data upload with a raw reply.

TEST_F(HttpTest, MultipartUploadSendsFieldsThenFileAndHandsBackRawReply)
{
    // The file to upload, named "123" in the documents folder.
    const QString path = Paths::documentFile(QStringLiteral("123"));
    // The first 36 bytes hold a CRLF and a line that looks like a boundary, so the server must
    // split parts on the real boundary. 200 KiB of 0x01 follow.
    QByteArray bytes("\xff\xd8\xff\xe0 jpeg bytes \r\n--not-a-boundary\r\n", 36);
    bytes += QByteArray(200 * 1024, '\x01');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    server->setOverride("/upload", reply(200, "application/octet-stream", R"({"message":"ok"})"));
    HttpOutcome outcome;
    // Text fields go out in the given order, then the file. The file part's field name, file name
    // and content type are sent as given, and the policy value keeps "+/=" unescaped.
    HttpClient().postMultipart(url("/upload"),
                               {{"policy", QStringLiteral("cG9s+/=")}, {"signature", "abc123"}},
                               HttpFilePart{"file", "20240506093000.png", "image.jpg", path},
                               outcome.onRaw(), outcome.onFailure());
    finish(outcome);
    ASSERT_EQ(outcome.successes, 1) << outcome.error.description().toStdString();
    EXPECT_EQ(outcome.raw.status, 200);
    EXPECT_EQ(outcome.raw.body, R"({"message":"ok"})");

    const auto received = server->requestsTo("/upload");
    ASSERT_EQ(received.size(), 1);
    // The client chooses the boundary; only the prefix is checked.
    EXPECT_TRUE(received[0].header("Content-Type").startsWith("multipart/form-data; boundary="));
    const auto &parts = received[0].parts;
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].name, "policy");
    EXPECT_EQ(parts[0].data, "cG9s+/=");
    EXPECT_TRUE(parts[0].fileName.isEmpty());
    EXPECT_TRUE(parts[0].contentType.isEmpty());
    EXPECT_EQ(parts[1].name, "signature");
    EXPECT_EQ(parts[1].data, "abc123");
    EXPECT_EQ(parts[2].name, "file");
    EXPECT_EQ(parts[2].fileName, "20240506093000.png");
    EXPECT_EQ(parts[2].contentType, "image.jpg");
    // The file arrives byte for byte, fake boundary included.
    EXPECT_EQ(parts[2].data, bytes);
}

TEST_F(HttpTest, RawRepliesFailOnStatusAndOnUnreadableFile)
{
    // A 4xx to a raw request is a Status failure, whatever the body.
    server->setOverride("/missing", reply(404, "image/png", "x"));
    HttpOutcome get;
    HttpClient().get(url("/missing"), get.onRaw(), get.onFailure());
    finish(get);
    ASSERT_EQ(get.failures, 1);
    EXPECT_EQ(get.error.kind, HttpError::Kind::Status);
    EXPECT_EQ(get.error.status, 404);

    // A file that cannot be read fails the upload, after the call returns.
    HttpOutcome upload;
    HttpClient().postMultipart(url("/upload"), {},
                               HttpFilePart{"file", "a.png", "image.jpg", Paths::documentFile("none")},
                               upload.onRaw(), upload.onFailure());
    // No callback runs before the call returns; the failure comes later, from the event loop.
    EXPECT_EQ(upload.calls(), 0);
    finish(upload);
    ASSERT_EQ(upload.failures, 1);
    EXPECT_EQ(upload.error.kind, HttpError::Kind::Transport);
    // The unreadable file stops the upload before anything reaches the server.
    EXPECT_TRUE(server->requestsTo("/upload").isEmpty());
}

// ---------------------------------------------------------------------------
// A pending request keeps what its callbacks hold alive until one has run,
// then lets go of it, even when the caller dropped every reference.

TEST_F(HttpTest, PendingRequestKeepsCapturesAliveUntilItsCallbackRan)
{
    testserver::CannedReply late = reply(200, "application/json", kEnvelope);
    late.hang = true;
    // "/slow" never answers and is served once; "/fast" answers at once.
    server->setOverride("/slow", late, 1);
    server->setOverride("/fast", reply(200, "application/json", kEnvelope));

    // One pass ends in a reply and one in a time-out, so both callback paths are checked.
    for (const bool timeout : {false, true}) {
        SCOPED_TRACE(timeout ? "time-out" : "reply");
        auto screen = std::make_shared<int>(0);
        std::weak_ptr<int> watch = screen;
        int seen = -1;
        {
            // The client object goes out of scope right after the call, so only the pending
            // request can hold the callbacks.
            HttpClient client; // dropped at once, as callers do
            auto onSuccess = [screen, &seen](const QJsonValue &) { seen = ++*screen; };
            auto onFailure = [screen, &seen](const HttpError &) { seen = 100 + ++*screen; };
            client.postForm(url(timeout ? "/slow" : "/fast"), std::nullopt, onSuccess, onFailure);
        }
        // After dropping the test's own reference, only the callbacks' copies keep the int alive.
        screen.reset();
        EXPECT_FALSE(watch.expired());
        if (timeout) {
            ASSERT_TRUE(waitUntil([&] { return !server->requestsTo("/slow").isEmpty(); }));
            EXPECT_FALSE(watch.expired());
            // 60 s of test-clock time time out the hanging request.
            Clock::instance().advance(60 * 1000);
        }
        ASSERT_TRUE(waitUntil([&] { return seen != -1; }));
        // The success callback gives 1 and the failure callback 101, showing which one ran, and
        // that it ran once.
        EXPECT_EQ(seen, timeout ? 101 : 1);
        // The finished request is freed by deferred deletion, which releases the captures; those
        // events are delivered before checking.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watch.expired()) << "callbacks still held after they ran";
        EXPECT_EQ(HttpClient::pendingCount(), 0);
    }
}

// ---------------------------------------------------------------------------
// One call, one request on the wire: a connection dropped before any reply
// byte fails the call instead of sending the request again, whatever the
// form of the POST.

TEST_F(HttpTest, DroppedConnectionFailsWithoutSendingAgain)
{
    // A 300 KiB file, so the multipart case sends a sizeable body.
    const QString file = Paths::documentFile(QStringLiteral("shot.jpg"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300 * 1024, '\x7f'));
    }
    struct Case
    {
        const char *name;
        std::function<void(HttpOutcome &)> send;
    };
    // The three POST forms the client can send, each sent once to the same path.
    const QList<Case> cases = {
        {"form POST",
         [&](HttpOutcome &o) {
             HttpClient().postForm(url("/once"), QVariantMap{{"money", "100"}}, o.onJson(),
                                   o.onFailure());
         }},
        {"POST without parameters",
         [&](HttpOutcome &o) {
             HttpClient().postForm(url("/once"), std::nullopt, o.onJson(), o.onFailure());
         }},
        {"multipart upload",
         [&](HttpOutcome &o) {
             HttpClient().postMultipart(url("/once"), {{"policy", "p"}},
                                        HttpFilePart{"file", "a.png", "image.jpg", file},
                                        o.onRaw(), o.onFailure());
         }},
    };
    testserver::CannedReply drop;
    drop.drop = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearLog();
        // The drop is served once, so a resent request would meet the normal handling and show in
        // the log.
        server->setOverride("/once", drop, 1);
        HttpOutcome outcome;
        c.send(outcome);
        finish(outcome);
        ASSERT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.error.kind, HttpError::Kind::Transport);
        // A transport failure carries status 0, since no reply came.
        EXPECT_EQ(outcome.error.status, 0);
        // Let a late resend, if any, reach the server before counting.
        waitUntil([&] { return server->requestsTo("/once").size() > 1; }, 300);
        EXPECT_EQ(server->requestsTo("/once").size(), 1);
    }
}

// ---------------------------------------------------------------------------
// The time-out counts silence, not age: a reply that stalls after some bytes
// fails 60 s after the last byte arrived.

TEST_F(HttpTest, StalledReplyTimesOutSixtySecondsAfterItsLastByte)
{
    testserver::CannedReply stalling = reply(200, "application/json", kEnvelope);
    // Four bytes go out per sendNextPiece.
    stalling.trickleBytes = 4;
    server->setOverride("/stall", stalling, 1);
    HttpOutcome outcome;
    HttpClient().postForm(url("/stall"), QVariantMap{{"a", "1"}}, outcome.onJson(),
                          outcome.onFailure());
    ASSERT_TRUE(waitUntil([&] { return !server->requestsTo("/stall").isEmpty(); }));
    for (int i = 0; i < 3; ++i) { // 40 s between pieces: 120 s in all, still alive
        const qint64 before = HttpClient::activityForTesting();
        ASSERT_TRUE(server->sendNextPiece());
        // Waits until the client has recorded the piece before moving the clock, so the silence is
        // measured from that piece.
        ASSERT_TRUE(waitUntil([&] { return HttpClient::activityForTesting() > before; }));
        Clock::instance().advance(40 * 1000);
    }
    EXPECT_EQ(outcome.calls(), 0) << "cut off although bytes kept coming";
    // Nothing more comes: 40 s have passed since the last piece.
    Clock::instance().advance(20 * 1000 - 1);
    EXPECT_EQ(outcome.calls(), 0) << "timed out early";
    Clock::instance().advance(1);
    // At exactly 60 s of silence the request fails, once.
    EXPECT_EQ(outcome.failures, 1) << "no time-out after 60 s of silence";
    finish(outcome);
    EXPECT_EQ(outcome.error.kind, HttpError::Kind::Timeout);
    EXPECT_EQ(server->requestsTo("/stall").size(), 1);
}
