#pragma once
// Network reachability, asked synchronously at each call. On the desktop
// the answer comes from Qt's network information (Wi-Fi vs. cellular when
// the backend knows) or, failing that, from the interfaces that are up;
// tests set the answer directly.
#include <QString>
#include <optional>

enum class NetworkStatus { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

class Reachability
{
public:
    // Reachability of the local Wi-Fi link (reachable and direct).
    static NetworkStatus localWiFi();
    // Reachability of the internet in general.
    static NetworkStatus internet();
    // Reachability of a host by name.
    static NetworkStatus host(const QString &hostName);

    // Test override: every query answers this status (nullopt: real answer).
    static void setOverride(std::optional<NetworkStatus> status);
    static std::optional<NetworkStatus> override();
};
