// The free-trial records and the texts derived from them: the picture
// rewrite, award and progress texts, the status texts per tab, the stage
// from the three flags, and hostile replies that must read as blanks.
#include "missions/freetrial/TrialRecords.h"
#include "missions/MissionIdCases.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace freetrial;

namespace {
// Unit-tests the free-trial record parsing and the texts derived from it, without any screen: the
// json helper wraps a literal in an array so scalars, null and objects parse alike, and each test
// reads the results of TrialItem, TrialOrder, TrialDetail and TrialOrderDetail, or of the free
// text functions, against tables of inputs.
QJsonValue json(const char *text)
{
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    return d.array().at(0);
}
} // namespace

TEST(TrialRecords, ZePicRewritesToThe460Variant)
{
    // A size suffix is replaced from the first match to the end of the string, and when there is
    // no match the 460 suffix is appended. "默认图片" stays unchanged and an empty address becomes the
    // suffix alone.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"http://h/a.jpg_310x310.jpg", "http://h/a.jpg_460x460.jpg"},
        {"http://h/a.jpg", "http://h/a.jpg_460x460.jpg"},
        {"http://h/a_120x120_999x999.png", "http://h/a_460x460.jpg"}, // first match wins
        {"http://h/a_12x120.jpg", "http://h/a_12x120.jpg_460x460.jpg"}, // two digits: no match
        {"默认图片", "默认图片"},
        {"", "_460x460.jpg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zePic(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TrialRecords, GridAwardTextsByApplyCount)
{
    // The prefix follows validApplyCount: missing or 0 gives 首次, 1 gives 二次, 2 gives 三次 and 3
    // gives none. The amount is awardPoint divided by 100 to one place, with 155 giving 1.6 and
    // -155 giving -1.6.
    const struct {
        const char *element;
        const char *prefix, *amount;
    } cases[] = {
        {R"({"awardPoint":150,"validApplyCount":1})", "二次未中奖奖", "1.5"},
        {R"({"awardPoint":150,"validApplyCount":0})", "首次未中奖奖", "1.5"},
        {R"({"awardPoint":150})", "首次未中奖奖", "1.5"},
        {R"({"awardPoint":150,"validApplyCount":2})", "三次未中奖奖", "1.5"},
        {R"({"awardPoint":150,"validApplyCount":3})", "", "1.5"},
        {R"({"validApplyCount":1})", "", ""},
        {R"({"awardPoint":"155","validApplyCount":"1"})", "二次未中奖奖", "1.6"},
        {R"({"awardPoint":-155})", "首次未中奖奖", "-1.6"},
        // The ends of the range round without overflowing.
        {R"({"awardPoint":"9223372036854775807"})", "首次未中奖奖", "92233720368547758.1"},
        {R"({"awardPoint":"-9223372036854775808"})", "首次未中奖奖", "-92233720368547758.1"},
    };
    for (const auto &c : cases) {
        const auto item = TrialItem::from(json(c.element));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->awardPrefix(), QString::fromUtf8(c.prefix)) << c.element;
        EXPECT_EQ(item->awardAmount(), QString::fromUtf8(c.amount)) << c.element;
    }
}

TEST(TrialRecords, HostileGridRepliesReadAsBlanksAndSkipNonObjects)
{
    // Non-object elements are skipped, a long numeric id keeps its digits, and values of the wrong
    // type read as "" or 0.
    const QList<TrialItem> items = TrialItem::list(json(
        R"([{"missionId":12345678901234,"itemTitle":null,"itemPrice":"abc","maxApplyNum":[1],"nowApplyNum":{}},
            7, "x", null,
            {"missionId":"007","itemTitle":5,"itemImgPath":true}])"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].missionId, "12345678901234");
    EXPECT_EQ(items[0].itemTitle, "");
    EXPECT_EQ(items[0].itemPrice, 0);
    EXPECT_EQ(items[0].maxApplyNum, "");
    EXPECT_EQ(items[0].nowApplyNum, "");
    EXPECT_EQ(items[1].missionId, "007");
    // A res that is not an array gives an empty list.
    for (const char *res : {"null", "{}", "\"text\"", "3"})
        EXPECT_TRUE(TrialItem::list(json(res)).isEmpty()) << res;
}

TEST(TrialRecords, ProgressIsRoundedToHundredthsOfAPercentAndSafeWithoutPlaces)
{
    const struct {
        const char *res;
        const char *text;
        double fraction;
    } cases[] = {
        {R"({"nowApplyNum":3,"maxApplyNum":7})", "进度42.86%", 0.4286},
        {R"({"nowApplyNum":1,"maxApplyNum":8})", "进度12.50%", 0.125},
        {R"({"nowApplyNum":5,"maxApplyNum":5})", "进度100.00%", 1.0},
        {R"({"nowApplyNum":2,"maxApplyNum":3})", "进度66.67%", 0.6667},
        {R"({"nowApplyNum":1,"maxApplyNum":3})", "进度33.33%", 0.3333},
        {R"({"nowApplyNum":4,"maxApplyNum":0})", "进度0.00%", 0.0},
        {R"({"nowApplyNum":9,"maxApplyNum":3})", "进度300.00%", 1.0},
    };
    for (const auto &c : cases) {
        const TrialDetail d = TrialDetail::from(json(c.res));
        EXPECT_EQ(d.progressText().value_or("none"), QString::fromUtf8(c.text)) << c.res;
        EXPECT_NEAR(d.progressFraction().value_or(-1), c.fraction, 1e-9) << c.res;
    }
    // Without maxApplyNum there is no progress text at all.
    EXPECT_FALSE(TrialDetail::from(json(R"({"nowApplyNum":3})")).progressText());
}

TEST(TrialRecords, StatusTextsPerTab)
{
    const auto order = [](const char *element) { return *TrialOrder::from(json(element)); };
    const TrialOrder full = order(R"({"statusStr":"S","sellerMessage":"M","awardPoint":150,"orderPrice":5990})");
    const TrialOrder bare = order(R"({"statusStr":"S"})");
    // The tabs in order are 0, which adds the message; 1, status only; 2, which adds the award 150
    // as 1.50元; 3, which adds the message and the order price 5990 as 59.90元; and 4, status only.
    const char *withAll[] = {"S,M", "S", "S,获得1.50元补偿", "S,M,订单价格59.90元", "S"};
    for (int tab = 0; tab < 5; ++tab) {
        EXPECT_EQ(statusLabelText(full, tab), QString::fromUtf8(withAll[tab])) << tab;
        EXPECT_EQ(statusLabelText(bare, tab), "S") << tab;
    }
    // A message that says nothing adds nothing, not an empty part.
    for (const char *message : {"null", R"("")", "5", "[\"M\"]"}) {
        SCOPED_TRACE(message);
        const TrialOrder o =
            order((QByteArray(R"({"statusStr":"S","orderPrice":5990,"sellerMessage":)") + message + "}").constData());
        EXPECT_EQ(statusLabelText(o, 0), "S");
        EXPECT_EQ(statusLabelText(o, 3), "S,订单价格59.90元");
    }
    EXPECT_EQ(statusTabs().size(), 5);
    EXPECT_FALSE(actionLabelText(4));
    EXPECT_EQ(actionLabelText(3).value_or(""), "继续任务");
}

// The cases read as: check 1 gives Browse; otherwise comment 1 with order 1 gives Review;
// otherwise check 0 with a nonzero order gives Order; and anything else gives None.
TEST(TrialRecords, StageFromTheThreeFlags)
{
    const struct {
        int check, comment, order;
        Stage stage;
    } cases[] = {
        {1, 0, 0, Stage::Browse}, {1, 1, 1, Stage::Browse},   {0, 0, 1, Stage::Order},
        {0, 1, 1, Stage::Review}, {2, 1, 1, Stage::Review},   {0, 0, 0, Stage::None},
        {0, 1, 0, Stage::None},   {2, 0, 1, Stage::None},     {0, 0, 2, Stage::Order},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stageFor(c.check, c.comment, c.order), c.stage) << c.check << c.comment << c.order;
}

TEST(TrialRecords, OrderDetailKeepsSlotPositionsAndAtMostSevenAddresses)
{
    const TrialOrderDetail d = TrialOrderDetail::from(json(
        R"({"imgList":["a",null,"c","d","e","f","g","h","i"],"commentImgList":["z"],"tbOrderNo":123,
            "wangwang":null,"itemPrice":"x","canUploadCheckImgs":"1"})"));
    // Nine addresses are cut to seven, and the null keeps its slot as "", so later images do not
    // shift.
    EXPECT_EQ(d.imgList, (QStringList{"a", "", "c", "d", "e", "f", "g"}));
    EXPECT_EQ(d.commentImgList.value_or(QStringList{}), QStringList{"z"});
    EXPECT_EQ(d.tbOrderNo.value_or("none"), "123");
    EXPECT_EQ(d.wangwang, "");
    // Wrongly typed values still count as present: the number 123 becomes "123", "x" becomes 0,
    // and "1" counts as the flag 1, giving Browse.
    EXPECT_EQ(d.itemPrice.value_or(-1), 0);
    EXPECT_EQ(d.stage(), Stage::Browse);
    EXPECT_FALSE(d.startSearchPrice);

    const TrialOrderDetail empty = TrialOrderDetail::from(json("\"not an object\""));
    EXPECT_TRUE(empty.imgList.isEmpty());
    EXPECT_FALSE(empty.commentImgList);
    EXPECT_EQ(empty.stage(), Stage::None);
}

TEST(TrialRecords, IdsKeepEveryDigitOfTheReply)
{
    // Each shared case pairs a JSON number text with the digits expected, and both the grid items
    // and the orders must keep those digits in their ids.
    for (const MissionIdCase &c : kMissionIdCases) {
        SCOPED_TRACE(c.json);
        const QByteArray id(c.json);
        const QList<TrialItem> items = TrialItem::list(json(("[{\"missionId\": " + id + "}]").constData()));
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].missionId.toStdString(), c.id);

        const QList<TrialOrder> orders =
            TrialOrder::list(json(("[{\"orderId\": " + id + ", \"missionId\": " + id + "}]").constData()));
        ASSERT_EQ(orders.size(), 1);
        EXPECT_EQ(orders[0].orderId.toStdString(), c.id);
        EXPECT_EQ(orders[0].missionId.toStdString(), c.id);
    }
}
