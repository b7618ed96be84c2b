// The version check's request, the reading of its reply, the home tab's
// decision rules, its alerts and the opening of the download address.
#include "support/ScreenHost.h"

#include "common/road/VersionCheck.h"
#include "platform/Application.h"
#include "platform/Settings.h"

#include "TestServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

using testserver::CannedReply;
using VersionCheck::HomeAlert;
using VersionCheck::HomeVariant;

namespace {

// Turns a HomeAlert into text so EXPECT_STREQ can print readable values; any value outside the
// four cases gives "?".
const char *name(HomeAlert a)
{
    switch (a) {
    case HomeAlert::None:
        return "None";
    case HomeAlert::ForcedOpen:
        return "ForcedOpen";
    case HomeAlert::ForcedOk:
        return "ForcedOk";
    case HomeAlert::Optional:
        return "Optional";
    }
    return "?";
}

// Invalid JSON gives a null document whose object() is empty, so the envelope then wraps an empty
// object.
ReplyEnvelope envelope(const char *json)
{
    return ReplyEnvelope(QJsonDocument::fromJson(json).object());
}

} // namespace

// The home alerts show over a screen of the host, as over the home tab.
class VersionCheckTest : public ScreenHost
{
};

TEST_F(VersionCheckTest, HomeRulesDecideTheAlert)
{
    struct Case {
        const char *local, *server, *type;
        HomeAlert atLoad, onTab;
    };
    // Each row lists the local version, the server version, versionType, and the expected alerts
    // at load and on a tab tap. The first three dot-separated parts are compared as texts. If the
    // first part differs the result is ForcedOk/ForcedOpen, if the second differs it is ForcedOpen
    // for both, and if the third differs it is Optional/None. For example, "1.2.3" against "1" has
    // an equal first part but a second part of "2" against "", so both results are ForcedOpen.
    const Case cases[] = {
        // Equal whole texts win over the kind.
        {"1.2.3", "1.2.3", "ImportantUpdate", HomeAlert::None, HomeAlert::None},
        // Third part: optional at load, nothing on a tab tap.
        {"1.2.3", "1.2.4", "Feature", HomeAlert::Optional, HomeAlert::None},
        // First part: "好的" at load, "打开下载链接" on a tab tap.
        {"1.2.3", "2.0.0", "", HomeAlert::ForcedOk, HomeAlert::ForcedOpen},
        // Parts are texts: "02" is not "2".
        {"1.2.3", "1.02.3", "", HomeAlert::ForcedOpen, HomeAlert::ForcedOpen},
        // Parts after the third are never looked at.
        {"1.2.3", "1.2.3.1", "", HomeAlert::None, HomeAlert::None},
        {"1.2.3", "", "ImportantUpdate", HomeAlert::None, HomeAlert::None},
        // The kind forces an alert whatever the parts say, also for an
        // older server version.
        {"1.2.3", "1.2.4", "ImportantUpdate", HomeAlert::ForcedOpen, HomeAlert::ForcedOpen},
        {"1.2.3", "1.2.3.1", "BugFix", HomeAlert::ForcedOpen, HomeAlert::ForcedOpen},
        {"1.2.3", "0.9.0", "", HomeAlert::ForcedOk, HomeAlert::ForcedOpen},
        // Shorter versions: a missing part is the empty text.
        {"1.2.3", "1.2", "", HomeAlert::Optional, HomeAlert::None},
        {"1.2.3", "2", "", HomeAlert::ForcedOk, HomeAlert::ForcedOpen},
        {"1.2.3", "1", "", HomeAlert::ForcedOpen, HomeAlert::ForcedOpen},
        {"1.2", "1.2.0", "", HomeAlert::Optional, HomeAlert::None},
        {"2", "2.0", "", HomeAlert::ForcedOpen, HomeAlert::ForcedOpen},
        {"", "1.0.0", "", HomeAlert::ForcedOk, HomeAlert::ForcedOpen},
        {"1.2.3", "1.2.3.", "", HomeAlert::None, HomeAlert::None},
        {"1.2.3", "..", "", HomeAlert::ForcedOk, HomeAlert::ForcedOpen},
    };
    // ImportantUpdate and BugFix force ForcedOpen unless the whole texts are equal, or unless the
    // server version is empty, which always gives None.
    for (const Case &c : cases) {
        VersionCheck::Info info;
        info.version = QString::fromUtf8(c.server);
        info.versionType = QString::fromUtf8(c.type);
        const QString local = QString::fromUtf8(c.local);
        const std::string label = std::string(c.local) + " vs '" + c.server + "' (" + c.type + ")";
        // Both variants are checked on the same Info for every row.
        EXPECT_STREQ(name(VersionCheck::decideHome(HomeVariant::AtLoad, local, info)), name(c.atLoad)) << label;
        EXPECT_STREQ(name(VersionCheck::decideHome(HomeVariant::OnTabSelect, local, info)), name(c.onTab))
            << label;
    }
}

TEST_F(VersionCheckTest, ReadsTheReplyLeniently)
{
    struct Case {
        const char *json;
        const char *version, *url, *type, *msg;
        bool hasUrl;
    };
    // Each row is a reply, then the expected version, downloadUrl, versionType, msg and
    // hasDownloadUrl. A numeric version reads as text, a null downloadUrl clears hasDownloadUrl
    // while an empty string keeps it, and a missing or non-object res leaves every field empty.
    const Case cases[] = {
        {R"({"isOk":1,"res":{"version":"1.2.4","downloadUrl":"https://dl.example/a","versionType":"BugFix","msg":"新版本"}})",
         "1.2.4", "https://dl.example/a", "BugFix", "新版本", true},
        // No version at all: the home tab shows nothing for it.
        {R"({"res":{"downloadUrl":"http://x/y","msg":"m"}})", "", "http://x/y", "", "m", true},
        {R"({"res":{"version":"2","downloadUrl":null}})", "2", "", "", "", false},
        {R"({"res":{"version":2,"downloadUrl":""}})", "2", "", "", "", true},
        {R"({"res":"oops"})", "", "", "", "", false},
        {R"({"isOk":0})", "", "", "", "", false},
    };
    for (const Case &c : cases) {
        const VersionCheck::Info info = VersionCheck::read(envelope(c.json));
        EXPECT_EQ(info.version, QString::fromUtf8(c.version)) << c.json;
        EXPECT_EQ(info.downloadUrl, QString::fromUtf8(c.url)) << c.json;
        EXPECT_EQ(info.versionType, QString::fromUtf8(c.type)) << c.json;
        EXPECT_EQ(info.msg, QString::fromUtf8(c.msg)) << c.json;
        EXPECT_EQ(info.hasDownloadUrl, c.hasUrl) << c.json;
        // This ties reading to deciding: at load against "1.0.0", the alert is None exactly when
        // no version was read.
        EXPECT_EQ(VersionCheck::decideHome(HomeVariant::AtLoad, QStringLiteral("1.0.0"), info) == HomeAlert::None,
                  info.version.isEmpty())
            << c.json;
    }
}

TEST_F(VersionCheckTest, AsksTheServerWithTheDeviceType)
{
    startServer();
    // The server answers the check with this canned version info.
    server().setVersionInfo(QStringLiteral("1.3.0"), QStringLiteral("https://dl.example/client"),
                            QStringLiteral("BugFix"), QStringLiteral("发现新版本"));
    std::optional<VersionCheck::Info> got;
    VersionCheck::send([&](const ReplyEnvelope &reply) { got = VersionCheck::read(reply); });
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->version, QStringLiteral("1.3.0"));
    EXPECT_EQ(got->downloadUrl, QStringLiteral("https://dl.example/client"));
    EXPECT_EQ(got->versionType, QStringLiteral("BugFix"));
    EXPECT_EQ(got->msg, QStringLiteral("发现新版本"));

    // Exactly one request reached the endpoint, sent by POST with the single form field
    // deviceType=IOS.
    const auto rq = server().requestsTo(QStringLiteral("/VersionController/checkUpdate"));
    ASSERT_EQ(rq.size(), 1);
    EXPECT_EQ(rq[0].method, QByteArray("POST"));
    EXPECT_EQ(rq[0].form, (QList<QPair<QString, QString>>{{QStringLiteral("deviceType"), QStringLiteral("IOS")}}));

    // A transport failure reaches the failure callback only.
    server().setOverride(QStringLiteral("/VersionController/checkUpdate"), CannedReply::statusPage(502, "bad"));
    bool replied = false;
    std::optional<HttpError> failed;
    // With both callbacks given, a 502 status page goes only to the failure callback, classified
    // as Kind::Status.
    VersionCheck::send([&](const ReplyEnvelope &) { replied = true; }, [&](const HttpError &e) { failed = e; });
    ASSERT_TRUE(waitUntil([&] { return failed.has_value(); }));
    EXPECT_EQ(failed->kind, HttpError::Kind::Status);
    EXPECT_FALSE(replied);
    // Without a failure callback nothing else happens either.
    VersionCheck::send([&](const ReplyEnvelope &) { replied = true; });
    // Waiting for the third request confirms that the last send reached the server before settle
    // lets any callbacks run.
    ASSERT_TRUE(waitForRequests(QStringLiteral("/VersionController/checkUpdate"), 3));
    settle();
    EXPECT_FALSE(replied);
    // send itself shows no alert, not even on a failure.
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

TEST_F(VersionCheckTest, LocalVersionIsTheBundleVersion)
{
    // The local version is read from the BundleVersion setting, here overridden.
    Settings::setOverride(SettingKey::BundleVersion, QStringLiteral("3.1.4"));
    EXPECT_EQ(VersionCheck::localVersion(), QStringLiteral("3.1.4"));
}

TEST_F(VersionCheckTest, HomeAlertsAndWhichButtonOpensTheDownload)
{
    struct Case {
        HomeAlert alert;
        QStringList buttons;
        int tag;
        int opensWith; // the button index that opens the address
    };
    // Each row gives the alert kind, its button titles, its tag and the index of the one button
    // that opens the address.
    const Case cases[] = {
        {HomeAlert::ForcedOpen, {QStringLiteral("打开下载链接")}, 2916310, 0},
        {HomeAlert::ForcedOk, {QStringLiteral("好的")}, 2916310, 0},
        {HomeAlert::Optional, {QStringLiteral("取消"), QStringLiteral("打开下载链接")}, 2916311, 1},
    };
    const QString address = QStringLiteral("http://dl.example/client.ipa");
    host();
    for (const Case &c : cases) {
        // A fresh alert is shown for every button of every kind, and that button is tapped.
        for (int button = 0; button < c.buttons.size(); ++button) {
            // Only the URLs opened after this count are compared, so earlier taps do not count.
            const qsizetype openedBefore = Application::shared().openedURLs().size();
            AlertView *a = VersionCheck::showHomeAlert(c.alert, QStringLiteral("有新版本"),
                                                       [&](AlertView &alert, int index) {
                                                           // Whether the address opens is decided from the
                                                           // alert's tag and the tapped index alone.
                                                           if (VersionCheck::homeButtonOpensDownload(alert.tag(), index))
                                                               VersionCheck::openDownloadUrl(address);
                                                       });
            ASSERT_TRUE(a) << name(c.alert);
            EXPECT_EQ(a->title(), QStringLiteral("有新版本"));
            // The message is fixed and does not depend on the title passed in.
            EXPECT_EQ(a->message(), QStringLiteral("有最新版本号，马上去更新"));
            EXPECT_EQ(a->buttonTitles(), c.buttons) << name(c.alert);
            EXPECT_EQ(a->tag(), c.tag) << name(c.alert);
            a->tapButton(button);
            const QList<QUrl> expected =
                button == c.opensWith ? QList<QUrl>{QUrl(address)} : QList<QUrl>{};
            // Only the opening button adds the address, and it adds it exactly once; every other
            // button opens nothing.
            EXPECT_EQ(Application::shared().openedURLs().mid(openedBefore), expected)
                << name(c.alert) << " button " << button;
        }
    }
    // HomeAlert::None shows no alert and returns null.
    EXPECT_EQ(VersionCheck::showHomeAlert(HomeAlert::None, QStringLiteral("x"), {}), nullptr);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    // Other tags are the home tab's own alerts.
    EXPECT_FALSE(VersionCheck::homeButtonOpensDownload(2016310, 1));
    // Tag 0 with index 0 also opens nothing.
    EXPECT_FALSE(VersionCheck::homeButtonOpensDownload(0, 0));
}

TEST_F(VersionCheckTest, OnlyWebAddressesAreOpened)
{
    struct Case {
        const char *url;
        bool opened;
    };
    // Only http and https addresses, in any letter case, with a host and no spaces are opened;
    // every other scheme, a bare host and an empty text are refused.
    const Case cases[] = {
        {"http://dl.example/client", true},
        {"https://dl.example/client?v=1.2.4", true},
        {"HTTPS://DL.example/x", true},
        {"", false},
        {"dl.example/client", false},
        {"http://", false},
        {"ftp://dl.example/client", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"itms-services://?action=download-manifest&url=https://x/m.plist", false},
        {"taobao://item", false},
        {"http://exa mple.com/ x", false},
    };
    for (const Case &c : cases) {
        // The opened-URL list is reset so each case is counted on its own.
        Application::shared().resetForTesting();
        // The return value says whether the address was opened, and it agrees with the count of
        // opened URLs.
        EXPECT_EQ(VersionCheck::openDownloadUrl(QString::fromUtf8(c.url)), c.opened) << c.url;
        EXPECT_EQ(Application::shared().openedURLs().size(), c.opened ? 1 : 0) << c.url;
    }
}
