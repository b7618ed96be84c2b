// Reading property lists: well-formed binary and XML lists read alike, and
// every hostile or broken list reads as unreadable instead of aborting.
#include "platform/PropertyList.h"
#include "support/HostilePlists.h"

#include <gtest/gtest.h>

using namespace hostile;

// The binary list and the XML that toXml writes from the expected map must read back as the same
// map, so both readers agree on strings, integers, booleans, arrays and a non-ASCII string.
TEST(PropertyListTest, BinaryListsReadLikeTheirXml)
{
    // {"sta": "yes", "n": 300, "ok": true, "list": ["a", "中"]}
    const QByteArray bin = binaryPlist({
        QByteArray("\xD4\x01\x02\x03\x04\x05\x06\x07\x08", 9), // dict, 4 keys then 4 values
        ascii("sta"), ascii("n"), ascii("ok"), ascii("list"),
        ascii("yes"), QByteArray("\x11\x01\x2C", 3), QByteArray("\x09", 1),
        QByteArray("\xA2\x09\x0A", 3), ascii("a"), QByteArray("\x61\x4E\x2D", 3),
    });
    const QVariantMap expected{{"sta", "yes"},
                               {"n", 300},
                               {"ok", true},
                               {"list", QVariantList{"a", QStringLiteral("中")}}};
    // parse's result is tested as a bool, and it is empty when the list is unreadable. The ASSERT
    // stops the test before the empty result is dereferenced.
    const auto fromBinary = PropertyList::parse(bin);
    ASSERT_TRUE(fromBinary);
    EXPECT_EQ(fromBinary->toMap(), expected);
    const auto fromXml = PropertyList::parse(PropertyList::toXml(expected));
    ASSERT_TRUE(fromXml);
    EXPECT_EQ(fromXml->toMap(), expected);
    // Fifty levels of nesting read in both formats, while 257 binary levels are refused below, so
    // the depth limit lies somewhere between the two.
    EXPECT_TRUE(PropertyList::parse(deepXml(50)));
    EXPECT_TRUE(PropertyList::parse(deepBinary(50)));
}

TEST(PropertyListTest, HostileListsReadAsUnreadable)
{
    QByteArray selfHolding = binaryPlist({QByteArray("\xA1\x00", 2)});
    // 64 arrays, each holding the next one twice: 2^64 values if expanded.
    QList<QByteArray> doubling;
    // Entry i refers to entry i + 1 in both of its slots. The entry appended after the loop ends
    // the chain, so every reference points at an existing entry and only the sharing is under
    // test.
    for (int i = 0; i < 64; ++i)
        doubling.append(QByteArray("\xA2", 1) + char(i + 1) + char(i + 1));
    doubling.append(QByteArray("\xA0", 1));
    // Both lists start as a well-formed one-pair dictionary and have a single byte changed, so
    // each is refused because of that byte alone.
    QByteArray badTable = binaryDict("sta", "yes");
    badTable[badTable.size() - 1] = char(0x7F); // offset table past the end
    QByteArray badOffset = binaryDict("sta", "yes");
    badOffset[int(badOffset.size()) - 32 - 1] = char(0xF0); // last object's offset beyond the data
    const QByteArray longLength = binaryPlist({QByteArray("\x5F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10)});

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"binary, NUL in a string", binaryNulInString()},
        {"binary, NUL in a key", binaryNulInKey()},
        {"binary, UTF-16 NUL in a string", binaryPlist({QByteArray("\x61\x00\x00", 3)})},
        {"binary, 100,000 levels deep", deepBinary(100000)},
        {"binary, 257 levels deep", deepBinary(257)},
        {"binary, an array holding itself", selfHolding},
        {"binary, exponential sharing", binaryPlist(doubling)},
        {"binary, offset table out of bounds", badTable},
        {"binary, object offset out of bounds", badOffset},
        {"binary, string longer than the file", longLength},
        {"binary, a number as a key", binaryPlist({QByteArray("\xD1\x01\x02", 3), QByteArray("\x10\x05", 2), ascii("x")})},
        {"binary, header only", QByteArray("bplist00")},
        {"XML, 100,000 levels deep", deepXml(100000)},
        {"XML, NUL in a string",
         QByteArray("<?xml version=\"1.0\"?><plist><dict><key>sta</key><string>y") + '\0'
             + "s</string></dict></plist>"},
        {"garbage", QByteArray("\x00\x01garbage<plist", 15)},
        {"more than 16 MB", QByteArray(PropertyList::kMaxBytes + 1, ' ')},
    };
    // SCOPED_TRACE adds the case name to any failure, since every case runs through the same
    // lines.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PropertyList::parse(c.bytes));
    }
}
