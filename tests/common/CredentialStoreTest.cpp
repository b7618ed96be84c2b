// The remembered login password lives in the keychain; a clear-text
// "PASSWORD" left in Documents/data.plist moves there and leaves the file.
#include "common/identity/CredentialStore.h"
#include "platform/Keychain.h"
#include "platform/KeychainTesting.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keychain_testing;

namespace {

// Returns an empty array when the file can't be opened, so the byte checks below read a missing
// file the same as an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own in-memory keychain backend and a fresh temporary directory, so tests
// never touch the system keychain or share a plist.
class CredentialStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test if no temporary directory could be made, rather than writing data.plist
        // somewhere else.
        ASSERT_TRUE(m_dir.isValid());
        m_plist = m_dir.filePath(QStringLiteral("data.plist"));
    }

    // Declared first among the members, so it is constructed before the directory and destroyed
    // after it, holding for the whole test.
    BackendScope m_memory{Keychain::Backend::InMemory};
    QTemporaryDir m_dir;
    QString m_plist;
};

TEST_F(CredentialStoreTest, SaveLoadClear)
{
    EXPECT_EQ(CredentialStore::loadPassword(), QString());

    // Leading, inner and trailing spaces, a tab and non-ASCII characters check that the text is
    // stored with no trimming or change of encoding.
    const QString typed = QString::fromUtf8(" pa ss 密码\t");
    EXPECT_TRUE(CredentialStore::savePassword(typed));
    EXPECT_EQ(CredentialStore::loadPassword(), typed) << "kept exactly as typed";

    // A second save replaces the first value instead of failing because an item already exists.
    EXPECT_TRUE(CredentialStore::savePassword(QStringLiteral("other")));
    EXPECT_EQ(CredentialStore::loadPassword(), QStringLiteral("other"));

    CredentialStore::clearPassword();
    EXPECT_EQ(CredentialStore::loadPassword(), QString());

    // Saving an empty password still returns true but removes the item: the direct readSync below
    // checks that no entry is left at all, not merely an empty one.
    CredentialStore::savePassword(QStringLiteral("again"));
    EXPECT_TRUE(CredentialStore::savePassword(QString()));
    EXPECT_EQ(CredentialStore::loadPassword(), QString()) << "an empty password forgets the old one";
    EXPECT_FALSE(Keychain::readSync(CredentialStore::serviceName(), CredentialStore::accountName()));
}

TEST_F(CredentialStoreTest, MigrationMovesThePasswordOutOfThePlist)
{
    // The password sits beside another key, so migration must drop only PASSWORD and keep the rest
    // of the dictionary.
    ASSERT_TRUE(PropertyList::writeDictionary(
        m_plist, {{"USERNAME", "13800138000"}, {"PASSWORD", QString::fromUtf8("s3cret密")}}));

    EXPECT_TRUE(CredentialStore::migrateFromPlist(m_plist));

    EXPECT_EQ(CredentialStore::loadPassword(), QString::fromUtf8("s3cret密"));
    const std::optional<QVariantMap> after = PropertyList::readDictionary(m_plist);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(*after, (QVariantMap{{"USERNAME", "13800138000"}}));
    // Looks at the raw bytes as well as the parsed dictionary, so any leftover copy of the value
    // anywhere in the file is caught.
    EXPECT_FALSE(fileBytes(m_plist).contains("s3cret")) << "no trace of the password in the file";

    // A second run finds nothing to move and keeps the password.
    const QByteArray before = fileBytes(m_plist);
    // A repeat run succeeds with nothing to move: the file's bytes stay identical and the password
    // moved by the first run is kept.
    EXPECT_TRUE(CredentialStore::migrateFromPlist(m_plist));
    EXPECT_EQ(fileBytes(m_plist), before);
    EXPECT_EQ(CredentialStore::loadPassword(), QString::fromUtf8("s3cret密"));
}

// Every case first stores "kept", so expectedPassword shows whether the file's value replaced it:
// an empty text replaces it with nothing, a non-text value is removed from the file but leaves the
// keychain alone, and a file holding only PASSWORD becomes an empty dictionary rather than being
// deleted.
TEST_F(CredentialStoreTest, MigrationOfUnusualFiles)
{
    const struct {
        const char *name;
        QVariantMap plist;           // written before (empty map: no file)
        QVariantMap expectedAfter;   // the file's dictionary after
        QString expectedPassword;    // the keychain's password after
    } cases[] = {
        {"no password key", {{"USERNAME", "u"}}, {{"USERNAME", "u"}}, "kept"},
        {"empty password", {{"USERNAME", "u"}, {"PASSWORD", ""}}, {{"USERNAME", "u"}}, ""},
        {"password not a text", {{"USERNAME", "u"}, {"PASSWORD", 123}}, {{"USERNAME", "u"}}, "kept"},
        {"password only", {{"PASSWORD", "p"}}, {}, "p"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset on each pass, because the previous case may have left a different password or
        // none.
        ASSERT_TRUE(CredentialStore::savePassword(QStringLiteral("kept")));
        ASSERT_TRUE(PropertyList::writeDictionary(m_plist, c.plist));

        EXPECT_TRUE(CredentialStore::migrateFromPlist(m_plist));

        const std::optional<QVariantMap> after = PropertyList::readDictionary(m_plist);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(*after, c.expectedAfter);
        EXPECT_EQ(CredentialStore::loadPassword(), c.expectedPassword);
    }
}

// Both a missing file and a file that is not a property list count as success with nothing to
// migrate, and neither gets written.
TEST_F(CredentialStoreTest, MigrationWithoutAFileCreatesNone)
{
    EXPECT_TRUE(CredentialStore::migrateFromPlist(m_plist));
    EXPECT_FALSE(QFile::exists(m_plist));

    QFile junk(m_plist);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a plist");
    junk.close();
    EXPECT_TRUE(CredentialStore::migrateFromPlist(m_plist));
    EXPECT_EQ(fileBytes(m_plist), QByteArray("not a plist")) << "an unreadable file is left alone";
}

TEST_F(CredentialStoreTest, FailingKeychainLeavesThePlistAsItWas)
{
    ASSERT_TRUE(PropertyList::writeDictionary(m_plist, {{"USERNAME", "u"}, {"PASSWORD", "p"}}));
    const QByteArray before = fileBytes(m_plist);
    BackendScope failing(Keychain::Backend::Unavailable);

    // When the keychain write fails, migration reports failure and the file keeps its password
    // byte for byte.
    EXPECT_FALSE(CredentialStore::migrateFromPlist(m_plist));
    EXPECT_EQ(fileBytes(m_plist), before) << "the only copy of the password must not be lost";
    EXPECT_FALSE(CredentialStore::savePassword(QStringLiteral("p")));
    // Reading from the unavailable backend gives an empty string rather than an error.
    EXPECT_EQ(CredentialStore::loadPassword(), QString());
}

// The only test that touches the real item of the remembered password, so
// that test processes running side by side never share it.
TEST(CredentialStoreSystemKeychain, MigrationIntoTheSecretService)
{
    // Everything after this line uses the default backend, with no BackendScope, so it reads and
    // writes the real stored item.
    SKIP_WITHOUT_SECRET_SERVICE();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plist = dir.filePath(QStringLiteral("data.plist"));
    ASSERT_TRUE(PropertyList::writeDictionary(plist, {{"USERNAME", "u"}, {"PASSWORD", "from plist"}}));

    EXPECT_TRUE(CredentialStore::migrateFromPlist(plist));
    EXPECT_EQ(CredentialStore::loadPassword(), QStringLiteral("from plist"));
    EXPECT_EQ(PropertyList::readDictionary(plist), (QVariantMap{{"USERNAME", "u"}}));

    // The checks above are EXPECTs, so this clean-up of the real item still runs when one of them
    // fails.
    CredentialStore::clearPassword();
    EXPECT_EQ(CredentialStore::loadPassword(), QString());
}

} // namespace
