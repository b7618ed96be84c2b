/*
 * Keeps the device identity. getUUID answers from a per-process cache, else from the keychain item
 * under serviceName(), else creates an upper-case UUID and stores it through saveUUID. The test
 * setters swap the service name or empty the cache, so the next getUUID reads the keychain again.
 * getIPAddresses walks the live network interfaces and shares no state with the UUID functions.
 */
#include "common/identity/UM.h"

#include "common/identity/KeyM.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QUuid>

namespace {

const QString kUUIDService = QStringLiteral("com.myuuid.uuid");

QString &serviceOverride()
{
    static QString s;
    return s;
}

// The UUID answered by getUUID() in this process (empty until the first call).
QString &cachedUUID()
{
    static QString s;
    return s;
}

} // namespace

QString UM::serviceName()
{
    // An empty override selects the fixed service name, so clearing it with an empty string
    // restores normal behaviour.
    return serviceOverride().isEmpty() ? kUUIDService : serviceOverride();
}

void UM::saveUUID(const QString &text)
{
    if (text.isEmpty())
        return;
    KeyM::save(serviceName(), text);
    // The cache is filled even when KeyM::save failed silently, which keeps later answers in this
    // process the same.
    cachedUUID() = text;
}

QString UM::getUUID()
{
    if (!cachedUUID().isEmpty())
        return cachedUUID();

    const QVariant stored = KeyM::load(serviceName());
    // Only a stored string counts. Any other type, or an empty string, falls through to a fresh
    // UUID that overwrites the item.
    if (stored.metaType() == QMetaType::fromType<QString>()) {
        const QString text = stored.toString();
        if (!text.isEmpty()) {
            cachedUUID() = text;
            return text;
        }
    }
    // The form is 8-4-4-4-12 hexadecimal digits joined by hyphens, with no braces and letters
    // upper-cased.
    const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    saveUUID(fresh);
    return fresh;
}

QVariantMap UM::getIPAddresses()
{
    QVariantMap addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        if (!iface.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        const QList<QNetworkAddressEntry> entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            QHostAddress ip = entry.ip();
            QString family;
            if (ip.protocol() == QAbstractSocket::IPv4Protocol)
                family = QStringLiteral("ipv4");
            else if (ip.protocol() == QAbstractSocket::IPv6Protocol)
                family = QStringLiteral("ipv6");
            else
                continue;
            ip.setScopeId(QString()); // the plain colon form, without "%iface"
            const QString text = ip.toString();
            if (text.isEmpty())
                continue;
            // Keys look like "eth0/ipv4". Interfaces are keyed by name, so two interfaces can't
            // collide.
            addresses.insert(QStringLiteral("%1/%2").arg(iface.name(), family), text);
        }
    }
    return addresses;
}

void UM::forgetCachedUUIDForTesting()
{
    cachedUUID().clear();
}

void UM::setServiceNameForTesting(const QString &service)
{
    serviceOverride() = service;
    // Clearing the cache makes the next getUUID read the new service's item instead of answering
    // the previous UUID.
    cachedUUID().clear();
}
