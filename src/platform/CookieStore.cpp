/*
 * Keeps the network cookie jar on disk. The constructor loads the cookie file, and each insert,
 * update or delete through the jar rewrites it. setCookiesFromUrl batches a response's cookies
 * into one write. Only cookies whose expiry is still ahead are written or read back.
 */
#include "platform/CookieStore.h"

#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkCookie>
#include <QSaveFile>

namespace {

constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

bool isPersistent(const QNetworkCookie &c, const QDateTime &nowUtc)
{
    return !c.isSessionCookie() && c.expirationDate() > nowUtc;
}

} // namespace

CookieStore::CookieStore(QObject *parent)
    : QNetworkCookieJar(parent)
{
    reloadFromDisk();
}

CookieStore *CookieStore::shared()
{
    return HttpClient::cookieStore();
}

QString CookieStore::filePath()
{
    const QString dir = QDir(Paths::library()).filePath(QStringLiteral("Cookies"));
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir(dir).filePath(QStringLiteral("cookies.txt"));
}

void CookieStore::reloadFromDisk()
{
    QList<QNetworkCookie> kept;
    QFile file(filePath());
    if (file.open(QIODevice::ReadOnly)) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.trimmed().isEmpty())
                continue;
            // An unreadable line is skipped, never fatal.
            for (const QNetworkCookie &c : QNetworkCookie::parseCookies(line)) {
                // Session, expired and domainless cookies are dropped. setAllCookies replaces the
                // jar, so a missing file leaves it empty.
                if (isPersistent(c, now) && !c.domain().isEmpty())
                    kept.append(c);
            }
        }
    }
    setAllCookies(kept);
}

void CookieStore::clearAll()
{
    // setAllCookies bypasses the overridden calls, so nothing is saved; the file is removed
    // instead.
    setAllCookies({});
    QFile::remove(filePath());
}

bool CookieStore::setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url)
{
    // The base class stores each cookie through the overridden calls. m_batch stops them from
    // saving one by one, so five cookies mean one write.
    m_batch = true;
    const bool added = QNetworkCookieJar::setCookiesFromUrl(cookieList, url);
    m_batch = false;
    save();
    return added;
}

bool CookieStore::insertCookie(const QNetworkCookie &cookie)
{
    const bool r = QNetworkCookieJar::insertCookie(cookie);
    if (!m_batch)
        save();
    return r;
}

bool CookieStore::updateCookie(const QNetworkCookie &cookie)
{
    const bool r = QNetworkCookieJar::updateCookie(cookie);
    if (!m_batch)
        save();
    return r;
}

bool CookieStore::deleteCookie(const QNetworkCookie &cookie)
{
    const bool r = QNetworkCookieJar::deleteCookie(cookie);
    if (!m_batch)
        save();
    return r;
}

void CookieStore::save()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QByteArray out;
    for (const QNetworkCookie &c : allCookies()) {
        if (!isPersistent(c, now))
            continue;
        out += c.toRawForm(QNetworkCookie::Full);
        out += '\n';
    }

    const QString path = filePath();
    // No file is created just to hold nothing, but an existing file is rewritten, empty if need
    // be.
    if (out.isEmpty() && !QFile::exists(path))
        return;
    // The temporary file replaces the path only on commit, so a failed write keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcNet) << "cannot write the cookie file:" << file.errorString();
        return;
    }
    file.setPermissions(kPrivateFile);
    file.write(out);
    if (!file.commit()) {
        qCWarning(lcNet) << "cannot write the cookie file:" << file.errorString();
        return;
    }
    QFile::setPermissions(path, kPrivateFile);
}
