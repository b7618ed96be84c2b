// The picture-address rewrites, the code tables of the taken mission and
// the readers of hostile records.
#include "missions/buyershow/BuyerShowRecords.h"
#include "missions/MissionIdCases.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace buyershow;

namespace {
// Wraps the fragment as the value of key "v", so any JSON value, including a bare number, string
// or null, goes through the document parser. Text that fails to parse gives an empty object, and
// so an undefined value.
QJsonValue parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray("{\"v\":") + json + "}").object().value("v");
}
} // namespace

// Each row gives an input address, the text expected from rewriteTo460 and the text expected from
// hallPicture. A _120x120.jpg tail is dropped, and a _310x310 tag becomes _460x460. Any other size
// (60x60, 1200x1200) or no size gets _460x460.jpg appended.
TEST(BuyerShowRecordsTest, PictureAddressRewrites)
{
    const struct {
        const char *in, *taken, *hall;
    } cases[] = {
        {"http://img.x.cn/a/pic.jpg_120x120.jpg", "http://img.x.cn/a/pic.jpg_460x460.jpg",
         "http://img.x.cn/a/pic.jpg_460x460.jpg"},
        {"http://img.x.cn/p_310x310.jpg_120x120.jpg", "http://img.x.cn/p_460x460.jpg", "http://img.x.cn/p_460x460.jpg"},
        {"http://img.x.cn/p.jpg", "http://img.x.cn/p.jpg_460x460.jpg", "http://img.x.cn/p.jpg_460x460.jpg"},
        {"http://img.x.cn/p_60x60.jpg", "http://img.x.cn/p_60x60.jpg_460x460.jpg",
         "http://img.x.cn/p_60x60.jpg_460x460.jpg"},
        {"http://img.x.cn/p_1200x1200.jpg", "http://img.x.cn/p_1200x1200.jpg_460x460.jpg",
         "http://img.x.cn/p_1200x1200.jpg_460x460.jpg"},
        {"https://img.x.cn/p_310x310.jpg", "https://img.x.cn/p_460x460.jpg", "https://img.x.cn/p_310x310.jpg"},
        {"http://cdn.x.cn/p_310x310.jpg", "http://cdn.x.cn/p_460x460.jpg", "http://cdn.x.cn/p_310x310.jpg"},
        {"", "_460x460.jpg", ""},
        {"默认图片", "默认图片_460x460.jpg", "默认图片"},
    };
    // By the table, hallPicture rewrites only plain-http addresses on the img host and leaves
    // https, cdn, empty and non-address text unchanged. rewriteTo460 appends the suffix even to an
    // empty string.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(rewriteTo460(QString::fromUtf8(c.in)).toStdString(), c.taken);
        EXPECT_EQ(hallPicture(QString::fromUtf8(c.in)).toStdString(), c.hall);
    }
}

// A null shown value means codeText must return no value at all, not an empty string.
TEST(BuyerShowRecordsTest, CodeTables)
{
    const struct {
        const char *field, *code, *shown; // shown null: outside the table
    } cases[] = {
        {"compareItemNum", "0", "不需要货比"}, {"compareItemNum", "3", "货比3家"}, {"compareItemNum", "4", nullptr},
        {"viewTimeMinute", "1", "浏览1分钟"}, {"viewTimeMinute", "7", "浏览7分钟"}, {"viewTimeMinute", "2", nullptr},
        {"viewOtherNum", "0", "不需要副宝贝"}, {"viewOtherNum", "12", "1个副宝贝2分钟"},
        {"viewOtherNum", "21", "2个副宝贝1分钟"}, {"viewOtherNum", "2", nullptr},
        {"chattingType", "1", "不要假聊"}, {"chattingType", "3", "细聊=5分钟"}, {"chattingType", "0", nullptr},
        {"sendBack", "0", "商品免费赠送"}, {"sendBack", "1", "商品寄回,卖家出10元邮费"}, {"sendBack", "2", nullptr},
        {"sendBack", " 1", nullptr}, {"unknownField", "1", nullptr},
    };
    // The " 1" and unknownField rows show that a code must match its table entry exactly, with no
    // trimming, and that the field name must be known.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.code);
        const auto text = codeText(QString::fromLatin1(c.field), QString::fromLatin1(c.code));
        if (c.shown)
            EXPECT_EQ(text.value_or(QString()).toStdString(), c.shown);
        else
            EXPECT_FALSE(text.has_value());
    }
}

TEST(BuyerShowRecordsTest, HostileRecordsGiveBlanksOrAreSkipped)
{
    // Hall: non-objects skipped; wrong types give blanks; detail only when an object.
    auto missions = BuyerShowMission::listFrom(
        parse(R"([null, 3, {"id": 17, "basicBonus": "abc", "sendBack": [1], "itemPrice": null, "detail": "x"},
                  {"id": "9007199254740993", "basicBonus": 1250, "sendBack": 1, "itemPrice": 9900,
                   "detail": {"itemImgPath": null, "searchTip": ""}}])"));
    // The null and the 3 at the head of the list are not objects and are dropped, so two of the
    // four entries remain.
    ASSERT_EQ(missions.size(), 2);
    EXPECT_EQ(missions[0].id, "17");
    // A string where a number belongs reads as 0, and an array where text belongs reads as an
    // empty string.
    EXPECT_EQ(missions[0].basicBonus, 0);
    EXPECT_EQ(missions[0].sendBack, "");
    // A detail given as the string "x" is not an object, so no image path is read from it.
    EXPECT_FALSE(missions[0].itemImgPath.has_value());
    EXPECT_EQ(missions[1].id, "9007199254740993") << "ids as text keep every digit";
    EXPECT_FALSE(missions[1].itemImgPath.has_value()) << "a null address counts as none";
    // The "?" fallback tells a present empty tip apart from an absent one; the empty string must
    // come through as present.
    EXPECT_EQ(missions[1].searchTip.value_or("?"), "");
    for (const char *res : {"null", "{}", "\"x\"", "12"})
        EXPECT_TRUE(BuyerShowMission::listFrom(parse(res)).isEmpty()) << res;

    // Acceptances: need missionStatus and an id.
    auto rows = BuyerShowAcceptance::listFrom(parse(
        R"([{"id": 812, "missionStatus": 5, "missionStatusStr": "待下单"}, {"id": 813},
            {"missionStatus": 5, "missionStatusStr": "x"}, {"id": {}, "missionStatus": 5},
            {"id": "814", "missionStatus": null, "missionStatusStr": 3}, "junk"])"));
    // Four of the six entries are dropped: 813 has no missionStatus key, the third has no id, the
    // fourth has an object as its id, and "junk" is not an object. The entry 814 is kept even
    // though its missionStatus is null.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, "812");
    EXPECT_EQ(rows[0].missionStatusStr, "待下单");
    EXPECT_EQ(rows[1].id, "814");
    // The number 3 given as missionStatusStr is read back as the text "3".
    EXPECT_EQ(rows[1].missionStatusStr, "3");

    // Taken mission: nulls, objects and arrays count as absent; codes as text.
    auto d = BuyerShowMissionDetail::from(parse(
        R"({"sellerQQ": null, "buyerWangwang": ["a"], "compareItemNum": 0, "itemPrice": "9900",
            "detail": {"itemImgPath": "http://img.x.cn/p_310x310.jpg", "searchWord": {}}})"));
    EXPECT_FALSE(d.has("sellerQQ"));
    EXPECT_FALSE(d.has("buyerWangwang"));
    EXPECT_FALSE(d.has("searchWord"));
    // A numeric code comes back as text, so 0 reads as "0".
    EXPECT_EQ(d.value("compareItemNum"), "0");
    // A price sent as the string "9900" still reads as 9900 fen.
    EXPECT_EQ(d.fen("itemPrice"), 9900);
    // The image path read from the nested detail comes back with the _460x460 rewrite already
    // applied.
    EXPECT_EQ(d.value("itemImgPath"), "http://img.x.cn/p_460x460.jpg");
    // A reply that is not an object gives an empty detail, and so does one whose detail is not an
    // object.
    EXPECT_TRUE(BuyerShowMissionDetail::from(parse("\"x\"")).isEmpty());
    EXPECT_TRUE(BuyerShowMissionDetail::from(parse(R"({"detail": 5})")).isEmpty());
}

TEST(BuyerShowRecordsTest, IdsKeepEveryDigitOfTheReply)
{
    for (const MissionIdCase &c : kMissionIdCases) {
        SCOPED_TRACE(c.json);
        // Each record also carries missionStatus, so the same one-element list qualifies for both
        // readers, since acceptances need that key.
        const QByteArray record = QByteArray(R"({"missionStatus": 2, "id": )") + c.json + "}";
        const QJsonValue list = parse(QByteArray("[" + record + "]").constData());

        // A mission or an acceptance without an id cannot be reserved or
        // opened, so it is not listed.
        const QList<BuyerShowMission> missions = BuyerShowMission::listFrom(list);
        const QList<BuyerShowAcceptance> accepts = BuyerShowAcceptance::listFrom(list);
        // An empty expected id marks the null case from the shared table.
        if (*c.id == '\0') {
            EXPECT_TRUE(missions.isEmpty());
            EXPECT_TRUE(accepts.isEmpty());
        } else {
            ASSERT_EQ(missions.size(), 1);
            EXPECT_EQ(missions[0].id.toStdString(), c.id);
            ASSERT_EQ(accepts.size(), 1);
            EXPECT_EQ(accepts[0].id.toStdString(), c.id);
        }
    }
}
