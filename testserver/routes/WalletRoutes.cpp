// Endpoints of the member's money: the balance, the ledger (by dates, page
// by page), the withdrawal and the pay password.
//
// The pay password is six digits, kept salted and hashed per member. Setting
// it takes an SMS code sent to the member's mobile (printed to the console),
// under the rules of every SMS code: one a minute per number, one use, ten
// minutes, void after a few wrong tries. A withdrawal checks the pay password, the Alipay
// fields and the amount (yuan with at most two decimals, 20 yuan at least,
// not more than the balance), lowers the balance and logs the debit.
#include "WalletRoutes.h"

#include "Routes.h"
#include "SmsCodes.h"
#include "Store.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cstdio>

namespace testserver {

namespace {

// 2000 fen is 20 yuan, the smallest withdrawal accepted.
constexpr qint64 kMinimumWithdrawalFen = 2000;

// Guards the shared SmsCodes book. Every use of codes() in this file takes this lock first.
QMutex &codesLock()
{
    static QMutex lock;
    return lock;
}

// One book for the whole process, keyed by mobile number, shared by every request and cleared on
// each registration.
SmsCodes &codes() // by mobile
{
    static SmsCodes book;
    return book;
}

// SHA-256 over the salt's Latin-1 bytes followed by the password's UTF-8 bytes, returned as
// lowercase hex.
QString hashOf(const QString &salt, const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(salt.toLatin1() + password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Each save draws a fresh salt. member is the primary key, so INSERT OR REPLACE keeps one row per
// member and a new password overwrites the old salt and hash.
void storePayPassword(QSqlDatabase db, qint64 member, const QString &password)
{
    const QString salt = QString::fromLatin1(randomHex(16));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO wallet_pay_passwords (member, salt, hash) VALUES (?, ?, ?)"));
    q.addBindValue(member);
    q.addBindValue(salt);
    q.addBindValue(hashOf(salt, password));
    q.exec();
}

// 1: matches; 0: wrong; -1: no pay password set.
int checkPayPassword(QSqlDatabase db, qint64 member, const QString &password)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT salt, hash FROM wallet_pay_passwords WHERE member = ?"));
    q.addBindValue(member);
    if (!q.exec() || !q.next())
        return -1;
    // The stored salt is rehashed with the candidate password and compared with the stored hash.
    return hashOf(q.value(0).toString(), password) == q.value(1).toString() ? 1 : 0;
}

// "20", "20.5", "20.05" -> fen; anything else (signs, spaces, three
// decimals, empty) -> nullopt.
std::optional<qint64> fenOfYuanText(const QString &text)
{
    // One to nine integer digits keeps the fen value far below the qint64 range. There may be one
    // or two decimals and nothing else.
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,9})(?:\\.([0-9]{1,2}))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    qint64 fen = m.captured(1).toLongLong() * 100;
    const QString decimals = m.captured(2);
    if (!decimals.isEmpty())
        fen += decimals.size() == 1 ? decimals.toInt() * 10 : decimals.toInt();
    return fen;
}

constexpr int kMaxPageSize = 1000;

// "yyyy-MM-dd"; a day of "00" stands for the first day of that month.
std::optional<QDate> parseDay(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int day = m.captured(3).toInt();
    if (day == 0)
        day = 1;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), day);
    // Impossible dates, such as a 13th month or a 30th of February, are rejected here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

Reply queryUserBalance(const RecordedRequest &, RouteContext &ctx)
{
    const auto m = ctx.store.member(ctx.member);
    if (!m)
        return fail(QStringLiteral("用户不存在"));
    return ok(QString(), QJsonObject{{QStringLiteral("money"), m->balance}, {QStringLiteral("mobile"), m->mobile}});
}

Reply userMoneyEditLog(const RecordedRequest &rq, RouteContext &ctx)
{
    const auto start = parseDay(rq.formValue(QStringLiteral("startDate")));
    const auto end = parseDay(rq.formValue(QStringLiteral("endDate")));
    if (!start || !end)
        return fail(QStringLiteral("日期格式错误"));
    qint64 pn = 1;
    qint64 ps = 10;
    // good stays true when pn or ps is absent, so the defaults apply. ps is parsed only if pn
    // parsed.
    bool good = true;
    if (rq.hasForm(QStringLiteral("pn")))
        pn = rq.formValue(QStringLiteral("pn")).toLongLong(&good);
    if (good && rq.hasForm(QStringLiteral("ps")))
        ps = rq.formValue(QStringLiteral("ps")).toLongLong(&good);
    // Capping pn at 1000000 bounds the offset (pn-1)*ps at 999999*1000 before it reaches the
    // store.
    if (!good || pn < 1 || ps < 1 || pn > 1000000)
        return fail(QStringLiteral("分页参数错误"));
    // An oversized page size is clipped to 1000 rather than rejected.
    ps = qMin<qint64>(ps, kMaxPageSize);

    // The window runs from local midnight at the start of the start day to local midnight after
    // the end day, so the whole end day falls inside it.
    const qint64 fromMs = QDateTime(*start, QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 toMs = QDateTime(end->addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    QJsonArray res;
    for (const MoneyLogRow &row : ctx.store.moneyLog(ctx.member, fromMs, toMs, int(ps), (pn - 1) * ps)) {
        res.append(QJsonObject{
            {QStringLiteral("id"), row.id},
            {QStringLiteral("addedMoney"), row.added},
            {QStringLiteral("createTs"), row.createTs},
            {QStringLiteral("createTsStr"),
             QDateTime::fromMSecsSinceEpoch(row.createTs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {QStringLiteral("remark"), row.remark},
        });
    }
    return ok(QString(), res);
}

Reply getSmsCode(const RecordedRequest &, RouteContext &ctx)
{
    const auto member = ctx.store.member(ctx.member);
    if (!member || member->mobile.isEmpty())
        return fail(QStringLiteral("未绑定手机号"));
    QString code;
    {
        QMutexLocker lock(&codesLock());
        // The send happens under the lock. An empty result means the book refused to issue a code
        // for this mobile.
        code = codes().send(member->mobile);
    }
    if (code.isEmpty())
        return fail(QStringLiteral("验证码发送过于频繁，请稍后再试"));
    // The stand-in for the SMS gateway: the code goes to the console.
    std::printf("taskserver: SMS code for %s (paypassword): %s\n", qPrintable(member->mobile), qPrintable(code));
    std::fflush(stdout);
    return ok(QStringLiteral("验证码已发送"));
}

// The checks run in a fixed order: presence, equality, six-digit form, then the SMS code. A code
// is consumed only when the password itself is acceptable, so a typo does not burn it.
Reply setPassword(const RecordedRequest &rq, RouteContext &ctx)
{
    const auto member = ctx.store.member(ctx.member);
    if (!member)
        return fail(QStringLiteral("用户不存在"));
    const QString password = rq.formValue(QStringLiteral("password"));
    const QString rePassword = rq.formValue(QStringLiteral("rePassword"));
    const QString smsCode = rq.formValue(QStringLiteral("smsCode"));
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    if (password.isEmpty() || rePassword.isEmpty())
        return fail(QStringLiteral("请输入新密码"));
    if (password != rePassword)
        return fail(QStringLiteral("两次输入密码不相同"));
    if (!sixDigits.match(password).hasMatch())
        return fail(QStringLiteral("支付密码须为6位数字"));
    {
        QMutexLocker lock(&codesLock());
        // take checks the code against the member's mobile. Any failure it reports gives the same
        // error.
        if (!codes().take(member->mobile, smsCode))
            return fail(QStringLiteral("验证码错误"));
    }
    // The password is saved only after the SMS code is accepted.
    storePayPassword(ctx.database(), ctx.member, password);
    return ok(QStringLiteral("支付密码设置成功"));
}

// The amount is parsed and checked against the minimum before the pay password. The balance is
// checked last. For example, a balance of 5000 fen and "30" debits 3000, leaves 2000, and logs
// -3000.
Reply withdrawal(const RecordedRequest &rq, RouteContext &ctx)
{
    const auto member = ctx.store.member(ctx.member);
    if (!member)
        return fail(QStringLiteral("用户不存在"));
    const QString aliAccount = rq.formValue(QStringLiteral("aliAccount")).trimmed();
    const QString name = rq.formValue(QStringLiteral("name")).trimmed();
    const QString amountText = rq.formValue(QStringLiteral("amount")).trimmed();
    if (aliAccount.isEmpty() || name.isEmpty())
        return fail(QStringLiteral("请填写支付宝账号和真实姓名"));
    const auto fen = fenOfYuanText(amountText);
    if (!fen)
        return fail(QStringLiteral("请输入正确的提现金额"));
    if (*fen < kMinimumWithdrawalFen)
        return fail(QStringLiteral("提现金额不能少于20元"));
    // checkPayPassword returns -1 when no pay password is stored and 0 on a mismatch. Only 1
    // reaches the break.
    switch (checkPayPassword(ctx.database(), ctx.member, rq.formValue(QStringLiteral("password")))) {
    case -1:
        return fail(QStringLiteral("请先设置支付密码"));
    case 0:
        return fail(QStringLiteral("支付密码错误"));
    default:
        break;
    }
    if (*fen > member->balance)
        return fail(QStringLiteral("可提现金额不足"));
    ctx.store.setBalance(ctx.member, member->balance - *fen);
    ctx.store.addMoneyLog(ctx.member, -*fen, QDateTime::currentMSecsSinceEpoch(),
                          QStringLiteral("提现到支付宝 ") + aliAccount);
    return ok(QStringLiteral("提现申请已提交"));
}

} // namespace

// Reads the code currently held for the mobile through the shared book, under the same lock the
// routes use.
QString walletSmsCodeFor(const QString &mobile)
{
    QMutexLocker lock(&codesLock());
    return codes().code(mobile);
}

void registerWalletRoutes(Store &store)
{
    QSqlDatabase db = QSqlDatabase::database(store.connectionName());
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS wallet_pay_passwords ("
                          " member INTEGER PRIMARY KEY, salt TEXT NOT NULL, hash TEXT NOT NULL)"));
    // A lookup that returns -1 means no row exists for the demo member, so the preset pay password
    // is stored only when none is set. A password the member changed later survives restarts.
    if (store.demoMemberId() != 0 && checkPayPassword(db, store.demoMemberId(), QString()) == -1)
        storePayPassword(db, store.demoMemberId(), QString::fromLatin1(kDemoPayPassword));
    {
        // A new server starts without codes sent by an earlier one.
        QMutexLocker lock(&codesLock());
        codes().clear();
    }
    // Every wallet route is registered with true as its second argument.
    registerRoute(QStringLiteral("/FinanceController/queryUserBalance"), true, queryUserBalance);
    registerRoute(QStringLiteral("/FinanceController/userMoneyEditLog"), true, userMoneyEditLog);
    registerRoute(QStringLiteral("/FinanceController/getSmsCode"), true, getSmsCode);
    registerRoute(QStringLiteral("/FinanceController/setPassword"), true, setPassword);
    registerRoute(QStringLiteral("/FinanceController/withdrawal"), true, withdrawal);
}

} // namespace testserver
