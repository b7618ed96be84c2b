#pragma once
// A small keychain store: one archived object per service name, kept as a
// generic-password item whose account is the service name too. Class
// methods only, no state of its own. Called on the main thread; every
// method waits for its keychain job.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class KeyM
{
public:
    KeyM() = delete;

    // Describes the item of a service: class, service, account and
    // accessibility. The keychain is addressed by service and account; the
    // rest documents the item (and shows in logs).
    static QVariantMap getKeychainQuery(const QString &service);

    // Stores the object under the service, replacing any earlier item. A
    // failed write is not reported.
    static void save(const QString &service, const QVariant &object);

    // The object stored under the service; an invalid QVariant when there is
    // none, the keychain fails, or the stored bytes cannot be read back.
    static QVariant load(const QString &service);

    // Removes the item of the service (named deleteItem because `delete` is
    // a C++ keyword). The result is not looked at.
    static void deleteItem(const QString &service);

    // The bytes save() stores for an object, and their reading; readArchive
    // answers nothing and gives a reason when the bytes are not an archive.
    static QByteArray archive(const QVariant &object);
    static std::optional<QVariant> readArchive(const QByteArray &bytes, QString *reason);
};
