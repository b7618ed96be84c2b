// Typed readers of replies: what nulls, wrong types and odd numbers become.
#include "common/road/ReplyEnvelope.h"

#include <QJsonDocument>
#include <climits>
#include <gtest/gtest.h>

namespace {

// Invalid JSON gives an empty document array, so what reaches the readers then depends on
// QJsonArray::at for index 0.
QJsonValue parse(const char *json)
{
    // Wrapped in an array so that scalars parse too.
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

} // namespace

TEST(EnvelopeTest, IntegerTextAndFenOfEveryKindOfValue)
{
    struct Case
    {
        const char *json;
        int intValue;
        QString text;
        qint64 fen;
    };
    // intValue truncates toward zero (1.9 → 1, -1.9 → -1), while fen rounds half away from zero
    // (1.5 → 2, -1.9 → -2). Values out of range clamp: 1e20 → INT_MAX, or LLONG_MAX for fen. A
    // string is read by its leading number: "12abc" → 12, "  -3.9x" → -3 and -4, "abc" → 0.
    // Booleans count as 1 and 0, and null, objects and arrays read as 0 with empty text.
    const Case cases[] = {
        {"1", 1, "1", 1},
        {"0", 0, "0", 0},
        {"1.9", 1, "1.9", 2},
        {"-1.9", -1, "-1.9", -2},
        {"1.5", 1, "1.5", 2},
        {"1234.0000001", 1234, "1234.0000001", 1234},
        {"-20", -20, "-20", -20},
        {"1e20", INT_MAX, "1e+20", LLONG_MAX},
        {"-1e20", INT_MIN, "-1e+20", LLONG_MIN},
        {"true", 1, "1", 1},
        {"false", 0, "0", 0},
        {R"("12abc")", 12, "12abc", 12},
        {R"("  -3.9x")", -3, "  -3.9x", -4},
        {R"("+7")", 7, "+7", 7},
        {R"("12.5")", 12, "12.5", 13},
        {R"("abc")", 0, "abc", 0},
        {R"("")", 0, "", 0},
        {R"("99999999999")", INT_MAX, "99999999999", 99999999999},
        {"null", 0, "", 0},
        {"{}", 0, "", 0},
        {"[1]", 0, "", 0},
    };
    // SCOPED_TRACE adds the case's JSON to any failure message from inside the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const QJsonValue v = parse(c.json);
        EXPECT_EQ(Json::intValue(v), c.intValue);
        EXPECT_EQ(Json::text(v), c.text);
        EXPECT_EQ(Json::fen(v), c.fen);
    }
    // Missing keys read as nothing too.
    EXPECT_EQ(Json::intValue(QJsonValue(QJsonValue::Undefined)), 0);
    EXPECT_EQ(Json::text(QJsonValue(QJsonValue::Undefined)), "");
    // Integers beyond 2^53 keep their exact value.
    EXPECT_EQ(Json::integer(parse("9007199254740993")), 9007199254740993LL);
    EXPECT_EQ(Json::fen(parse("9007199254740993")), 9007199254740993LL);
    EXPECT_EQ(Json::fen(parse("-9007199254740993")), -9007199254740993LL);
}

TEST(EnvelopeTest, IdsKeepEveryDigitOfTheReply)
{
    const struct
    {
        const char *json;
        QString id;
    } cases[] = {
        {"1000000000000000", "1000000000000000"},
        {"1234567890123456789", "1234567890123456789"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"9007199254740993", "9007199254740993"},
        {"1e15", "1000000000000000"},
        {"42", "42"},
        {R"("1234567890123456789012")", "1234567890123456789012"},
        {R"(" 07")", " 07"},
        // Beyond 64 bits the reader only has a double: its digits, no exponent.
        {"1e20", "100000000000000000000"},
        {"1.5", "1.5"},
        {"null", ""},
        {"{}", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Json::idText(parse(c.json)), c.id);
    }
    EXPECT_EQ(Json::idText(QJsonValue(QJsonValue::Undefined)), "");
}

TEST(EnvelopeTest, EnvelopeKeysAndContainersTolerateWrongShapes)
{
    struct Case
    {
        const char *json;
        int isOk, needWarnLogin;
        QString msg;
        bool hasRes;
    };
    // isOk and needWarnLogin accept numbers, booleans and numeric strings. A numeric msg becomes
    // its text ("3"). hasRes is true whenever the key is present, even as null. A top level that
    // is not an object reads as all zeros and empty.
    const Case cases[] = {
        {R"({"isOk":1,"msg":"好","res":[]})", 1, 0, "好", true},
        {R"({"isOk":true,"needWarnLogin":1})", 1, 1, "", false},
        {R"({"isOk":"0","needWarnLogin":"1","msg":3})", 0, 1, "3", false},
        {R"({"isOk":{},"needWarnLogin":null,"msg":{},"res":null})", 0, 0, "", true},
        {R"([1,2])", 0, 0, "", false},
        {R"("text")", 0, 0, "", false},
        {"null", 0, 0, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const ReplyEnvelope e(parse(c.json));
        EXPECT_EQ(e.isOk(), c.isOk);
        EXPECT_EQ(e.needWarnLogin(), c.needWarnLogin);
        EXPECT_EQ(e.msg(), c.msg);
        EXPECT_EQ(e.hasRes(), c.hasRes);
    }

    const QJsonValue list = parse(R"([{"id":"5"}, 3])");
    EXPECT_EQ(Json::intValue(Json::at(Json::at(list, 0), "id")), 5);
    // Json::at gives Undefined for an index past the end or below zero, a key on a number, and a
    // key on an array. It never throws.
    EXPECT_TRUE(Json::at(list, 2).isUndefined());
    EXPECT_TRUE(Json::at(list, -1).isUndefined());
    EXPECT_TRUE(Json::at(Json::at(list, 1), "id").isUndefined());
    EXPECT_TRUE(Json::at(list, "id").isUndefined());
    // Asking for the wrong kind of container gives an empty one.
    EXPECT_TRUE(Json::array(parse(R"({"a":1})")).isEmpty());
    EXPECT_TRUE(Json::object(list).isEmpty());
    EXPECT_EQ(Json::array(list).size(), 2);
}

TEST(EnvelopeTest, TruthOfEveryKindOfValue)
{
    const struct {
        const char *json;
        bool truth;
    } cases[] = {
        {"true", true},     {"false", false},    {"1", true},        {"0", false},       {"-2", true},
        {"0.5", true},      {"\"true\"", true},  {"\"YES\"", true},  {"\"t\"", true},    {"\"1\"", true},
        {"\" +007\"", true}, {"\"false\"", false}, {"\"no\"", false}, {"\"0\"", false},  {"\"000\"", false},
        {"\"\"", false},    {"null", false},     {"{}", false},      {"[1]", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Json::truth(parse(c.json)), c.truth) << c.json;
    EXPECT_FALSE(Json::truth(QJsonValue(QJsonValue::Undefined))) << "a missing key";
}
