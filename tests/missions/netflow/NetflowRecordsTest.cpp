// Reading netflow records: type codes, ids kept exact, the available list's
// entries, the member's mission rows and the tasks-tab counts, with replies
// that lack keys or carry the wrong types.
#include "missions/netflow/NetflowMission.h"
#include "missions/MissionIdCases.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace netflow;

namespace {

// QJsonDocument holds only an array or an object, so a scalar record has to be built by hand, as
// the available-entry test does for its text record.
QJsonValue parse(const char *json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json));
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// The known codes are 1, 5, 6, 7, 8 and 9, read from a number, a numeric string or a whole double
// such as 9.0. "05", 2, null and an array are unknown; they give an empty name and the error line
// instead of the type label.
TEST(NetflowRecords, TypeCodesByTheirTextForm)
{
    struct Case {
        const char *record;
        const char *name;
        const char *line;
    };
    const Case cases[] = {
        {R"({"type": 1, "viewTypeStr": "浏览宝贝"})", "普通任务", "任务类型(普通):浏览宝贝"},
        {R"({"type": 5, "viewTypeStr": "收藏宝贝"})", "自定义任务", "任务类型(自定义):收藏宝贝"},
        {R"({"type": "5", "viewTypeStr": "收藏宝贝"})", "自定义任务", "任务类型(自定义):收藏宝贝"},
        {R"({"type": "6", "viewTypeStr": ""})", "淘口令任务", "任务类型(淘口令):"},
        {R"({"type": 7, "viewTypeStr": "x"})", "淘客任务", "任务类型(淘客任务):x"},
        {R"({"type": 8, "viewTypeStr": "x"})", "聚划算任务", "任务类型(聚划算):x"},
        {R"({"type": 9.0, "viewTypeStr": "x"})", "领券任务", "任务类型(领券):x"},
        {R"({"type": 2, "viewTypeStr": "x"})", "", "任务类型:当前任务错误，不可做"},
        {R"({"type": "05", "viewTypeStr": "x"})", "", "任务类型:当前任务错误，不可做"},
        {R"({"type": null, "viewTypeStr": "x"})", "", "任务类型:当前任务错误，不可做"},
        {R"({"type": [1]})", "", "任务类型:当前任务错误，不可做"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        const NetflowMission m = NetflowMission::fromJson(parse(c.record));
        EXPECT_EQ(typeName(m.type), QString::fromUtf8(c.name));
        EXPECT_EQ(typeLine(m.type, m.viewTypeStr), QString::fromUtf8(c.line));
        // A known type is exactly one with a non-empty name, so the expected name drives this
        // check too.
        EXPECT_EQ(isKnownType(m.type), *c.name != '\0');
    }
}

// The id keeps the digits of the reply. 9007199254740993 is above 2^53, where a double would round
// it to 9007199254740992, and "0012" keeps its zeros. A whole double such as 12.0 gives "12".
// Null, an object or a missing key give an empty id.
TEST(NetflowRecords, IdsStayExactDecimalText)
{
    struct Case {
        const char *record;
        const char *id;
    };
    const Case cases[] = {
        {R"({"id": 12})", "12"},
        {R"({"id": "0012"})", "0012"},
        {R"({"id": 9007199254740993})", "9007199254740993"}, // beyond 2^53
        {R"({"id": 12.0})", "12"},
        {R"({"id": null})", ""},
        {R"({"id": {"a": 1}})", ""},
        {R"({})", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(NetflowMission::fromJson(parse(c.record)).id, QString::fromLatin1(c.id));
    }
    // The shared id cases, each a raw JSON token with its expected text, are run through this
    // reader as well.
    for (const MissionIdCase &c : kMissionIdCases) {
        SCOPED_TRACE(c.json);
        // The token is spliced in as text, so each case controls exactly what the parser sees.
        const QByteArray record = QByteArray(R"({"id": )") + c.json + "}";
        EXPECT_EQ(NetflowMission::fromJson(parse(record.constData())).id.toStdString(), c.id);
    }
}

// ownCoin counts hundredths: 80 shows "+ 0.80" and the text "150" shows "+ 1.50". Type 7 shows a
// placeholder for an empty title and shop, and type 6 shows one for an empty price. Fields of the
// wrong type read as blanks, except a numeric title, which reads as its digits. A known type
// without an id is listed but cannot be taken. An unknown or missing type keeps nothing, so even
// its commission reads zero.
TEST(NetflowRecords, AvailableEntryShowsWhatTheListShows)
{
    struct Case {
        const char *record;
        bool canTake;
        const char *steps, *commission, *price, *title, *shop, *type;
    };
    const Case cases[] = {
        {R"({"id": 3, "type": 1, "viewTypeStr": "浏览宝贝", "ownCoin": 80, "itemPrice": "12.5",
            "itemTitle": "T恤", "shopName": "小店"})",
         true, "浏览宝贝", "+ 0.80", "12.50", "T恤", "小店", "普通任务"},
        {R"({"id": 3, "type": "7", "ownCoin": "150", "itemPrice": "59", "itemTitle": "", "shopName": ""})",
         true, "", "+ 1.50", "59.00", "此处无需显示", "此处无需显示", "淘客任务"},
        {R"({"id": 3, "type": 6, "ownCoin": 5, "itemPrice": ""})", true, "", "+ 0.05", "此处无需显示", "", "", "淘口令任务"},
        // Wrong types read as blanks.
        {R"({"id": 3, "type": 5, "ownCoin": null, "itemPrice": null, "itemTitle": 7, "shopName": {}})",
         true, "", "+ 0.00", "0.00", "7", "", "自定义任务"},
        // A known type without an id is shown but cannot be taken.
        {R"({"type": 9, "ownCoin": 40})", false, "", "+ 0.40", "0.00", "", "", "领券任务"},
        // Unknown types keep no data at all.
        {R"({"id": 4, "type": 2, "viewTypeStr": "浏览宝贝", "ownCoin": 80, "itemPrice": "12.5", "itemTitle": "T"})",
         false, "", "+ 0.00", "0.00", "", "", ""},
        {R"({"id": 4, "viewTypeStr": "浏览宝贝"})", false, "", "+ 0.00", "0.00", "", "", ""},
        {R"("not an object")", false, "", "+ 0.00", "0.00", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        QJsonValue record = parse(c.record);
        // parse cannot produce a bare string, so the string record is replaced by a QJsonValue
        // made directly.
        if (*c.record == '"')
            record = QJsonValue(QStringLiteral("not an object"));
        const AvailableEntry e = AvailableEntry::fromRecord(record);
        EXPECT_EQ(e.canTake(), c.canTake);
        EXPECT_EQ(e.headerSteps(), QString::fromUtf8(c.steps));
        EXPECT_EQ(e.headerCommission(), QString::fromUtf8(c.commission));
        EXPECT_EQ(e.priceText(), QString::fromUtf8(c.price));
        EXPECT_EQ(e.titleText(), QString::fromUtf8(c.title));
        EXPECT_EQ(e.shopText(), QString::fromUtf8(c.shop));
        EXPECT_EQ(e.typeText(), QString::fromUtf8(c.type));
    }
}

// Every array element gives one entry, so entries keep the reply's positions. A type 3 object and
// the bare 5 both become unknown entries, and a non-numeric id such as "x9" survives. A res that
// is not an array gives no entries.
TEST(NetflowRecords, EntriesFollowTheReplyAndTolerateAnyRes)
{
    const auto entries = availableEntries(parse(R"([{"id": 1, "type": 1}, {"type": 3}, 5, {"id": "x9", "type": "8"}])"));
    ASSERT_EQ(entries.size(), 4) << "every element takes its place, known or not";
    EXPECT_EQ(entries[0].mission.id, "1");
    EXPECT_FALSE(entries[1].known);
    EXPECT_FALSE(entries[2].known);
    EXPECT_EQ(entries[3].mission.id, "x9");
    for (const char *res : {"null", "{}", "\"text\"", "3"}) {
        SCOPED_TRACE(res);
        // Wrapping each res in brackets lets null, a string and a number be parsed; at(0) then
        // takes the bare value out.
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + res + "]");
        EXPECT_TRUE(availableEntries(doc.array().at(0)).isEmpty());
    }
}

// Rounding works half up on the decimal digits: 0.005 gives 0.01 and 99.995 gives 100.00, where
// rounding a double could give 99.99 because 99.995 has no exact binary form. Characters around
// the number are dropped, so " 7.1元" gives 7.10. Text without a number gives 0.00. A sign, a
// missing leading digit and leading zeros give "-3.20", "0.50" and "7.00".
TEST(NetflowRecords, PriceTextRoundsOnTheDigits)
{
    const std::pair<const char *, const char *> cases[] = {
        {"12.5", "12.50"}, {"59", "59.00"}, {"0.005", "0.01"}, {"19.999", "20.00"}, {"99.995", "100.00"},
        {" 7.1元", "7.10"}, {"abc", "0.00"}, {"", "0.00"}, {"-3.2", "-3.20"}, {".5", "0.50"}, {"007", "7.00"},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(priceWithTwoDecimals(QString::fromUtf8(in)), QString::fromLatin1(out)) << in;
}

// The null and 7 elements are skipped, leaving four rows. Commission is ownCoin / 100 with two
// decimals. A missing merchant remark shows "无". A missing admin remark, or one that is "无", shows
// the waiting text. Remarks are shown as sent, so "a%2b" is not decoded.
TEST(NetflowRecords, MyMissionRowsFillRemarksAndSkipNonObjects)
{
    const auto rows = myMissionRows(parse(R"([
        {"id": 1, "ownCoin": 150, "remark": "截图不清晰"},
        {"id": 2, "ownCoin": 5},
        {"id": 3, "remark": "无", "adminRemark": "无"},
        {"id": 4, "remark": "a%2b", "adminRemark": "已核实"},
        null, 7
    ])"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].commission(), "1.50");
    EXPECT_EQ(rows[1].commission(), "0.05");
    EXPECT_EQ(rows[0].remarksMessage(), QString::fromUtf8("商家备注:(截图不清晰) ; 管理员备注:(等待管理员操作)"));
    EXPECT_EQ(rows[1].remarksMessage(), QString::fromUtf8("商家备注:(无) ; 管理员备注:(等待管理员操作)"));
    EXPECT_EQ(rows[2].remarksMessage(), QString::fromUtf8("商家备注:(无) ; 管理员备注:(等待管理员操作)"));
    EXPECT_EQ(rows[3].remarksMessage(), QString::fromUtf8("商家备注:(a%2b) ; 管理员备注:(已核实)"));
}

// The four rows come from statusRows(), and codes 16 and 64 both count toward the fourth row, so
// {"16": 2, "64": 1} shows 3. Counts may be numbers or numeric text; anything else counts 0. The
// sum clamps to the 64-bit range: the maximum plus 2 stays at the maximum, and the minimum plus -1
// stays at the minimum.
TEST(NetflowRecords, CountTextOfTheTasksTabRows)
{
    struct Case {
        const char *res;
        const char *rows[4];
    };
    const Case cases[] = {
        {R"({"2": 3, "4": "1"})", {"3 单", "1 单", "0 单", "0 单"}},
        {R"({"16": 2, "64": 1})", {"0 单", "0 单", "0 单", "3 单"}},
        {R"({"64": 4})", {"0 单", "0 单", "0 单", "4 单"}},
        {R"({"16": "2", "64": "x"})", {"0 单", "0 单", "0 单", "2 单"}},
        {R"({"8": null, "2": {}})", {"0 单", "0 单", "0 单", "0 单"}},
        {R"({})", {"0 单", "0 单", "0 单", "0 单"}},
        // Sums past the 64-bit range stop at its end instead of wrapping.
        {R"({"16": 9223372036854775807, "64": 2})", {"0 单", "0 单", "0 单", "9223372036854775807 单"}},
        {R"({"16": "-9223372036854775808", "64": -1})", {"0 单", "0 单", "0 单", "-9223372036854775808 单"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.res);
        const QJsonObject counts = parse(c.res).toObject();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(countText(counts, statusRows()[i].code), QString::fromUtf8(c.rows[i])) << i;
    }
    // 16 has a title but 64 has none, so 64 only adds to the row of 16.
    EXPECT_EQ(statusTitle(16), QString::fromUtf8("审核不通过的任务"));
    EXPECT_TRUE(statusTitle(64).isEmpty());
}

} // namespace
