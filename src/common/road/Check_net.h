#pragma once
// The network gate that screens ask before an action or a list load: true
// when Wi-Fi or the cellular network is reachable.
class Check_net
{
public:
    static Check_net &sharedManager();
    bool check_net() const;

private:
    Check_net() = default;
};
