// What the execution screen derives from a taken mission: the fields kept
// per type, the title masks, the picture address, the screenshot slots and
// the Taobao hand-off address.
#include "missions/netflow/NetflowMissionDetail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace D = NetflowMissionDetail;

namespace {

// Malformed JSON or a top-level array gives an empty object here, since QJsonDocument::object()
// returns one for anything but an object document.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Joining with '|' turns a slot list into one string, so a mismatch prints the whole list in
// order.
std::string str(const QStringList &l)
{
    return l.join(QLatin1Char('|')).toStdString();
}

} // namespace

// Type "1" takes the n / 4 characters that start at index n / 4 and puts four stars in place of
// each occurrence of that text. For "ABCABCAB", n / 4 == 2 picks "CA", which is found at 2 and at
// 5, giving "AB****B****B". Type "5" puts six stars in place of whatever exists from index 4 up to
// index 9, however little that is. Types 8 and 9 stay unmasked.
TEST(NetflowTitleMask, TypeOneHidesTheSecondQuarterEverywhereTypeFiveSixUnitsFromFour)
{
    struct Case {
        const char16_t *type;
        const char16_t *title;
        const char16_t *shown;
    };
    const Case cases[] = {
        {u"1", u"ABCDEFGH", u"AB****EFGH"},
        {u"1", u"ABCABCAB", u"AB****B****B"}, // "CA" occurs twice
        {u"1", u"ABC", u"ABC"},               // n / 4 == 0: nothing to hide
        {u"1", u"", u""},
        {u"1", u"春季新款连衣裙女装", u"春季****连衣裙女装"},
        {u"5", u"0123456789AB", u"0123******AB"},
        {u"5", u"0123456789", u"0123******"},
        {u"5", u"012345", u"0123******"},     // shorter than ten: what exists from 4
        {u"5", u"0123", u"0123"},             // nothing from position 4
        {u"5", u"", u""},
        {u"8", u"ABCDEFGH", u"ABCDEFGH"},
        {u"9", u"ABCDEFGH", u"ABCDEFGH"},
    };
    for (const Case &c : cases) {
        const QString type = QString::fromUtf16(c.type);
        const QString title = QString::fromUtf16(c.title);
        // The trace names the failing type and title, since one test runs every case.
        SCOPED_TRACE(type.toStdString() + " " + title.toStdString());
        EXPECT_EQ(D::maskTitle(title, type).toStdString(), QString::fromUtf16(c.shown).toStdString());
    }
}

// Types 1 and 5 follow the steps named in viewTypeStr and add one comparison slot per unit of
// compare, but only from 1 to 3: compare 0 and 4 add none, and the text "3" counts like 3. Type 6
// opens with its own first slot and ignores compare. Types 8 and 9 give fixed lists whatever the
// fields say. Any other type gives only the account slot that ends every list.
TEST(NetflowSlots, SlotListByTypeViewTypeStrAndCompare)
{
    struct Case {
        const char *type;
        const char *fields; // the fields copied from the reply
        const char16_t *expected;
    };
    const Case cases[] = {
        {"1", R"({"viewTypeStr":"浏览宝贝,收藏店铺","compare":2})",
         u"关键字截图|入店截图|宝贝底部截图|收藏店铺截图|货比1家截图|货比2家截图|淘宝账号截图"},
        {"5", R"({"viewTypeStr":"浏览宝贝收藏宝贝收藏店铺加购物车","compare":3})",
         u"关键字截图|入店截图|宝贝底部截图|收藏宝贝截图|收藏店铺截图|加购物车截图|货比1家截图|货比2家截图|货比3家截图|淘宝账号截图"},
        {"1", R"({"viewTypeStr":"浏览宝贝","compare":4})", u"关键字截图|入店截图|宝贝底部截图|淘宝账号截图"},
        {"1", R"({"viewTypeStr":"浏览宝贝","compare":0})", u"关键字截图|入店截图|宝贝底部截图|淘宝账号截图"},
        {"1", R"({"viewTypeStr":"浏览宝贝","compare":"3"})",
         u"关键字截图|入店截图|宝贝底部截图|货比1家截图|货比2家截图|货比3家截图|淘宝账号截图"},
        {"1", R"({"compare":1})", u"货比1家截图|淘宝账号截图"},          // no viewTypeStr
        {"1", R"({"viewTypeStr":null,"compare":null})", u"淘宝账号截图"}, // nulls
        {"1", R"({"viewTypeStr":"加购物车并收藏"})", u"关键字截图|加购物车截图|淘宝账号截图"},
        {"6", R"({"viewTypeStr":"收藏宝贝"})", u"淘口令截图|收藏宝贝截图|淘宝账号截图"},
        {"6", R"({"viewTypeStr":"收藏宝贝","compare":3})", u"淘口令截图|收藏宝贝截图|淘宝账号截图"},
        {"7", R"({"viewTypeStr":"随便看看"})", u"淘宝账号截图"},
        {"7", R"({"viewTypeStr":"收藏店铺加购物车"})", u"收藏店铺截图|加购物车截图|淘宝账号截图"},
        {"8", R"({"viewTypeStr":"浏览宝贝收藏宝贝","compare":3})", u"入店截图|拉到底截图|开团提醒截图|淘宝账号截图"},
        {"9", R"({"viewTypeStr":"浏览宝贝","compare":2})", u"领取优惠券|收藏店铺截图|淘宝账号截图"},
        {"3", R"({"viewTypeStr":"浏览宝贝","compare":2})", u"淘宝账号截图"},
        {"", R"({})", u"淘宝账号截图"},
    };
    for (const Case &c : cases) {
        // Both the type and the raw fields go into the trace, as several cases share a type.
        SCOPED_TRACE(std::string(c.type) + " " + c.fields);
        EXPECT_EQ(str(D::slotList(QString::fromLatin1(c.type), obj(c.fields))),
                  QString::fromUtf16(c.expected).toStdString());
    }
}

// The address is cut after the last ".jpg", case-sensitively. "x.jpg_400x400.png" loses
// "_400x400.png", while "a.jpg/x.jpg_q90.jpg" stays whole because its last ".jpg" ends the text.
// Without ".jpg", as with ".JPG" or a bare "jpg", the result is empty.
TEST(NetflowPictureAddress, CutBackToTheLastJpg)
{
    struct Case {
        const char *path;
        const char *address;
    };
    const Case cases[] = {
        {"http://img.example/a/x.jpg", "http://img.example/a/x.jpg"},
        {"http://img.example/a/x.jpg_.webp", "http://img.example/a/x.jpg"},
        {"http://img.example/a/x.jpg_400x400.png", "http://img.example/a/x.jpg"},
        {"http://img.example/a.jpg/x.jpg_q90.jpg", "http://img.example/a.jpg/x.jpg_q90.jpg"},
        {"http://img.example/a/x.png", ""},
        {"http://img.example/a/x.JPG", ""},
        {".jpg", ".jpg"},
        {"jpg", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(D::pictureAddress(QString::fromLatin1(c.path)), QString::fromLatin1(c.address));
    }
}

// Types 1 and 5 keep the item and search fields, and type 5 adds itemTitle2. Types 6 and 7 keep
// four keys. Types 8 and 9 keep seven, with the title unmasked. The kept title is masked as
// maskTitle does for that type. Type 3, null and an array keep nothing. A number and its text form
// ("5") are both accepted.
TEST(NetflowFieldCopy, EachTypeKeepsItsOwnFields)
{
    // One record holds every field any type keeps, plus "extra", which no type keeps, so each case
    // changes only the type.
    const QJsonObject record = obj(R"({
        "type": 1, "searchWord": "连衣裙", "itemImgPath": "http://i/x.jpg", "itemTitle": "ABCDEFGH",
        "itemTitle2": "second", "itemPrice": 59, "sellerLocation": "杭州", "startSearchPrice": 10,
        "endSearchPrice": "50", "viewTypeStr": "浏览宝贝", "discountMarkStr": "包邮\n天猫", "shopName": "小店",
        "sort": "销量", "require": "前3页", "compare": 2, "extra": "dropped"})");
    struct Case {
        QJsonValue type;
        const char *keys; // sorted, as QJsonObject keeps them
        const char *title;
    };
    const Case cases[] = {
        {1, "compare|discountMarkStr|endSearchPrice|itemImgPath|itemPrice|itemTitle|require|searchWord|"
            "sellerLocation|shopName|sort|startSearchPrice|type|viewTypeStr", "AB****EFGH"},
        {QStringLiteral("5"), "compare|discountMarkStr|endSearchPrice|itemImgPath|itemPrice|itemTitle|itemTitle2|"
                              "require|searchWord|sellerLocation|shopName|sort|startSearchPrice|type|viewTypeStr",
         "ABCD******"},
        {6, "searchWord|sort|type|viewTypeStr", ""},
        {QStringLiteral("7"), "searchWord|sort|type|viewTypeStr", ""},
        {8, "itemImgPath|itemPrice|itemTitle|searchWord|sort|type|viewTypeStr", "ABCDEFGH"},
        {9, "itemImgPath|itemPrice|itemTitle|searchWord|sort|type|viewTypeStr", "ABCDEFGH"},
        {3, "", ""},
        {QJsonValue::Null, "", ""},
        {QJsonArray{1}, "", ""},
    };
    for (const Case &c : cases) {
        QJsonObject r = record;
        // insert replaces the existing key, so every case starts from the same fields with its own
        // type value.
        r.insert(QStringLiteral("type"), c.type);
        // The type is wrapped in an array because QJsonDocument holds only arrays and objects;
        // that way null and nested values print as well.
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.type}).toJson(QJsonDocument::Compact).toStdString());
        const QJsonObject kept = D::copyFields(r);
        // keys() returns the keys sorted, which is why the expected lists are sorted rather than
        // in reply order.
        EXPECT_EQ(kept.keys().join(QLatin1Char('|')).toStdString(), c.keys);
        EXPECT_EQ(kept.value(QStringLiteral("itemTitle")).toString().toStdString(), c.title);
        // Whatever form the type arrived in, a kept record stores it as a string; an empty result
        // has no type to check.
        if (!kept.isEmpty()) {
            EXPECT_TRUE(kept.value(QStringLiteral("type")).isString());
        }
    }
    // A key the reply lacks stays absent; a reply that is no object keeps nothing.
    EXPECT_FALSE(D::copyFields(obj(R"({"type":1})")).contains(QStringLiteral("compare")));
    // A value that is not an object, or an undefined one, yields an empty object rather than an
    // error.
    EXPECT_TRUE(D::copyFields(QJsonValue(QStringLiteral("oops"))).isEmpty());
    EXPECT_TRUE(D::copyFields(QJsonValue()).isEmpty());
}

TEST(NetflowTaobaoAddress, OnlyPasswordAndAffiliateMissionsHandOver)
{
    struct Case {
        const char *type;
        const char *word;
        const char *address;
    };
    const Case cases[] = {
        {"6", "￥AbCd123￥ 复制这段描述", "taobao://"},
        {"7", "https://s.click.taobao.com/t?e=m%3D2", "taobao://s.click.taobao.com/t?e=m%3D2"},
        {"7", "http://a.b//c", "taobao://a.b//c"},
        {"7", "s.click.taobao.com/abc", "taobao://s.click.taobao.com/abc"},
        {"7", "", "taobao://"},
        {"1", "连衣裙", ""},
        {"9", "https://coupon.example/1", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.word);
        EXPECT_EQ(D::taobaoAddress(QString::fromLatin1(c.type), QString::fromUtf8(c.word)).toStdString(), c.address);
    }
}
