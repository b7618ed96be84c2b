// Endpoints of the netflow missions ("游戏任务").
//
// A mission is published with a number of places; a member takes one with
// the default Taobao account, which creates an acceptance in status 2
// (taken). Submitting the screenshots moves it to 4 (waiting for review);
// the admin endpoints approve it (8, the commission is credited to the
// member's balance and ledger) or reject it (16, with the merchant's and the
// administrator's remarks). Cancelling a taken mission gives its place back.
//
// Mission ids are the ids the client sees everywhere: availableMissions,
// myMissions, viewTakenMission, cancelAccept and submitMission all name a
// mission by its id; the member's acceptance of it is found by member and
// mission.
#include "Routes.h"
#include "Store.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

namespace testserver {

namespace {

// Status codes of an acceptance row. countMissions reports them as the keys of its reply and
// myMissions filters by them, so the numbers are part of the client protocol.
constexpr int kTaken = 2;
constexpr int kSubmitted = 4;
constexpr int kApproved = 8;
constexpr int kRejected = 16;

// Text columns of a mission, in table order; `compare` and the numbers are
// kept apart because they are sent only when set.
const char *const kTextColumns[] = {
    "type",          "item_title",  "item_title2",      "item_price", "shop_name",
    "item_img",      "search_word", "seller_location",  "start_price", "end_price",
    "view_type_str", "discount_mark", "sort_order",     "require_text",
};

// Plain C strings so that the seed tables can be constant arrays. addMission also fills one,
// pointing into its own local byte arrays.
struct MissionSeed {
    const char *type;
    const char *title;
    const char *title2;
    const char *price;
    const char *shop;
    const char *searchWord;
    const char *location;
    const char *startPrice;
    const char *endPrice;
    const char *viewTypes;
    const char *discount;
    const char *sort;
    const char *require; // nullptr: the record has no `require`
    int compare;         // 0: the record has no `compare`
    // Stored as is in own_coin and later credited to the balance unchanged when the mission is
    // approved.
    qint64 ownCoin;      // fen
    // Only the seed table uses this. insertMission takes the place count as a separate argument,
    // and the history seeds and addMission pass their own.
    int places;
    QRgb colour;         // the item picture's main colour
};

// What a member sees on a working day: every type, with the fields that
// type carries.
const MissionSeed kAvailable[] = {
    {"1", "2024夏季新款韩版宽松纯棉短袖T恤女百搭显瘦上衣", "", "59.00", "简约衣橱旗舰店",
     "纯棉短袖T恤女宽松", "广东 广州", "40", "80", "浏览宝贝,收藏宝贝,收藏店铺,加购物车",
     "包邮\n天猫", "综合排序", "宝贝在搜索列表第3页左右", 2, 80, 20, qRgb(0xe8, 0x6a, 0x5c)},
    {"5", "夏季冰丝凉席三件套可折叠水洗空调软席1.8m床", "主图左上角带hot标志", "129.00", "好梦家纺专营店",
     "冰丝凉席三件套", "浙江 湖州", "100", "160", "浏览宝贝,收藏宝贝,加购物车",
     "包邮\n7天无理由", "销量优先", "宝贝主图带有hot标志", 3, 120, 10, qRgb(0x4f, 0x9d, 0xd8)},
    {"6", "便携式家用多功能电动榨汁杯", "", "39.90", "鲜果时光小家电",
     "￥AbC1dEf2Gh3￥ 复制这条信息，打开手机淘宝即可看到【便携式家用多功能电动榨汁杯】", "", "", "",
     "浏览宝贝,收藏宝贝,收藏店铺", "", "综合排序", nullptr, 0, 60, 15, qRgb(0x8b, 0xc3, 0x4a)},
    {"7", "加厚珊瑚绒毛毯冬季午睡毯", "", "45.00", "暖暖居家日用",
     "https://s.click.taobao.com/t?e=m%3D2%26s%3DqX7rT9kLmN", "", "", "",
     "浏览宝贝,收藏店铺,加购物车", "", "综合排序", nullptr, 0, 70, 8, qRgb(0xb3, 0x7f, 0xd6)},
    {"8", "聚划算 碎花雪纺连衣裙女夏中长款", "", "89.00", "",
     "女装/连衣裙", "", "", "", "浏览宝贝,开团提醒", "", "综合排序", nullptr, 0, 50, 12,
     qRgb(0xf0, 0xa2, 0x3b)},
    {"9", "不锈钢保温杯大容量男女学生水杯", "", "29.90", "",
     "https://uland.taobao.com/coupon/edetail?e=Zx9Kq2Lm&activityId=7c1e5d0a", "", "", "",
     "领取优惠券,收藏店铺", "", "综合排序", nullptr, 0, 40, 25, qRgb(0x3b, 0xb0, 0xa0)},
    {"1", "无线蓝牙耳机半入耳式运动跑步降噪", "", "12.5", "声动数码专营店",
     "蓝牙耳机 半入耳", "深圳", "10", "30", "浏览宝贝,收藏宝贝", "", "销量优先", nullptr, 1, 30, 30,
     qRgb(0x60, 0x7d, 0x8b)},
};

// Missions the demo member carried out before: one waiting for review, one
// approved, one rejected with both remarks.
struct HistorySeed {
    // The history missions are inserted with zero places, so availableMissions never lists them.
    // The member's acceptance row would hide them too.
    MissionSeed mission;
    int status;
    const char *remark;
    const char *adminRemark;
    // Subtracted from the seeding time to give taken_ts; 0 means the mission was taken at seeding.
    int daysAgo;
};

const HistorySeed kHistory[] = {
    {{"1", "北欧简约陶瓷马克杯带盖勺", "", "26.00", "木子家居生活馆", "陶瓷马克杯 带盖", "江西 景德镇", "20",
      "40", "浏览宝贝,收藏宝贝,收藏店铺", "包邮", "综合排序", nullptr, 0, 90, 0, qRgb(0xd4, 0xa3, 0x73)},
     kSubmitted, nullptr, nullptr, 0},
    {{"6", "儿童益智磁力片积木玩具", "", "68.00", "乐高思玩具店", "￥Qw3Er4Ty5￥ 打开手机淘宝即可看到【磁力片积木】",
      "", "", "", "浏览宝贝,加购物车", "", "综合排序", nullptr, 0, 100, 0, qRgb(0xe5, 0x39, 0x35)},
     kApproved, nullptr, nullptr, 2},
    {{"5", "加绒加厚卫衣男连帽宽松潮牌外套", "主图带hot标志", "99.00", "潮流男装工厂店", "加绒卫衣男 连帽",
      "福建 泉州", "80", "120", "浏览宝贝,收藏宝贝,加购物车", "包邮", "综合排序", "宝贝主图带有hot标志", 2, 150, 0,
      qRgb(0x37, 0x47, 0x4f)},
     kRejected, "收藏店铺截图不清晰", nullptr, 3},
};

// A form field of that name wins, even when it is empty. Only when the form lacks the key is the
// URL query read, fully decoded.
QString param(const RecordedRequest &rq, const QString &key)
{
    if (rq.hasForm(key))
        return rq.formValue(key);
    return QUrlQuery(rq.query).queryItemValue(key, QUrl::FullyDecoded);
}

bool hasParam(const RecordedRequest &rq, const QString &key)
{
    return rq.hasForm(key) || QUrlQuery(rq.query).hasQueryItem(key);
}

// Anything that does not parse as an integer, and any value of zero or below, counts as absent.
// For example, "abc", "0" and "-3" all give nullopt, while " 12 " gives 12 after trimming.
std::optional<qint64> idParam(const RecordedRequest &rq, const QString &key = QStringLiteral("id"))
{
    bool good = false;
    const qint64 id = param(rq, key).trimmed().toLongLong(&good);
    if (!good || id <= 0)
        return std::nullopt;
    return id;
}

// For example, with fallback 10 and max 1000: "" or "0" gives 10, "25" gives 25 and "5000" gives
// 1000.
int pagingValue(const QString &text, int fallback, int max)
{
    bool good = false;
    const int v = text.toInt(&good);
    if (!good || v < 1)
        return fallback;
    return v > max ? max : v;
}

// A square item picture of one colour with a lighter band, as JPEG.
QByteArray itemPicture(QRgb colour, int seed)
{
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    // The radius steps with the id: id 3 gives 70, id 4 gives 78 and id 5 gives 86. This lets
    // neighbouring missions of the same colour look different.
    p.drawEllipse(QPointF(120, 110), 70 + seed % 3 * 8, 70 + seed % 3 * 8);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRect(0, 200, 240, 40);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The JPEG is written into the byte array through the buffer. If saving fails, the returned
    // array is empty.
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Arguments are bound by position in the order given and must match the placeholders one for one.
// The result of exec is not checked here, so callers see a failure only through the query's own
// state.
void exec(QSqlQuery &q, const QString &sql, const QVariantList &args)
{
    q.prepare(sql);
    for (const QVariant &a : args)
        q.addBindValue(a);
    q.exec();
}

QString text(const char *s)
{
    // A null pointer becomes an empty string rather than a null value, so the NOT NULL text
    // columns accept a seed without `require`.
    return s ? QString::fromUtf8(s) : QString(QLatin1String(""));
}

qint64 insertMission(QSqlDatabase db, Store &store, const MissionSeed &s, int places)
{
    QSqlQuery q(db);
    // item_img starts empty because its path holds the row id, which is known only after the
    // insert.
    exec(q,
         QStringLiteral("INSERT INTO netflow_missions (type, item_title, item_title2, item_price, shop_name,"
                        " item_img, search_word, seller_location, start_price, end_price, view_type_str,"
                        " discount_mark, sort_order, require_text, has_require, compare, own_coin, places,"
                        " created) VALUES (?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {text(s.type), text(s.title), text(s.title2), text(s.price), text(s.shop), text(s.searchWord),
          text(s.location), text(s.startPrice), text(s.endPrice), text(s.viewTypes), text(s.discount),
          text(s.sort), text(s.require), s.require ? 1 : 0, s.compare, s.ownCoin, places,
          QDateTime::currentMSecsSinceEpoch()});
    // When the insert failed, the id is zero or below. No picture is stored, item_img stays empty,
    // and the caller gets that id back.
    const qint64 id = q.lastInsertId().toLongLong();
    if (id > 0) {
        const QString path = QStringLiteral("/items/netflow-%1.jpg").arg(id);
        // The file is stored before the row points at it, so a listing never names a path that has
        // no file behind it.
        store.putFile(path, "image/jpeg", itemPicture(s.colour, int(id)));
        QSqlQuery u(db);
        exec(u, QStringLiteral("UPDATE netflow_missions SET item_img = ? WHERE id = ?"), {path, id});
    }
    return id;
}

void seed(QSqlDatabase db, Store &store)
{
    // The available missions keep their seeded place counts; the history missions below get zero.
    for (const MissionSeed &s : kAvailable)
        insertMission(db, store, s, s.places);
    const qint64 member = store.demoMemberId();
    // Without a demo member, only the open missions are seeded, with no history.
    if (member == 0)
        return;
    // The account that took them is only named here: the member's account
    // list is left as it is.
    const qint64 account = 0;
    const QDateTime now = QDateTime::currentDateTime();
    for (const HistorySeed &h : kHistory) {
        const qint64 mission = insertMission(db, store, h.mission, 0);
        QSqlQuery q(db);
        // The review stamps and submitted_ts stay null on these rows. Null remarks are left out of
        // the myMissions records.
        exec(q,
             QStringLiteral("INSERT INTO netflow_accepts (member, mission, account_id, account_name, status,"
                            " imgs, remark, admin_remark, taken_ts) VALUES (?, ?, ?, ?, ?, '[]', ?, ?, ?)"),
             {member, mission, account, QStringLiteral("小鱼爱逛街"), h.status,
              h.remark ? QVariant(QString::fromUtf8(h.remark)) : QVariant(),
              h.adminRemark ? QVariant(QString::fromUtf8(h.adminRemark)) : QVariant(),
              now.addDays(-h.daysAgo).toMSecsSinceEpoch()});
    }
}

// The public address of a stored file on the storage port.
QString publicAddress(const RouteContext &ctx, const QString &path)
{
    // An empty path gives an empty address, so a mission without a picture sends "". An absolute
    // http or https address is passed through untouched.
    if (path.isEmpty())
        return QString();
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://")))
        return path;
    return QStringLiteral("http://") + ctx.server.storageHost() + path;
}

struct MissionRow {
    qint64 id = 0;
    QString type, title, title2, price, shop, img, searchWord, location, startPrice, endPrice, viewTypes,
        discount, sort, require;
    bool hasRequire = false;
    int compare = 0;
    qint64 ownCoin = 0;
    int places = 0;
};

// The order must match readMission's indices 0 to 18. myMissions appends its own columns after
// these and reads them from index 19.
const QString kMissionColumns = QStringLiteral(
    "m.id, m.type, m.item_title, m.item_title2, m.item_price, m.shop_name, m.item_img, m.search_word,"
    " m.seller_location, m.start_price, m.end_price, m.view_type_str, m.discount_mark, m.sort_order,"
    " m.require_text, m.has_require, m.compare, m.own_coin, m.places");

// `at` is the index of the first mission column in the result row; every other field sits at a
// fixed offset from it.
MissionRow readMission(const QSqlQuery &q, int at = 0)
{
    MissionRow m;
    m.id = q.value(at + 0).toLongLong();
    m.type = q.value(at + 1).toString();
    m.title = q.value(at + 2).toString();
    m.title2 = q.value(at + 3).toString();
    m.price = q.value(at + 4).toString();
    m.shop = q.value(at + 5).toString();
    m.img = q.value(at + 6).toString();
    m.searchWord = q.value(at + 7).toString();
    m.location = q.value(at + 8).toString();
    m.startPrice = q.value(at + 9).toString();
    m.endPrice = q.value(at + 10).toString();
    m.viewTypes = q.value(at + 11).toString();
    m.discount = q.value(at + 12).toString();
    m.sort = q.value(at + 13).toString();
    m.require = q.value(at + 14).toString();
    m.hasRequire = q.value(at + 15).toInt() != 0;
    m.compare = q.value(at + 16).toInt();
    m.ownCoin = q.value(at + 17).toLongLong();
    m.places = q.value(at + 18).toInt();
    return m;
}

// A mission as the lists show it. The type goes out as a number, as the
// server's own records carry it.
QJsonObject listRecord(const RouteContext &ctx, const MissionRow &m)
{
    return {
        {QStringLiteral("id"), m.id},
        {QStringLiteral("type"), m.type.toInt()},
        {QStringLiteral("viewTypeStr"), m.viewTypes},
        {QStringLiteral("ownCoin"), m.ownCoin},
        {QStringLiteral("itemPrice"), m.price},
        {QStringLiteral("itemTitle"), m.title},
        {QStringLiteral("shopName"), m.shop},
        {QStringLiteral("itemImgPath"), publicAddress(ctx, m.img)},
    };
}

// The detail of a taken mission, with the fields its type carries.
QJsonObject detailRecord(const RouteContext &ctx, const MissionRow &m)
{
    QJsonObject o{
        {QStringLiteral("id"), m.id},
        {QStringLiteral("type"), m.type.toInt()},
        {QStringLiteral("searchWord"), m.searchWord},
        {QStringLiteral("viewTypeStr"), m.viewTypes},
        {QStringLiteral("sort"), m.sort},
        {QStringLiteral("ownCoin"), m.ownCoin},
    };
    // Types 1, 5, 8 and 9 carry the item picture, title and price. Only 1 and 5 also carry the
    // search fields, and 6 and 7 get just the common fields above.
    const bool itemTypes = m.type == QLatin1String("1") || m.type == QLatin1String("5")
                           || m.type == QLatin1String("8") || m.type == QLatin1String("9");
    const bool searchTypes = m.type == QLatin1String("1") || m.type == QLatin1String("5");
    if (itemTypes) {
        o.insert(QStringLiteral("itemImgPath"), publicAddress(ctx, m.img));
        o.insert(QStringLiteral("itemTitle"), m.title);
        o.insert(QStringLiteral("itemPrice"), m.price);
    }
    if (searchTypes) {
        o.insert(QStringLiteral("itemTitle2"), m.title2);
        o.insert(QStringLiteral("sellerLocation"), m.location);
        o.insert(QStringLiteral("startSearchPrice"), m.startPrice);
        o.insert(QStringLiteral("endSearchPrice"), m.endPrice);
        o.insert(QStringLiteral("discountMarkStr"), m.discount);
        o.insert(QStringLiteral("shopName"), m.shop);
        // `require` is sent only when the mission was stored with one; `compare` only when it is
        // above zero. This mirrors the seeds, where nullptr and 0 mean that the field is left out.
        if (m.hasRequire)
            o.insert(QStringLiteral("require"), m.require);
        if (m.compare > 0)
            o.insert(QStringLiteral("compare"), m.compare);
    }
    return o;
}

struct AcceptRow {
    qint64 id = 0;
    qint64 member = 0;
    int status = 0;
};

// The newest row wins if there are several. Any status counts, so a rejected or approved
// acceptance still blocks retaking and still allows viewing.
std::optional<AcceptRow> acceptOf(QSqlDatabase db, qint64 member, qint64 mission)
{
    QSqlQuery q(db);
    exec(q, QStringLiteral("SELECT id, member, status FROM netflow_accepts WHERE member = ? AND mission = ?"
                           " ORDER BY id DESC LIMIT 1"),
         {member, mission});
    if (!q.next())
        return std::nullopt;
    return AcceptRow{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toInt()};
}

std::optional<MissionRow> missionById(QSqlDatabase db, qint64 id)
{
    QSqlQuery q(db);
    exec(q, QStringLiteral("SELECT ") + kMissionColumns + QStringLiteral(" FROM netflow_missions m WHERE m.id = ?"),
         {id});
    if (!q.next())
        return std::nullopt;
    return readMission(q);
}

// The {ok, msg} shape is used only by takeMission; the other endpoints answer through ok() and
// fail().
Reply okFlag(const QString &msg)
{
    return jsonReply({{QStringLiteral("ok"), 1}, {QStringLiteral("msg"), msg}});
}

Reply refused(const QString &msg)
{
    return jsonReply({{QStringLiteral("ok"), 0}, {QStringLiteral("msg"), msg}});
}

bool isAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
           && !url.host().isEmpty();
}

// Approves or rejects the submitted acceptances of a mission (all missions
// when no id is given). Returns how many changed.
int review(RouteContext &ctx, const RecordedRequest &rq, bool approve)
{
    QSqlDatabase db = ctx.database();
    QString sql = QStringLiteral("SELECT a.id, a.member, m.own_coin FROM netflow_accepts a"
                                 " JOIN netflow_missions m ON m.id = a.mission WHERE a.status = ?");
    // Only acceptances in the submitted state are touched, so approving or rejecting twice changes
    // nothing the second time and answers 0.
    QVariantList args{kSubmitted};
    if (const auto id = idParam(rq)) {
        sql += QStringLiteral(" AND a.mission = ?");
        args.append(*id);
    }
    QSqlQuery q(db);
    exec(q, sql, args);
    struct Hit { qint64 accept, member, coin; };
    // All hits are read before any UPDATE, so the rows being changed are not altered while the
    // SELECT's result set is still being stepped through.
    QList<Hit> hits;
    while (q.next())
        hits.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const Hit &h : hits) {
        QSqlQuery u(db);
        if (approve) {
            exec(u, QStringLiteral("UPDATE netflow_accepts SET status = ?, reviewed_ts = ? WHERE id = ?"),
                 {kApproved, now, h.accept});
            // The status changes even when the member record is gone; only the credit and the
            // ledger entry are skipped then.
            if (const auto m = ctx.store.member(h.member)) {
                ctx.store.setBalance(h.member, m->balance + h.coin);
                ctx.store.addMoneyLog(h.member, h.coin, now, QStringLiteral("任务佣金"));
            }
        } else {
            // An empty remark is stored as null, and that is what makes myMissions leave the field
            // out.
            const QString remark = param(rq, QStringLiteral("remark"));
            const QString adminRemark = param(rq, QStringLiteral("adminRemark"));
            exec(u,
                 QStringLiteral("UPDATE netflow_accepts SET status = ?, reviewed_ts = ?, remark = ?,"
                                " admin_remark = ? WHERE id = ?"),
                 {kRejected, now, remark.isEmpty() ? QVariant() : QVariant(remark),
                  adminRemark.isEmpty() ? QVariant() : QVariant(adminRemark), h.accept});
        }
    }
    return int(hits.size());
}

} // namespace

void registerNetflowRoutes(Store &store)
{
    QSqlDatabase db = QSqlDatabase::database(store.connectionName());
    // The table's presence is tested before the CREATE statements, so seeding runs only on a
    // database that did not have the missions table yet.
    const bool fresh = !db.tables().contains(QStringLiteral("netflow_missions"));
    QSqlQuery create(db);
    create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS netflow_missions ("
                               " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " type TEXT NOT NULL, item_title TEXT NOT NULL, item_title2 TEXT NOT NULL,"
                               " item_price TEXT NOT NULL, shop_name TEXT NOT NULL, item_img TEXT NOT NULL,"
                               " search_word TEXT NOT NULL, seller_location TEXT NOT NULL,"
                               " start_price TEXT NOT NULL, end_price TEXT NOT NULL,"
                               " view_type_str TEXT NOT NULL, discount_mark TEXT NOT NULL,"
                               " sort_order TEXT NOT NULL, require_text TEXT NOT NULL,"
                               " has_require INTEGER NOT NULL, compare INTEGER NOT NULL,"
                               " own_coin INTEGER NOT NULL, places INTEGER NOT NULL, created INTEGER NOT NULL)"));
    create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS netflow_accepts ("
                               " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " member INTEGER NOT NULL, mission INTEGER NOT NULL,"
                               " account_id INTEGER NOT NULL, account_name TEXT NOT NULL,"
                               " status INTEGER NOT NULL, imgs TEXT NOT NULL,"
                               " remark TEXT, admin_remark TEXT,"
                               " taken_ts INTEGER NOT NULL, submitted_ts INTEGER, reviewed_ts INTEGER)"));
    if (fresh)
        seed(db, store);

    // Counts of the member's missions by status; statuses without missions
    // are left out. Either form (pn or ps) gives the same counts.
    registerRoute(QStringLiteral("/NetflowMissionController/countMissions"), true,
                  [](const RecordedRequest &, RouteContext &ctx) {
                      QSqlQuery q(ctx.database());
                      exec(q, QStringLiteral("SELECT status, COUNT(*) FROM netflow_accepts WHERE member = ?"
                                             " GROUP BY status"),
                           {ctx.member});
                      QJsonObject res;
                      // For example, one taken and three submitted acceptances give {"2": 1, "4":
                      // 3}. The status key is the number written out as text.
                      while (q.next())
                          res.insert(QString::number(q.value(0).toInt()), q.value(1).toLongLong());
                      return ok(QString(), res);
                  });

    // Missions with a place left that the member has not taken yet, newest
    // first; one reply, no paging. Without missions the reply has no `res`.
    registerRoute(QStringLiteral("/NetflowMissionController/availableMissions"), true,
                  [](const RecordedRequest &, RouteContext &ctx) {
                      QSqlQuery q(ctx.database());
                      exec(q,
                           QStringLiteral("SELECT ") + kMissionColumns
                               + QStringLiteral(" FROM netflow_missions m WHERE m.places > 0 AND NOT EXISTS"
                                                " (SELECT 1 FROM netflow_accepts a WHERE a.mission = m.id"
                                                " AND a.member = ?) ORDER BY m.id DESC"),
                           {ctx.member});
                      QJsonArray res;
                      while (q.next())
                          res.append(listRecord(ctx, readMission(q)));
                      // When nothing matches, the reply has no data member at all rather than an
                      // empty array.
                      if (res.isEmpty())
                          return ok(QString());
                      return ok(QString(), res);
                  });

    // Taking needs the member's default account (approved) and a place.
    registerRoute(QStringLiteral("/NetflowMissionController/takeMission"), true,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      QSqlDatabase db = ctx.database();
                      const auto missionId = idParam(rq);
                      if (!missionId)
                          return refused(QStringLiteral("任务不存在"));
                      // A missing accountId gets the prompt to set up a default account. One that
                      // is present but invalid, belongs to someone else, or is not the default
                      // gets the separate refusal below.
                      if (!hasParam(rq, QStringLiteral("accountId")))
                          return refused(QStringLiteral("请先设置默认淘宝账号"));
                      const auto accountId = idParam(rq, QStringLiteral("accountId"));
                      const auto account = accountId ? ctx.store.account(ctx.member, *accountId) : std::nullopt;
                      const auto member = ctx.store.member(ctx.member);
                      if (!account || !member || member->defaultAccount != account->id)
                          return refused(QStringLiteral("请使用默认淘宝账号领取任务"));
                      // Status 2 is the approved state that the defaultAccount helper also
                      // assigns.
                      if (account->status != 2)
                          return refused(QStringLiteral("该淘宝账号未通过审核"));
                      const auto mission = missionById(db, *missionId);
                      if (!mission)
                          return refused(QStringLiteral("任务不存在"));
                      // Any earlier acceptance of this mission blocks retaking, whatever its
                      // status.
                      if (acceptOf(db, ctx.member, *missionId))
                          return refused(QStringLiteral("您已领取过该任务"));
                      if (mission->places <= 0)
                          return refused(QStringLiteral("任务已被领完"));
                      // The place is taken before the acceptance row is written. cancelAccept
                      // undoes both, in the opposite order.
                      QSqlQuery q(db);
                      exec(q, QStringLiteral("UPDATE netflow_missions SET places = places - 1 WHERE id = ?"),
                           {*missionId});
                      QSqlQuery a(db);
                      exec(a,
                           QStringLiteral("INSERT INTO netflow_accepts (member, mission, account_id, account_name,"
                                          " status, imgs, taken_ts) VALUES (?, ?, ?, ?, ?, '[]', ?)"),
                           {ctx.member, *missionId, account->id, account->name, kTaken,
                            QDateTime::currentMSecsSinceEpoch()});
                      return okFlag(QStringLiteral("领取成功，请尽快完成任务"));
                  });

    // The detail of a mission the member has taken (any status).
    registerRoute(QStringLiteral("/NetflowMissionController/viewTakenMission"), true,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      QSqlDatabase db = ctx.database();
                      const auto missionId = idParam(rq);
                      // Both the acceptance and the mission must exist, so a valid mission the
                      // member never took answers as if it did not exist.
                      const auto accept = missionId ? acceptOf(db, ctx.member, *missionId) : std::nullopt;
                      const auto mission = missionId ? missionById(db, *missionId) : std::nullopt;
                      if (!accept || !mission)
                          return fail(QStringLiteral("任务不存在"));
                      return ok(QString(), detailRecord(ctx, *mission));
                  });

    // Cancelling gives the place back; only a taken, unsubmitted mission.
    registerRoute(QStringLiteral("/NetflowMissionController/cancelAccept"), true,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      QSqlDatabase db = ctx.database();
                      const auto missionId = idParam(rq);
                      const auto accept = missionId ? acceptOf(db, ctx.member, *missionId) : std::nullopt;
                      if (!accept)
                          return fail(QStringLiteral("任务不存在"));
                      // Only status 2 can be cancelled; submitted, approved and rejected
                      // acceptances all get the same refusal.
                      if (accept->status != kTaken)
                          return fail(QStringLiteral("任务已提交，不能取消"));
                      QSqlQuery d(db);
                      exec(d, QStringLiteral("DELETE FROM netflow_accepts WHERE id = ?"), {accept->id});
                      QSqlQuery u(db);
                      exec(u, QStringLiteral("UPDATE netflow_missions SET places = places + 1 WHERE id = ?"),
                           {*missionId});
                      return ok(QStringLiteral("任务已取消"));
                  });

    // The screenshots of a taken mission: at least one http(s) address,
    // sent as repeated imgs[] pairs. The mission then waits for review.
    registerRoute(QStringLiteral("/NetflowMissionController/submitMission"), true,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      QSqlDatabase db = ctx.database();
                      const auto missionId = idParam(rq);
                      const auto accept = missionId ? acceptOf(db, ctx.member, *missionId) : std::nullopt;
                      if (!accept)
                          return fail(QStringLiteral("任务不存在"));
                      if (accept->status != kTaken)
                          return fail(QStringLiteral("任务已提交，请勿重复提交"));
                      const QStringList imgs = rq.formValues(QStringLiteral("imgs[]"));
                      // The array form of the key is read, so a single field named "imgs" without
                      // brackets counts as no screenshots.
                      if (imgs.isEmpty())
                          return fail(QStringLiteral("请上传任务截图"));
                      for (const QString &img : imgs) {
                          // One bad address refuses the whole submission, and nothing is stored.
                          if (!isAddress(img))
                              return fail(QStringLiteral("截图地址不正确"));
                      }
                      QSqlQuery u(db);
                      exec(u,
                           QStringLiteral("UPDATE netflow_accepts SET status = ?, imgs = ?, submitted_ts = ?"
                                          " WHERE id = ?"),
                           {kSubmitted,
                            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(imgs))
                                                  .toJson(QJsonDocument::Compact)),
                            QDateTime::currentMSecsSinceEpoch(), accept->id});
                      return ok(QStringLiteral("提交成功，请等待商家审核"));
                  });

    // The member's missions of one status, newest first, page by page.
    registerRoute(QStringLiteral("/NetflowMissionController/myMissions"), true,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      bool good = false;
                      // Any integer is accepted; a status no acceptance has just gives an empty
                      // list.
                      const int status = rq.formValue(QStringLiteral("status")).toInt(&good);
                      if (!good)
                          return fail(QStringLiteral("参数错误"));
                      const int pn = pagingValue(rq.formValue(QStringLiteral("pn")), 1, 1000000);
                      const int ps = pagingValue(rq.formValue(QStringLiteral("ps")), 10, 1000);
                      QSqlQuery q(ctx.database());
                      exec(q,
                           QStringLiteral("SELECT ") + kMissionColumns
                               + QStringLiteral(", a.account_name, a.remark, a.admin_remark FROM netflow_accepts a"
                                                " JOIN netflow_missions m ON m.id = a.mission"
                                                " WHERE a.member = ? AND a.status = ?"
                                                " ORDER BY a.taken_ts DESC, a.id DESC LIMIT ? OFFSET ?"),
                           {ctx.member, status, ps, qint64(pn - 1) * ps});
                      QJsonArray res;
                      while (q.next()) {
                          QJsonObject o = listRecord(ctx, readMission(q));
                          // The requested status is echoed as each record's status, since every
                          // row matched it.
                          o.insert(QStringLiteral("status"), status);
                          o.insert(QStringLiteral("tbAccountName"), q.value(19).toString());
                          if (!q.value(20).isNull())
                              o.insert(QStringLiteral("remark"), q.value(20).toString());
                          if (!q.value(21).isNull())
                              o.insert(QStringLiteral("adminRemark"), q.value(21).toString());
                          res.append(o);
                      }
                      return ok(QString(), res);
                  });

    // ---- admin helpers (no session; they act on the server's data)

    // Publishes a mission. Fields: type (1, 5, 6, 7, 8, 9), itemTitle,
    // itemTitle2, itemPrice, shopName, searchWord, sellerLocation,
    // startSearchPrice, endSearchPrice, viewTypeStr, discountMarkStr, sort,
    // require, compare, ownCoin (fen), places. Answers the new id.
    registerRoute(QStringLiteral("/_admin/netflow/addMission"), false,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      const QString type = param(rq, QStringLiteral("type"));
                      static const QStringList known = {QStringLiteral("1"), QStringLiteral("5"),
                                                        QStringLiteral("6"), QStringLiteral("7"),
                                                        QStringLiteral("8"), QStringLiteral("9")};
                      if (!known.contains(type))
                          return plain(400, "type must be one of 1, 5, 6, 7, 8, 9\n");
                      // A key that is present, even an empty one, overrides the fallback; only an
                      // absent key uses it.
                      auto field = [&rq](const char *key, const char *fallback) {
                          const QString key16 = QString::fromLatin1(key);
                          return hasParam(rq, key16) ? param(rq, key16).toUtf8() : QByteArray(fallback);
                      };
                      const QByteArray title = field("itemTitle", "新品上架 限时特惠");
                      const QByteArray title2 = field("itemTitle2", "");
                      const QByteArray price = field("itemPrice", "49.00");
                      const QByteArray shop = field("shopName", "新店开张旗舰店");
                      const QByteArray word = field("searchWord", "限时特惠 新品");
                      const QByteArray location = field("sellerLocation", "浙江 杭州");
                      const QByteArray start = field("startSearchPrice", "30");
                      const QByteArray end = field("endSearchPrice", "60");
                      const QByteArray views = field("viewTypeStr", "浏览宝贝,收藏宝贝,收藏店铺,加购物车");
                      const QByteArray discount = field("discountMarkStr", "包邮");
                      const QByteArray sort = field("sort", "综合排序");
                      const QByteArray require = field("require", "");
                      const QByteArray typeBytes = type.toUtf8();
                      // The seed holds pointers into the byte arrays above, so those arrays must
                      // stay alive until insertMission has returned.
                      MissionSeed s{typeBytes.constData(), title.constData(), title2.constData(),
                                    price.constData(), shop.constData(), word.constData(),
                                    location.constData(), start.constData(), end.constData(),
                                    views.constData(), discount.constData(), sort.constData(),
                                    hasParam(rq, QStringLiteral("require")) ? require.constData() : nullptr,
                                    param(rq, QStringLiteral("compare")).toInt(),
                                    hasParam(rq, QStringLiteral("ownCoin"))
                                        ? param(rq, QStringLiteral("ownCoin")).toLongLong()
                                        : 100,
                                    0, qRgb(0xff, 0x8a, 0x65)};
                      // A missing, non-numeric or zero places value gives 10.
                      const int places = pagingValue(param(rq, QStringLiteral("places")), 10, 1000000);
                      const qint64 id = insertMission(ctx.database(), ctx.store, s, places);
                      // A failed insert answers 500 with its non-positive id.
                      return plain(id > 0 ? 200 : 500, QByteArray::number(id) + '\n');
                  });

    // Takes every mission off the available list (places 0), so that the
    // next addMission is "new" to an open list.
    registerRoute(QStringLiteral("/_admin/netflow/clearAvailable"), false,
                  [](const RecordedRequest &, RouteContext &ctx) {
                      QSqlQuery q(ctx.database());
                      // The answer is the number of missions closed. Missions that are already
                      // full are not counted.
                      exec(q, QStringLiteral("UPDATE netflow_missions SET places = 0 WHERE places > 0"), {});
                      return plain(200, QByteArray::number(q.numRowsAffected()) + '\n');
                  });

    // Approves the submitted missions (id = mission id, or all), crediting
    // each commission to its member. Answers how many were approved.
    registerRoute(QStringLiteral("/_admin/netflow/approve"), false,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      return plain(200, QByteArray::number(review(ctx, rq, true)) + '\n');
                  });

    // Rejects the submitted missions (id = mission id, or all), with the
    // merchant's `remark` and the administrator's `adminRemark` (each left
    // out of the records when empty).
    registerRoute(QStringLiteral("/_admin/netflow/reject"), false,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      return plain(200, QByteArray::number(review(ctx, rq, false)) + '\n');
                  });

    // Gives the demo member an approved Taobao account `name` and makes it
    // the default one (taking a mission needs it). Answers the account id.
    registerRoute(QStringLiteral("/_admin/netflow/defaultAccount"), false,
                  [](const RecordedRequest &rq, RouteContext &ctx) {
                      const qint64 member = ctx.store.demoMemberId();
                      QString name = param(rq, QStringLiteral("name")).trimmed();
                      if (name.isEmpty())
                          name = QStringLiteral("小鱼爱逛街");
                      qint64 id = 0;
                      // If several accounts share the name, the last one listed is used.
                      for (const ShopAccountRow &a : ctx.store.accounts(member)) {
                          if (a.name == name)
                              id = a.id;
                      }
                      // A new account is created already approved (status 2); an existing one is
                      // set to approved, whatever its state was.
                      if (id == 0)
                          id = ctx.store.addAccount(member, name, QString(), 2);
                      else
                          ctx.store.setAccountStatus(id, 2);
                      // The account becomes the default in both cases, which is what takeMission
                      // compares against.
                      ctx.store.setDefaultAccount(member, id);
                      return plain(200, QByteArray::number(id) + '\n');
                  });
}

} // namespace testserver
