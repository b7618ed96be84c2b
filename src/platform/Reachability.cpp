/*
 * Answers reachability queries synchronously, asking the system afresh at each call unless a
 * process-wide override is set. host() decides whether the target is this machine and passes that
 * to systemStatus(). systemStatus() asks QNetworkInformation first and falls back to scanning
 * interfaces. internet() calls host() with the configured server's host, and localWiFi() narrows
 * any answer to Wi-Fi or not reachable.
 */
#include "platform/Reachability.h"

#include <QHostAddress>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QUrl>

#include "platform/Settings.h"

namespace {
std::optional<NetworkStatus> &overrideStatus()
{
    static std::optional<NetworkStatus> s;
    return s;
}

// True when some interface is up, running and has at least one address. Loopback counts only when
// asked, so a machine with only loopback up gives false for a remote host.
bool anyInterfaceUp(bool includeLoopback)
{
    const auto ifaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : ifaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning))
            continue;
        if ((flags & QNetworkInterface::IsLoopBack) && !includeLoopback)
            continue;
        if (!iface.addressEntries().isEmpty())
            return true;
    }
    return false;
}

NetworkStatus systemStatus(bool includeLoopback)
{
    if (QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend()) {
        auto *info = QNetworkInformation::instance();
        // For a loopback target a reported disconnect still counts as reachable, as
        // ReachableViaWiFi; otherwise it means NotReachable.
        if (info && info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return includeLoopback ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable;
        if (info && info->transportMedium() == QNetworkInformation::TransportMedium::Cellular)
            return NetworkStatus::ReachableViaWWAN;
    }
    // Any other medium, or no backend at all, falls through to the interface scan.
    return anyInterfaceUp(includeLoopback) ? NetworkStatus::ReachableViaWiFi
                                           : NetworkStatus::NotReachable;
}
} // namespace

NetworkStatus Reachability::localWiFi()
{
    // An override of ReachableViaWWAN reads as NotReachable here, and so does WWAN from the
    // system.
    if (overrideStatus())
        return *overrideStatus() == NetworkStatus::ReachableViaWiFi ? NetworkStatus::ReachableViaWiFi
                                                                    : NetworkStatus::NotReachable;
    NetworkStatus s = systemStatus(false);
    return s == NetworkStatus::ReachableViaWiFi ? s : NetworkStatus::NotReachable;
}

NetworkStatus Reachability::internet()
{
    if (overrideStatus())
        return *overrideStatus();
    // With the server on this machine, the loopback link is all it takes.
    const QString serverHost = QUrl(Settings::value(SettingKey::ServerBaseUrl)).host();
    return host(serverHost);
}

NetworkStatus Reachability::host(const QString &hostName)
{
    if (overrideStatus())
        return *overrideStatus();
    // A server on this machine (the local test server) is reachable through
    // the loopback interface even when no other link is up.
    QHostAddress addr(hostName);
    // Only the literal name localhost or a loopback IP literal counts as local. Any other host
    // name parses to a null address and is treated as remote.
    const bool local = hostName == QLatin1String("localhost") || addr.isLoopback();
    return systemStatus(local);
}

void Reachability::setOverride(std::optional<NetworkStatus> status)
{
    overrideStatus() = status;
}

std::optional<NetworkStatus> Reachability::override()
{
    return overrideStatus();
}
