/*
 * Reads the free-trial JSON replies into the TrialItem, TrialDetail, TrialOrder and
 * TrialOrderDetail records, and derives the texts the screens show from their fields. The helpers
 * in the anonymous namespace decide presence. optionalText and optionalFen give an absent optional
 * only when the key is missing, while nonEmptyText also drops values that are not text or are
 * empty. texts and positional turn picture arrays into lists. The list readers drop elements that
 * are not objects, and the progress, money and stage texts are computed from fields already
 * parsed, so a record must be read before they are asked for.
 */
#include "missions/freetrial/TrialRecords.h"

#include "common/Money.h"
#include "common/road/ReplyEnvelope.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace freetrial {

namespace {

// The number of proof-picture slots; imgList is cut to this many entries.
constexpr int kSlotCount = 7;

// Absent only when the key is missing: a present key of any type, null included, goes to
// Json::text, so the result can be present yet empty.
std::optional<QString> optionalText(const QJsonObject &o, const QString &key)
{
    if (!o.contains(key))
        return std::nullopt;
    return Json::text(o.value(key));
}

// A text that says something: present, a text and not empty.
std::optional<QString> nonEmptyText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    // Unlike optionalText, a number or an empty text here gives no value at all.
    if (!v.isString() || v.toString().isEmpty())
        return std::nullopt;
    return v.toString();
}

// Same presence rule as optionalText: the key alone decides, and Json::fen converts the value.
std::optional<qint64> optionalFen(const QJsonObject &o, const QString &key)
{
    if (!o.contains(key))
        return std::nullopt;
    return Json::fen(o.value(key));
}

// Only text elements count as picture addresses.
QStringList texts(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : Json::array(value)) {
        if (v.isString())
            out.append(v.toString());
    }
    return out;
}

// The elements by position (at most `limit`, or all when negative); an
// element that is no text becomes an empty text, which fills no slot.
QStringList positional(const QJsonValue &value, int limit)
{
    QStringList out;
    for (const QJsonValue &v : Json::array(value)) {
        // The limit is checked before appending, so 0 yields an empty list and 7 keeps elements 0
        // to 6. Non-texts still take a place, so the slot index always equals the array index.
        if (limit >= 0 && out.size() == limit)
            break;
        out.append(v.isString() ? v.toString() : QString());
    }
    return out;
}

} // namespace

QString zePic(const QString &address)
{
    // The placeholder name comes back untouched, without the suffix.
    static const QString missing = QStringLiteral("默认图片");
    if (address == missing)
        return address;
    // Matches the first underscore followed by three digits, x and three digits.
    // UseUnicodePropertiesOption lets \d match any Unicode decimal digit, not only ASCII.
    static const QRegularExpression size(QStringLiteral("_\\d\\d\\dx\\d\\d\\d"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = size.match(address);
    // Everything from the match on is dropped, extension included: "a_200x200.jpg" becomes "a" and
    // then "a_460x460.jpg". Without a match the whole address is kept and the suffix appended.
    const QString base = m.hasMatch() ? address.left(m.capturedStart()) : address;
    return base + QStringLiteral("_460x460.jpg");
}

QString yuanOneDecimal(qint64 fen)
{
    const bool negative = fen < 0;
    // Unsigned, so that the ends of the range neither overflow nor wrap.
    const quint64 magnitude = negative ? 0 - quint64(fen) : quint64(fen);
    // Rounds half away from zero on the magnitude: 155 fen gives 15 + 1 = 16 tenths, and -155
    // gives the same with a sign. -4 rounds to 0 tenths, and the sign test below then drops the
    // minus, so "-0.0" never appears.
    const quint64 tenths = magnitude / 10 + (magnitude % 10 >= 5 ? 1 : 0);
    // The whole and tenth digits are formatted separately: 16 tenths prints "1.6", 5 tenths "0.5".
    return QStringLiteral("%1%2.%3")
        .arg(negative && tenths != 0 ? QStringLiteral("-") : QString())
        .arg(tenths / 10)
        .arg(tenths % 10);
}

// Every field is read whether or not its key is present. Only awardPoint keeps absence, which
// awardPrefix and awardAmount rely on.
std::optional<TrialItem> TrialItem::from(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    TrialItem t;
    t.missionId = Json::idText(o.value(QStringLiteral("missionId")));
    t.itemTitle = Json::text(o.value(QStringLiteral("itemTitle")));
    t.itemImgPath = Json::text(o.value(QStringLiteral("itemImgPath")));
    t.itemPrice = Json::fen(o.value(QStringLiteral("itemPrice")));
    // The counts stay text for display; TrialDetail also parses them as numbers.
    t.maxApplyNum = Json::text(o.value(QStringLiteral("maxApplyNum")));
    t.nowApplyNum = Json::text(o.value(QStringLiteral("nowApplyNum")));
    t.validApplyCount = Json::intValue(o.value(QStringLiteral("validApplyCount")));
    t.awardPoint = optionalFen(o, QStringLiteral("awardPoint"));
    return t;
}

QList<TrialItem> TrialItem::list(const QJsonValue &res)
{
    QList<TrialItem> out;
    for (const QJsonValue &v : Json::array(res)) {
        if (auto t = from(v))
            out.append(*t);
    }
    return out;
}

QString TrialItem::awardPrefix() const
{
    // Without an award no prefix shows, whatever the count.
    if (!awardPoint)
        return {};
    switch (validApplyCount) {
    case 0: return QStringLiteral("首次未中奖奖");
    case 1: return QStringLiteral("二次未中奖奖");
    case 2: return QStringLiteral("三次未中奖奖");
    default: return {};
    }
}

// nowApplyNum is read twice, once as display text and once as a number for progress. nowApply and
// maxApply are set only when their keys exist, so progress stays absent otherwise.
TrialDetail TrialDetail::from(const QJsonValue &res)
{
    const QJsonObject o = Json::object(res);
    TrialDetail d;
    d.descImgList = texts(o.value(QStringLiteral("descImgList")));
    d.itemPrice = optionalFen(o, QStringLiteral("itemPrice"));
    d.nowApplyNum = optionalText(o, QStringLiteral("nowApplyNum"));
    if (o.contains(QStringLiteral("nowApplyNum")))
        d.nowApply = Json::integer(o.value(QStringLiteral("nowApplyNum")));
    if (o.contains(QStringLiteral("maxApplyNum")))
        d.maxApply = Json::integer(o.value(QStringLiteral("maxApplyNum")));
    d.itemTitle = Json::text(o.value(QStringLiteral("itemTitle")));
    d.validApplyCount = Json::intValue(o.value(QStringLiteral("validApplyCount")));
    // Unlike TrialItem, awardPoint is a plain value here, not an optional; the facts cell only
    // uses it when awardOpening is not empty.
    d.awardPoint = Json::fen(o.value(QStringLiteral("awardPoint")));
    return d;
}

namespace {
// The share in basis points (1/10000), rounded half up; 0 without places.
std::optional<qint64> basisPoints(std::optional<qint64> now, std::optional<qint64> max)
{
    // Either count unknown: no progress at all.
    if (!now || !max)
        return std::nullopt;
    // A zero or negative count gives 0, so there is no division by zero and no negative share.
    if (*max <= 0 || *now <= 0)
        return 0;
    // Counts are small; keep the product in range for hostile values.
    const qint64 n = qMin<qint64>(*now, 1000000000);
    const qint64 m = qMin<qint64>(*max, 1000000000);
    // Rounds now/max * 10000 half up by adding m before dividing by 2m. Now 3 and max 7 give
    // (60000 + 7) / 14 = 4286, read as 42.86 %. A count above max gives more than 10000.
    return (n * 20000 + m) / (2 * m);
}
} // namespace

std::optional<QString> TrialDetail::progressText() const
{
    const auto bp = basisPoints(nowApply, maxApply);
    if (!bp)
        return std::nullopt;
    // Splits basis points into whole percent and two zero-padded decimals: 4286 gives "42.86", 5
    // gives "0.05".
    return QStringLiteral("进度%1.%2%").arg(*bp / 100).arg(*bp % 100, 2, 10, QLatin1Char('0'));
}

std::optional<double> TrialDetail::progressFraction() const
{
    const auto bp = basisPoints(nowApply, maxApply);
    if (!bp)
        return std::nullopt;
    // Clamped to 0..1 so that a count above the maximum fills the bar without passing it; the text
    // from progressText stays unclamped.
    return qBound(0.0, double(*bp) / 10000.0, 1.0);
}

// Same count mapping as awardPrefix, but it does not depend on an award being present.
QString TrialDetail::awardOpening() const
{
    switch (validApplyCount) {
    case 0: return QStringLiteral("首次申请,");
    case 1: return QStringLiteral("第二次申请,");
    case 2: return QStringLiteral("第三次申请,");
    default: return {};
    }
}

std::optional<TrialOrder> TrialOrder::from(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    TrialOrder t;
    t.orderId = Json::idText(o.value(QStringLiteral("orderId")));
    t.missionId = Json::idText(o.value(QStringLiteral("missionId")));
    t.itemImgPath = optionalText(o, QStringLiteral("itemImgPath"));
    t.canSubmitOrderImgs = Json::intValue(o.value(QStringLiteral("canSubmitOrderImgs")));
    t.canUploadCheckImgs = Json::intValue(o.value(QStringLiteral("canUploadCheckImgs")));
    t.statusStr = Json::text(o.value(QStringLiteral("statusStr")));
    t.sellerMessage = nonEmptyText(o, QStringLiteral("sellerMessage"));
    t.awardPoint = optionalFen(o, QStringLiteral("awardPoint"));
    t.orderPrice = optionalFen(o, QStringLiteral("orderPrice"));
    return t;
}

QList<TrialOrder> TrialOrder::list(const QJsonValue &res)
{
    QList<TrialOrder> out;
    for (const QJsonValue &v : Json::array(res)) {
        if (auto t = from(v))
            out.append(*t);
    }
    return out;
}

// Built once, on the first call. The order of the entries is the tab index that statusLabelText
// and actionLabelText switch on.
const QList<StatusTab> &statusTabs()
{
    // Each codes value is a comma-separated list of status numbers, sent as the request's
    // statusStr.
    static const QList<StatusTab> tabs{
        {QStringLiteral("等待处理"), QStringLiteral("1,2,8")},
        {QStringLiteral("等待抽奖"), QStringLiteral("4")},
        {QStringLiteral("未中奖"), QStringLiteral("16")},
        {QStringLiteral("已中奖"), QStringLiteral("32,40,64,128")},
        {QStringLiteral("订单关闭"), QStringLiteral("256,512,1024")},
    };
    return tabs;
}

// Starts from the server's statusStr and appends extras by tab. Tab 0 adds the seller message, tab
// 2 the award amount, and tab 3 the seller message and then the order price. Tabs 1 and 4 and any
// other index get the bare status.
QString statusLabelText(const TrialOrder &order, int tab)
{
    QString text = order.statusStr;
    switch (tab) {
    case 0:
        if (order.sellerMessage)
            text += QLatin1Char(',') + *order.sellerMessage;
        break;
    case 2:
        if (order.awardPoint)
            text += QStringLiteral(",获得%1元补偿").arg(yuanText(*order.awardPoint));
        break;
    case 3:
        if (order.sellerMessage)
            text += QLatin1Char(',') + *order.sellerMessage;
        if (order.orderPrice)
            text += QStringLiteral(",订单价格%1元").arg(yuanText(*order.orderPrice));
        break;
    default:
        break;
    }
    return text;
}

// Tab 4 and any index outside 0..3 hide the action.
std::optional<QString> actionLabelText(int tab)
{
    switch (tab) {
    case 0: return QStringLiteral("待处理");
    case 1: return QStringLiteral("等待抽奖");
    case 2: return QStringLiteral("未中奖");
    case 3: return QStringLiteral("继续任务");
    default: return std::nullopt;
    }
}

QString applicationOrderId(const QJsonValue &res)
{
    // Checked first, so booleans, null, arrays and objects never reach Json::idText.
    if (!res.isDouble() && !res.isString())
        return {};
    return Json::idText(res);
}

Stage stageFor(int canUploadCheckImgs, int canSubmitCommentImg, int canSubmitOrderImgs)
{
    // The tests run in order, and canUploadCheckImgs 1 wins over everything else. (0, 0, 1) gives
    // Order and (0, 1, 1) gives Review. (2, 1, 1) also gives Review, since only the second test
    // demands canUploadCheckImgs 0. (0, 1, 0) gives None.
    if (canUploadCheckImgs == 1)
        return Stage::Browse;
    if (canUploadCheckImgs == 0 && canSubmitCommentImg == 0 && canSubmitOrderImgs != 0)
        return Stage::Order;
    if (canSubmitCommentImg == 1 && canSubmitOrderImgs == 1)
        return Stage::Review;
    return Stage::None;
}

TrialOrderDetail TrialOrderDetail::from(const QJsonValue &res)
{
    const QJsonObject o = Json::object(res);
    TrialOrderDetail d;
    d.startSearchPrice = optionalText(o, QStringLiteral("startSearchPrice"));
    d.endSearchPrice = optionalText(o, QStringLiteral("endSearchPrice"));
    d.sellerContactQQ = optionalText(o, QStringLiteral("sellerContactQQ"));
    d.tbOrderNo = optionalText(o, QStringLiteral("tbOrderNo"));
    d.itemImgPath = optionalText(o, QStringLiteral("itemImgPath"));
    d.itemTitle = optionalText(o, QStringLiteral("itemTitle"));
    d.itemPrice = optionalFen(o, QStringLiteral("itemPrice"));
    d.discountMarkStr = Json::text(o.value(QStringLiteral("discountMarkStr")));
    d.wangwang = Json::text(o.value(QStringLiteral("wangwang")));
    d.searchTip = Json::text(o.value(QStringLiteral("searchTip")));
    d.searchWord = Json::text(o.value(QStringLiteral("searchWord")));
    d.shopName = Json::text(o.value(QStringLiteral("shopName")));
    d.sku = Json::text(o.value(QStringLiteral("sku")));
    d.canSubmitCommentImg = Json::intValue(o.value(QStringLiteral("canSubmitCommentImg")));
    d.canUploadCheckImgs = Json::intValue(o.value(QStringLiteral("canUploadCheckImgs")));
    d.canSubmitOrderImgs = Json::intValue(o.value(QStringLiteral("canSubmitOrderImgs")));
    // imgList keeps at most kSlotCount entries by position. commentImgList is absent when its key
    // is missing and otherwise has no limit.
    d.imgList = positional(o.value(QStringLiteral("imgList")), kSlotCount);
    if (o.contains(QStringLiteral("commentImgList")))
        d.commentImgList = positional(o.value(QStringLiteral("commentImgList")), -1);
    return d;
}

} // namespace freetrial
