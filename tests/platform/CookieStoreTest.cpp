// The shared, persistent cookie jar: cookies set by one reply go out with the
// next request, persistent ones survive a restart, session ones do not.
#include "platform/HttpTestFixture.h"

#include <QFile>
#include <QNetworkCookie>
#include <sys/stat.h>

namespace {

// Builds a reply with one Set-Cookie header per entry. The default JSON body lets onJson callers
// count a success.
testserver::CannedReply settingCookies(const QList<QByteArray> &setCookies,
                                       const QByteArray &contentType = "application/json",
                                       const QByteArray &body = R"({"isOk":1})")
{
    testserver::CannedReply r;
    r.contentType = contentType;
    r.body = body;
    for (const QByteArray &c : setCookies)
        r.headers.append({"Set-Cookie", c});
    return r;
}

// A plain success reply that sets no cookies.
testserver::CannedReply envelope()
{
    return settingCookies({});
}

} // namespace

class CookieTest : public HttpTest
{
protected:
    // Posts to path and returns the Cookie header the server received.
    QByteArray cookieHeaderOfPost(const QString &path)
    {
        // Clearing the log makes the last logged request to path the one this call sent.
        server->clearLog();
        HttpOutcome outcome;
        HttpClient().postForm(url(path), QVariantMap{}, outcome.onJson(), outcome.onFailure());
        finish(outcome);
        EXPECT_EQ(outcome.successes, 1) << outcome.error.description().toStdString();
        const auto received = server->requestsTo(path);
        // A missing request gives "<no request>", so it never compares equal to an empty Cookie
        // header.
        return received.isEmpty() ? QByteArray("<no request>") : received.last().header("Cookie");
    }
};

TEST_F(CookieTest, CookieFromPictureDownloadGoesOutWithTheNextPost)
{
    // The cookie comes from a raw GET of an image, not a JSON reply, and must still enter the
    // shared jar.
    server->setOverride("/pic", settingCookies({"JSESSIONID=s3ss10n; Path=/; HttpOnly"},
                                               "image/png", "\x89PNG\r\n"));
    server->setOverride("/login", envelope());

    HttpOutcome get;
    HttpClient().get(url("/pic"), get.onRaw(), get.onFailure());
    finish(get);
    ASSERT_EQ(get.successes, 1) << get.error.description().toStdString();
    EXPECT_EQ(get.raw.body, "\x89PNG\r\n");
    EXPECT_EQ(get.raw.contentType, "image/png");

    // Only name=value goes out; Path and HttpOnly stay in the jar.
    EXPECT_EQ(cookieHeaderOfPost("/login"), "JSESSIONID=s3ss10n");
}

TEST_F(CookieTest, PersistentCookiesSurviveARestartSessionCookiesDoNot)
{
    // "keep" has a Max-Age and is persistent; "sess" has none and lives for the session only.
    server->setOverride("/set", settingCookies({"keep=1; Path=/; Max-Age=86400", "sess=2; Path=/"}));
    server->setOverride("/next", envelope());

    HttpOutcome set;
    HttpClient().postForm(url("/set"), std::nullopt, set.onJson(), set.onFailure());
    finish(set);
    ASSERT_EQ(set.successes, 1);
    const QByteArray before = cookieHeaderOfPost("/next");
    EXPECT_TRUE(before.contains("keep=1")) << before.toStdString();
    EXPECT_TRUE(before.contains("sess=2")) << before.toStdString();

    // The file holds the persistent cookie only, and is private to the user.
    const QString file = CookieStore::filePath();
    // The file exists after the first persistent cookie, with owner read and write only (mode
    // 0600).
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);

    // A restart reloads the jar from the file, so only the persistent cookie remains.
    CookieStore::simulateRestartForTesting();
    EXPECT_EQ(cookieHeaderOfPost("/next"), "keep=1");

    // The server deleting the cookie removes it from the file as well.
    server->setOverride("/set", settingCookies({"keep=; Path=/; Max-Age=0"}));
    HttpOutcome del;
    HttpClient().postForm(url("/set"), std::nullopt, del.onJson(), del.onFailure());
    finish(del);
    CookieStore::simulateRestartForTesting();
    EXPECT_EQ(cookieHeaderOfPost("/next"), "");
}

TEST_F(CookieTest, ExpiredAndUnreadableLinesInTheFileAreDropped)
{
    server->setOverride("/next", envelope());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QNetworkCookie fresh("fresh", "yes");
    // The domain is the loopback address the test server listens on, so the cookie matches the
    // requests.
    fresh.setDomain("127.0.0.1");
    fresh.setPath("/");
    fresh.setExpirationDate(now.addDays(1));
    QNetworkCookie stale("stale", "no");
    stale.setDomain("127.0.0.1");
    stale.setPath("/");
    stale.setExpirationDate(now.addDays(-1));
    {
        QFile f(CookieStore::filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One cookie per line: an expired cookie, an unreadable line, then a valid cookie. Loading
        // must skip the first two and keep going.
        f.write(stale.toRawForm() + "\n\x01garbage;;==\n" + fresh.toRawForm() + "\n");
    }
    CookieStore::simulateRestartForTesting();
    EXPECT_EQ(cookieHeaderOfPost("/next"), "fresh=yes");

    // Clearing removes both the file and the cookies in memory.
    CookieStore::clearForTesting();
    EXPECT_FALSE(QFile::exists(CookieStore::filePath()));
    EXPECT_EQ(cookieHeaderOfPost("/next"), "");
}
