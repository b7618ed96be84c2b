// The contact screen: the QQ-group link that arms "一键加QQ群" (whatever
// isOk says), the failures that leave it without effect, the caption button
// and the back area over the title.
#include "wallet/WalletScreenFixture.h"

#include "platform/Controls.h"
#include "wallet/ContactController.h"

namespace {
// The feed path that the screen asks for its link; tests wait for requests to it and replace its
// reply through the test server.
const QString kQQGroup = QStringLiteral("/CommonController/qqGroup");
} // namespace

// Each test pushes a new ContactController onto the fixture's navigation stack. Controls are then
// found by object name, so a renamed control makes the lookups return null and the assertions
// fail.
class ContactTest : public WalletScreenFixture
{
protected:
    static Button *button(ContactController &screen, const char *name)
    {
        // findChild searches every descendant of the screen's view and returns null when no Button
        // has that name, so callers assert on the result before tapping.
        return screen.view()->findChild<Button *>(QLatin1String(name));
    }
};

TEST_F(ContactTest, ScreenShowsBothGroupsAndTheLinkOpensOnlyOnceArrived)
{
    // The false argument pushes without animation, so the tab bar state and the controls can be
    // checked at once. The link request is sent as the screen loads, but its reply is not handled
    // yet.
    auto screen = push(std::make_shared<ContactController>(), false);
    EXPECT_TRUE(tabs().isTabBarHidden());
    Button *qq = button(*screen, "QQ");
    ASSERT_TRUE(qq);
    EXPECT_EQ(qq->title(), "一键加QQ群");
    // Before the reply has been handled the button does nothing.
    qq->tap();
    // openedURLs records each URL the application was asked to open, so an empty list proves that
    // the early tap did nothing.
    EXPECT_TRUE(Application::shared().openedURLs().isEmpty());

    // The request must first reach the server. settle then lets the reply be processed, and only
    // after that does QQUrl hold a value.
    ASSERT_TRUE(waitForRequests(kQQGroup));
    settle();
    ASSERT_TRUE(screen->QQUrl);
    qq->tap();
    ASSERT_EQ(Application::shared().openedURLs().size(), 1);
    // The opened URL, turned back into text, must equal the stored link exactly.
    EXPECT_EQ(Application::shared().openedURLs().first().toString(), *screen->QQUrl);

    // The caption has no action; the picture and the hint are there.
    Button *caption = button(*screen, "weixinCaption");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->title(), "微信群二维码");
    caption->tap();
    // The count stays at 1 and no alert appears, which shows the caption tap has no effect.
    EXPECT_EQ(Application::shared().openedURLs().size(), 1);
    EXPECT_FALSE(AlertView::topAlert());
    auto *picture = screen->view()->findChild<ImageView *>(QStringLiteral("weixin"));
    ASSERT_TRUE(picture);
    // A non-null image shows that the picture was actually loaded, not just that the view exists.
    EXPECT_FALSE(picture->image().isNull());
    auto *hint = screen->view()->findChild<Label *>(QStringLiteral("hint"));
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "保存二维码到相册，然后用微信打开二维码识别");
    saveShot(QStringLiteral("contact"));
}

// Each case gives the link request one reply, pushes a new screen and checks three things: the
// stored link, any alert, and whether a tap opens the link.
TEST_F(ContactTest, WhatTheReplyLeavesTheButtonWith)
{
    // link is what QQUrl must hold, and it can be set even when a tap refuses to open it. opens
    // tells whether the tap adds to openedURLs, and busyAlert tells whether the network alert
    // appears.
    const struct {
        const char *title;
        testserver::CannedReply reply;
        std::optional<QString> link;
        bool busyAlert;
        bool opens;
    } cases[] = {
        {"isOk 0 with a link still arms it", CannedReply::json(R"({"isOk":0,"res":"http://qm.example/g1"})"),
         QStringLiteral("http://qm.example/g1"), false, true},
        {"QQ's own app link", CannedReply::json(R"({"isOk":1,"res":"mqqapi://card/show_pslcard?uin=1"})"),
         QStringLiteral("mqqapi://card/show_pslcard?uin=1"), false, true},
        {"a local file is not opened", CannedReply::json(R"({"isOk":1,"res":"file:///etc/passwd"})"),
         QStringLiteral("file:///etc/passwd"), false, false},
        {"a script is not opened", CannedReply::json(R"x({"isOk":1,"res":"javascript:alert(1)"})x"),
         QStringLiteral("javascript:alert(1)"), false, false},
        {"a network share is not opened", CannedReply::json(R"({"isOk":1,"res":"smb://host/share"})"),
         QStringLiteral("smb://host/share"), false, false},
        {"reply without res", CannedReply::json(R"({"isOk":1})"), std::nullopt, false, false},
        {"res that is not text", CannedReply::json(R"({"isOk":1,"res":{"url":"x"}})"), std::nullopt, false, false},
        {"transport failure", CannedReply::statusPage(500, "<html>down</html>"), std::nullopt, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        server().setOverride(kQQGroup, c.reply, 1);
        // Requests from earlier cases stay in the server's record, so counting them first lets the
        // wait target the one request this case's screen sends.
        const int before = int(server().requestsTo(kQQGroup).size());
        auto screen = push(std::make_shared<ContactController>(), false);
        ASSERT_TRUE(waitForRequests(kQQGroup, before + 1));
        settle();
        AlertView *alert = AlertView::topAlert();
        if (c.busyAlert) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), "网络繁忙");
            EXPECT_EQ(alert->message(), "请重新操作");
            EXPECT_EQ(alert->buttonTitles(), QStringList({"确定"}));
            // Dismissing the alert here keeps it from being seen as an unexpected alert in the
            // next case.
            alert->tapButton(0);
        } else {
            EXPECT_FALSE(alert);
        }
        // The comparison is between optionals. A reply without res, or with a res that is not
        // text, must leave QQUrl empty, not set to an empty string.
        EXPECT_EQ(screen->QQUrl, c.link);
        // Taking the count just before the tap keeps the check independent of the URLs that
        // earlier cases opened.
        const qsizetype opened = Application::shared().openedURLs().size();
        button(*screen, "QQ")->tap();
        if (c.opens) {
            ASSERT_EQ(Application::shared().openedURLs().size(), opened + 1);
            // For the http link and the app-scheme link, the last opened URL equals the link
            // parsed as a QUrl.
            EXPECT_EQ(Application::shared().openedURLs().last(), QUrl(*c.link));
        } else {
            EXPECT_EQ(Application::shared().openedURLs().size(), opened);
        }
        // Popping without animation returns to the fixture's root, so every case starts from the
        // same stack.
        nav().popViewController(false);
    }
}

TEST_F(ContactTest, TheTitleAreaGoesBack)
{
    auto screen = push(std::make_shared<ContactController>(), false);
    auto *title = button(*screen, "title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->title(), "联系方式");
    auto *area = button(*screen, "back_main");
    ASSERT_TRUE(area);
    // The back area covers 140 by 60 points at the top-left corner, the part of the bar where the
    // title sits.
    EXPECT_EQ(ui::frame(area), QRectF(0, 0, 140, 60));
    // The area lies over the title: a tap at the title's place reaches it.
    QWidget *hit = screen->view()->childAt(title->mapTo(screen->view(), title->rect().center()));
    // childAt returns the topmost child under the point, so getting the area back proves it is
    // stacked above the title.
    EXPECT_EQ(hit, area);
    area->tap();
    // After the tap only the root controller is left on the stack.
    EXPECT_EQ(nav().viewControllers().size(), 1u);
}
