// Links from the server reach the URL opener only with a scheme the feature
// allows: the contact screen's QQ group and the version check's download
// address refuse local files, scripts and network shares.
#include "support/ScreenHost.h"

#include "common/ServerLink.h"
#include "platform/Application.h"

class ServerLinkTest : public ScreenHost
{
};

TEST_F(ServerLinkTest, OnlyAllowedSchemesOpen)
{
    // Three allow-lists: the web schemes alone, the web schemes plus mqqapi, and taobao alone.
    const QStringList web = ServerLink::webSchemes();
    const QStringList qq = web + QStringList{QStringLiteral("mqqapi")};
    const QStringList taobao{QStringLiteral("taobao")};
    // Each case holds an address, the schemes allowed for it, and the exact URL the opener must
    // receive, or nullptr when the link must be refused.
    const struct {
        const char *address;
        QStringList schemes;
        const char *opened; // nullptr: refused
    } cases[] = {
        {"http://qm.qq.com/cgi-bin/qm/qr?k=abc", web, "http://qm.qq.com/cgi-bin/qm/qr?k=abc"},
        {"HTTPS://example.com/app.ipa", web, "https://example.com/app.ipa"},
        {"mqqapi://card/show_pslcard?uin=123", qq, "mqqapi://card/show_pslcard?uin=123"},
        {"taobao://s.click.taobao.com/t?e=1", taobao, "taobao://s.click.taobao.com/t?e=1"},
        {"file:///etc/passwd", qq, nullptr},
        {"javascript:alert(1)", qq, nullptr},
        {"smb://evil.example/share", qq, nullptr},
        {"mqqapi://card/show_pslcard", web, nullptr},
        {"http://", web, nullptr},
        {"http:///etc/passwd", web, nullptr},
        {"/etc/passwd", web, nullptr},
        {"", web, nullptr},
        {"http://qq.com/\x7f bad", web, nullptr},
        {"https://example.com/app.ipa", taobao, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        // Clears the opener's record so that only this case's URL is counted.
        Application::shared().resetForTesting();
        // open() returns true exactly when one URL reached the opener. An allowed scheme still
        // fails with no host, and so do a bare path, the empty text and a control character; an
        // upper-case scheme arrives in lower case.
        EXPECT_EQ(ServerLink::open(QString::fromLatin1(c.address), c.schemes), c.opened != nullptr);
        const QList<QUrl> opened = Application::shared().openedURLs();
        if (c.opened) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].toString(), QString::fromLatin1(c.opened));
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}
