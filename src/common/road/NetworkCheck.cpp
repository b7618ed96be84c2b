/*
 * Asks Reachability about the host part of the server's base URL and maps its status to one of
 * three texts.
 */
#include "common/road/NetworkCheck.h"

#include "common/road/Url.h"
#include "platform/Reachability.h"

#include <QUrl>

NetworkCheck &NetworkCheck::sharedManager()
{
    static NetworkCheck instance;
    return instance;
}

QString NetworkCheck::checkNetworkState() const
{
    const QString host = QUrl(Url::sharedManager().main_url()).host();
    switch (Reachability::host(host)) {
    case NetworkStatus::ReachableViaWWAN:
        return QStringLiteral("手机网络");
    case NetworkStatus::ReachableViaWiFi:
        return QStringLiteral("无线网络");
    case NetworkStatus::NotReachable:
        break;
    }
    // NotReachable falls through to the no-network text, and so does any status outside the three
    // cases.
    return QStringLiteral("没有网络");
}
