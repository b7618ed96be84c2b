#pragma once
// Netflow missions: the status and type codes and the records the server
// lists them with.
//
// Everything here reads untrusted replies: a missing key, a null or a wrong
// type gives blanks (or no entry at all), never a crash. Ids stay the exact
// decimal text the server sent; money stays integer fen.
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace netflow {

// Mission status codes, as they travel (decimal text) in myMissions'
// `status` and as the keys of countMissions' `res`.
enum Status : int {
    StatusTaken = 2,      // taken, not yet submitted
    StatusSubmitted = 4,  // waiting for the merchant's review
    StatusApproved = 8,   // approved, commission paid
    StatusRejected = 16,  // rejected, commission withheld
    StatusRejected64 = 64 // counted together with 16 on the tasks tab
};

// One row of the tasks tab: a status with its title and description.
struct StatusRow {
    int code;
    QString title;
    QString description;
};

// The four rows of the tasks tab, in order (2, 4, 8, 16).
const QList<StatusRow> &statusRows();
// The title of a status ("未完成的任务"...); empty for 64 and unknown codes.
QString statusTitle(int code);

// Mission type codes travel as numbers or decimal text; these take the
// text form ("%@") of `type`.
bool isKnownType(const QString &type);       // "1", "5", "6", "7", "8", "9"
QString typeName(const QString &type);       // "普通任务"...; empty when unknown
QString typeLabel(const QString &type);      // "(普通)"...; empty when unknown
// The execution screen's type line: "任务类型(普通):<viewTypeStr>", or
// "任务类型:当前任务错误，不可做" for an unknown type.
QString typeLine(const QString &type, const QString &viewTypeStr);

// A price text ("12.5", "59") shown with two decimals ("12.50", "59.00"),
// computed on the decimal digits (no floating point). A text without a
// leading number reads as 0 ("0.00").
QString priceWithTwoDecimals(const QString &price);

// The member's commission "+ 0.80" from fen.
QString commissionText(qint64 fen);

// A mission as availableMissions and myMissions list it.
struct NetflowMission {
    QString id;             // exact decimal text; empty when missing
    QJsonValue rawId;       // as received (undefined when missing)
    QString type;           // text form of `type`
    QString viewTypeStr;
    qint64 ownCoin = 0;     // fen
    // The list tells "empty text" from "missing": missing ones are nullopt.
    std::optional<QString> itemPrice;
    std::optional<QString> itemTitle;
    std::optional<QString> shopName;
    QString itemImgPath;
    QString tbAccountName;
    std::optional<QString> remark;      // myMissions only
    std::optional<QString> adminRemark; // myMissions only

    bool hasId() const { return !id.isEmpty(); }

    // Any JSON value; a non-object reads as a record without keys.
    static NetflowMission fromJson(const QJsonValue &record);
};

// One entry of the available list. Known types keep `id`, `type`,
// `ownCoin`, `viewTypeStr`, `itemPrice`, `shopName` and `itemTitle`; any
// other type (or none) gives an entry without data that still takes its
// place in the list, and that can never be taken.
struct AvailableEntry {
    bool known = false;
    NetflowMission mission; // all blank when !known

    static AvailableEntry fromRecord(const QJsonValue &record);

    // What the list shows. "此处无需显示" stands for an empty text.
    QString headerSteps() const;  // viewTypeStr
    QString headerCommission() const; // "+ 0.80"
    QString priceText() const;    // "12.50" / "此处无需显示" / "0.00" when missing
    QString titleText() const;    // itemTitle / "此处无需显示" / empty when missing
    QString shopText() const;     // shopName / "此处无需显示" / empty when missing
    QString typeText() const;     // the type's name; empty when unknown
    // Only a known entry with an id can be taken.
    bool canTake() const { return known && mission.hasId(); }
};

// The entries of a `res` (anything: a missing or non-array `res` gives no
// entries), in reply order.
QList<AvailableEntry> availableEntries(const QJsonValue &res);

// One row of the member's missions by status: `remark` and `adminRemark`
// read "无" when the record has no such key (or a non-text value).
struct MyMissionRow {
    NetflowMission mission;
    QString remark;
    QString adminRemark;

    static MyMissionRow fromRecord(const QJsonValue &record);
    // "1.50" from ownCoin 150.
    QString commission() const;
    // "商家备注:(…) ; 管理员备注:(…)", an adminRemark of "无" reading
    // "等待管理员操作".
    QString remarksMessage() const;
};

// The rows of a myMissions `res`; elements that are not objects are skipped.
QList<MyMissionRow> myMissionRows(const QJsonValue &res);

// The count text of a tasks-tab row from countMissions' `res`: "3 单";
// the row of 16 adds the count of 64. "0 单" when the keys are missing.
QString countText(const QJsonObject &counts, int status);

} // namespace netflow
