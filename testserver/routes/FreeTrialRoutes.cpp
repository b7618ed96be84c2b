// Endpoints of the free trials.
//
// Merchants offer trials (an item with a price, a number of units and an
// optional consolation award for members who are not drawn). A member
// applies once per trial; the application then moves through its statuses:
//
//   1, 2, 8     waiting for the merchant (seeded only)
//   4           waiting for the draw            (after applyTrial)
//   16          not drawn; the award is credited (admin: draw, lose)
//   32          drawn: browsing screenshots due  (admin: draw)      canUploadCheckImgs
//   40          browsing screenshots in review   (uploadViewImgs)
//   64          order due                        (admin: advance)    canSubmitOrderImgs
//   128         five-star review due             (uploadPrizeImgs) canSubmitOrderImgs + canSubmitCommentImg
//   256         done                             (uploadPrizeImgs with the review)
//   512, 1024   cancelled, expired (seeded only)
//
// Item and description pictures are drawn once, when the tables are
// created, and served by the storage port like uploaded files; their
// addresses carry the storage host the server listens on.
#include "Routes.h"
#include "Store.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QVariant>

namespace testserver {

namespace {

// Written into sqlite_sequence as kFirstOrderId - 1 when the tables are created, so the first
// application gets id 880001.
constexpr qint64 kFirstOrderId = 880001;
// uploadViewImgs accepts exactly this many addresses after blank entries are dropped; six or eight
// are both refused.
constexpr int kViewImageCount = 7;

// One seed row for ft_trials plus the colour of its generated pictures. Strings are UTF-8 and are
// converted with QString::fromUtf8 on insert.
struct TrialSeed {
    const char *title;
    qint64 price;      // fen
    int maxApply;
    // Copied into now_apply; insertTrial also stores half of it, rounded down, as today_num (7
    // gives 3).
    int nowApply;
    int award;         // fen; -1: none
    const char *shop;
    const char *word;
    const char *sku;
    const char *tip;
    const char *mark;
    const char *startPrice;
    const char *endPrice;
    QRgb colour;
};

// seedTrials inserts these in order into a freshly created table, so they get ids 1 to 12, and
// seedOrders relies on ids 10 to 12. The third entry has nowApply equal to maxApply (15 of 15), so
// applyTrial refuses it as full. addTrials cycles through the same list.
const TrialSeed kTrials[] = {
    {"夏季纯棉短袖T恤男宽松百搭", 5990, 20, 7, 150, "森屿旗舰店", "纯棉短袖 男 宽松", "白色 XL", "搜索关键词后按销量排序，浏览3分钟再下单", "包邮", "50", "80", 0xff4a90d9},
    {"无线蓝牙耳机降噪运动款", 12900, 10, 3, 200, "声悦数码专营店", "蓝牙耳机 降噪", "黑色", "货比三家后进店，浏览宝贝详情到底部", "天猫 包邮", "100", "150", 0xff50b86c},
    {"家用多功能电煮锅小型", 8990, 15, 15, -1, "厨居生活馆", "电煮锅 小型", "1.5L 粉色", "收藏店铺和宝贝后加入购物车", "", "70", "100", 0xffe5734a},
    {"儿童益智积木拼装玩具", 4500, 30, 12, 100, "乐智玩具店", "积木 益智 儿童", "200粒", "浏览店铺首页后进入宝贝", "包邮", "30", "60", 0xffd9b44a},
    {"保湿补水面膜20片装", 3990, 50, 41, 50, "水漾美妆", "补水面膜 20片", "20片", "按综合排序找到宝贝", "天猫", "", "", 0xffb05fd9},
    {"不锈钢保温杯大容量", 6900, 8, 2, 120, "暖心杯具", "保温杯 不锈钢 大容量", "500ml 银色", "进店后浏览两件其他宝贝", "包邮 7天退换", "50", "90", 0xff5fc3d9},
    {"机械键盘青轴游戏专用", 19900, 5, 1, 300, "极客外设", "机械键盘 青轴", "87键 白光", "", "", "150", "250", 0xff6a6a6a},
    {"北欧风陶瓷餐具套装", 15800, 12, 6, -1, "简器家居", "陶瓷餐具 北欧", "4人份", "浏览评价后收藏宝贝", "包邮", "120", "200", 0xffd96a8c},
    {"瑜伽垫加厚防滑", 5600, 25, 9, 80, "悦动运动", "瑜伽垫 加厚", "10mm 紫色", "搜索后进入第二页找到宝贝", "", "40", "70", 0xff8c6ad9},
    {"手机支架桌面懒人", 1990, 60, 33, 30, "小物集", "手机支架 桌面", "黑色", "浏览宝贝3分钟", "包邮", "10", "30", 0xff4ad9a7},
    {"香薰蜡烛礼盒装", 7800, 18, 4, 100, "栖光香氛", "香薰蜡烛 礼盒", "雪松味", "加入购物车后再浏览店铺", "天猫 包邮", "60", "100", 0xffd9a04a},
    {"电动牙刷声波成人", 9900, 10, 8, 150, "净白个护", "电动牙刷 声波", "白色 2刷头", "货比三家后下单", "", "80", "120", 0xff4a6ad9},
};

// Description pictures: sizes in pixels, some wider than a phone screen.
const QSize kDescSizes[] = {{750, 500}, {300, 100}, {750, 1000}, {640, 400}};

// Encodes at quality 85 into an in-memory buffer; if encoding fails, the returned array is empty.
QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Text size is one eighth of the height, at least 12 pixels. A 460-pixel-high picture gets
// 57-pixel text, and a 100-pixel one gets 12.
QImage picture(QSize size, QColor colour, const QString &caption)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(qMax(12, size.height() / 8));
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, caption);
    return image;
}

// Returns the path with no size suffix. Seeding appends "_460x460.jpg" when storing the file,
// while the listing and detail replies append "_310x310.jpg" to the address they hand out.
QString mainPicturePath(qint64 trial)
{
    // The stored name carries the 460 × 460 variant that the client asks for.
    return QStringLiteral("/trials/%1/main.jpg").arg(trial);
}

// Indexes start at 0. Trial 3, index 1 gives "/trials/3/desc1.jpg", the same path showClientTrial
// builds for each i below desc_count.
QString descPicturePath(qint64 trial, int index)
{
    return QStringLiteral("/trials/%1/desc%2.jpg").arg(trial).arg(index);
}

// Returns the new row id, or 0 if the insert fails. An award of -1 is bound as a null QVariant,
// stored as NULL, and the replies then leave out awardPoint.
qint64 insertTrial(QSqlDatabase db, const TrialSeed &s, int descCount)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO ft_trials (title, price, max_apply, now_apply, today_num, award, shop, word, sku, tip, mark,"
        " start_price, end_price, desc_count) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(QString::fromUtf8(s.title));
    q.addBindValue(s.price);
    q.addBindValue(s.maxApply);
    q.addBindValue(s.nowApply);
    q.addBindValue(s.nowApply / 2);
    q.addBindValue(s.award < 0 ? QVariant() : QVariant(s.award));
    q.addBindValue(QString::fromUtf8(s.shop));
    q.addBindValue(QString::fromUtf8(s.word));
    q.addBindValue(QString::fromUtf8(s.sku));
    q.addBindValue(QString::fromUtf8(s.tip));
    q.addBindValue(QString::fromUtf8(s.mark));
    q.addBindValue(QString::fromUtf8(s.startPrice));
    q.addBindValue(QString::fromUtf8(s.endPrice));
    q.addBindValue(descCount);
    return q.exec() ? q.lastInsertId().toLongLong() : 0;
}

// descCount cycles 2, 3, 4 over the seeds, and picture i uses size (n + i) % 4. For n = 1, the
// three pictures are 300×100, 750×1000 and 640×400, each darker than the last (110, 125, 140).
void seedTrials(Store &store, QSqlDatabase db)
{
    int n = 0;
    for (const TrialSeed &s : kTrials) {
        const int descCount = 2 + n % 3;
        const qint64 id = insertTrial(db, s, descCount);
        const QColor colour = QColor::fromRgb(s.colour);
        store.putFile(mainPicturePath(id) + QStringLiteral("_460x460.jpg"), "image/jpeg",
                      jpeg(picture({460, 460}, colour, QString::fromUtf8(s.title))));
        for (int i = 0; i < descCount; ++i)
            store.putFile(descPicturePath(id, i), "image/jpeg",
                          jpeg(picture(kDescSizes[(n + i) % 4], colour.darker(110 + 15 * i),
                                       QStringLiteral("详情 %1").arg(i + 1))));
        ++n;
    }
}

// The default sellerMessage is a null QVariant, stored as NULL. Returns the new order id, or 0 if
// the insert fails. created is in milliseconds since the epoch.
qint64 insertOrder(QSqlDatabase db, qint64 member, qint64 mission, int status, const QVariant &sellerMessage = {})
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO ft_orders (member, mission, status, seller_message, created)"
                             " VALUES (?, ?, ?, ?, ?)"));
    q.addBindValue(member);
    q.addBindValue(mission);
    q.addBindValue(status);
    q.addBindValue(sellerMessage);
    q.addBindValue(QDateTime::currentMSecsSinceEpoch());
    return q.exec() ? q.lastInsertId().toLongLong() : 0;
}

// These ids match kTrials entries 10 to 12 only because ft_trials was just created. The status-16
// row makes notDrawnCount, and so validApplyCount, start at 1 for the demo member.
void seedOrders(QSqlDatabase db, qint64 member)
{
    // Trials 10 to 12, so that the demo member can still apply for the others.
    insertOrder(db, member, 10, 8, QStringLiteral("请耐心等待商家确认"));
    insertOrder(db, member, 11, 16);
    insertOrder(db, member, 12, 512);
}

// Any code not listed, for example 0, maps to the generic in-progress text in the default branch.
QString statusText(int status)
{
    switch (status) {
    case 1: return QStringLiteral("申请待审核");
    case 2: return QStringLiteral("资料审核中");
    case 8: return QStringLiteral("等待商家确认");
    case 4: return QStringLiteral("等待抽奖");
    case 16: return QStringLiteral("未中奖");
    case 32: return QStringLiteral("已中奖,请上传浏览截图");
    case 40: return QStringLiteral("浏览截图审核中");
    case 64: return QStringLiteral("请下单并提交订单截图");
    case 128: return QStringLiteral("请提交五星好评截图");
    case 256: return QStringLiteral("试用完成");
    case 512: return QStringLiteral("已取消");
    case 1024: return QStringLiteral("已过期");
    default: return QStringLiteral("处理中");
    }
}

// Sent as the JSON numbers 0 and 1, not as booleans.
struct Flags {
    int checkImgs = 0, orderImgs = 0, commentImg = 0;
};

// Only statuses 32, 64 and 128 enable anything; every other status returns all zeros.
Flags flagsOf(int status)
{
    switch (status) {
    case 32: return {1, 0, 0};
    case 64: return {0, 1, 0};
    case 128: return {0, 1, 1};
    default: return {};
    }
}

// A positive decimal paging value; `fallback` when missing or malformed.
int pagingValue(const QString &text, int fallback, int max)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    // Missing, non-numeric ("12abc") and non-positive values all fall back; too-large values are
    // clamped, so ps=500 becomes 100.
    if (!ok || v < 1)
        return fallback;
    return v > max ? max : v;
}

// Whitespace is trimmed first. A missing, malformed or non-positive value gives 0, and 0 matches
// no row in either table, so lookups with it report not found.
qint64 idValue(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok && v > 0 ? v : 0;
}

// Always plain http, with the host taken from the server's storageHost().
QString storagePrefix(const RouteContext &ctx)
{
    return QStringLiteral("http://") + ctx.server.storageHost();
}

// The member's applications that were not drawn (they raise the award).
int notDrawnCount(QSqlDatabase db, qint64 member)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM ft_orders WHERE member = ? AND status = 16"));
    q.addBindValue(member);
    // Returns 0 when the query fails as well as when there are no rows.
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

// Drops blank pieces as well as empty ones: "a, ,b," gives [a, b]. SkipEmptyParts alone would keep
// the " " piece, and the trim then reduces it to empty.
QStringList splitList(const QString &text)
{
    QStringList out;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

bool isImageAddress(const QString &text)
{
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

// The image fields hold comma-joined address lists. tbOrderNo and sellerMessage stay QVariant so
// that NULL can be told apart from an empty string.
struct OrderRow {
    qint64 id = 0, mission = 0;
    int status = 0;
    QString viewImgs, orderImgs, commentImgs;
    QVariant tbOrderNo, sellerMessage;
};

// Matches on both id and member, so another member's order id yields nullopt, just like a missing
// one.
std::optional<OrderRow> orderOf(QSqlDatabase db, qint64 member, qint64 id)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT id, mission, status, view_imgs, order_imgs, comment_imgs, tb_order_no,"
                             " seller_message FROM ft_orders WHERE id = ? AND member = ?"));
    q.addBindValue(id);
    q.addBindValue(member);
    if (!q.exec() || !q.next())
        return std::nullopt;
    OrderRow o;
    o.id = q.value(0).toLongLong();
    o.mission = q.value(1).toLongLong();
    o.status = q.value(2).toInt();
    o.viewImgs = q.value(3).toString();
    o.orderImgs = q.value(4).toString();
    o.commentImgs = q.value(5).toString();
    o.tbOrderNo = q.value(6);
    o.sellerMessage = q.value(7);
    return o;
}

// assignments is an SQL fragment whose placeholders are filled from values in order, and the id is
// bound last for the WHERE. Every caller passes a literal fragment.
bool setOrder(QSqlDatabase db, qint64 id, const QString &assignments, const QVariantList &values)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE ft_orders SET ") + assignments + QStringLiteral(" WHERE id = ?"));
    for (const QVariant &v : values)
        q.addBindValue(v);
    q.addBindValue(id);
    return q.exec();
}

// Prefers the account whose id equals the member's defaultAccount. Otherwise it takes the first
// account, and an empty string when there are none. When the member is missing, the first account
// is used.
QString wangwangOf(Store &store, qint64 member)
{
    const auto m = store.member(member);
    const auto accounts = store.accounts(member);
    for (const ShopAccountRow &a : accounts) {
        if (m && a.id == m->defaultAccount)
            return a.name;
    }
    return accounts.isEmpty() ? QString() : accounts.first().name;
}

// One page of all trials by id, not filtered by member. pn=3 with ps=10 gives OFFSET 20. The
// offset is computed as qint64.
Reply availableTrials(const RecordedRequest &rq, RouteContext &ctx)
{
    const int pn = pagingValue(rq.formValue(QStringLiteral("pn")), 1, 1000000);
    const int ps = pagingValue(rq.formValue(QStringLiteral("ps")), 10, 100);
    // Counted once per request, so every row carries the same validApplyCount.
    const int validCount = notDrawnCount(ctx.database(), ctx.member);
    QSqlQuery q(ctx.database());
    q.prepare(QStringLiteral("SELECT id, title, price, max_apply, now_apply, award FROM ft_trials"
                             " ORDER BY id LIMIT ? OFFSET ?"));
    q.addBindValue(ps);
    q.addBindValue(qint64(pn - 1) * ps);
    QJsonArray res;
    if (q.exec()) {
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            QJsonObject o{
                {QStringLiteral("missionId"), id},
                {QStringLiteral("itemTitle"), q.value(1).toString()},
                {QStringLiteral("itemImgPath"), storagePrefix(ctx) + mainPicturePath(id) + QStringLiteral("_310x310.jpg")},
                {QStringLiteral("itemPrice"), q.value(2).toLongLong()},
                {QStringLiteral("maxApplyNum"), q.value(3).toInt()},
                {QStringLiteral("nowApplyNum"), q.value(4).toInt()},
                {QStringLiteral("validApplyCount"), validCount},
            };
            if (!q.value(5).isNull())
                o.insert(QStringLiteral("awardPoint"), q.value(5).toLongLong());
            res.append(o);
        }
    }
    return ok(QString(), res);
}

Reply showClientTrial(const RecordedRequest &rq, RouteContext &ctx)
{
    // An unusable missionId becomes 0, which finds no trial and so returns the not-found failure.
    const qint64 id = idValue(rq.formValue(QStringLiteral("missionId")));
    QSqlQuery q(ctx.database());
    q.prepare(QStringLiteral("SELECT title, price, max_apply, now_apply, today_num, award, desc_count"
                             " FROM ft_trials WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return fail(QStringLiteral("试用不存在"));
    QJsonArray desc;
    // One address per description picture; desc_count 3 gives desc0 to desc2.
    for (int i = 0; i < q.value(6).toInt(); ++i)
        desc.append(storagePrefix(ctx) + descPicturePath(id, i));
    QJsonObject res{
        {QStringLiteral("itemTitle"), q.value(0).toString()},
        {QStringLiteral("itemPrice"), q.value(1).toLongLong()},
        {QStringLiteral("maxApplyNum"), q.value(2).toInt()},
        {QStringLiteral("nowApplyNum"), q.value(3).toInt()},
        {QStringLiteral("todayTrialNum"), q.value(4).toInt()},
        {QStringLiteral("validApplyCount"), notDrawnCount(ctx.database(), ctx.member)},
        {QStringLiteral("descImgList"), desc},
    };
    if (!q.value(5).isNull())
        res.insert(QStringLiteral("awardPoint"), q.value(5).toLongLong());
    return ok(QString(), res);
}

// Checks run in order: the trial exists, the member has not applied, then there is room. Any
// earlier application counts, whatever its status, including cancelled ones.
Reply applyTrial(const RecordedRequest &rq, RouteContext &ctx)
{
    QSqlDatabase db = ctx.database();
    const qint64 id = idValue(rq.formValue(QStringLiteral("missionId")));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT max_apply, now_apply FROM ft_trials WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return fail(QStringLiteral("试用不存在"));
    const int maxApply = q.value(0).toInt();
    const int nowApply = q.value(1).toInt();
    QSqlQuery mine(db);
    mine.prepare(QStringLiteral("SELECT COUNT(*) FROM ft_orders WHERE member = ? AND mission = ?"));
    mine.addBindValue(ctx.member);
    mine.addBindValue(id);
    if (mine.exec() && mine.next() && mine.value(0).toInt() > 0)
        return fail(QStringLiteral("您已申请过该试用,请在我的参与中查看"));
    if (nowApply >= maxApply)
        return fail(QStringLiteral("申请人数已满,请选择其他试用"));
    // The application starts at status 4 (waiting for the draw). The success reply carries the new
    // order id as its data.
    const qint64 order = insertOrder(db, ctx.member, id, 4);
    if (order == 0)
        return fail(QStringLiteral("申请失败,请稍后再试"));
    QSqlQuery up(db);
    // Raises both counters after the order is written. The seeded full trial (15 of 15) never
    // reaches this point.
    up.prepare(QStringLiteral("UPDATE ft_trials SET now_apply = now_apply + 1, today_num = today_num + 1 WHERE id = ?"));
    up.addBindValue(id);
    up.exec();
    return ok(QStringLiteral("申请成功,请等待抽奖"), order);
}

Reply queryUserApplyOrders(const RecordedRequest &rq, RouteContext &ctx)
{
    const int pn = pagingValue(rq.formValue(QStringLiteral("pn")), 1, 1000000);
    const int ps = pagingValue(rq.formValue(QStringLiteral("ps")), 10, 100);
    QVariantList codes;
    // A missing statusStr splits into one empty piece, which fails toInt, so the request is
    // refused. Any single bad code also refuses the whole request.
    for (const QString &part : rq.formValue(QStringLiteral("statusStr")).split(QLatin1Char(','))) {
        bool valid = false;
        const int code = part.toInt(&valid);
        if (!valid || code < 1)
            return fail(QStringLiteral("参数错误"));
        codes.append(code);
    }
    QStringList marks;
    for (int i = 0; i < codes.size(); ++i)
        marks.append(QStringLiteral("?"));
    QSqlQuery q(ctx.database());
    q.prepare(QStringLiteral("SELECT o.id, o.mission, o.status, o.seller_message, t.price, t.award"
                             " FROM ft_orders o JOIN ft_trials t ON t.id = o.mission"
                             " WHERE o.member = ? AND o.status IN (")
              + marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY o.id DESC LIMIT ? OFFSET ?"));
    q.addBindValue(ctx.member);
    for (const QVariant &c : codes)
        q.addBindValue(c);
    q.addBindValue(ps);
    q.addBindValue(qint64(pn - 1) * ps);
    QJsonArray res;
    if (q.exec()) {
        while (q.next()) {
            const qint64 mission = q.value(1).toLongLong();
            const int status = q.value(2).toInt();
            const Flags flags = flagsOf(status);
            QJsonObject o{
                {QStringLiteral("orderId"), q.value(0).toLongLong()},
                {QStringLiteral("missionId"), mission},
                {QStringLiteral("itemImgPath"), storagePrefix(ctx) + mainPicturePath(mission) + QStringLiteral("_310x310.jpg")},
                {QStringLiteral("canSubmitOrderImgs"), flags.orderImgs},
                {QStringLiteral("canUploadCheckImgs"), flags.checkImgs},
                {QStringLiteral("statusStr"), statusText(status)},
            };
            if (!q.value(3).isNull())
                o.insert(QStringLiteral("sellerMessage"), q.value(3).toString());
            if (status == 16 && !q.value(5).isNull())
                o.insert(QStringLiteral("awardPoint"), q.value(5).toLongLong());
            // The range 64 to 256 covers the order-due, review-due and done statuses.
            if (status >= 64 && status <= 256)
                o.insert(QStringLiteral("orderPrice"), q.value(4).toLongLong());
            res.append(o);
        }
    }
    return ok(QString(), res);
}

QJsonArray addressArray(const QString &commaList)
{
    QJsonArray out;
    for (const QString &a : splitList(commaList))
        out.append(a);
    return out;
}

Reply showApplyOrderDetail(const RecordedRequest &rq, RouteContext &ctx)
{
    QSqlDatabase db = ctx.database();
    // orderOf also checks ownership; an unusable orderId becomes 0 and finds nothing.
    const auto order = orderOf(db, ctx.member, idValue(rq.formValue(QStringLiteral("orderId"))));
    if (!order)
        return fail(QStringLiteral("订单不存在"));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT title, price, shop, word, sku, tip, mark, start_price, end_price"
                             " FROM ft_trials WHERE id = ?"));
    q.addBindValue(order->mission);
    if (!q.exec() || !q.next())
        return fail(QStringLiteral("试用不存在"));
    const Flags flags = flagsOf(order->status);
    QJsonObject res{
        {QStringLiteral("itemTitle"), q.value(0).toString()},
        {QStringLiteral("itemPrice"), q.value(1).toLongLong()},
        {QStringLiteral("itemImgPath"), storagePrefix(ctx) + mainPicturePath(order->mission) + QStringLiteral("_310x310.jpg")},
        {QStringLiteral("shopName"), q.value(2).toString()},
        {QStringLiteral("searchWord"), q.value(3).toString()},
        {QStringLiteral("sku"), q.value(4).toString()},
        {QStringLiteral("searchTip"), q.value(5).toString()},
        {QStringLiteral("discountMarkStr"), q.value(6).toString()},
        {QStringLiteral("startSearchPrice"), q.value(7).toString()},
        {QStringLiteral("endSearchPrice"), q.value(8).toString()},
        {QStringLiteral("sellerContactQQ"), QStringLiteral("800%1").arg(order->mission, 5, 10, QLatin1Char('0'))},
        {QStringLiteral("wangwang"), wangwangOf(ctx.store, ctx.member)},
        {QStringLiteral("canUploadCheckImgs"), flags.checkImgs},
        {QStringLiteral("canSubmitOrderImgs"), flags.orderImgs},
        {QStringLiteral("canSubmitCommentImg"), flags.commentImg},
    };
    if (!order->tbOrderNo.isNull())
        res.insert(QStringLiteral("tbOrderNo"), order->tbOrderNo.toString());
    // The proof of the stage the order is in: the browsing screenshots up to
    // their review, the order screenshot afterwards.
    res.insert(QStringLiteral("imgList"), addressArray(order->status <= 40 ? order->viewImgs : order->orderImgs));
    if (!order->commentImgs.isEmpty())
        res.insert(QStringLiteral("commentImgList"), addressArray(order->commentImgs));
    return ok(QString(), res);
}

Reply uploadViewImgs(const RecordedRequest &rq, RouteContext &ctx)
{
    QSqlDatabase db = ctx.database();
    const auto order = orderOf(db, ctx.member, idValue(rq.formValue(QStringLiteral("orderId"))));
    if (!order)
        return fail(QStringLiteral("订单不存在"));
    // Accepted only at status 32. Once submitted, the order is at 40 and only the admin advance
    // moves it on.
    if (order->status != 32)
        return fail(QStringLiteral("当前状态不可提交浏览截图"));
    const QStringList imgs = splitList(rq.formValue(QStringLiteral("imgs")));
    if (imgs.size() != kViewImageCount)
        return fail(QStringLiteral("请上传7张浏览截图"));
    for (const QString &a : imgs) {
        if (!isImageAddress(a))
            return fail(QStringLiteral("截图地址有误"));
    }
    // Stored joined with bare commas; splitList restores the same list when the detail is read.
    setOrder(db, order->id, QStringLiteral("status = 40, view_imgs = ?"), {imgs.join(QLatin1Char(','))});
    return ok(QStringLiteral("提交成功,请等待审核"));
}

// Covers two stages. At 64, one order image and an order number move the order to 128. At 128, the
// same fields plus commentImgs move it to 256 and overwrite the earlier order fields.
Reply uploadPrizeImgs(const RecordedRequest &rq, RouteContext &ctx)
{
    QSqlDatabase db = ctx.database();
    const auto order = orderOf(db, ctx.member, idValue(rq.formValue(QStringLiteral("orderId"))));
    if (!order)
        return fail(QStringLiteral("订单不存在"));
    const QStringList imgs = splitList(rq.formValue(QStringLiteral("imgs")));
    const QString tbOrder = rq.formValue(QStringLiteral("tbOrder")).trimmed();
    // The status is checked before the inputs, so a wrong-stage order reports that even when
    // images are missing.
    if (order->status != 64 && order->status != 128)
        return fail(QStringLiteral("当前状态不可提交订单截图"));
    // Only the first address is checked and stored; any further ones are ignored.
    if (imgs.isEmpty() || !isImageAddress(imgs.first()))
        return fail(QStringLiteral("请上传订单截图"));
    if (tbOrder.isEmpty())
        return fail(QStringLiteral("请填写订单号"));
    if (order->status == 64) {
        setOrder(db, order->id, QStringLiteral("status = 128, order_imgs = ?, tb_order_no = ?"),
                 {imgs.first(), tbOrder});
        return ok(QStringLiteral("订单提交成功,确认收货后请提交五星好评截图"));
    }
    // Read as one whole address, not split, so a comma list fails unless it begins with a valid
    // scheme.
    const QString comment = rq.formValue(QStringLiteral("commentImgs")).trimmed();
    if (!isImageAddress(comment))
        return fail(QStringLiteral("请上传五星好评截图"));
    setOrder(db, order->id, QStringLiteral("status = 256, order_imgs = ?, comment_imgs = ?, tb_order_no = ?"),
             {imgs.first(), comment, tbOrder});
    return ok(QStringLiteral("好评提交成功,试用完成"));
}

// Admin: ?order=ID narrows any command to one application.
QString orderFilter(const RecordedRequest &rq, QVariantList &args)
{
    // An absent or invalid ?order= adds nothing, so the command acts on every matching application
    // of the member.
    const qint64 order = idValue(QUrlQuery(rq.query).queryItemValue(QStringLiteral("order")));
    if (order == 0)
        return {};
    // Appended after to, from and member, matching the placeholder order in moveOrders.
    args.append(order);
    return QStringLiteral(" AND id = ?");
}

// Admin commands act on one member's applications: the demo member, or the
// member whose mobile number ?member= gives.
Reply moveOrders(const RecordedRequest &rq, RouteContext &ctx, int from, int to)
{
    // With no ?member=, the command acts on the route context's own member.
    qint64 member = ctx.member;
    const QString mobile = QUrlQuery(rq.query).queryItemValue(QStringLiteral("member"));
    if (!mobile.isEmpty()) {
        const std::optional<qint64> found = ctx.store.memberByMobile(mobile);
        if (!found)
            return plain(404, "no such member\n");
        member = *found;
    }
    // Bound in placeholder order: the new status, the old status, then the member.
    QVariantList args{to, from, member};
    const QString filter = orderFilter(rq, args);
    QSqlQuery q(ctx.database());
    q.prepare(QStringLiteral("UPDATE ft_orders SET status = ? WHERE status = ? AND member = ?") + filter);
    for (const QVariant &v : args)
        q.addBindValue(v);
    // Replies with the number of rows changed, for example "3\n" when three applications were
    // waiting; "0\n" when the query fails.
    const int count = q.exec() ? q.numRowsAffected() : 0;
    return plain(200, QByteArray::number(count) + '\n');
}

} // namespace

void registerFreeTrialRoutes(Store &store)
{
    QSqlDatabase db = QSqlDatabase::database(store.connectionName());
    // Checked before CREATE runs, so seeding happens only when ft_trials is first created.
    const bool fresh = !db.tables().contains(QStringLiteral("ft_trials"));
    QSqlQuery create(db);
    create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ft_trials ("
                               " id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, price INTEGER NOT NULL,"
                               " max_apply INTEGER NOT NULL, now_apply INTEGER NOT NULL, today_num INTEGER NOT NULL,"
                               " award INTEGER, shop TEXT, word TEXT, sku TEXT, tip TEXT, mark TEXT,"
                               " start_price TEXT, end_price TEXT, desc_count INTEGER NOT NULL)"));
    create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ft_orders ("
                               " id INTEGER PRIMARY KEY AUTOINCREMENT, member INTEGER NOT NULL,"
                               " mission INTEGER NOT NULL, status INTEGER NOT NULL,"
                               " view_imgs TEXT NOT NULL DEFAULT '', order_imgs TEXT NOT NULL DEFAULT '',"
                               " comment_imgs TEXT NOT NULL DEFAULT '', tb_order_no TEXT, seller_message TEXT,"
                               " created INTEGER NOT NULL)"));
    if (fresh) {
        // Order ids look like the server's: six digits and up.
        QSqlQuery start(db);
        // The AUTOINCREMENT counter continues from this row, so it must be written before any
        // order is inserted. The trials are then seeded before the orders that refer to them.
        start.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('ft_orders', %1)")
                       .arg(kFirstOrderId - 1));
        seedTrials(store, db);
        if (store.demoMemberId() != 0)
            seedOrders(db, store.demoMemberId());
    }

    registerRoute(QStringLiteral("/FreeTrialController/availableTrials"), true, availableTrials);
    registerRoute(QStringLiteral("/FreeTrialController/showClientTrial"), true, showClientTrial);
    registerRoute(QStringLiteral("/FreeTrialController/applyTrial"), true, applyTrial);
    registerRoute(QStringLiteral("/FreeTrialController/queryUserApplyOrders"), true, queryUserApplyOrders);
    registerRoute(QStringLiteral("/FreeTrialController/showApplyOrderDetail"), true, showApplyOrderDetail);
    registerRoute(QStringLiteral("/FreeTrialController/uploadViewImgs"), true, uploadViewImgs);
    registerRoute(QStringLiteral("/FreeTrialController/uploadPrizeImgs"), true, uploadPrizeImgs);

    // Admin (the demo member, or ?member=<mobile>; ?order=ID for one
    // application):
    // the draw (?result=lose: not drawn), the review of the browsing
    // screenshots, and more trials (?count=N, with pictures; &desc=N
    // description pictures each) for long lists.
    registerRoute(QStringLiteral("/_admin/freetrial/draw"), false, [](const RecordedRequest &rq, RouteContext &ctx) {
        // Any value other than "lose", or no value at all, means drawn. Only applications at
        // status 4 move.
        const bool lose = QUrlQuery(rq.query).queryItemValue(QStringLiteral("result")) == QLatin1String("lose");
        return moveOrders(rq, ctx, 4, lose ? 16 : 32);
    });
    // Moves reviewed browsing screenshots (40) to order due (64), regardless of the images.
    registerRoute(QStringLiteral("/_admin/freetrial/advance"), false, [](const RecordedRequest &rq, RouteContext &ctx) {
        return moveOrders(rq, ctx, 40, 64);
    });
    registerRoute(QStringLiteral("/_admin/freetrial/addTrials"), false, [](const RecordedRequest &rq, RouteContext &ctx) {
        const QUrlQuery query(rq.query);
        // Defaults to 1 and is capped at 100000.
        const int count = pagingValue(query.queryItemValue(QStringLiteral("count")), 1, 100000);
        // ?desc=N: each new trial has N description pictures (at most 50).
        const int descCount = qBound(0, query.queryItemValue(QStringLiteral("desc")).toInt(), 50);
        QSqlDatabase db = ctx.database();
        const int seeds = int(std::size(kTrials));
        // Pictures are drawn once per seed (and per description size) and
        // stored under every new trial's own addresses.
        QHash<int, QByteArray> mains, descs;
        db.transaction();
        for (int i = 0; i < count; ++i) {
            // Cycles through the 12 seeds; with count=14, the last two reuse seeds 0 and 1.
            const int seed = i % seeds;
            const TrialSeed &s = kTrials[seed];
            const qint64 id = insertTrial(db, s, descCount);
            // A failed insert stores no pictures, but the loop continues and the reply still
            // echoes the clamped count.
            if (id == 0)
                continue;
            const QColor colour = QColor::fromRgb(s.colour);
            if (!mains.contains(seed))
                mains.insert(seed, jpeg(picture({460, 460}, colour, QString::fromUtf8(s.title))));
            ctx.store.putFile(mainPicturePath(id) + QStringLiteral("_460x460.jpg"), "image/jpeg", mains.value(seed));
            for (int d = 0; d < descCount; ++d) {
                // Unique per seed and index because d stays below 50: seed 3, picture 7 gives key
                // 307. Size d % 4 and darkness 110 + 5 × (d % 10) repeat in cycles, so pictures 0
                // and 10 differ only in caption.
                const int key = seed * 100 + d;
                if (!descs.contains(key))
                    descs.insert(key, jpeg(picture(kDescSizes[d % 4], colour.darker(110 + 5 * (d % 10)),
                                                   QStringLiteral("详情 %1").arg(d + 1))));
                ctx.store.putFile(descPicturePath(id, d), "image/jpeg", descs.value(key));
            }
        }
        db.commit();
        return plain(200, QByteArray::number(count) + '\n');
    });
}

} // namespace testserver
