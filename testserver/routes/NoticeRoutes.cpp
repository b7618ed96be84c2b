// Endpoints of the notices: the member's notices, newest first, page by
// page, and deleting one of them.
#include "Routes.h"
#include "Store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>
#include <QVariant>

namespace testserver {

namespace {

// Inserts three fixed notices for the member. Each create_ts is the current time minus daysAgo
// whole days, in milliseconds since the epoch. With daysAgo of 6, 2 and 0, the newest-first list
// shows the last seed first, whatever the array order.
void seedNotices(QSqlDatabase db, qint64 member)
{
    struct Seed {
        const char *title;
        const char *msg;
        int daysAgo;
    };
    const Seed seeds[] = {
        {"提现已到账", "您申请的提现已转入您的支付宝账户，请注意查收。", 6},
        {"任务佣金已发放", "您完成的任务已通过审核，佣金已计入您的可提金额。", 2},
        {"欢迎加入", "感谢您的加入！绑定淘宝账号和QQ后即可领取任务。", 0},
    };
    const QDateTime now = QDateTime::currentDateTime();
    for (const Seed &s : seeds) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO notices (member, title, msg, create_ts) VALUES (?, ?, ?, ?)"));
        q.addBindValue(member);
        q.addBindValue(QString::fromUtf8(s.title));
        q.addBindValue(QString::fromUtf8(s.msg));
        // For example, daysAgo 2 yields the current instant moved back two days. The listing sorts
        // on this value.
        q.addBindValue(now.addDays(-s.daysAgo).toMSecsSinceEpoch());
        q.exec();
    }
}

// A positive decimal paging value; `fallback` when missing or malformed.
int pagingValue(const QString &text, int fallback, int max)
{
    // For example, with fallback 10 and max 100: "abc", "" and "0" give 10, "25" gives 25, and
    // "250" is cut to 100.
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 1)
        return fallback;
    return v > max ? max : v;
}

} // namespace

void registerNoticeRoutes(Store &store)
{
    QSqlDatabase db = QSqlDatabase::database(store.connectionName());
    // Checked before the CREATE below, because afterwards the table always exists and fresh would
    // always be false.
    const bool fresh = !db.tables().contains(QStringLiteral("notices"));
    QSqlQuery create(db);
    create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS notices ("
                               " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " member INTEGER NOT NULL,"
                               " title TEXT NOT NULL,"
                               " msg TEXT NOT NULL,"
                               " create_ts INTEGER NOT NULL)"));
    // Seeded once, with the table; what the member deletes stays deleted.
    if (fresh && store.demoMemberId() != 0)
        seedNotices(db, store.demoMemberId());

    registerRoute(QStringLiteral("/NoticeController/listNotice"), true,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      // The page number starts at 1 and the page size defaults to 10, capped at
                      // 100. Missing or non-positive values fall back to these defaults instead of
                      // failing the request.
                      const int pn = pagingValue(rq.formValue(QStringLiteral("pn")), 1, 100000);
                      const int ps = pagingValue(rq.formValue(QStringLiteral("ps")), 10, 100);
                      QSqlQuery q(ctx.database());
                      // id DESC breaks ties between notices sharing a create_ts, so the order
                      // stays the same from page to page and no row is repeated or skipped.
                      q.prepare(QStringLiteral("SELECT id, title, msg, create_ts FROM notices WHERE member = ?"
                                               " ORDER BY create_ts DESC, id DESC LIMIT ? OFFSET ?"));
                      q.addBindValue(ctx.member);
                      q.addBindValue(ps);
                      // The offset skips the earlier pages. For example, pn 3 with ps 10 skips 20
                      // rows and returns rows 21 to 30.
                      q.addBindValue(qint64(pn - 1) * ps);
                      QJsonArray res;
                      // A failed query gives an empty array, and the reply still succeeds.
                      if (q.exec()) {
                          while (q.next()) {
                              // createTs is kept as raw milliseconds. createTsStr is the same
                              // instant formatted in the server's local time.
                              const QDateTime when = QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong());
                              res.append(QJsonObject{
                                  {QStringLiteral("id"), q.value(0).toLongLong()},
                                  {QStringLiteral("title"), q.value(1).toString()},
                                  {QStringLiteral("msg"), q.value(2).toString()},
                                  {QStringLiteral("createTs"), q.value(3).toLongLong()},
                                  {QStringLiteral("createTsStr"), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                              });
                          }
                      }
                      return ok(QString(), res);
                  });

    registerRoute(QStringLiteral("/NoticeController/deleteOne"), true,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      bool valid = false;
                      // Any value that does not parse as an integer, including a missing one, is
                      // rejected before the database is touched.
                      const qint64 id = rq.formValue(QStringLiteral("id")).toLongLong(&valid);
                      if (!valid)
                          return fail(QStringLiteral("参数错误"));
                      QSqlQuery q(ctx.database());
                      // The member condition keeps a member to their own notices. Another member's
                      // id deletes nothing and is reported as missing.
                      q.prepare(QStringLiteral("DELETE FROM notices WHERE id = ? AND member = ?"));
                      q.addBindValue(id);
                      q.addBindValue(ctx.member);
                      // Zero affected rows covers an unknown id, another member's notice, and a
                      // second delete of the same notice.
                      if (!q.exec() || q.numRowsAffected() < 1)
                          return fail(QStringLiteral("消息不存在"));
                      return ok(QStringLiteral("删除成功"));
                  });
}

} // namespace testserver
