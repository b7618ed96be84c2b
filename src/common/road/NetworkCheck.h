#pragma once
// Names the kind of network by which the server's host is reachable:
// "无线网络", "手机网络" or "没有网络".
#include <QString>

class NetworkCheck
{
public:
    static NetworkCheck &sharedManager();
    QString checkNetworkState() const;

private:
    NetworkCheck() = default;
};
