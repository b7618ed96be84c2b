// KeyM: one archived object per service, read back unchanged; unreadable
// items count as missing and are logged.
#include "common/identity/KeyM.h"
#include "platform/Keychain.h"
#include "platform/KeychainTesting.h"

#include <gtest/gtest.h>

using namespace keychain_testing;

namespace {

// Runs each test against both the in-memory backend and the system keychain. BackendScope switches
// the backend for the test's lifetime, and each test gets a fresh service name.
class KeyMStore : public ::testing::TestWithParam<Keychain::Backend>
{
protected:
    void SetUp() override
    {
        // When the system backend cannot be used, the test is skipped before m_scope is set, and
        // TearDown checks m_scope before deleting anything.
        if (GetParam() == Keychain::Backend::System)
            SKIP_WITHOUT_SECRET_SERVICE();
        m_scope = std::make_unique<BackendScope>(GetParam());
        m_service = uniqueService(QStringLiteral("keym"));
    }
    void TearDown() override
    {
        if (m_scope)
            KeyM::deleteItem(m_service);
        m_scope.reset();
    }

    std::unique_ptr<BackendScope> m_scope;
    QString m_service;
};

TEST_P(KeyMStore, ObjectsComeBackUnchanged)
{
    // Covers an empty string, a byte array holding a zero byte, a list and a map, so both the
    // value and its type must survive.
    const QList<QVariant> objects = {
        QVariant(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")),
        QVariant(QString::fromUtf8("记住密码 with spaces ")),
        QVariant(QString(QLatin1String(""))),
        QVariant(42),
        QVariant(QByteArray("\x00\x01\x02", 3)),
        QVariant(QStringList{"a", "b"}),
        QVariant(QVariantMap{{"USERNAME", "13800000000"}, {"n", 3}}),
    };
    for (const QVariant &object : objects) {
        SCOPED_TRACE(object.typeName());
        KeyM::save(m_service, object);
        const QVariant back = KeyM::load(m_service);
        // The stored type must come back as well as the value.
        EXPECT_EQ(back.metaType(), object.metaType());
        EXPECT_EQ(back, object);
    }
}

// Nothing is saved under the fresh service name yet.
TEST_P(KeyMStore, SaveReplacesAndDeleteRemoves)
{
    EXPECT_FALSE(KeyM::load(m_service).isValid());
    KeyM::save(m_service, QStringLiteral("first"));
    KeyM::save(m_service, QStringLiteral("second"));
    EXPECT_EQ(KeyM::load(m_service).toString(), QStringLiteral("second"));

    // The item's account is the service name itself.
    EXPECT_TRUE(Keychain::readSync(m_service, m_service).has_value());

    KeyM::deleteItem(m_service);
    EXPECT_FALSE(KeyM::load(m_service).isValid());
    KeyM::deleteItem(m_service); // nothing left to delete: no harm
    EXPECT_FALSE(KeyM::load(m_service).isValid());
}

TEST_P(KeyMStore, UnreadableItemCountsAsMissingAndIsLogged)
{
    // Each case alters a valid archive or stands in for one: the first four bytes alone, the fifth
    // byte replaced, the last three bytes dropped, or two bytes added; also an empty item and
    // bytes that KeyM::archive did not make.
    const QByteArray good = KeyM::archive(QStringLiteral("value"));
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"foreign bytes", QByteArray("bplist00\xd1\x01\x02")},
        {"mark only", good.left(4)},
        {"unknown format", good.left(4) + char(99) + good.mid(5)},
        {"cut short", good.left(good.size() - 3)},
        {"trailing bytes", good + QByteArray("xx")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes are written straight to the keychain under the same service and account that
        // KeyM uses.
        ASSERT_TRUE(Keychain::writeSync(m_service, m_service, c.bytes));
        LogCapture log;
        EXPECT_FALSE(KeyM::load(m_service).isValid());
        const auto warnings = log.lines("taskapp.app", QtWarningMsg);
        // Exactly one warning per unreadable item, in the taskapp.app category, naming the
        // service.
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].text.startsWith(QStringLiteral("Unarchive of %1 failed: ").arg(m_service)))
            << warnings[0].text.toStdString();
    }
}

// Names each instance by its backend, so a failure shows which backend ran.
INSTANTIATE_TEST_SUITE_P(Backends, KeyMStore,
                         ::testing::Values(Keychain::Backend::InMemory, Keychain::Backend::System),
                         [](const auto &info) { return backendName(info.param); });

TEST(KeyM, QueryDescribesAGenericPasswordOfTheService)
{
    const QVariantMap query = KeyM::getKeychainQuery(QStringLiteral("com.myuuid.uuid"));
    EXPECT_EQ(query.value("class").toString(), QStringLiteral("generic password"));
    EXPECT_EQ(query.value("service").toString(), QStringLiteral("com.myuuid.uuid"));
    EXPECT_EQ(query.value("account").toString(), QStringLiteral("com.myuuid.uuid"));
    EXPECT_EQ(query.value("accessibility").toString(), QStringLiteral("after first unlock"));
}

TEST(KeyM, FailingKeychainLoadsNothing)
{
    // With the unavailable backend every keychain call fails: the save is lost and load gives an
    // invalid value.
    BackendScope failing(Keychain::Backend::Unavailable);
    const QString service = uniqueService(QStringLiteral("keym-failing"));
    LogCapture log;
    KeyM::save(service, QStringLiteral("lost"));
    EXPECT_FALSE(KeyM::load(service).isValid());
    KeyM::deleteItem(service);
    // A failed keychain is not an unreadable item.
    EXPECT_TRUE(log.lines("taskapp.app", QtWarningMsg).isEmpty());
}

} // namespace
