#pragma once
// The client's one cookie jar, shared by every request and download.
//
// Cookies with an expiry date are kept across restarts of the client in
// Library/Cookies/cookies.txt (one Set-Cookie line per cookie, written
// atomically, mode 0600); session cookies live only in memory. Expired
// cookies are dropped when read back and never written. Expiry is judged
// against real UTC time, as the network stack itself does: cookie dates come
// from the server and are not part of the client's own clock.
#include <QNetworkCookie>
#include <QNetworkCookieJar>

class CookieStore : public QNetworkCookieJar
{
    Q_OBJECT
public:
    explicit CookieStore(QObject *parent = nullptr);

    // The jar of the shared network access manager.
    static CookieStore *shared();

    // Path of the file the persistent cookies are kept in (under the current
    // Paths::library(), so a test that changes the data root gets its own).
    static QString filePath();

    // Forgets every cookie in memory and reads the persistent ones back from
    // filePath(), as a fresh start of the client would.
    void reloadFromDisk();
    // Removes every cookie, in memory and on disk.
    void clearAll();

    // Testing entry points on the shared jar.
    static void simulateRestartForTesting() { shared()->reloadFromDisk(); }
    static void clearForTesting() { shared()->clearAll(); }

    QList<QNetworkCookie> allCookiesForTesting() const { return allCookies(); }

    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url) override;
    bool insertCookie(const QNetworkCookie &cookie) override;
    bool updateCookie(const QNetworkCookie &cookie) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

private:
    void save();
    bool m_batch = false;
};
