#pragma once
// What the wallet screen tests share: a hosted screen with the loopback
// test server running (no session required), and canned replies whose
// failing statuses come back as HTML pages.
#include "support/ScreenHost.h"

#include "TestServer.h"

#include <QByteArray>

class WalletScreenFixture : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer(false);
    }
};
