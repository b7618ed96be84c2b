// KTHttpTools and Url: the URL a request goes to and the header that tells
// KTHttpTools' requests from those of a bare HTTP client.
#include "common/road/KTHttpTools.h"
#include "common/road/ReplyEnvelope.h"
#include "platform/HttpTestFixture.h"

// HttpTest supplies server, url() and finish(), which the tests below use.
class KTHttpToolsTest : public HttpTest
{
};

TEST_F(KTHttpToolsTest, UrlIsMainUrlFollowedByThePath)
{
    // A trailing slash in the configured address does not double the slash.
    for (const QString &configured : {server->baseUrl(), server->baseUrl() + "/"}) {
        SCOPED_TRACE(configured.toStdString());
        Settings::setOverride(SettingKey::ServerBaseUrl, configured);
        // resetForTesting makes the shared Url read the overridden setting again. main_url() is
        // expected without a trailing slash, so "/Login/doLogout" is joined with a single slash.
        Url::resetForTesting();
        EXPECT_EQ(Url::sharedManager().main_url(), server->baseUrl());

        // The log is cleared for each configured address, so exactly one request is counted each
        // round.
        server->clearLog();
        testserver::CannedReply reply;
        reply.body = R"({"isOk":1})";
        server->setOverride("/Login/doLogout", reply);
        HttpOutcome outcome;
        KTHttpTools::sharedManager().post(Url::sharedManager().main_url() + "/Login/doLogout",
                                          std::nullopt, outcome.onJson(), outcome.onFailure());
        finish(outcome);
        EXPECT_EQ(outcome.successes, 1);
        const auto all = server->requests();
        ASSERT_EQ(all.size(), 1);
        EXPECT_EQ(all[0].path, "/Login/doLogout");
        EXPECT_EQ(all[0].method, "POST");
    }
}

TEST_F(KTHttpToolsTest, XRequestedWithOnlyOnKTHttpToolsRequests)
{
    testserver::CannedReply ok;
    ok.body = R"({"isOk":1,"msg":"ok"})";
    server->setOverride("/h", ok);

    HttpOutcome tools;
    KTHttpTools::sharedManager().post(url("/h"), QVariantMap{{"pn", "1"}}, tools.onJson(),
                                      tools.onFailure());
    finish(tools);
    ASSERT_EQ(tools.successes, 1);
    EXPECT_EQ(ReplyEnvelope(tools.value).isOk(), 1);

    HttpOutcome bare;
    // The same form post sent through a bare HttpClient shows that the header comes from
    // KTHttpTools.
    HttpClient().postForm(url("/h"), std::nullopt, bare.onJson(), bare.onFailure());
    finish(bare);
    ASSERT_EQ(bare.successes, 1);

    const auto received = server->requestsTo("/h");
    // Requests are logged in order: KTHttpTools' first, then the bare client's.
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(received[0].formValue("pn"), "1");
    EXPECT_FALSE(received[1].hasHeader("X-Requested-With"));
}

TEST_F(KTHttpToolsTest, KTHttpToolsPassesFailuresAndToleratesMissingCallbacks)
{
    testserver::CannedReply err;
    err.status = 500;
    // The 500 status makes the request fail even though the body reads as a good reply.
    err.body = R"({"isOk":1})";
    server->setOverride("/e", err);

    HttpOutcome outcome;
    KTHttpTools::sharedManager().post(url("/e"), QVariantMap{}, outcome.onJson(), outcome.onFailure());
    finish(outcome);
    ASSERT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error.kind, HttpError::Kind::Status);
    EXPECT_EQ(outcome.error.status, 500);

    // No callbacks at all: the request still runs to its end.
    KTHttpTools::sharedManager().post(url("/e"), std::nullopt, nullptr, nullptr);
    // Waiting for the second request and then for no pending client shows that the call with null
    // callbacks ran to its end without them.
    ASSERT_TRUE(waitUntil([&] { return server->requestsTo("/e").size() == 2; }));
    ASSERT_TRUE(waitUntil([] { return HttpClient::pendingCount() == 0; }));
}
