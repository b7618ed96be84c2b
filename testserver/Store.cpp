/*
 * Keeps members, their ledger, shop accounts, photos and uploaded files in SQLite, through one Qt
 * connection per Store whose name is unique. open() must succeed first: it creates the tables and
 * finds or seeds the demo member. After that, each method builds a QSqlQuery on that connection
 * and runs it through exec(), which prepares the SQL and binds the arguments in order. Most read
 * methods ignore exec()'s result, so a failed query simply yields no rows or nullopt. Passwords
 * are stored as a per-member random salt plus the hex SHA-256 of salt and password.
 */
#include "Store.h"

#include "TestServer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

Q_LOGGING_CATEGORY(lcStore, "testserver.store")

namespace testserver {

namespace {

// Hex SHA-256 of the salt bytes followed by the UTF-8 password. A check must reuse the salt stored
// with the row, as checkCredentials does.
QByteArray passwordHash(const QByteArray &salt, const QString &password)
{
    return QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256).toHex();
}

// Returns twice as many hex characters as bytes requested; for example, 16 bytes give a
// 32-character salt.
QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

} // namespace

// A fresh UUID in the connection name keeps several stores in one process from sharing a Qt
// connection.
Store::Store()
    : m_connection(QStringLiteral("testserver-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

// The inner scope destroys the QSqlDatabase handle before removeDatabase, which Qt expects so that
// the connection is not still in use when it is removed.
Store::~Store()
{
    {
        // false: look up the connection without opening it just to close it.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// Binds args positionally to the ? placeholders. On a prepare or exec failure it logs the error
// with the SQL and returns false, and q then yields no rows to next().
bool Store::exec(QSqlQuery &q, const QString &sql, const QVariantList &args)
{
    if (!q.prepare(sql)) {
        qCWarning(lcStore) << "prepare failed:" << q.lastError().text() << sql;
        return false;
    }
    for (const QVariant &a : args) {
        // A null QString binds as SQL NULL; the columns hold text, never NULL.
        if (a.typeId() == QMetaType::QString && a.toString().isNull())
            q.addBindValue(QString(QLatin1String("")));
        else
            q.addBindValue(a);
    }
    if (!q.exec()) {
        qCWarning(lcStore) << "exec failed:" << q.lastError().text() << sql;
        return false;
    }
    return true;
}

// error must be non-null. It is filled when the database cannot be opened or a schema statement
// fails.
bool Store::open(const QString &path, QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    // ":memory:" gives this store its own empty database, which lasts until the connection is
    // closed.
    db.setDatabaseName(path.isEmpty() ? QStringLiteral(":memory:") : path);
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    // IF NOT EXISTS lets a database file from an earlier run be reopened with its rows kept. Money
    // amounts are whole integers (fen, as setBalance names them), and times are milliseconds since
    // 1970.
    const QStringList schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS members ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT, mobile TEXT NOT NULL UNIQUE,"
                       " pw_salt TEXT NOT NULL, pw_hash TEXT NOT NULL,"
                       " balance INTEGER NOT NULL DEFAULT 0, invite_code TEXT NOT NULL,"
                       " app_id TEXT NOT NULL DEFAULT '', default_account INTEGER NOT NULL DEFAULT 0,"
                       " last_checkin TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS money_log ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT, member_id INTEGER NOT NULL,"
                       " added INTEGER NOT NULL, create_ts INTEGER NOT NULL, remark TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS money_log_member_ts ON money_log(member_id, create_ts)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tb_accounts ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT, member_id INTEGER NOT NULL,"
                       " name TEXT NOT NULL, img_path TEXT NOT NULL DEFAULT '', status INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS photos ("
                       " id INTEGER PRIMARY KEY AUTOINCREMENT, member_id INTEGER NOT NULL, img TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS stored_files ("
                       " path TEXT PRIMARY KEY, content_type TEXT NOT NULL, data BLOB NOT NULL,"
                       " created INTEGER NOT NULL)"),
    };
    // Stops at the first failing statement, so the tables listed after it are not created.
    for (const QString &sql : schema) {
        QSqlQuery q(db);
        if (!exec(q, sql)) {
            *error = q.lastError().text();
            return false;
        }
    }
    QSqlQuery q(db);
    // The demo member is found by its fixed mobile number. If it is found, the database was seeded
    // before, so seed() is skipped and its ledger is not written twice.
    exec(q, QStringLiteral("SELECT id FROM members WHERE mobile = ?"), {QString::fromLatin1(TestServer::kDemoMobile)});
    if (q.next()) {
        m_demoId = q.value(0).toLongLong();
    } else {
        seed();
    }
    // m_demoId stays 0 when seed()'s insert failed. TestServer::start refuses to listen in that
    // case.
    if (m_demoId == 0) {
        *error = QStringLiteral("could not seed the demo member");
        return false;
    }
    return true;
}

// Inserts the demo member with balance 12345 and a fresh salt, then a fixed set of ledger entries
// placed relative to the current local date.
void Store::seed()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    const QByteArray salt = randomHex(16);
    QSqlQuery q(db);
    // On failure m_demoId stays 0 and no ledger rows are written.
    if (!exec(q, QStringLiteral("INSERT INTO members (mobile, pw_salt, pw_hash, balance, invite_code)"
                                " VALUES (?, ?, ?, ?, ?)"),
              {QString::fromLatin1(TestServer::kDemoMobile), QString::fromLatin1(salt),
               QString::fromLatin1(passwordHash(salt, QString::fromLatin1(TestServer::kDemoPassword))),
               qint64(12345), QString::fromLatin1(TestServer::kDemoInviteCode)}))
        return;
    m_demoId = q.lastInsertId().toLongLong();

    // A realistic ledger around the current date: today, earlier this week,
    // earlier this month, last month. Nothing lies in the future.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime startOfToday(now.date(), QTime(0, 0));
    // Clamps the "minutes ago" entries to today's midnight. At 00:20, for example, now minus 40
    // minutes would be 23:40 of the previous day, and it becomes 00:00 today instead.
    auto notBefore = [](const QDateTime &t, const QDateTime &floor) { return t < floor ? floor : t; };
    // Keeps the first-of-month entry out of the future: on the 1st at 08:00, its 09:00 time
    // becomes now.
    auto notAfter = [&now](const QDateTime &t) { return t > now ? now : t; };
    const QDate firstOfMonth(now.date().year(), now.date().month(), 1);
    // From the 1st, addMonths(-1) always lands on the 1st of the previous month, and days 15 and
    // 20 exist in every month.
    const QDate lastMonth = firstOfMonth.addMonths(-1);
    struct Entry { qint64 added; QDateTime when; const char *remark; };
    // The amounts sum to 550. The seeded balance of 12345 is written separately and is not derived
    // from these entries. Early in a month, the -4 and -2 day entries can fall into the previous
    // month.
    const Entry entries[] = {
        {1000, QDateTime(QDate(lastMonth.year(), lastMonth.month(), 15), QTime(10, 0)), "任务佣金"},
        {-2000, QDateTime(QDate(lastMonth.year(), lastMonth.month(), 20), QTime(18, 0)), "提现"},
        {800, notAfter(QDateTime(firstOfMonth, QTime(9, 0))), "任务佣金"},
        {-200, QDateTime(now.date().addDays(-4), QTime(15, 30)), "提现"},
        {500, QDateTime(now.date().addDays(-2), QTime(12, 0)), "任务佣金"},
        {300, notBefore(now.addSecs(-40 * 60), startOfToday), "任务佣金"},
        {150, notBefore(now.addSecs(-10 * 60), startOfToday), "签到奖励"},
    };
    for (const Entry &e : entries)
        addMoneyLog(m_demoId, e.added, e.when.toMSecsSinceEpoch(), QString::fromUtf8(e.remark));
}

// Re-hashes the typed password with the stored salt and compares the hex strings. An unknown
// mobile and a wrong password both return nullopt.
std::optional<qint64> Store::checkCredentials(const QString &mobile, const QString &password)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("SELECT id, pw_salt, pw_hash FROM members WHERE mobile = ?"), {mobile});
    if (!q.next())
        return std::nullopt;
    // The hash and salt are hex text, so the Latin-1 conversion keeps every character.
    const QByteArray expected = q.value(2).toString().toLatin1();
    const QByteArray given = passwordHash(q.value(1).toString().toLatin1(), password);
    if (expected != given)
        return std::nullopt;
    return q.value(0).toLongLong();
}

// nullopt when no row has this id. The value(n) indices below follow the column order of the
// SELECT.
std::optional<Member> Store::member(qint64 id)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("SELECT id, mobile, balance, invite_code, default_account, last_checkin, app_id"
                           " FROM members WHERE id = ?"),
         {id});
    if (!q.next())
        return std::nullopt;
    Member m;
    m.id = q.value(0).toLongLong();
    m.mobile = q.value(1).toString();
    m.balance = q.value(2).toLongLong();
    m.inviteCode = q.value(3).toString();
    m.defaultAccount = q.value(4).toLongLong();
    m.lastCheckIn = q.value(5).toString();
    m.appId = q.value(6).toString();
    return m;
}

// Overwrites the balance rather than adding to it, and writes no ledger entry. An unknown id
// updates no row.
void Store::setBalance(qint64 member, qint64 fen)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("UPDATE members SET balance = ? WHERE id = ?"), {fen, member});
}

void Store::setAppId(qint64 member, const QString &appId)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("UPDATE members SET app_id = ? WHERE id = ?"), {appId, member});
}

// An empty day clears the check-in, which is how TestServer::resetCheckIn uses it.
void Store::setLastCheckIn(qint64 member, const QString &day)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("UPDATE members SET last_checkin = ? WHERE id = ?"), {day, member});
}

void Store::setDefaultAccount(qint64 member, qint64 accountId)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("UPDATE members SET default_account = ? WHERE id = ?"), {accountId, member});
}

// Returns the new row id, or 0 when the insert fails. The member's balance is left unchanged.
qint64 Store::addMoneyLog(qint64 member, qint64 added, qint64 createTs, const QString &remark)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!exec(q, QStringLiteral("INSERT INTO money_log (member_id, added, create_ts, remark) VALUES (?, ?, ?, ?)"),
              {member, added, createTs, remark}))
        return 0;
    return q.lastInsertId().toLongLong();
}

// The window is half-open, [fromMs, toMs). id DESC orders entries that share a millisecond, so
// paging with limit and offset returns each row once.
QList<MoneyLogRow> Store::moneyLog(qint64 member, qint64 fromMs, qint64 toMs, int limit, qint64 offset)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("SELECT id, added, create_ts, remark FROM money_log"
                           " WHERE member_id = ? AND create_ts >= ? AND create_ts < ?"
                           " ORDER BY create_ts DESC, id DESC LIMIT ? OFFSET ?"),
         {member, fromMs, toMs, limit, offset});
    QList<MoneyLogRow> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toString()});
    return rows;
}

// Removes ledger rows only; the balance column stays as it was.
void Store::clearMoneyLog(qint64 member)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("DELETE FROM money_log WHERE member_id = ?"), {member});
}

// Returns the new account id, or 0 when the insert fails.
qint64 Store::addAccount(qint64 member, const QString &name, const QString &imgPath, int status)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!exec(q, QStringLiteral("INSERT INTO tb_accounts (member_id, name, img_path, status) VALUES (?, ?, ?, ?)"),
              {member, name, imgPath, status}))
        return 0;
    return q.lastInsertId().toLongLong();
}

// Returns the member's accounts in insertion order; img_path is not read.
QList<ShopAccountRow> Store::accounts(qint64 member)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("SELECT id, name, status FROM tb_accounts WHERE member_id = ? ORDER BY id"), {member});
    QList<ShopAccountRow> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt()});
    return rows;
}

// Limited to the member's own rows, so the id of another member's account gives nullopt.
std::optional<ShopAccountRow> Store::account(qint64 member, qint64 id)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("SELECT id, name, status FROM tb_accounts WHERE member_id = ? AND id = ?"), {member, id});
    if (!q.next())
        return std::nullopt;
    return ShopAccountRow{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt()};
}

// Matches by account id alone, whatever member owns it.
void Store::setAccountStatus(qint64 id, int status)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("UPDATE tb_accounts SET status = ? WHERE id = ?"), {status, id});
}

// Moves every account of every member from status 1 to status 2. Returns the number of rows
// changed, or 0 when the update fails.
int Store::approvePending()
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!exec(q, QStringLiteral("UPDATE tb_accounts SET status = 2 WHERE status = 1")))
        return 0;
    return q.numRowsAffected();
}

// The default account is reset to 0 so it does not name a deleted row.
void Store::clearAccounts(qint64 member)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("DELETE FROM tb_accounts WHERE member_id = ?"), {member});
    setDefaultAccount(member, 0);
}

qint64 Store::addPhoto(qint64 member, const QString &img)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!exec(q, QStringLiteral("INSERT INTO photos (member_id, img) VALUES (?, ?)"), {member, img}))
        return 0;
    return q.lastInsertId().toLongLong();
}

QList<PhotoRow> Store::photos(qint64 member)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("SELECT id, img FROM photos WHERE member_id = ? ORDER BY id"), {member});
    QList<PhotoRow> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

// Runs one DELETE per id, each limited to the member. Ids that are missing or belong to others add
// nothing, and a repeated id counts once.
int Store::deletePhotos(qint64 member, const QList<qint64> &ids)
{
    int deleted = 0;
    for (qint64 id : ids) {
        QSqlQuery q(QSqlDatabase::database(m_connection));
        if (exec(q, QStringLiteral("DELETE FROM photos WHERE member_id = ? AND id = ?"), {member, id}))
            deleted += q.numRowsAffected();
    }
    return deleted;
}

void Store::clearPhotos(qint64 member)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("DELETE FROM photos WHERE member_id = ?"), {member});
}

// mobile is UNIQUE in the schema, so at most one row matches.
std::optional<qint64> Store::memberByMobile(const QString &mobile)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("SELECT id FROM members WHERE mobile = ?"), {mobile});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// invite_code has no UNIQUE constraint; when several members share a code, the first row returned
// is used.
std::optional<qint64> Store::memberByInviteCode(const QString &code)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("SELECT id FROM members WHERE invite_code = ?"), {code});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// A new member starts at balance 0. Because mobile is UNIQUE, inserting an existing number fails
// and returns 0.
qint64 Store::addMember(const QString &mobile, const QString &password, const QString &inviteCode, qint64)
{
    const QByteArray salt = randomHex(16);
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!exec(q, QStringLiteral("INSERT INTO members (mobile, pw_salt, pw_hash, balance, invite_code)"
                                " VALUES (?, ?, ?, 0, ?)"),
              {mobile, QString::fromLatin1(salt), QString::fromLatin1(passwordHash(salt, password)), inviteCode}))
        return 0;
    return q.lastInsertId().toLongLong();
}

// A new salt is drawn on every call, so setting the same password again stores a different hash.
void Store::setPassword(qint64 member, const QString &password)
{
    const QByteArray salt = randomHex(16);
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("UPDATE members SET pw_salt = ?, pw_hash = ? WHERE id = ?"),
         {QString::fromLatin1(salt), QString::fromLatin1(passwordHash(salt, password)), member});
}

// INSERT OR REPLACE: writing to an existing path replaces the earlier file and its content type.
void Store::putFile(const QString &path, const QByteArray &contentType, const QByteArray &data)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("INSERT OR REPLACE INTO stored_files (path, content_type, data, created) VALUES (?, ?, ?, ?)"),
         {path, QString::fromLatin1(contentType), data, QDateTime::currentMSecsSinceEpoch()});
}

std::optional<QPair<QByteArray, QByteArray>> Store::file(const QString &path)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("SELECT content_type, data FROM stored_files WHERE path = ?"), {path});
    if (!q.next())
        return std::nullopt;
    return qMakePair(q.value(0).toString().toLatin1(), q.value(1).toByteArray());
}

// Checks existence without loading the BLOB.
bool Store::hasFile(const QString &path)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    exec(q, QStringLiteral("SELECT 1 FROM stored_files WHERE path = ?"), {path});
    return q.next();
}

} // namespace testserver
