#pragma once
// The device identity: a UUID created once and kept in the keychain under
// "com.myuuid.uuid", and the list of the device's interface addresses.
// Called on the main thread only.
#include <QString>
#include <QVariantMap>

class UM
{
public:
    UM() = delete;

    // Stores a non-empty text as the device UUID; an empty text does nothing.
    static void saveUUID(const QString &text);

    // The device UUID: read from the keychain, or created and stored on the
    // first call. The first answer is kept for the life of the process, so
    // that a keychain that cannot store it does not give the device a new
    // identity on every call.
    static QString getUUID();

    // "<interface>/ipv4" and "<interface>/ipv6" to the address text, for the
    // interfaces that are up (loopback included); when an interface has
    // several addresses of one family the last one listed stays. An empty
    // map means no address was found.
    static QVariantMap getIPAddresses();

    // Test seams: forget the UUID kept in memory (as a restart does), and
    // keep the identity under another service name so that tests running
    // side by side do not share one item (empty restores the real name).
    static void forgetCachedUUIDForTesting();
    static void setServiceNameForTesting(const QString &service);
    static QString serviceName();
};
