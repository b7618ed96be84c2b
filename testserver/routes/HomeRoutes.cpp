// Endpoints of the home tab and the member's profile: the profile, the
// daily check-in (one a day, crediting the bonus and logging it) and the
// member's photos (five at most).
#include "Routes.h"
#include "ServerClock.h"
#include "Store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace testserver {

namespace {

// The limit is checked in updateUserPhotos before a photo is added; the refusal message there
// spells out the same number, so the two must change together.
constexpr int kMaxPhotos = 5;

// The id comes from the session in ctx, not from the request; an id the store does not know gives
// a failure rather than an empty record.
Reply getProfile(const RecordedRequest &, RouteContext &ctx)
{
    const auto m = ctx.store.member(ctx.member);
    if (!m)
        return fail(QStringLiteral("用户不存在"));
    return ok(QString(), QJsonObject{{QStringLiteral("id"), m->id},
                                     {QStringLiteral("mobile"), m->mobile},
                                     {QStringLiteral("inviteCode"), m->inviteCode}});
}

Reply checkIn(const RecordedRequest &, RouteContext &ctx)
{
    const ServerState &s = ctx.state;
    // The server-wide switch is checked before the member is looked up, so while check-in is off
    // every caller gets the configured refusal text, even one with no member record.
    if (!s.checkInAllowed)
        return fail(s.checkInRefusal);
    const auto m = ctx.store.member(ctx.member);
    if (!m)
        return fail(QStringLiteral("用户不存在"));
    const QDateTime now = testserver::now();
    // The day is the server clock's calendar date as "yyyy-MM-dd" text. A second call on the same
    // date matches lastCheckIn and fails; the first call after midnight gets a new date string and
    // passes.
    const QString today = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (m->lastCheckIn == today)
        return fail(QStringLiteral("今天已经签到过了"));
    // The balance is built from the member snapshot read above: balance 50 with bonus 10 stores
    // 60. The date is written before the money, and the ledger entry records the same bonus at the
    // same instant.
    ctx.store.setLastCheckIn(ctx.member, today);
    ctx.store.setBalance(ctx.member, m->balance + s.checkInBonus);
    ctx.store.addMoneyLog(ctx.member, s.checkInBonus, now.toMSecsSinceEpoch(), QStringLiteral("签到奖励"));
    return ok(QStringLiteral("签到成功"), QJsonObject{{QStringLiteral("moneyBonus"), s.checkInBonus}});
}

Reply listPhotos(const RecordedRequest &, RouteContext &ctx)
{
    QJsonArray res;
    // A member without photos gets an empty array, not a failure.
    for (const PhotoRow &p : ctx.store.photos(ctx.member))
        res.append(QJsonObject{{QStringLiteral("id"), p.id}, {QStringLiteral("img"), p.img}});
    return ok(QString(), res);
}

Reply updateUserPhotos(const RecordedRequest &rq, RouteContext &ctx)
{
    const bool adding = rq.hasForm(QStringLiteral("addPhotos"));
    const QStringList delIds = rq.formValues(QStringLiteral("delIds[]"));
    // Both inputs are optional on their own, but at least one is needed; a request with neither is
    // refused before anything changes.
    if (!adding && delIds.isEmpty())
        return fail(QStringLiteral("参数错误"));
    if (adding) {
        const QString url = rq.formValue(QStringLiteral("addPhotos"));
        if (url.trimmed().isEmpty())
            return fail(QStringLiteral("请上传照片"));
        // The count is taken before any deletion in the same request runs. With five photos
        // stored, an add fails even if delIds[] would free a place, and then nothing is deleted
        // either.
        if (ctx.store.photos(ctx.member).size() >= kMaxPhotos)
            return fail(QStringLiteral("最多上传5张照片"));
        ctx.store.addPhoto(ctx.member, url);
    }
    if (!delIds.isEmpty()) {
        // Ids that do not parse as integers are dropped without an error. If none parse,
        // deletePhotos is still called with an empty list.
        QList<qint64> ids;
        for (const QString &text : delIds) {
            bool good = false;
            const qint64 id = text.toLongLong(&good);
            if (good)
                ids.append(id);
        }
        ctx.store.deletePhotos(ctx.member, ids);
    }
    // The save message wins whenever a photo was added, even if photos were also deleted in the
    // same request.
    return ok(adding ? QStringLiteral("保存成功") : QStringLiteral("删除成功"));
}

} // namespace

// Every handler here is registered with true, unlike the admin helpers, which pass false and have
// no session. The store parameter is not used.
void registerHomeRoutes(Store &)
{
    registerRoute(QStringLiteral("/UserProfileController/getProfile"), true, getProfile);
    registerRoute(QStringLiteral("/DailyActivityController/checkIn"), true, checkIn);
    registerRoute(QStringLiteral("/UserProfileController/listPhotos"), true, listPhotos);
    registerRoute(QStringLiteral("/UserProfileController/updateUserPhotos"), true, updateUserPhotos);
}

} // namespace testserver
