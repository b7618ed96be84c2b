// UM: the device UUID is created once, kept in the keychain and answered
// unchanged afterwards, across restarts and even when the keychain fails;
// the interface-address dictionary lists the interfaces that are up.
#include "common/identity/KeyM.h"
#include "common/identity/UM.h"
#include "platform/Keychain.h"
#include "platform/KeychainTesting.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace keychain_testing;

namespace {

// Accepts only the 36-character 8-4-4-4-12 form with uppercase hexadecimal digits; lowercase
// digits fail the pattern.
bool isUuidText(const QString &text)
{
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return text.size() == 36 && form.match(text).hasMatch();
}

// Keeps the identity under a service of its own (tests run side by side
// against one keyring) and starts each test like a fresh process.
class UMIdentity : public ::testing::TestWithParam<Keychain::Backend>
{
protected:
    void SetUp() override
    {
        // Only the System backend is guarded by SKIP_WITHOUT_SECRET_SERVICE; the InMemory case
        // always goes on.
        if (GetParam() == Keychain::Backend::System)
            SKIP_WITHOUT_SECRET_SERVICE();
        // The scope is kept until TearDown, which resets it only after the test's item has been
        // deleted.
        m_scope = std::make_unique<BackendScope>(GetParam());
        m_service = uniqueService(QStringLiteral("uuid"));
        UM::setServiceNameForTesting(m_service);
    }
    void TearDown() override
    {
        // m_scope is still null when SetUp stopped at the skip, so nothing is deleted in that
        // case.
        if (m_scope)
            KeyM::deleteItem(m_service);
        // An empty name puts UM back on its fixed service, which the
        // IdentityLivesUnderTheFixedServiceName test relies on.
        UM::setServiceNameForTesting(QString());
        m_scope.reset();
    }

    // Clearing UM's cached UUID makes the next getUUID go to the keychain again, as a new process
    // would.
    static void restart() { UM::forgetCachedUUIDForTesting(); }

    std::unique_ptr<BackendScope> m_scope;
    QString m_service;
};

TEST_P(UMIdentity, CreatedOnceThenStableAcrossCallsAndRestarts)
{
    // Precondition: the fresh service holds no item yet.
    ASSERT_FALSE(KeyM::load(m_service).isValid());
    const QString uuid = UM::getUUID();
    EXPECT_TRUE(isUuidText(uuid)) << uuid.toStdString();
    // The first getUUID also stores the new UUID under the service.
    EXPECT_EQ(KeyM::load(m_service).toString(), uuid);

    EXPECT_EQ(UM::getUUID(), uuid);
    restart();
    // After the restart the same UUID comes back, now read from the keychain.
    EXPECT_EQ(UM::getUUID(), uuid);
    EXPECT_EQ(KeyM::load(m_service).toString(), uuid);
}

TEST_P(UMIdentity, UnusableStoredItemIsReplacedByANewUuid)
{
    // Each case plants an item UM cannot use: an empty string, a number, or raw bytes written
    // straight through Keychain.
    const struct {
        const char *name;
        std::function<void(const QString &)> store;
    } cases[] = {
        {"empty text", [](const QString &s) { KeyM::save(s, QString()); }},
        {"not a text", [](const QString &s) { KeyM::save(s, 12345); }},
        {"unreadable bytes", [](const QString &s) { Keychain::writeSync(s, s, "garbage"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.store(m_service);
        // Restarting forces UM to read the planted item instead of a cached value.
        restart();
        const QString uuid = UM::getUUID();
        EXPECT_TRUE(isUuidText(uuid)) << uuid.toStdString();
        EXPECT_EQ(KeyM::load(m_service).toString(), uuid) << "the new UUID is stored over the old item";
        restart();
        EXPECT_EQ(UM::getUUID(), uuid);
    }
}

TEST_P(UMIdentity, SaveUUIDStoresOnlyNonEmptyText)
{
    // An empty text creates no item, not even an empty one.
    UM::saveUUID(QString());
    EXPECT_FALSE(Keychain::readSync(m_service, m_service).has_value()) << "no item may be created";

    UM::saveUUID(QStringLiteral("11111111-2222-3333-4444-555555555555"));
    // The raw stored bytes are kept so the later empty saves can be shown to leave them untouched.
    const std::optional<QByteArray> stored = Keychain::readSync(m_service, m_service);
    ASSERT_TRUE(stored.has_value());

    UM::saveUUID(QString());
    UM::saveUUID(QStringLiteral(""));
    EXPECT_EQ(Keychain::readSync(m_service, m_service), stored) << "an empty text changes nothing";

    // The saved text is answered as is, both from the cache and, after the restart, from the
    // keychain.
    EXPECT_EQ(UM::getUUID(), QStringLiteral("11111111-2222-3333-4444-555555555555"));
    restart();
    EXPECT_EQ(UM::getUUID(), QStringLiteral("11111111-2222-3333-4444-555555555555"));
}

// Every UMIdentity test runs once per backend; backendName supplies the readable suffix for each
// instance.
INSTANTIATE_TEST_SUITE_P(Backends, UMIdentity,
                         ::testing::Values(Keychain::Backend::InMemory, Keychain::Backend::System),
                         [](const auto &info) { return backendName(info.param); });

TEST(UM, IdentityLivesUnderTheFixedServiceName)
{
    BackendScope memory(Keychain::Backend::InMemory);
    // An empty service name means UM uses its fixed service.
    UM::setServiceNameForTesting(QString());
    const QString uuid = UM::getUUID();
    EXPECT_EQ(KeyM::load(QStringLiteral("com.myuuid.uuid")).toString(), uuid);
    // The cache is cleared so that later tests do not inherit this UUID.
    UM::forgetCachedUUIDForTesting();
}

TEST(UM, FailingKeychainStillGivesOneIdentityPerProcess)
{
    // With the Unavailable backend every keychain step fails.
    BackendScope failing(Keychain::Backend::Unavailable);
    UM::setServiceNameForTesting(uniqueService(QStringLiteral("uuid-failing")));
    const QString uuid = UM::getUUID();
    EXPECT_TRUE(isUuidText(uuid)) << uuid.toStdString();
    // The cache alone keeps the answer the same for the rest of the process.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(UM::getUUID(), uuid);
    UM::setServiceNameForTesting(QString());
}

TEST(UM, InterfaceAddressesOfUpInterfaces)
{
    const QVariantMap addresses = UM::getIPAddresses();
    // Keys have the form "<interface name>/ipv4" or "<interface name>/ipv6". The greedy .+ splits
    // at the last slash, so a name that itself contains a slash still parses.
    static const QRegularExpression key(QStringLiteral("^(.+)/(ipv4|ipv6)$"));
    for (auto it = addresses.cbegin(); it != addresses.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QRegularExpressionMatch m = key.match(it.key());
        ASSERT_TRUE(m.hasMatch());
        const QNetworkInterface iface = QNetworkInterface::interfaceFromName(m.captured(1));
        EXPECT_TRUE(iface.isValid());
        EXPECT_TRUE(iface.flags().testFlag(QNetworkInterface::IsUp));

        const QString text = it.value().toString();
        // IPv6 values must come without a zone suffix such as "%en0".
        EXPECT_FALSE(text.contains(QLatin1Char('%'))) << "no scope suffix: " << text.toStdString();
        const QHostAddress ip(text);
        // The address family parsed from the value must match the key's suffix.
        EXPECT_EQ(ip.protocol(), m.captured(2) == QLatin1String("ipv4") ? QAbstractSocket::IPv4Protocol
                                                                        : QAbstractSocket::IPv6Protocol);
    }

    // The loopback interface counts when it is up.
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : all) {
        // Only loopback interfaces that are up are checked below.
        if (!iface.flags().testFlag(QNetworkInterface::IsLoopBack)
            || !iface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        QStringList ipv4;
        for (const QNetworkAddressEntry &e : iface.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                ipv4 << e.ip().toString();
        if (ipv4 == QStringList{QStringLiteral("127.0.0.1")}) {
            EXPECT_EQ(addresses.value(iface.name() + QStringLiteral("/ipv4")).toString(),
                      QStringLiteral("127.0.0.1"));
        }
    }
}

} // namespace
