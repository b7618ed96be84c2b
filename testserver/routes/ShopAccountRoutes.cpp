// Endpoints of the member's Taobao buyer accounts: the list, the default
// account, binding a new one (pending review, five counted at most) and
// choosing the default among the approved ones.
#include "Routes.h"
#include "Store.h"

#include <QJsonArray>
#include <QJsonObject>

namespace testserver {

namespace {

// The cap applies only to accounts whose status is counted in bindAccount.
constexpr int kMaxAccounts = 5;

QJsonObject accountJson(const ShopAccountRow &a)
{
    return {{QStringLiteral("id"), a.id}, {QStringLiteral("name"), a.name}, {QStringLiteral("status"), a.status}};
}

// Succeeds only when the member record exists, has a nonzero default, and that account is still
// found for this member. Every other case gives the same failure.
Reply getDefault(const RecordedRequest &, RouteContext &ctx)
{
    const auto m = ctx.store.member(ctx.member);
    if (m && m->defaultAccount != 0) {
        if (const auto account = ctx.store.account(ctx.member, m->defaultAccount))
            return ok(QString(), accountJson(*account));
    }
    return fail(QStringLiteral("未设置默认账号"));
}

Reply allAccount(const RecordedRequest &, RouteContext &ctx)
{
    QJsonArray res;
    for (const ShopAccountRow &a : ctx.store.accounts(ctx.member))
        res.append(accountJson(a));
    return ok(QString(), res);
}

Reply setDefault(const RecordedRequest &rq, RouteContext &ctx)
{
    bool good = false;
    const qint64 id = rq.formValue(QStringLiteral("id")).toLongLong(&good);
    // An unparsable id skips the lookup and is treated like an unknown account.
    const auto account = good ? ctx.store.account(ctx.member, id) : std::nullopt;
    if (!account)
        return fail(QStringLiteral("账号不存在"));
    // Only status 2 may become the default. A freshly bound account (status 1) is refused until
    // its status changes.
    if (account->status != 2)
        return fail(QStringLiteral("该账号未通过审核"));
    ctx.store.setDefaultAccount(ctx.member, id);
    return ok(QStringLiteral("设置成功"));
}

Reply bindAccount(const RecordedRequest &rq, RouteContext &ctx)
{
    const QString name = rq.formValue(QStringLiteral("name"));
    const QString imgPath = rq.formValue(QStringLiteral("imgPath"));
    if (name.trimmed().isEmpty())
        return fail(QStringLiteral("请输入淘宝账号"));
    if (imgPath.trimmed().isEmpty())
        return fail(QStringLiteral("请上传信誉截图"));
    // Accounts with status 4 or 8 do not count toward the cap. For example, five accounts with one
    // at status 4 count as 4, so a sixth bind is allowed.
    int counted = 0;
    for (const ShopAccountRow &a : ctx.store.accounts(ctx.member)) {
        if (a.status != 4 && a.status != 8)
            ++counted;
    }
    if (counted >= kMaxAccounts)
        return fail(QStringLiteral("最多绑定5个账号"));
    // A new account is stored with status 1, the pending state. setDefault refuses it while it
    // stays at that status.
    ctx.store.addAccount(ctx.member, name, imgPath, 1);
    return ok(QStringLiteral("提交成功，请等待审核"));
}

} // namespace

// The store parameter is not used. The handlers reach the store through their RouteContext.
void registerShopAccountRoutes(Store &)
{
    registerRoute(QStringLiteral("/TbAccountController/getDefault"), true, getDefault);
    registerRoute(QStringLiteral("/TbAccountController/allAccount"), true, allAccount);
    registerRoute(QStringLiteral("/TbAccountController/setDefault"), true, setDefault);
    registerRoute(QStringLiteral("/TbAccountController/bindAccount"), true, bindAccount);
}

} // namespace testserver
