// Endpoints of the QQ contacts, the QQ group and feedback.
//
// A member binds QQ numbers (5 to 11 digits, at most five of them); the
// list answers the newest first, so the number bound last is the one shown
// as bound. Feedback is kept with its device kind.
#include "Routes.h"
#include "Store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

namespace testserver {

namespace {

// saveContactQQ compares this with the count already bound. A member holding five numbers is
// refused a sixth, and the five stay as they are.
constexpr int kMaxQQ = 5;
// Compared with QString::size(), which counts UTF-16 code units, so 500 Chinese characters pass
// and 501 fail.
constexpr int kMaxFeedbackLength = 500;
const char *const kDemoQQ = "10086001";
const char *const kQQGroupLink = "http://qm.qq.com/cgi-bin/qm/qr?k=taskapp-members";

// Returns false when the insert fails. That includes a repeated (member, qq) pair, because the
// table's UNIQUE constraint rejects it.
bool addQQ(QSqlDatabase db, qint64 member, const QString &qq)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO contact_qq (member, qq, create_ts) VALUES (?, ?, ?)"));
    q.addBindValue(member);
    q.addBindValue(qq);
    q.addBindValue(QDateTime::currentMSecsSinceEpoch());
    return q.exec();
}

// The id breaks ties between rows written in the same millisecond, so the later insert still comes
// first. A failed query yields an empty list, not an error.
QStringList qqOf(QSqlDatabase db, qint64 member)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT qq FROM contact_qq WHERE member = ? ORDER BY create_ts DESC, id DESC"));
    q.addBindValue(member);
    QStringList out;
    if (q.exec())
        while (q.next())
            out << q.value(0).toString();
    return out;
}

} // namespace

void registerContactRoutes(Store &store)
{
    QSqlDatabase db = QSqlDatabase::database(store.connectionName());
    // Evaluated before the CREATE statements run, so it is true only on the start that creates the
    // table, and the demo seed below is written once.
    const bool fresh = !db.tables().contains(QStringLiteral("contact_qq"));
    QSqlQuery create(db);
    // The UNIQUE pair backs up the duplicate check in saveContactQQ at the database level.
    create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS contact_qq ("
                               " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " member INTEGER NOT NULL,"
                               " qq TEXT NOT NULL,"
                               " create_ts INTEGER NOT NULL,"
                               " UNIQUE (member, qq))"));
    create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS feedback ("
                               " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " member INTEGER NOT NULL,"
                               " msg TEXT NOT NULL,"
                               " device TEXT NOT NULL,"
                               " create_ts INTEGER NOT NULL)"));
    // The demo member starts with one bound number; seeded once, with the table.
    if (fresh && store.demoMemberId() != 0)
        addQQ(db, store.demoMemberId(), QString::fromLatin1(kDemoQQ));

    registerRoute(QStringLiteral("/ContactController/listQQ"), true,
                  [](const RecordedRequest &, RouteContext &ctx) {
                      // The array comes from qqOf, so it is newest first and empty when the member
                      // has bound nothing.
                      return ok(QString(), QJsonArray::fromStringList(qqOf(ctx.database(), ctx.member)));
                  });

    registerRoute(QStringLiteral("/ContactController/saveContactQQ"), true,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      // Requires a nonzero first digit followed by 4 to 10 more digits. For
                      // example, "10000" (5 digits) passes, while "01234" and any 12-digit number
                      // fail.
                      static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{4,10}$"));
                      const QString qq = rq.formValue(QStringLiteral("qqs"));
                      if (!digits.match(qq).hasMatch())
                          return fail(QStringLiteral("请输入正确的QQ号"));
                      // The duplicate check comes before the limit check. A member with five
                      // numbers who resubmits one of them therefore gets the already-bound
                      // message, not the limit message.
                      const QStringList bound = qqOf(ctx.database(), ctx.member);
                      if (bound.contains(qq))
                          return fail(QStringLiteral("该QQ号已绑定"));
                      if (bound.size() >= kMaxQQ)
                          return fail(QStringLiteral("最多只能绑定5个QQ号"));
                      // Reached only after both checks pass; a failing insert still gets its own
                      // message.
                      if (!addQQ(ctx.database(), ctx.member, qq))
                          return fail(QStringLiteral("绑定失败，请稍后再试"));
                      return ok(QStringLiteral("绑定成功"));
                  });

    registerRoute(QStringLiteral("/CommonController/qqGroup"), false,
                  [](const RecordedRequest &, RouteContext &) {
                      // Reads no member and no form data; every caller gets the same fixed link.
                      return ok(QString(), QString::fromLatin1(kQQGroupLink));
                  });

    registerRoute(QStringLiteral("/FeedbackController/feed"), true,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      const QString msg = rq.formValue(QStringLiteral("msg"));
                      // The blank check trims the text, but the length check and the stored value
                      // both use the untrimmed text, so surrounding spaces count toward the 500.
                      if (msg.trimmed().isEmpty())
                          return fail(QStringLiteral("反馈内容不能为空"));
                      if (msg.size() > kMaxFeedbackLength)
                          return fail(QStringLiteral("反馈内容不能超过500字"));
                      QSqlQuery q(ctx.database());
                      q.prepare(QStringLiteral("INSERT INTO feedback (member, msg, device, create_ts)"
                                               " VALUES (?, ?, ?, ?)"));
                      q.addBindValue(ctx.member);
                      q.addBindValue(msg);
                      // The device kind is stored exactly as sent, with no check on its value.
                      q.addBindValue(rq.formValue(QStringLiteral("device")));
                      q.addBindValue(QDateTime::currentMSecsSinceEpoch());
                      if (!q.exec())
                          return fail(QStringLiteral("提交失败，请稍后再试"));
                      return ok(QStringLiteral("提交成功"));
                  });
}

} // namespace testserver
