/*
 * Derives the execution screen's data from a taken mission record. copyFields keeps the keys the
 * record's type needs and masks itemTitle through maskTitle. slotList reads the copied viewTypeStr
 * and compare to list the required screenshots, and pictureAddress and taobaoAddress turn stored
 * texts into addresses. Types are compared as text, so numeric and text codes match alike.
 */
#include "missions/netflow/NetflowMissionDetail.h"

#include "common/road/ReplyEnvelope.h"
#include "missions/netflow/NetflowMission.h"

#include <array>

namespace NetflowMissionDetail {

namespace {

// These are the keys copied for types "1" and "5"; type "5" also copies itemTitle2.
const QStringList kCommonKeys{
    QStringLiteral("itemImgPath"),     QStringLiteral("itemTitle"),     QStringLiteral("itemPrice"),
    QStringLiteral("searchWord"),      QStringLiteral("sellerLocation"), QStringLiteral("startSearchPrice"),
    QStringLiteral("endSearchPrice"),  QStringLiteral("viewTypeStr"),   QStringLiteral("discountMarkStr"),
    QStringLiteral("shopName"),        QStringLiteral("sort"),          QStringLiteral("require"),
    QStringLiteral("compare"),
};

// Pairs a phrase searched for in viewTypeStr with the screenshot slots it adds.
struct Phrase {
    const char16_t *phrase;
    QStringList names;
};

} // namespace

QString typeText(const QJsonValue &type)
{
    return Json::text(type);
}

QJsonObject copyFields(const QJsonValue &res)
{
    const QJsonObject record = Json::object(res);
    const QString type = typeText(record.value(QStringLiteral("type")));
    QJsonObject out;
    // Only present keys are copied, so a missing key stays missing rather than becoming null;
    // slotList tests for it with contains.
    auto copy = [&](const QString &key) {
        if (record.contains(key))
            out.insert(key, record.value(key));
    };
    if (type == QLatin1String("1") || type == QLatin1String("5")) {
        for (const QString &key : kCommonKeys)
            copy(key);
        if (type == QLatin1String("5"))
            copy(QStringLiteral("itemTitle2"));
    } else if (type == QLatin1String("6") || type == QLatin1String("7")) {
        for (const char *key : {"sort", "searchWord", "viewTypeStr"})
            copy(QString::fromLatin1(key));
    } else if (type == QLatin1String("8") || type == QLatin1String("9")) {
        for (const char *key : {"itemImgPath", "itemTitle", "itemPrice", "viewTypeStr", "sort", "searchWord"})
            copy(QString::fromLatin1(key));
    } else {
        // An unknown type gives an empty object, without even a `type` key.
        return out;
    }
    // Type is stored in text form, so later comparisons against "1" through "9" hold whether the
    // server sent a number or text.
    out.insert(QStringLiteral("type"), type);
    if (out.contains(QStringLiteral("itemTitle")))
        out.insert(QStringLiteral("itemTitle"),
                   maskTitle(Json::text(out.value(QStringLiteral("itemTitle"))), type));
    return out;
}

QString maskTitle(const QString &title, const QString &type)
{
    QString hidden;
    QString mask;
    if (type == QLatin1String("1")) {
        // For a 12-unit title, quarter is 3, so units 3–5 are hidden wherever that substring
        // appears. A title shorter than 4 gives a quarter of 0, an empty hidden part, and no
        // change.
        const qsizetype quarter = title.size() / 4;
        hidden = title.mid(quarter, quarter);
        mask = QStringLiteral("****");
    } else if (type == QLatin1String("5")) {
        // A title shorter than ten code units hides what there is from
        // position 4.
        hidden = title.mid(4, 6);
        mask = QStringLiteral("******");
    }
    if (hidden.isEmpty())
        return title;
    QString out = title;
    return out.replace(hidden, mask);
}

QString pictureAddress(const QString &itemImgPath)
{
    // Takes the last ".jpg", so in "a.jpg_b.jpg?x" everything up to the second one is kept. The
    // match is case sensitive, so ".JPG" yields an empty address.
    const qsizetype at = itemImgPath.lastIndexOf(QLatin1String(".jpg"));
    return at < 0 ? QString() : itemImgPath.left(at + 4);
}

QStringList slotList(const QString &type, const QJsonObject &fields)
{
    // Types "9" and "8" return fixed lists and ignore the fields entirely.
    if (type == QLatin1String("9"))
        return {QStringLiteral("领取优惠券"), QStringLiteral("收藏店铺截图"), QStringLiteral("淘宝账号截图")};
    if (type == QLatin1String("8"))
        return {QStringLiteral("入店截图"), QStringLiteral("拉到底截图"), QStringLiteral("开团提醒截图"),
                QStringLiteral("淘宝账号截图")};

    const bool known = netflow::isKnownType(type);
    const bool keywordType = type == QLatin1String("1") || type == QLatin1String("5");
    QStringList out;
    const QJsonValue view = fields.value(QStringLiteral("viewTypeStr"));
    // Phrases are tested independently in a fixed order, so a viewTypeStr naming both browsing and
    // a cart adds the slots of both.
    if (known && !view.isUndefined() && !view.isNull()) {
        const QString v = Json::text(view);
        if (keywordType)
            out << QStringLiteral("关键字截图");
        else if (type == QLatin1String("6"))
            out << QStringLiteral("淘口令截图");
        const std::array<Phrase, 4> phrases{{
            {u"浏览宝贝", {QStringLiteral("入店截图"), QStringLiteral("宝贝底部截图")}},
            {u"收藏宝贝", {QStringLiteral("收藏宝贝截图")}},
            {u"收藏店铺", {QStringLiteral("收藏店铺截图")}},
            {u"加购物车", {QStringLiteral("加购物车截图")}},
        }};
        for (const Phrase &p : phrases) {
            if (v.contains(QString::fromUtf16(p.phrase)))
                out << p.names;
        }
    }
    // This runs even without a viewTypeStr. A compare of 2 adds the first and second comparison
    // slots; values outside 1–3 add none.
    if (keywordType && fields.contains(QStringLiteral("compare"))) {
        const int compare = Json::intValue(fields.value(QStringLiteral("compare")));
        if (compare >= 1 && compare <= 3) {
            for (int i = 1; i <= compare; ++i)
                out << QStringLiteral("货比%1家截图").arg(i);
        }
    }
    // Every path that reaches this point, unknown types included, ends with the account
    // screenshot, so an unknown type gets exactly this one slot.
    out << QStringLiteral("淘宝账号截图");
    return out;
}

QString HandlePicType(const QString &link)
{
    const qsizetype at = link.indexOf(QLatin1String("//"));
    return at < 0 ? link : link.mid(at + 2);
}

QString taobaoAddress(const QString &type, const QString &searchWord)
{
    if (type == QLatin1String("6"))
        return QStringLiteral("taobao://");
    if (type == QLatin1String("7"))
        return QStringLiteral("taobao://") + HandlePicType(searchWord);
    return {};
}

} // namespace NetflowMissionDetail
