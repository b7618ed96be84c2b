#pragma once

// A local stand-in for the task server and the cloud storage, used by the
// client's tests in-process and by ./run as the default backend.
//
// Two loopback ports: the API port answers the task server's endpoints
// (form POSTs with JSON replies, the captcha picture, a few admin helpers);
// the storage port answers the storage service's form upload and serves the
// stored files. Every request on either port is recorded, and any path can
// be given a canned reply or a fault (late answer, no answer, dropped
// connection, truncated body).

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace testserver {

// A reply given instead of the normal handling of a path.
struct CannedReply {
    int status = 200;
    QByteArray contentType = "application/json;charset=UTF-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // extra headers, e.g. Set-Cookie
    bool hang = false;    // never answer; the connection stays open until the server stops
    // Close the connection without any response. The client sends a request
    // once: a drop given once (times = 1) leaves one request in the log and
    // the client with a failure.
    bool drop = false;
    // Send the head at once, then the body this many bytes at a time: one
    // piece on each sendNextPiece(); the connection closes after the last.
    // Without further calls the reply stalls, the connection left open.
    int trickleBytes = 0;
    int truncateTo = -1;  // announce the full Content-Length but send only this many bytes, then close
    int delayMs = 0;      // answer after this many real milliseconds

    // The named replies tests give a path.
    // A JSON body (200 unless told).
    static CannedReply json(const QByteArray &body, int status = 200)
    {
        CannedReply r;
        r.status = status;
        r.body = body;
        return r;
    }
    static CannedReply json(const QJsonObject &body, int status = 200)
    {
        return json(QJsonDocument(body).toJson(QJsonDocument::Compact), status);
    }
    // An error page: a status other than 200 with an HTML body.
    static CannedReply statusPage(int status, const QByteArray &html = "<html>error</html>")
    {
        CannedReply r;
        r.status = status;
        r.contentType = "text/html";
        r.body = html;
        return r;
    }
    // Any other body (a picture, a plain text, a wrong content type).
    static CannedReply content(const QByteArray &contentType, const QByteArray &body, int status = 200)
    {
        CannedReply r;
        r.status = status;
        r.contentType = contentType;
        r.body = body;
        return r;
    }
    // The connection closed without any response.
    static CannedReply dropped()
    {
        CannedReply r;
        r.drop = true;
        return r;
    }
    // No answer at all; the connection stays open.
    static CannedReply hanging()
    {
        CannedReply r;
        r.hang = true;
        return r;
    }
};

// One part of a multipart/form-data body. Plain form fields have an empty fileName.
struct FilePart {
    QByteArray name, fileName, contentType, data;
    QList<QPair<QByteArray, QByteArray>> headers;
};

struct RecordedRequest {
    QByteArray method;   // "GET", "POST", ...
    QString path;        // decoded path, without the query
    QString query;       // the query text, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Percent-decoded application/x-www-form-urlencoded pairs in body order.
    // '+' is kept as '+': the client escapes '+' and spaces itself.
    QList<QPair<QString, QString>> form;
    QList<FilePart> parts; // multipart parts in order (form fields too)
    bool storage = false;  // received on the storage port

    QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
    bool hasHeader(const QByteArray &name) const;
    QString formValue(const QString &key) const;     // first value; null when absent
    QStringList formValues(const QString &key) const;
    bool hasForm(const QString &key) const;
    bool hasBody() const; // true when the body holds at least one byte
};

class TestServer : public QObject {
    Q_OBJECT
public:
    // Empty path: a private in-memory database. Either way the demo data is
    // seeded when the database holds no member yet.
    explicit TestServer(const QString &databasePath = {}, QObject *parent = nullptr);
    ~TestServer() override;

    // Listens on 127.0.0.1; a port of 0 picks a free one.
    bool start(quint16 apiPort = 0, quint16 storagePort = 0);
    QString errorString() const;

    quint16 apiPort() const;
    quint16 storagePort() const;
    QString baseUrl() const;     // "http://127.0.0.1:<apiPort>"
    QString storageHost() const; // "127.0.0.1:<storagePort>" (upload host and public host alike)
    QString bucket() const;      // "demo-bucket"

    // Canned replies and faults. The path is compared without its query.
    // times: how many requests get it; -1 until cleared.
    void setOverride(const QString &path, const CannedReply &reply, int times = -1);
    void clearOverrides();

    // Runs after each request has been answered (its reply written or its
    // fault staged), before the next one is read: a test changes the data
    // here between two requests of one client sequence. Empty: none.
    void setAfterRequest(std::function<void(const RecordedRequest &)> hook);

    // Sends the next piece of every trickling reply; false when none waits.
    bool sendNextPiece();

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearLog();

    // The captcha code last handed to a session (empty when none is pending).
    QString captchaForSession(const QString &sessionId) const;
    QString lastCaptcha() const;
    // The last SMS code sent to a mobile number (any purpose); empty when none.
    QString smsCodeFor(const QString &mobile) const;

    // Demo data. Every command below acts on the demo member.
    static constexpr const char *kDemoMobile = "13800138000";
    static constexpr const char *kDemoPassword = "abc123";
    static constexpr const char *kDemoInviteCode = "A8K3Q9";

    void setBalance(qint64 fen);
    qint64 balance() const;
    // Adds a ledger entry only; the balance is left as it is.
    void addMoneyLog(qint64 addedFen, const QDateTime &when, const QString &remark = {});
    void clearMoneyLog();
    void setVersionInfo(const QString &version, const QString &downloadUrl,
                        const QString &versionType, const QString &msg);
    int approvePendingAccounts(); // every pending (status 1) shop account becomes 2; returns the count
    void setAccountStatus(int accountId, int status);
    int addAccount(const QString &name, int status); // returns the new id
    void clearAccounts();                            // also clears the default
    void setDefaultAccount(int id);                  // 0 = none
    int defaultAccount() const;
    void addPhoto(const QString &imgUrl);
    void clearPhotos();
    // allowed false: every check-in is refused with msgIfRefused.
    // allowed true: one check-in per day, crediting fen.
    void setCheckInBonus(qint64 fen, bool allowed, const QString &msgIfRefused);
    void resetCheckIn(); // forget today's check-in
    void setNextPolicyExpired(); // the next signature handed out is already expired
    QByteArray storedFile(const QString &path) const; // bytes stored under "/uploads/..."; empty when none
    QString appId() const; // the last appid reported

    // false: member endpoints answer as the demo member without login.
    bool requireSession = true;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace testserver
