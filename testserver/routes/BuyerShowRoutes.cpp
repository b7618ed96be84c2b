// Endpoints of the buyer-show missions.
//
// Sellers' missions sit in a hall, each with a quota of buyers. A member
// reserves one with an approved Taobao account and a bound QQ number (and
// at least one profile photo); the acceptance then lives through these
// statuses:
//   5   approved, the member buys the item ("待下单"); after the member's
//       submission it stays 5 but reads "买家已完成" until the seller ends it
//   6   the mission is over (the seller confirmed)
//   7   frozen by the platform
//   240 under complaint
//   241 closed (cancelled by the member)
// The member cancels a 5 that is not yet submitted, and complains about a
// submitted 5 or about a 6. /_admin/buyerShow/* moves acceptances between
// statuses, lists them, and adds approved accounts for the demo member.
#include "Routes.h"
#include "Store.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QBuffer>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QVariant>

namespace testserver {

namespace {

// The longest complaint accepted, counted in QString units; Chinese text counts one unit per
// character.
constexpr int kComplaintLimit = 240;
// The demo member's seeded acceptances start at this id through the sqlite_sequence row written in
// seed, and later acceptances continue from there.
constexpr qint64 kFirstAcceptId = 81200;

// One seeded row of bs_missions. Its fields map one to one onto the columns in seed's INSERT, and
// colour only tints the drawn item picture.
struct SeedMission {
    const char *title;
    qint64 price;   // fen
    qint64 bonus;   // fen
    int sendBack;
    const char *searchWord;
    const char *searchTip;
    int startPrice; // yuan
    // Also in yuan: the upper end of the search price range shown with startPrice.
    int endPrice;
    const char *sellerQQ;
    int compare, viewTime, viewOther, chatting;
    // The number of acceptances, other than closed (241) ones, the mission takes before it drops
    // out of the hall.
    int quota;
    QRgb colour;
};

// Realistic missions covering every code of the detail's tables.
const SeedMission kMissions[] = {
    {"加厚珊瑚绒睡衣女冬季套装", 8900, 1250, 0, "珊瑚绒睡衣 女 冬", "搜索后按销量排序,第2页左右,店铺名带\"暖居\"", 60, 120,
     "2851603340", 0, 1, 0, 1, 20, 0xffe57373},
    {"不锈钢保温杯男士大容量", 5900, 800, 1, "保温杯 316不锈钢 大容量", "价格区间内找白色款,主图有雪山", 40, 80, "3346127785",
     1, 3, 11, 2, 15, 0xff64b5f6},
    {"儿童加绒运动鞋男童", 12900, 1800, 0, "男童运动鞋 加绒", "勾选包邮,按综合排序前三页", 100, 160, "1028839471", 2,
     5, 12, 3, 10, 0xff81c784},
    {"北欧ins风陶瓷马克杯", 3500, 500, 1, "ins风马克杯 陶瓷 带盖", "店铺名含\"白日\",图片为蓝色杯子", 25, 50,
     "2290044518", 3, 7, 21, 1, 8, 0xffffb74d},
    {"无线蓝牙耳机半入耳式", 15900, 2500, 0, "蓝牙耳机 半入耳 降噪", "找月销2000+的白色款", 120, 200, "3012875560", 1, 5,
     22, 2, 12, 0xff9575cd},
    {"纯棉四件套1.8m床单被套", 19900, 3000, 1, "纯棉四件套 1.8m 简约", "筛选\"天猫\",颜色选灰白格", 150, 260,
     "1548830097", 2, 3, 0, 3, 6, 0xff4db6ac},
    {"厨房置物架落地多层", 6900, 900, 0, "厨房置物架 落地 多层", "第3页附近,主图为黑色四层", 50, 90, "2765501943", 0, 1,
     11, 1, 9, 0xffa1887f},
    {"宠物猫抓板瓦楞纸", 2900, 400, 0, "猫抓板 瓦楞纸 耐磨", "搜索后看销量前20", 15, 40, "3190022456", 3, 3, 12, 2, 30,
     0xfff06292},
    {"便携式榨汁机小型家用", 9900, 1500, 1, "便携榨汁杯 充电", "粉色款,店铺有\"小鲜\"字样", 70, 130, "1862204477", 1, 7,
     21, 3, 7, 0xff4fc3f7},
    {"男士羊毛围巾冬季格子", 7900, 1100, 0, "男士围巾 羊毛 格子", "按价格从低到高,第2页", 60, 100, "2437718065", 2, 5,
     22, 1, 11, 0xff7986cb},
    {"LED护眼台灯学生宿舍", 8800, 1300, 1, "护眼台灯 LED 充电", "白色折叠款,主图有书本", 60, 110, "3071154823", 0, 3, 0,
     2, 14, 0xffaed581},
    {"手工皂精油洁面皂", 3900, 600, 0, "手工皂 精油 洁面", "店铺名含\"山野\"", 25, 60, "1391045786", 1, 1, 11, 3, 18,
     0xffffd54f},
    {"车载手机支架出风口", 2500, 350, 1, "车载支架 出风口 磁吸", "找黑色磁吸款,月销500+", 15, 35, "2608839120", 3, 5,
     12, 1, 25, 0xff90a4ae},
};

// Acceptances the demo member starts with, one per later status.
struct SeedAccept {
    // Must be below the number of missions seed actually inserted; seed skips the acceptance
    // otherwise.
    int mission; // index into kMissions
    int status;
    const char *account;
    const char *qq;
};
// Five seeded acceptances: two over (6), one frozen (7), one under complaint (240) and one closed
// (241). None is at status 5, so the demo member starts with nothing to submit or cancel.
const SeedAccept kAccepts[] = {
    {6, 6, "tb_demo_buyer", "10086001"},  {7, 6, "tb_demo_buyer", "10086001"},
    {8, 7, "tb_demo_buyer", "10086001"},  {9, 240, "tb_demo_buyer", "10086001"},
    {10, 241, "tb_demo_buyer", "10086001"},
};

// finished matters only for status 5, where it splits 待下单 from 买家已完成. Any status not listed yields
// an empty string.
QString statusText(int status, bool finished)
{
    switch (status) {
    case 5: return finished ? QStringLiteral("买家已完成") : QStringLiteral("待下单");
    case 6: return QStringLiteral("任务结束");
    case 7: return QStringLiteral("任务冻结");
    case 240: return QStringLiteral("投诉处理中");
    case 241: return QStringLiteral("已关闭");
    }
    return QString();
}

// The statuses that searchAccepts and /_admin/buyerShow/setStatus accept. Any other value yields
// an empty list or a 400.
bool knownStatus(int status)
{
    return status == 5 || status == 6 || status == 7 || status == 240 || status == 241;
}

QByteArray itemPicture(const QString &title, QRgb colour, int side)
{
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(QColor(colour));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawRoundedRect(QRectF(side * 0.2, side * 0.25, side * 0.6, side * 0.45), side * 0.05, side * 0.05);
    p.setBrush(QColor(colour).darker(130));
    p.drawEllipse(QPointF(side * 0.5, side * 0.47), side * 0.12, side * 0.12);
    QFont f = p.font();
    f.setPixelSize(side / 14);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, side * 0.75, side, side * 0.2), Qt::AlignCenter, title.left(8));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 85);
    return bytes;
}

// The picture's address as the seller's shop serves it: a size mark that
// the client rewrites to ask for the 460 size.
QString pictureKey(qint64 mission, int side)
{
    // Mission 7 at size 310 gives /items/bs-7.jpg_310x310.jpg, since both %2 placeholders take the
    // same side.
    return QStringLiteral("/items/bs-%1.jpg_%2x%2.jpg").arg(mission).arg(side);
}

QString pictureUrl(const RouteContext &ctx, qint64 mission)
{
    // Lists always hand out the 310 size on the storage host. storePictures and adminAddMissions
    // also store the 460 size under pictureKey, so the client's rewritten address resolves too.
    return QStringLiteral("http://") + ctx.server.storageHost() + pictureKey(mission, 310);
}

// A missing or non-numeric field gives the fallback, and callers then clamp the result.
int paramInt(const RecordedRequest &rq, const QString &key, int fallback)
{
    bool good = false;
    const int v = rq.formValue(key).toInt(&good);
    return good ? v : fallback;
}

// Gives 0 when the field is absent or not a number. SQLite AUTOINCREMENT ids start at 1, so a
// lookup by 0 finds no row.
qint64 paramId(const RecordedRequest &rq, const QString &key = QStringLiteral("id"))
{
    bool good = false;
    const qint64 v = rq.formValue(key).toLongLong(&good);
    return good ? v : 0;
}

// Reads columns by the aliases in kMissionColumns, so it works on any query selecting them;
// availableMissions and getAccept both do.
QJsonObject missionDetail(const QSqlQuery &q, const RouteContext &ctx)
{
    return {{QStringLiteral("itemTitle"), q.value(QStringLiteral("item_title")).toString()},
            {QStringLiteral("itemImgPath"), pictureUrl(ctx, q.value(QStringLiteral("mission_id")).toLongLong())},
            {QStringLiteral("searchWord"), q.value(QStringLiteral("search_word")).toString()},
            {QStringLiteral("searchTip"), q.value(QStringLiteral("search_tip")).toString()},
            {QStringLiteral("startSearchPrice"), q.value(QStringLiteral("start_price")).toInt()},
            {QStringLiteral("endSearchPrice"), q.value(QStringLiteral("end_price")).toInt()}};
}

// Shared by the hall query and the detail query. Each one must alias bs_missions as m.
const char *const kMissionColumns =
    "m.id AS mission_id, m.item_title, m.item_price, m.basic_bonus, m.send_back, m.search_word, m.search_tip,"
    " m.start_price, m.end_price, m.seller_qq, m.compare_item_num, m.view_time_minute, m.view_other_num,"
    " m.chatting_type, m.quota";

Reply availableMissions(const RecordedRequest &rq, RouteContext &ctx)
{
    // pn is at least 1 and ps is clamped to 1..100, so page 3 at size 10 reads OFFSET 20. The
    // offset is computed in 64 bits.
    const int pn = qMax(1, paramInt(rq, QStringLiteral("pn"), 1));
    const int ps = qBound(1, paramInt(rq, QStringLiteral("ps"), 10), 100);
    QSqlQuery q(ctx.database());
    // Shows only missions whose quota still exceeds their acceptances that are not closed. A
    // mission with quota 8 and 8 live acceptances vanishes until one of them is cancelled.
    q.prepare(QStringLiteral("SELECT %1 FROM bs_missions m"
                             " WHERE m.quota > (SELECT COUNT(*) FROM bs_accepts a WHERE a.mission = m.id"
                             "                   AND a.status <> 241)"
                             " ORDER BY m.id LIMIT ? OFFSET ?")
                  .arg(QLatin1String(kMissionColumns)));
    q.addBindValue(ps);
    q.addBindValue(qint64(pn - 1) * ps);
    QJsonArray res;
    if (q.exec()) {
        while (q.next()) {
            res.append(QJsonObject{
                {QStringLiteral("id"), q.value(QStringLiteral("mission_id")).toLongLong()},
                {QStringLiteral("basicBonus"), q.value(QStringLiteral("basic_bonus")).toLongLong()},
                {QStringLiteral("sendBack"), q.value(QStringLiteral("send_back")).toInt()},
                {QStringLiteral("itemPrice"), q.value(QStringLiteral("item_price")).toLongLong()},
                {QStringLiteral("quota"), q.value(QStringLiteral("quota")).toInt()},
                {QStringLiteral("detail"), missionDetail(q, ctx)},
            });
        }
    }
    return ok(QString(), res);
}

// Join answers use an ok/errorCode/msg shape instead of fail/ok. errorCode 1 is used only when the
// member has no photo.
Reply joinReply(int okFlag, int errorCode, const QString &msg)
{
    return jsonReply({{QStringLiteral("ok"), okFlag},
                      {QStringLiteral("errorCode"), errorCode},
                      {QStringLiteral("msg"), msg}});
}

// Runs its checks in order and answers with the first one that fails: the mission exists, the
// member has a photo, the chosen account has status 2, the QQ is bound to this member, the member
// holds no status 5 acceptance for this mission, and the quota has room. Only then does it insert
// an unfinished status 5 acceptance.
Reply joinMission(const RecordedRequest &rq, RouteContext &ctx)
{
    QSqlDatabase db = ctx.database();
    const qint64 missionId = paramId(rq);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT quota FROM bs_missions WHERE id = ?"));
    q.addBindValue(missionId);
    if (!q.exec() || !q.next())
        return joinReply(0, 0, QStringLiteral("任务不存在或已下架"));
    const int quota = q.value(0).toInt();

    if (ctx.store.photos(ctx.member).isEmpty())
        return joinReply(0, 1, QStringLiteral("预约买家秀任务需要先上传个人照片"));

    // A missing accountId reads as 0, and only status 2 is accepted.
    const auto account = ctx.store.account(ctx.member, paramId(rq, QStringLiteral("accountId")));
    if (!account || account->status != 2)
        return joinReply(0, 0, QStringLiteral("请选择审核通过的淘宝账号"));

    const QString qq = rq.formValue(QStringLiteral("buyerQQ"));
    q.prepare(QStringLiteral("SELECT 1 FROM contact_qq WHERE member = ? AND qq = ?"));
    q.addBindValue(ctx.member);
    q.addBindValue(qq);
    // An empty buyerQQ fails before the query runs.
    if (qq.isEmpty() || !q.exec() || !q.next())
        return joinReply(0, 0, QStringLiteral("请选择已绑定的QQ号"));

    // Only a status 5 acceptance blocks a second reservation, so a member whose earlier one ended,
    // was frozen, is under complaint or was closed may reserve the same mission again.
    q.prepare(QStringLiteral("SELECT 1 FROM bs_accepts WHERE member = ? AND mission = ? AND status = 5"));
    q.addBindValue(ctx.member);
    q.addBindValue(missionId);
    if (q.exec() && q.next())
        return joinReply(0, 0, QStringLiteral("您已预约过该任务,请到我的任务中查看"));

    // Counts every member's acceptances except closed ones, the same filter the hall uses, so the
    // two agree on when a mission is full.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM bs_accepts WHERE mission = ? AND status <> 241"));
    q.addBindValue(missionId);
    if (q.exec() && q.next() && q.value(0).toInt() >= quota)
        return joinReply(0, 0, QStringLiteral("该任务已被抢完"));

    q.prepare(QStringLiteral("INSERT INTO bs_accepts (member, mission, account_name, buyer_qq, status, finished,"
                             " create_ts) VALUES (?, ?, ?, ?, 5, 0, ?)"));
    q.addBindValue(ctx.member);
    q.addBindValue(missionId);
    q.addBindValue(account->name);
    q.addBindValue(qq);
    // Milliseconds since the epoch, returned later as createTs.
    q.addBindValue(QDateTime::currentMSecsSinceEpoch());
    if (!q.exec())
        return joinReply(0, 0, QStringLiteral("预约失败,请稍后再试"));
    return joinReply(1, 0, QStringLiteral("预约成功,请到我的任务中查看"));
}

Reply searchAccepts(const RecordedRequest &rq, RouteContext &ctx)
{
    // A missing status reads as 0, which knownStatus rejects, so the answer is an empty list
    // rather than an error.
    const int status = paramInt(rq, QStringLiteral("status"), 0);
    if (!knownStatus(status))
        return ok(QString(), QJsonArray());
    const int pn = qMax(1, paramInt(rq, QStringLiteral("pn"), 1));
    const int ps = qBound(1, paramInt(rq, QStringLiteral("ps"), 10), 100);
    QSqlQuery q(ctx.database());
    // Filtered to the signed-in member and ordered newest id first.
    q.prepare(QStringLiteral("SELECT a.id, a.mission, a.status, a.finished, a.create_ts, m.item_title"
                             " FROM bs_accepts a JOIN bs_missions m ON m.id = a.mission"
                             " WHERE a.member = ? AND a.status = ? ORDER BY a.id DESC LIMIT ? OFFSET ?"));
    q.addBindValue(ctx.member);
    q.addBindValue(status);
    q.addBindValue(ps);
    q.addBindValue(qint64(pn - 1) * ps);
    QJsonArray res;
    if (q.exec()) {
        while (q.next()) {
            const int st = q.value(2).toInt();
            res.append(QJsonObject{
                {QStringLiteral("id"), q.value(0).toLongLong()},
                {QStringLiteral("missionId"), q.value(1).toLongLong()},
                {QStringLiteral("missionStatus"), st},
                {QStringLiteral("missionStatusStr"), statusText(st, q.value(3).toBool())},
                {QStringLiteral("createTs"), q.value(4).toLongLong()},
                {QStringLiteral("itemTitle"), q.value(5).toString()},
            });
        }
    }
    return ok(QString(), res);
}

struct Accept {
    qint64 id = 0;
    int status = 0;
    bool finished = false;
};

// Looks the id up only among ctx.member's acceptances, so another member's id reads as not found.
std::optional<Accept> acceptOf(RouteContext &ctx, qint64 id)
{
    QSqlQuery q(ctx.database());
    q.prepare(QStringLiteral("SELECT id, status, finished FROM bs_accepts WHERE id = ? AND member = ?"));
    q.addBindValue(id);
    q.addBindValue(ctx.member);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return Accept{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toBool()};
}

// Rewrites status and finished, plus one more column when column is given. The column name is
// spliced into the SQL text while its value is bound. Returns true only when exactly one row
// changed, so an unknown id gives false.
bool setAccept(QSqlDatabase db, qint64 id, int status, bool finished, const QString &column = {},
               const QVariant &value = {})
{
    QSqlQuery q(db);
    // With column cancel_type the statement reads "UPDATE bs_accepts SET status = ?, finished = ?,
    // cancel_type = ? WHERE id = ?", and the binds below follow that order.
    const QString extra = column.isEmpty() ? QString() : QStringLiteral(", %1 = ?").arg(column);
    q.prepare(QStringLiteral("UPDATE bs_accepts SET status = ?, finished = ?%1 WHERE id = ?").arg(extra));
    q.addBindValue(status);
    q.addBindValue(finished ? 1 : 0);
    if (!column.isEmpty())
        q.addBindValue(value);
    q.addBindValue(id);
    return q.exec() && q.numRowsAffected() == 1;
}

// Joins the member's acceptance with its mission. buyerWangwang is the account name stored at join
// time, and a hit wraps the detail under res.
Reply getAccept(const RecordedRequest &rq, RouteContext &ctx)
{
    QSqlQuery q(ctx.database());
    q.prepare(QStringLiteral("SELECT a.id, a.status, a.finished, a.account_name, %1"
                             " FROM bs_accepts a JOIN bs_missions m ON m.id = a.mission"
                             " WHERE a.id = ? AND a.member = ?")
                  .arg(QLatin1String(kMissionColumns)));
    q.addBindValue(paramId(rq));
    q.addBindValue(ctx.member);
    if (!q.exec() || !q.next())
        return jsonReply({{QStringLiteral("ok"), 0},
                          {QStringLiteral("errorCode"), 0},
                          {QStringLiteral("msg"), QStringLiteral("任务不存在")}});
    const int status = q.value(1).toInt();
    QJsonObject res{
        {QStringLiteral("id"), q.value(0).toLongLong()},
        {QStringLiteral("missionStatus"), status},
        {QStringLiteral("missionStatusStr"), statusText(status, q.value(2).toBool())},
        {QStringLiteral("buyerWangwang"), q.value(3).toString()},
        {QStringLiteral("itemPrice"), q.value(QStringLiteral("item_price")).toLongLong()},
        {QStringLiteral("sellerQQ"), q.value(QStringLiteral("seller_qq")).toString()},
        {QStringLiteral("compareItemNum"), q.value(QStringLiteral("compare_item_num")).toInt()},
        {QStringLiteral("viewTimeMinute"), q.value(QStringLiteral("view_time_minute")).toInt()},
        {QStringLiteral("viewOtherNum"), q.value(QStringLiteral("view_other_num")).toInt()},
        {QStringLiteral("chattingType"), q.value(QStringLiteral("chatting_type")).toInt()},
        {QStringLiteral("basicBonus"), q.value(QStringLiteral("basic_bonus")).toLongLong()},
        {QStringLiteral("sendBack"), q.value(QStringLiteral("send_back")).toInt()},
        {QStringLiteral("detail"), missionDetail(q, ctx)},
    };
    return jsonReply({{QStringLiteral("ok"), 1},
                      {QStringLiteral("errorCode"), 0},
                      {QStringLiteral("msg"), QString()},
                      {QStringLiteral("res"), res}});
}

// Submitting keeps status 5 and sets finished, which statusText then shows as 买家已完成. Any other
// status, or a second submit, is refused.
Reply finishMission(const RecordedRequest &rq, RouteContext &ctx)
{
    auto answer = [](int okFlag, const QString &msg) {
        return jsonReply({{QStringLiteral("ok"), okFlag},
                          {QStringLiteral("errorCode"), 0},
                          {QStringLiteral("msg"), msg}});
    };
    const auto accept = acceptOf(ctx, paramId(rq));
    if (!accept)
        return answer(0, QStringLiteral("任务不存在"));
    if (accept->status != 5)
        return answer(0, QStringLiteral("当前任务状态不能提交"));
    if (accept->finished)
        return answer(0, QStringLiteral("任务已提交,请勿重复提交"));
    if (!setAccept(ctx.database(), accept->id, 5, true))
        return answer(0, QStringLiteral("提交失败,请稍后再试"));
    return answer(1, QStringLiteral("提交成功,等待卖家确认"));
}

// cancelType must be 2, 8 or 32, and it is stored as a number. Only an unsubmitted status 5 can be
// cancelled. Moving it to 241 frees a place in the mission's quota.
Reply buyerCancelMission(const RecordedRequest &rq, RouteContext &ctx)
{
    const QString type = rq.formValue(QStringLiteral("cancelType"));
    if (type != QLatin1String("2") && type != QLatin1String("8") && type != QLatin1String("32"))
        return fail(QStringLiteral("请选择取消理由"));
    const auto accept = acceptOf(ctx, paramId(rq));
    if (!accept)
        return fail(QStringLiteral("任务不存在"));
    if (accept->status != 5)
        return fail(QStringLiteral("当前任务状态不能取消"));
    if (accept->finished)
        return fail(QStringLiteral("任务已提交,不能取消"));
    if (!setAccept(ctx.database(), accept->id, 241, false, QStringLiteral("cancel_type"), type.toInt()))
        return fail(QStringLiteral("取消失败,请稍后再试"));
    return ok(QStringLiteral("任务已取消"));
}

// A complaint is allowed on a submitted 5 or on any 6. It moves the acceptance to 240, keeps its
// finished flag and stores the text in complaint.
Reply buyerComplain(const RecordedRequest &rq, RouteContext &ctx)
{
    const QString text = rq.formValue(QStringLiteral("msg"));
    if (text.trimmed().isEmpty())
        return fail(QStringLiteral("请填写投诉理由"));
    // The length is counted in characters, so 240 Chinese characters pass and 241 fail.
    if (text.size() > kComplaintLimit)
        return fail(QStringLiteral("投诉理由不能超过240字"));
    const auto accept = acceptOf(ctx, paramId(rq));
    if (!accept)
        return fail(QStringLiteral("任务不存在"));
    const bool finished = (accept->status == 5 && accept->finished) || accept->status == 6;
    if (!finished)
        return fail(QStringLiteral("该任务当前不能投诉"));
    if (!setAccept(ctx.database(), accept->id, 240, accept->finished, QStringLiteral("complaint"), text))
        return fail(QStringLiteral("投诉失败,请稍后再试"));
    return ok(QStringLiteral("投诉已提交,客服会尽快处理"));
}

// ---- /_admin/buyerShow/*: these act on the demo member's data.

Reply adminSetStatus(const RecordedRequest &rq, RouteContext &ctx)
{
    // id, status and finished come from the URL query, not the form. finished is true only for the
    // exact value 1.
    const QUrlQuery query(rq.query);
    const qint64 id = query.queryItemValue(QStringLiteral("id")).toLongLong();
    const int status = query.queryItemValue(QStringLiteral("status")).toInt();
    const bool finished = query.queryItemValue(QStringLiteral("finished")) == QLatin1String("1");
    // The status is checked before the update, so a bad status answers 400 even for an unknown id.
    if (!knownStatus(status))
        return plain(400, "status must be 5, 6, 7, 240 or 241\n");
    if (!setAccept(ctx.database(), id, status, finished))
        return plain(404, "no such acceptance\n");
    return plain(200, statusText(status, finished).toUtf8() + '\n');
}

// Writes one tab-separated line per acceptance of ctx.member, in id order: id, status number,
// status text, account, QQ and item title.
Reply adminList(const RecordedRequest &, RouteContext &ctx)
{
    QSqlQuery q(ctx.database());
    q.prepare(QStringLiteral("SELECT a.id, a.status, a.finished, a.account_name, a.buyer_qq, m.item_title"
                             " FROM bs_accepts a JOIN bs_missions m ON m.id = a.mission WHERE a.member = ?"
                             " ORDER BY a.id"));
    q.addBindValue(ctx.member);
    QByteArray out;
    if (q.exec())
        while (q.next())
            out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                       .arg(q.value(0).toLongLong())
                       .arg(q.value(1).toInt())
                       .arg(statusText(q.value(1).toInt(), q.value(2).toBool()), q.value(3).toString(),
                            q.value(4).toString(), q.value(5).toString())
                       .toUtf8();
    return plain(200, out);
}

// Adds an account for ctx.member directly at status 2, the only status joinMission accepts. The
// reply is the new account's id.
Reply adminAddAccount(const RecordedRequest &rq, RouteContext &ctx)
{
    const QString name = QUrlQuery(rq.query).queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    if (name.isEmpty())
        return plain(400, "name required\n");
    const qint64 id = ctx.store.addAccount(ctx.member, name, QString(), 2);
    return plain(200, QByteArray::number(id) + '\n');
}

// More missions for long halls: copies of the seeds in turn, each with
// its own id and the seed's pictures (drawn once per seed).
Reply adminAddMissions(const RecordedRequest &rq, RouteContext &ctx)
{
    // count is clamped to 0..100000 before the zero check, so a negative or non-numeric count also
    // answers 400.
    const int count = qBound(0, QUrlQuery(rq.query).queryItemValue(QStringLiteral("count")).toInt(), 100000);
    if (count == 0)
        return plain(400, "count must be 1 to 100000\n");
    QSqlDatabase db = ctx.database();
    const int seeds = int(std::size(kMissions));
    // Pictures are drawn once per seed and reused: with 13 seeds, 1000 copies cost only 26
    // drawings.
    QList<QByteArray> small, large;
    for (const SeedMission &m : kMissions) {
        small.append(itemPicture(QString::fromUtf8(m.title), m.colour, 310));
        large.append(itemPicture(QString::fromUtf8(m.title), m.colour, 460));
    }
    // A single transaction wraps every insert, so a large count is not committed row by row.
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO bs_missions (item_title, item_price, basic_bonus, send_back,"
                             " search_word, search_tip, start_price, end_price, seller_qq, compare_item_num,"
                             " view_time_minute, view_other_num, chatting_type, quota, colour)"
                             " SELECT item_title, item_price, basic_bonus, send_back, search_word, search_tip,"
                             " start_price, end_price, seller_qq, compare_item_num, view_time_minute,"
                             " view_other_num, chatting_type, quota, colour FROM bs_missions WHERE id = ?"));
    for (int i = 0; i < count; ++i) {
        // The source rows are ids 1 up to the seed count, taken in turn. With 13 seeds, i = 13
        // copies id 1 again and i = 14 copies id 2.
        q.addBindValue(i % seeds + 1);
        if (!q.exec())
            break;
        // The new id names both picture keys, so each copy has its own stored pictures.
        const qint64 id = q.lastInsertId().toLongLong();
        ctx.store.putFile(pictureKey(id, 310), "image/jpeg", small.at(i % seeds));
        ctx.store.putFile(pictureKey(id, 460), "image/jpeg", large.at(i % seeds));
    }
    db.commit();
    return plain(200, QByteArray::number(count) + '\n');
}

// Approved acceptances (status 5) for the demo member, one per mission in
// turn from the newest, for long lists of "通过审核".
Reply adminAddAccepts(const RecordedRequest &rq, RouteContext &ctx)
{
    const int count = qBound(0, QUrlQuery(rq.query).queryItemValue(QStringLiteral("count")).toInt(), 100000);
    if (count == 0)
        return plain(400, "count must be 1 to 100000\n");
    QSqlDatabase db = ctx.database();
    QList<qint64> missions;
    QSqlQuery q(db);
    // Missions are read newest first, so the first acceptance goes to the newest mission, the next
    // to the one before it, and so on, wrapping round. Quotas are not checked here.
    if (q.exec(QStringLiteral("SELECT id FROM bs_missions ORDER BY id DESC")))
        while (q.next())
            missions.append(q.value(0).toLongLong());
    if (missions.isEmpty())
        return plain(404, "no missions\n");
    db.transaction();
    q.prepare(QStringLiteral("INSERT INTO bs_accepts (member, mission, account_name, buyer_qq, status, finished,"
                             " create_ts) VALUES (?, ?, 'tb_demo_buyer', '10086001', 5, 0, ?)"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < count; ++i) {
        q.addBindValue(ctx.member);
        q.addBindValue(missions.at(i % missions.size()));
        // now + i gives each row a distinct create_ts, one millisecond apart, in insert order.
        q.addBindValue(now + i);
        if (!q.exec())
            break;
    }
    db.commit();
    return plain(200, QByteArray::number(count) + '\n');
}

// Inserts every seed mission and keeps the ids that succeeded. If a demo member exists, it then
// adds the kAccepts rows. Their create times start a week back and step forward one hour per row,
// so the first is 7 days minus 1 hour old.
void seed(Store &store, QSqlDatabase db)
{
    QSqlQuery q(db);
    qint64 missionId = 0;
    QList<qint64> ids;
    for (const SeedMission &m : kMissions) {
        q.prepare(QStringLiteral("INSERT INTO bs_missions (item_title, item_price, basic_bonus, send_back,"
                                 " search_word, search_tip, start_price, end_price, seller_qq, compare_item_num,"
                                 " view_time_minute, view_other_num, chatting_type, quota, colour)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Bound in the INSERT's column order. colour is widened to qint64 because storePictures
        // reads it back with toLongLong.
        for (const QVariant &v : {QVariant(QString::fromUtf8(m.title)), QVariant(m.price), QVariant(m.bonus),
                                  QVariant(m.sendBack), QVariant(QString::fromUtf8(m.searchWord)),
                                  QVariant(QString::fromUtf8(m.searchTip)), QVariant(m.startPrice),
                                  QVariant(m.endPrice), QVariant(QString::fromLatin1(m.sellerQQ)),
                                  QVariant(m.compare), QVariant(m.viewTime), QVariant(m.viewOther),
                                  QVariant(m.chatting), QVariant(m.quota), QVariant(qint64(m.colour))})
            q.addBindValue(v);
        if (!q.exec())
            continue;
        missionId = q.lastInsertId().toLongLong();
        ids.append(missionId);
    }
    const qint64 demo = store.demoMemberId();
    if (demo == 0)
        return;
    qint64 ts = QDateTime::currentMSecsSinceEpoch() - 7LL * 24 * 3600 * 1000;
    // With seq at kFirstAcceptId - 1, SQLite AUTOINCREMENT gives 81200 to the first acceptance and
    // 81201 to the next.
    q.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('bs_accepts', %1)")
               .arg(kFirstAcceptId - 1));
    for (const SeedAccept &a : kAccepts) {
        // An index past the missions actually inserted is skipped, so a failed mission insert
        // drops its acceptances instead of shifting them onto other missions.
        if (a.mission >= ids.size())
            continue;
        q.prepare(QStringLiteral("INSERT INTO bs_accepts (member, mission, account_name, buyer_qq, status,"
                                 " finished, create_ts) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(demo);
        q.addBindValue(ids.at(a.mission));
        q.addBindValue(QString::fromLatin1(a.account));
        q.addBindValue(QString::fromLatin1(a.qq));
        q.addBindValue(a.status);
        // Only status 6 is seeded as finished.
        q.addBindValue(a.status == 6 ? 1 : 0);
        q.addBindValue(ts += 3600 * 1000);
        q.exec();
    }
}

// Runs at every start. A mission whose 460 picture is already stored is skipped; any other mission
// gets both sizes drawn and stored.
void storePictures(Store &store, QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT id, item_title, colour FROM bs_missions")))
        return;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (store.file(pictureKey(id, 460)))
            continue;
        const QString title = q.value(1).toString();
        // Undoes seed's widening, turning the stored integer back into a QRgb.
        const QRgb colour = QRgb(q.value(2).toLongLong());
        store.putFile(pictureKey(id, 310), "image/jpeg", itemPicture(title, colour, 310));
        store.putFile(pictureKey(id, 460), "image/jpeg", itemPicture(title, colour, 460));
    }
}

} // namespace

// Creates both tables when they are absent, and seeds them only when bs_missions did not exist
// before. It then stores any missing pictures and registers the member routes with the flag true
// and the admin routes with the flag false.
void registerBuyerShowRoutes(Store &store)
{
    QSqlDatabase db = QSqlDatabase::database(store.connectionName());
    // Checked before CREATE TABLE runs, because afterwards the table always exists and a reopened
    // file database would be seeded again.
    const bool fresh = !db.tables().contains(QStringLiteral("bs_missions"));
    QSqlQuery create(db);
    create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS bs_missions ("
                               " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " item_title TEXT NOT NULL, item_price INTEGER NOT NULL,"
                               " basic_bonus INTEGER NOT NULL, send_back INTEGER NOT NULL,"
                               " search_word TEXT NOT NULL, search_tip TEXT NOT NULL,"
                               " start_price INTEGER NOT NULL, end_price INTEGER NOT NULL,"
                               " seller_qq TEXT NOT NULL, compare_item_num INTEGER NOT NULL,"
                               " view_time_minute INTEGER NOT NULL, view_other_num INTEGER NOT NULL,"
                               " chatting_type INTEGER NOT NULL, quota INTEGER NOT NULL,"
                               " colour INTEGER NOT NULL)"));
    create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS bs_accepts ("
                               " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " member INTEGER NOT NULL, mission INTEGER NOT NULL,"
                               " account_name TEXT NOT NULL, buyer_qq TEXT NOT NULL,"
                               " status INTEGER NOT NULL, finished INTEGER NOT NULL DEFAULT 0,"
                               " cancel_type INTEGER, complaint TEXT,"
                               " create_ts INTEGER NOT NULL)"));
    // The hall counts each mission's acceptances.
    create.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS bs_accepts_mission ON bs_accepts (mission, status)"));
    if (fresh)
        seed(store, db);
    storePictures(store, db);

    const QString base = QStringLiteral("/BuyerShowMissionController/");
    registerRoute(base + QStringLiteral("availableMissions"), true, availableMissions);
    registerRoute(base + QStringLiteral("joinMission"), true, joinMission);
    registerRoute(base + QStringLiteral("searchAccepts"), true, searchAccepts);
    registerRoute(base + QStringLiteral("getAccept"), true, getAccept);
    registerRoute(base + QStringLiteral("finishMission"), true, finishMission);
    registerRoute(base + QStringLiteral("buyerCancelMission"), true, buyerCancelMission);
    registerRoute(base + QStringLiteral("buyerComplain"), true, buyerComplain);

    registerRoute(QStringLiteral("/_admin/buyerShow/setStatus"), false, adminSetStatus);
    registerRoute(QStringLiteral("/_admin/buyerShow/accepts"), false, adminList);
    registerRoute(QStringLiteral("/_admin/buyerShow/addAccount"), false, adminAddAccount);
    registerRoute(QStringLiteral("/_admin/buyerShow/addMissions"), false, adminAddMissions);
    registerRoute(QStringLiteral("/_admin/buyerShow/addAccepts"), false, adminAddAccepts);
}

} // namespace testserver
