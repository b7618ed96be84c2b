// Sharing the invitation: the content handed to the sharing kit (the invite
// code exactly as received, the download link from the web host, the
// picture and title), and the alerts for the kit's reported outcome.
#include "HomeFixture.h"

#include "platform/Kits.h"
#include "platform/Settings.h"

#include <QFile>

// Fixture that taps the share control and returns what the sharing kit recorded.
class ShareTest : public HomeFixture
{
protected:
    // Appended directly after the code with no separator; its leading spaces are part of the
    // shared text.
    static inline const QString kSlogan = QStringLiteral("    每天半小时,轻松月收入2000");

    // Counts the recorded shares, taps the share control, then expects exactly one new share and
    // an open menu.
    ShareKit::Share shareOnce()
    {
        const int before = int(ShareKit::shared().shares().size());
        tap("commonShare");
        EXPECT_EQ(ShareKit::shared().shares().size(), before + 1);
        EXPECT_TRUE(ShareKit::shared().isShareMenuShown());
        // Returns an empty Share when nothing was recorded, so the callers' field checks fail
        // instead of reading from an empty list.
        return ShareKit::shared().shares().isEmpty() ? ShareKit::Share{} : ShareKit::shared().shares().last();
    }
};

TEST_F(ShareTest, ShareCarriesTheInviteCodeLinkPictureAndTitle)
{
    Settings::setOverride(SettingKey::WebHost, QStringLiteral("web.example.test"));
    openSettled();
    ASSERT_EQ(home->InvitationCode, testserver::TestServer::kDemoInviteCode);

    const ShareKit::Share s = shareOnce();
    EXPECT_EQ(s.text, QStringLiteral("邀请码:") + testserver::TestServer::kDemoInviteCode + kSlogan);
    EXPECT_EQ(s.title, "青柚小站");
    EXPECT_EQ(s.url, "http://web.example.test/downloadMobile");
    // The home screen keeps the same link that it hands to the kit.
    EXPECT_EQ(home->InvitationUrl, s.url);
    EXPECT_EQ(s.imageName, "share");
    EXPECT_TRUE(s.imagePath.endsWith("share.jpg"));
    EXPECT_TRUE(QFile::exists(s.imagePath)) << "the picture ships with the client";
    EXPECT_EQ(s.mediaType, 2);
    EXPECT_EQ(s.anchorName, "commonShare");
    EXPECT_EQ(s.arrowDirection, 1);
    EXPECT_TRUE(server().requestsTo(kProfile).isEmpty()) << "the share asks the server nothing";
}

TEST_F(ShareTest, InviteCodeIsSharedExactlyAsReceived)
{
    const struct {
        const char *name;
        QByteArray profile; // empty: the profile request fails
        QString code;
    } cases[] = {
        {"digits", R"({"isOk":1,"res":{"inviteCode":"123456"}})", QStringLiteral("123456")},
        {"percent and format signs", R"({"isOk":1,"res":{"inviteCode":"a%1%d%@ 50%"}})",
         QStringLiteral("a%1%d%@ 50%")},
        {"number", R"({"isOk":1,"res":{"inviteCode":778899}})", QStringLiteral("778899")},
        {"no code in the reply", R"({"isOk":1,"res":{}})", QString()},
        {"failed profile", QByteArray(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty profile case gets a 503 "down" reply; the others get their JSON body.
        server().setOverride(kProfile, c.profile.isEmpty() ? CannedReply::json("down", 503) : CannedReply::json(c.profile), 1);
        // Each case opens a fresh home and closes it at the end, so the profile override is read
        // anew every time.
        openSettled();
        const ShareKit::Share s = shareOnce();
        // Worked cases: "a%1%d%@ 50%" goes through with no format substitution, and the number
        // 778899 becomes "778899". A missing code leaves nothing between the prefix and the
        // slogan.
        EXPECT_EQ(s.text, QStringLiteral("邀请码:") + c.code + kSlogan);
        // Cancelling closes the menu before the home is closed.
        ShareKit::shared().finishShareMenu(ShareKit::kStateCancel);
        close();
    }

    // Before the profile reply has arrived the code is empty.
    open();
    const ShareKit::Share s = shareOnce();
    EXPECT_EQ(s.text, QStringLiteral("邀请码:") + kSlogan);
}

TEST_F(ShareTest, OnlySuccessAndFailureReportsShowAnAlert)
{
    openSettled();
    const struct {
        int state;
        QString error;
        const char *title; // nullptr: no alert
        QString message;
    } cases[] = {
        {ShareKit::kStateSuccess, QString(), "分享成功", QString()},
        {ShareKit::kStateFail, QStringLiteral("未安装微信"), "分享失败", QStringLiteral("Error Description：未安装微信")},
        {ShareKit::kStateFail, QString(), "分享失败", QStringLiteral("Error Description：")},
        {ShareKit::kStateBegin, QString(), nullptr, QString()},
        {ShareKit::kStateCancel, QString(), nullptr, QString()},
        {42, QStringLiteral("x"), nullptr, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        shareOnce();
        ShareKit::shared().finishShareMenu(c.state, c.error);
        // The menu closes whatever state is reported.
        EXPECT_FALSE(ShareKit::shared().isShareMenuShown());
        AlertView *alert = AlertView::topAlert();
        if (!c.title) {
            EXPECT_EQ(alert, nullptr);
            // Skips the alert checks for states that show no alert.
            continue;
        }
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.title);
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->buttonTitles(), QStringList{"OK"});
        EXPECT_EQ(alert->tag(), 0);
        alert->tapButton(0);
        EXPECT_EQ(AlertView::topAlert(), nullptr) << "the button only closes it";
    }
}
