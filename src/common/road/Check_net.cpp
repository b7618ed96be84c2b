/*
 * A single lazily created instance answers whether any network is reachable. Local Wi-Fi is tried
 * first, then the general internet route, and the log says which one answered.
 */
#include "common/road/Check_net.h"

#include "platform/Log.h"
#include "platform/Reachability.h"

Check_net &Check_net::sharedManager()
{
    static Check_net instance;
    return instance;
}

bool Check_net::check_net() const
{
    if (Reachability::localWiFi() != NetworkStatus::NotReachable) {
        qCInfo(lcNet) << "有wifi";
        return true;
    }
    if (Reachability::internet() != NetworkStatus::NotReachable) {
        qCInfo(lcNet) << "使用手机自带网络进行上网";
        return true;
    }
    qCInfo(lcNet) << "没有网络";
    return false;
}
