/*
 * Stores the remembered password as UTF-8 bytes in one keychain item under fixed names, using the
 * blocking Keychain calls. migrateFromPlist passes a text password to savePassword and rewrites
 * data.plist without the key unless a non-empty password failed to save.
 */
#include "common/identity/CredentialStore.h"

#include "common/DocumentFiles.h"

#include "platform/Keychain.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"

namespace {
// Read once, at static initialisation, from the shared key table.
const QString kPasswordKey = DocumentFiles::Key::password();
}

const QString &CredentialStore::serviceName()
{
    static const QString s = QStringLiteral("com.taskapp.login.password");
    return s;
}

const QString &CredentialStore::accountName()
{
    static const QString s = QStringLiteral("remembered-login");
    return s;
}

bool CredentialStore::savePassword(const QString &password)
{
    if (password.isEmpty())
        return Keychain::removeSync(serviceName(), accountName());
    return Keychain::writeSync(serviceName(), accountName(), password.toUtf8());
}

QString CredentialStore::loadPassword()
{
    const std::optional<QByteArray> bytes = Keychain::readSync(serviceName(), accountName());
    // A missing item and an unreadable item both give an empty text, so callers cannot tell them
    // apart.
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

void CredentialStore::clearPassword()
{
    Keychain::removeSync(serviceName(), accountName());
}

bool CredentialStore::migrateFromPlist(const QString &dataPlistPath)
{
    std::optional<QVariantMap> dict = PropertyList::readDictionary(dataPlistPath);
    // A missing file, an unreadable file or no password key means there is nothing to move, and
    // that counts as success.
    if (!dict || !dict->contains(kPasswordKey))
        return true;

    const QVariant value = dict->value(kPasswordKey);
    // Only a text is a password; anything else in that slot is dropped.
    if (value.metaType() == QMetaType::fromType<QString>()) {
        const QString password = value.toString();
        // An empty remembered password forgets the one in the keychain; a
        // failure there loses nothing.
        if (!savePassword(password) && !password.isEmpty()) {
            qCWarning(lcApp) << "Remembered password left in place: the keychain did not take it";
            return false;
        }
    }
    dict->remove(kPasswordKey);
    if (!PropertyList::writeDictionary(dataPlistPath, *dict)) {
        qCWarning(lcApp) << "Could not rewrite" << dataPlistPath << "without the password";
        return false;
    }
    return true;
}
