#pragma once

// The server's data in SQLite: members, their ledger, shop accounts,
// profile photos and the files of the storage service.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class QSqlQuery;

namespace testserver {

struct Member {
    qint64 id = 0;
    QString mobile;
    qint64 balance = 0;
    QString inviteCode;
    qint64 defaultAccount = 0;
    QString lastCheckIn; // "yyyy-MM-dd" of the last check-in, empty when none
    QString appId;
};

struct MoneyLogRow {
    qint64 id = 0;
    qint64 added = 0;
    qint64 createTs = 0; // ms since 1970
    QString remark;
};

struct ShopAccountRow {
    qint64 id = 0;
    QString name;
    int status = 0;
};

struct PhotoRow {
    qint64 id = 0;
    QString img;
};

class Store {
public:
    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Empty path: in-memory. Creates the tables and seeds the demo data
    // when there is no member yet.
    bool open(const QString &path, QString *error);

    qint64 demoMemberId() const { return m_demoId; }
    // The database connection, for the route files' own tables.
    QString connectionName() const { return m_connection; }
    std::optional<qint64> checkCredentials(const QString &mobile, const QString &password);
    std::optional<Member> member(qint64 id);

    void setBalance(qint64 member, qint64 fen);
    void setAppId(qint64 member, const QString &appId);
    void setLastCheckIn(qint64 member, const QString &day);
    void setDefaultAccount(qint64 member, qint64 accountId);

    qint64 addMoneyLog(qint64 member, qint64 added, qint64 createTs, const QString &remark);
    // Entries with fromMs <= createTs < toMs, newest first.
    QList<MoneyLogRow> moneyLog(qint64 member, qint64 fromMs, qint64 toMs, int limit, qint64 offset);
    void clearMoneyLog(qint64 member);

    qint64 addAccount(qint64 member, const QString &name, const QString &imgPath, int status);
    QList<ShopAccountRow> accounts(qint64 member);
    std::optional<ShopAccountRow> account(qint64 member, qint64 id);
    void setAccountStatus(qint64 id, int status);
    int approvePending();
    void clearAccounts(qint64 member);

    qint64 addPhoto(qint64 member, const QString &img);
    QList<PhotoRow> photos(qint64 member);
    int deletePhotos(qint64 member, const QList<qint64> &ids);
    void clearPhotos(qint64 member);

    // Members by mobile number; registration and password reset.
    std::optional<qint64> memberByMobile(const QString &mobile);
    std::optional<qint64> memberByInviteCode(const QString &code);
    qint64 addMember(const QString &mobile, const QString &password, const QString &inviteCode,
                     qint64 invitedBy);
    void setPassword(qint64 member, const QString &password);

    void putFile(const QString &path, const QByteArray &contentType, const QByteArray &data);
    std::optional<QPair<QByteArray, QByteArray>> file(const QString &path); // content type, bytes
    bool hasFile(const QString &path);

private:
    bool exec(QSqlQuery &q, const QString &sql, const QVariantList &args = {});
    void seed();

    QString m_connection;
    qint64 m_demoId = 0;
};

} // namespace testserver
