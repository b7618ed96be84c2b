/*
 * Turns the server's netflow mission replies into display text. One static type table serves
 * isKnownType, typeName, typeLabel and typeLine. NetflowMission::fromJson reads a record;
 * AvailableEntry and MyMissionRow build on it and keep only what their lists show.
 * priceWithTwoDecimals rounds price text digit by digit, and countText formats the tasks-tab
 * counts.
 */
#include "missions/netflow/NetflowMission.h"

#include "common/Money.h"
#include "common/road/ReplyEnvelope.h"

#include <QtNumeric>

#include <cmath>
#include <limits>

namespace netflow {

namespace {

struct TypeRow {
    const char *code;
    const char *name;
    const char *label;
};

// Rows are matched on the exact text of `code`, so "1" matches but "01" or "1.0" does not.
const TypeRow kTypes[] = {
    {"1", "普通任务", "(普通)"},   {"5", "自定义任务", "(自定义)"}, {"6", "淘口令任务", "(淘口令)"},
    {"7", "淘客任务", "(淘客任务)"}, {"8", "聚划算任务", "(聚划算)"}, {"9", "领券任务", "(领券)"},
};

// The scan returns a pointer into the static table, valid for the whole run. For "2", or an empty
// type, it gives nullptr, and every caller reads that as unknown.
const TypeRow *typeRow(const QString &type)
{
    for (const TypeRow &row : kTypes) {
        if (type == QLatin1String(row.code))
            return &row;
    }
    return nullptr;
}

// A text value as it is; other scalars in their "%@" text form; nullopt
// when the key is missing or null (or an object / array).
std::optional<QString> optionalText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    switch (v.type()) {
    case QJsonValue::String:
    case QJsonValue::Double:
    case QJsonValue::Bool:
        return Json::text(v);
    default:
        return std::nullopt;
    }
}

// Has three outcomes: a missing key gives an empty QString, so the list shows a blank; an empty
// text gives the placeholder; any other text passes through unchanged.
QString orNotShown(const std::optional<QString> &text)
{
    if (!text)
        return QString();
    return text->isEmpty() ? QStringLiteral("此处无需显示") : *text;
}

} // namespace

const QList<StatusRow> &statusRows()
{
    // The static list is built once on the first call and returned by reference. It has no row for
    // StatusRejected64, so statusTitle(64) falls through to an empty string.
    static const QList<StatusRow> rows = {
        {StatusTaken, QStringLiteral("未完成的任务"), QStringLiteral("请在领取任务后尽快完成，否则任务将自动取消")},
        {StatusSubmitted, QStringLiteral("待审核的任务"), QStringLiteral("商家审核提交的任务，默认24小时后审核通过")},
        {StatusApproved, QStringLiteral("审核通过的任务"), QStringLiteral("佣金已经发放到账户，请注意查收")},
        {StatusRejected, QStringLiteral("审核不通过的任务"), QStringLiteral("审核不通过的任务，佣金将被扣除，不予发放")},
    };
    return rows;
}

QString statusTitle(int code)
{
    for (const StatusRow &row : statusRows()) {
        if (row.code == code)
            return row.title;
    }
    return QString();
}

bool isKnownType(const QString &type)
{
    return typeRow(type) != nullptr;
}

QString typeName(const QString &type)
{
    const TypeRow *row = typeRow(type);
    return row ? QString::fromUtf8(row->name) : QString();
}

QString typeLabel(const QString &type)
{
    const TypeRow *row = typeRow(type);
    return row ? QString::fromUtf8(row->label) : QString();
}

QString typeLine(const QString &type, const QString &viewTypeStr)
{
    if (!isKnownType(type))
        return QStringLiteral("任务类型:当前任务错误，不可做");
    // For example, type "6" with viewTypeStr "X" gives "任务类型(淘口令):X".
    return QStringLiteral("任务类型") + typeLabel(type) + QLatin1Char(':') + viewTypeStr;
}

QString priceWithTwoDecimals(const QString &price)
{
    // The leading decimal number, like a phone's doubleValue: optional
    // white space and sign, digits, an optional fraction.
    const QString s = price.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    QString whole;
    // The check below 128 keeps only ASCII 0–9. The carry below does arithmetic on code units,
    // which would be wrong for digits from other scripts that isDigit also accepts.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        whole += s[i++];
    QString fraction;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
            fraction += s[i++];
    }
    // Input with no digits at all, such as "abc", "-" or "", gives "0.00" and drops any sign.
    if (whole.isEmpty() && fraction.isEmpty())
        return QStringLiteral("0.00");
    // Round half up on the third decimal, carrying through the digits.
    QString digits = (whole.isEmpty() ? QStringLiteral("0") : whole) + (fraction + QStringLiteral("00")).left(2);
    // Only the third decimal decides the rounding, so "0.1249" gives "0.12" and "0.125" gives
    // "0.13".
    const bool roundUp = fraction.size() > 2 && fraction[2].unicode() >= '5';
    if (roundUp) {
        qsizetype k = digits.size() - 1;
        // The carry runs leftward through nines. "999" becomes "000", and since k drops below 0, a
        // leading 1 makes "1000", which prints "10.00".
        while (k >= 0) {
            if (digits[k] == QLatin1Char('9')) {
                digits[k] = QLatin1Char('0');
                --k;
            } else {
                digits[k] = QChar(digits[k].unicode() + 1);
                break;
            }
        }
        if (k < 0)
            digits.prepend(QLatin1Char('1'));
    }
    QString intPart = digits.left(digits.size() - 2);
    // Trims redundant leading zeros but keeps one: "007.5" gives digits "00750", intPart "007",
    // and the result "7.50".
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    const QString out = intPart + QLatin1Char('.') + digits.right(2);
    const bool zero = out == QLatin1String("0.00");
    // A negative value that rounds to zero loses its sign, so "-0.001" gives "0.00", not "-0.00".
    return negative && !zero ? QLatin1Char('-') + out : out;
}

QString commissionText(qint64 fen)
{
    return QStringLiteral("+ ") + yuanText(fen);
}

NetflowMission NetflowMission::fromJson(const QJsonValue &record)
{
    const QJsonObject o = Json::object(record);
    NetflowMission m;
    // The raw id is kept next to its text form, so later requests can send back exactly what the
    // server sent.
    m.rawId = o.value(QStringLiteral("id"));
    m.id = Json::idText(m.rawId);
    m.type = Json::text(o.value(QStringLiteral("type")));
    m.viewTypeStr = Json::text(o.value(QStringLiteral("viewTypeStr")));
    m.ownCoin = Json::fen(o.value(QStringLiteral("ownCoin")));
    // These fields go through optionalText, so a missing or null key (nullopt) stays distinct from
    // an empty text.
    m.itemPrice = optionalText(o, QStringLiteral("itemPrice"));
    m.itemTitle = optionalText(o, QStringLiteral("itemTitle"));
    m.shopName = optionalText(o, QStringLiteral("shopName"));
    m.itemImgPath = Json::text(o.value(QStringLiteral("itemImgPath")));
    m.tbAccountName = Json::text(o.value(QStringLiteral("tbAccountName")));
    m.remark = optionalText(o, QStringLiteral("remark"));
    m.adminRemark = optionalText(o, QStringLiteral("adminRemark"));
    return m;
}

AvailableEntry AvailableEntry::fromRecord(const QJsonValue &record)
{
    AvailableEntry e;
    const NetflowMission m = NetflowMission::fromJson(record);
    // An unknown type returns the default entry, with known false and a blank mission.
    // availableEntries still appends it, so entries stay aligned with reply positions.
    if (!isKnownType(m.type))
        return e;
    // Only the fields the available list shows are copied; itemImgPath, tbAccountName and the
    // remarks stay blank.
    e.known = true;
    e.mission.rawId = m.rawId;
    e.mission.id = m.id;
    e.mission.type = m.type;
    e.mission.ownCoin = m.ownCoin;
    e.mission.viewTypeStr = m.viewTypeStr;
    e.mission.itemPrice = m.itemPrice;
    e.mission.shopName = m.shopName;
    e.mission.itemTitle = m.itemTitle;
    return e;
}

QString AvailableEntry::headerSteps() const
{
    return mission.viewTypeStr;
}

QString AvailableEntry::headerCommission() const
{
    return commissionText(mission.ownCoin);
}

QString AvailableEntry::priceText() const
{
    // A price that is present but empty shows the placeholder. A missing price goes through
    // priceWithTwoDecimals("") and reads "0.00".
    if (mission.itemPrice && mission.itemPrice->isEmpty())
        return QStringLiteral("此处无需显示");
    return priceWithTwoDecimals(mission.itemPrice.value_or(QString()));
}

QString AvailableEntry::titleText() const
{
    return orNotShown(mission.itemTitle);
}

QString AvailableEntry::shopText() const
{
    return orNotShown(mission.shopName);
}

QString AvailableEntry::typeText() const
{
    return typeName(mission.type);
}

QList<AvailableEntry> availableEntries(const QJsonValue &res)
{
    QList<AvailableEntry> entries;
    // Every element is appended, including non-objects, which become unknown entries.
    // myMissionRows instead skips non-objects.
    for (const QJsonValue &record : Json::array(res))
        entries.append(AvailableEntry::fromRecord(record));
    return entries;
}

MyMissionRow MyMissionRow::fromRecord(const QJsonValue &record)
{
    MyMissionRow row;
    row.mission = NetflowMission::fromJson(record);
    // Because optionalText gives nullopt for null, object and array values as well as missing
    // keys, all of these read "无", while an empty text stays empty.
    row.remark = row.mission.remark.value_or(QStringLiteral("无"));
    row.adminRemark = row.mission.adminRemark.value_or(QStringLiteral("无"));
    return row;
}

QString MyMissionRow::commission() const
{
    return yuanText(mission.ownCoin);
}

QString MyMissionRow::remarksMessage() const
{
    // This compares against "无" itself, so a missing adminRemark and a server value of "无" both
    // show the waiting text.
    const QString admin = adminRemark == QStringLiteral("无") ? QStringLiteral("等待管理员操作") : adminRemark;
    return QStringLiteral("商家备注:(%1) ; 管理员备注:(%2)").arg(remark, admin);
}

QList<MyMissionRow> myMissionRows(const QJsonValue &res)
{
    QList<MyMissionRow> rows;
    for (const QJsonValue &record : Json::array(res)) {
        if (record.isObject())
            rows.append(MyMissionRow::fromRecord(record));
    }
    return rows;
}

QString countText(const QJsonObject &counts, int status)
{
    // The rejected row reports the counts under keys "16" and "64" added together.
    if (status == StatusRejected) {
        const QString a = QString::number(StatusRejected);
        const QString b = QString::number(StatusRejected64);
        // "0 单" appears only when both keys are absent; when just one exists, the other is still
        // read and added.
        if (!counts.contains(a) && !counts.contains(b))
            return QStringLiteral("0 单");
        const qint64 x = Json::integer(counts.value(a));
        const qint64 y = Json::integer(counts.value(b));
        // A sum beyond the range stops at its end rather than wrap around.
        qint64 sum = 0;
        // Overflow is only possible when both values share a sign, so x's sign picks the limit.
        // For example, max plus 1 stays at max.
        if (qAddOverflow(x, y, &sum))
            sum = x > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        return QString::number(sum) + QStringLiteral(" 单");
    }
    const QString key = QString::number(status);
    const QString value = Json::text(counts.value(key));
    // Other rows show the server's text as given, e.g. 3 gives "3 单". An absent key or a value
    // whose text is empty gives "0 单".
    if (!counts.contains(key) || value.isEmpty())
        return QStringLiteral("0 单");
    return value + QStringLiteral(" 单");
}

} // namespace netflow
