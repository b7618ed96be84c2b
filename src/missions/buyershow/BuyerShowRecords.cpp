/*
 * Turns the buyer-show JSON replies into plain records: the hall's missions, the member's
 * acceptances and the taken mission's detail, plus the texts that their codes and picture
 * addresses show. Each reader walks `res` itself and skips or blanks anything with the wrong
 * shape, using the Json helpers to turn a value into text, id text or fen. The detail reader keeps
 * its values as a map from key to text. codeText and the send-back helpers then turn those values
 * into what a screen shows, and rewriteTo460 is applied to the detail's picture as it is read.
 */
#include "missions/buyershow/BuyerShowRecords.h"

#include "common/road/ReplyEnvelope.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace buyershow {

namespace {

bool isScalar(const QJsonValue &v)
{
    // Only these three kinds hold a value that can be shown as text; null, undefined, object and
    // array all count as absent.
    return v.isString() || v.isDouble() || v.isBool();
}

std::optional<QString> optionalText(const QJsonObject &o, const QString &key)
{
    // QJsonObject::value gives Undefined for a missing key, so a missing key and a null both fail
    // the check below.
    const QJsonValue v = o.value(key);
    if (!isScalar(v))
        return std::nullopt;
    return Json::text(v);
}

// A number the member copies and types elsewhere (a QQ number): every digit.
std::optional<QString> optionalDigits(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!isScalar(v))
        return std::nullopt;
    // Differs from optionalText only in the conversion used for a value that passes the check.
    return Json::idText(v);
}

} // namespace

QList<BuyerShowMission> BuyerShowMission::listFrom(const QJsonValue &res)
{
    QList<BuyerShowMission> out;
    for (const QJsonValue &element : Json::array(res)) {
        if (!element.isObject())
            continue;
        const QJsonObject o = element.toObject();
        BuyerShowMission m;
        // The id decides whether the element is listed at all; the other fields fall back to blank
        // or zero when missing.
        m.id = Json::idText(o.value(QStringLiteral("id")));
        if (m.id.isEmpty())
            continue; // nothing to reserve it by
        // basicBonus and itemPrice go through Json::fen, while sendBack is kept as raw text, so
        // "0", "1" or anything else reaches cardSendBackText unchanged.
        m.basicBonus = Json::fen(o.value(QStringLiteral("basicBonus")));
        m.sendBack = Json::text(o.value(QStringLiteral("sendBack")));
        m.itemPrice = Json::fen(o.value(QStringLiteral("itemPrice")));
        const QJsonValue detail = o.value(QStringLiteral("detail"));
        // Picture and hint live in the nested `detail` object; without it both stay nullopt rather
        // than empty, so a caller can tell absent from blank.
        if (detail.isObject()) {
            m.itemImgPath = optionalText(detail.toObject(), QStringLiteral("itemImgPath"));
            m.searchTip = optionalText(detail.toObject(), QStringLiteral("searchTip"));
        }
        out.append(m);
    }
    return out;
}

QList<BuyerShowAcceptance> BuyerShowAcceptance::listFrom(const QJsonValue &res)
{
    QList<BuyerShowAcceptance> out;
    for (const QJsonValue &element : Json::array(res)) {
        if (!element.isObject())
            continue;
        const QJsonObject o = element.toObject();
        // The presence of the key decides, not its value: a `missionStatus` that is null still
        // lists the row.
        if (!o.contains(QStringLiteral("missionStatus")))
            continue;
        const QString id = Json::idText(o.value(QStringLiteral("id")));
        if (id.isEmpty())
            continue;
        // The status text may be blank when `missionStatusStr` is missing; only the id has to be
        // present.
        out.append({id, Json::text(o.value(QStringLiteral("missionStatusStr")))});
    }
    return out;
}

BuyerShowMissionDetail BuyerShowMissionDetail::from(const QJsonValue &res)
{
    BuyerShowMissionDetail d;
    // A `res` that is no object gives an empty detail, which isEmpty reports.
    if (!res.isObject())
        return d;
    const QJsonObject o = res.toObject();
    const QJsonValue detail = o.value(QStringLiteral("detail"));
    if (detail.isObject()) {
        const QJsonObject inner = detail.toObject();
        // Six keys are read from the nested `detail` and nine from the top level; a key absent
        // from its level is never inserted, so has() tells which values the reply carried.
        for (const char *key : {"itemTitle", "itemImgPath", "startSearchPrice", "endSearchPrice", "searchWord",
                                "searchTip"}) {
            const QString k = QString::fromLatin1(key);
            if (auto text = optionalText(inner, k))
                d.m_values.insert(k, k == QStringLiteral("itemImgPath") ? rewriteTo460(*text) : *text);
        }
    }
    for (const char *key : {"buyerWangwang", "itemPrice", "sellerQQ", "compareItemNum", "viewTimeMinute",
                            "viewOtherNum", "chattingType", "basicBonus", "sendBack"}) {
        const QString k = QString::fromLatin1(key);
        // sellerQQ alone goes through optionalDigits, so its number keeps every digit; every other
        // value goes through optionalText.
        if (auto text = k == QStringLiteral("sellerQQ") ? optionalDigits(o, k) : optionalText(o, k))
            d.m_values.insert(k, *text);
    }
    return d;
}

qint64 BuyerShowMissionDetail::fen(const QString &key) const
{
    // The stored text is wrapped back into a JSON string so that Json::fen converts it as it would
    // a reply value; a missing key passes an empty string.
    return Json::fen(QJsonValue(value(key)));
}

std::optional<QString> codeText(const QString &field, const QString &code)
{
    // Built once, on the first call; each field maps a code, as text, to the label shown, and a
    // field not listed here gives none.
    static const QMap<QString, QMap<QString, QString>> tables = {
        {QStringLiteral("compareItemNum"),
         {{QStringLiteral("0"), QStringLiteral("不需要货比")},
          {QStringLiteral("1"), QStringLiteral("货比1家")},
          {QStringLiteral("2"), QStringLiteral("货比2家")},
          {QStringLiteral("3"), QStringLiteral("货比3家")}}},
        {QStringLiteral("viewTimeMinute"),
         {{QStringLiteral("1"), QStringLiteral("浏览1分钟")},
          {QStringLiteral("3"), QStringLiteral("浏览3分钟")},
          {QStringLiteral("5"), QStringLiteral("浏览5分钟")},
          {QStringLiteral("7"), QStringLiteral("浏览7分钟")}}},
        {QStringLiteral("viewOtherNum"),
         {{QStringLiteral("0"), QStringLiteral("不需要副宝贝")},
          {QStringLiteral("11"), QStringLiteral("1个副宝贝1分钟")},
          {QStringLiteral("12"), QStringLiteral("1个副宝贝2分钟")},
          {QStringLiteral("21"), QStringLiteral("2个副宝贝1分钟")},
          {QStringLiteral("22"), QStringLiteral("2个副宝贝2分钟")}}},
        {QStringLiteral("chattingType"),
         {{QStringLiteral("1"), QStringLiteral("不要假聊")},
          {QStringLiteral("2"), QStringLiteral("简聊=2分钟")},
          {QStringLiteral("3"), QStringLiteral("细聊=5分钟")}}},
        {QStringLiteral("sendBack"),
         {{QStringLiteral("0"), QStringLiteral("商品免费赠送")},
          {QStringLiteral("1"), QStringLiteral("商品寄回,卖家出10元邮费")}}},
    };
    // Two lookups: an unknown field and an unknown code within a known field both give nullopt, so
    // the caller can fall back.
    const auto table = tables.constFind(field);
    if (table == tables.constEnd())
        return std::nullopt;
    const auto it = table->constFind(code);
    if (it == table->constEnd())
        return std::nullopt;
    return *it;
}

QString rewriteTo460(const QString &address)
{
    // The pattern is an underscore, three digits, "x" and three digits; a four-digit size such as
    // "_1200x1200" does not match.
    static const QRegularExpression sizeMark(QStringLiteral("_\\d\\d\\dx\\d\\d\\d"));
    const QRegularExpressionMatch m = sizeMark.match(address);
    // Everything from the first size mark on is dropped before the 460 mark is appended:
    // "p.jpg_310x310.jpg" becomes "p.jpg_460x460.jpg", and "p.jpg" with no mark becomes the same.
    const QString kept = m.hasMatch() ? address.left(m.capturedStart()) : address;
    return kept + QStringLiteral("_460x460.jpg");
}

QString hallPicture(const QString &address)
{
    if (address == QStringLiteral("默认图片") || !address.startsWith(QStringLiteral("http://img")))
        return address;
    return rewriteTo460(address);
}

QString cardSendBackText(const QString &sendBack)
{
    // The card and the detail word the same code differently: the card's "1" only says the item
    // goes back, while the detail's adds, in brackets, that the seller pays postage.
    if (sendBack == QStringLiteral("0"))
        return QStringLiteral("商品免费赠送");
    if (sendBack == QStringLiteral("1"))
        return QStringLiteral("商品需要寄回");
    return QString();
}

QString detailSendBackText(const QString &sendBack)
{
    if (sendBack == QStringLiteral("0"))
        return QStringLiteral("(商品免费赠送)");
    if (sendBack == QStringLiteral("1"))
        return QStringLiteral("(商品寄回,卖家出10元邮费)");
    return QString();
}

} // namespace buyershow
