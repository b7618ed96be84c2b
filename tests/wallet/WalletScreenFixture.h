#pragma once
// What the wallet screen tests share: a hosted screen with the loopback
// test server running (no session required), and canned replies whose
// failing statuses come back as HTML pages.
#include "support/ScreenHost.h"

#include "TestServer.h"

#include <QByteArray>

namespace wallettest {

// A reply carrying `body`; any status but 200 is sent as "text/html".
inline testserver::CannedReply pageReply(const QByteArray &body, int status = 200)
{
    testserver::CannedReply r;
    r.status = status;
    r.body = body;
    if (status != 200)
        r.contentType = "text/html";
    return r;
}

// A 200 JSON reply carrying `body`, and a connection dropped unanswered.
inline testserver::CannedReply json(const QByteArray &body)
{
    testserver::CannedReply r;
    r.body = body;
    return r;
}

inline testserver::CannedReply dropped()
{
    testserver::CannedReply r;
    r.drop = true;
    return r;
}

} // namespace wallettest

class WalletScreenFixture : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer(false);
    }
};
