// The feedback screen: what is sent as msg, the server's answers, the ended
// session, the network gate, the spinner and the keyboard rules of the
// text view.
#include "wallet/WalletScreenFixture.h"

#include "accounts/View_login.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/Reachability.h"
#include "wallet/FanKui.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

namespace {
// The path of the feedback request, whose form must carry msg and device.
const QString kFeed = QStringLiteral("/FeedbackController/feed");
// The text the text view holds when the screen opens; it is sent unchanged if the user never
// edits.
const QString kInitial = QStringLiteral("您好，您可以在这里写下对我们的建议");
} // namespace

class FeedbackTest : public WalletScreenFixture
{
protected:
    // Pushes a new FanKui without animation, so its view and text view can be used right away.
    std::shared_ptr<FanKui> open() { return push(std::make_shared<FanKui>(), false); }
    // A failed ASSERT in this void helper returns only from the helper. The test then goes on, and
    // its own checks report the missing request.
    static void submit(FanKui &screen)
    {
        auto *b = screen.view()->findChild<Button *>(QStringLiteral("SUBMIT"));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->title(), "确定");
        b->tap();
    }
    // Counts every feed request the server has recorded over the fixture's life; tests compare
    // against it, or expect zero when nothing was sent.
    int feeds() const { return int(m_server->requestsTo(kFeed).size()); }
};

TEST_F(FeedbackTest, SendsTheWholeTextAndShowsTheServersAnswer)
{
    // The cases run in order on one screen. A text of none keeps whatever the view holds, which
    // for the first case is the initial text. A reply of none lets the server decide, and it
    // accepts non-empty text and refuses empty text.
    const struct {
        const char *title;
        std::optional<QString> text; // none: the untouched initial text
        std::optional<testserver::CannedReply> reply;
        QString sent;
        QString alertTitle; // empty: no alert
        QString message;
    } cases[] = {
        {"untouched initial text", std::nullopt, std::nullopt, kInitial, "提交成功", "感谢您的支持"},
        {"typed text", QStringLiteral("任务太少了"), std::nullopt, QStringLiteral("任务太少了"), "提交成功",
         "感谢您的支持"},
        {"empty text is sent; the server refuses it", QString(), std::nullopt, QString(), "提交失败",
         "反馈内容不能为空"},
        {"isOk other than 0 or 1 shows nothing", QStringLiteral("x"), CannedReply::json(R"({"isOk":3,"msg":"?"})"),
         QStringLiteral("x"), "", ""},
        {"transport failure", QStringLiteral("y"), CannedReply::statusPage(500, "<html/>"), QStringLiteral("y"), "网络繁忙",
         "请重新提交"},
    };
    auto screen = open();
    EXPECT_TRUE(tabs().isTabBarHidden());
    EXPECT_EQ(screen->TextView->toPlainText(), kInitial);
    saveShot(QStringLiteral("feedback"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Clearing first stops a canned reply from an earlier case from answering this one.
        server().clearOverrides();
        if (c.reply)
            server().setOverride(kFeed, *c.reply, 1);
        if (c.text)
            screen->TextView->setPlainText(*c.text);
        const int before = feeds();
        submit(*screen);
        // The spinner is already up when the tap returns, before any reply has arrived.
        EXPECT_TRUE(Hud::hudOver(screen->view())) << "the spinner covers the view while sending";
        ASSERT_TRUE(waitForRequests(kFeed, before + 1));
        const auto rq = m_server->requestsTo(kFeed).last();
        EXPECT_EQ(rq.formValue(QStringLiteral("msg")), c.sent);
        // An empty text must still send a msg field with an empty value. isNull tells a missing
        // field apart from an empty one.
        EXPECT_FALSE(rq.formValue(QStringLiteral("msg")).isNull());
        EXPECT_EQ(rq.formValue(QStringLiteral("device")), "IOS");
        // The spinner going away marks the reply as handled; settle then lets the alert appear.
        ASSERT_TRUE(waitUntil([&] { return !Hud::hudOver(screen->view()); }));
        settle();
        AlertView *alert = AlertView::topAlert();
        if (c.alertTitle.isEmpty()) {
            EXPECT_FALSE(alert);
        } else {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title(), c.alertTitle);
            EXPECT_EQ(alert->message(), c.message);
            EXPECT_EQ(alert->buttonTitles(), QStringList({"确定"}));
            alert->tapButton(0);
        }
        // Neither a success nor a failure clears the text view, and the screen stays on top of the
        // stack.
        EXPECT_EQ(screen->TextView->toPlainText(), c.sent) << "the text stays";
        EXPECT_EQ(nav().topViewController().get(), screen.get());
    }
}

TEST_F(FeedbackTest, NoNetworkRemovesTheSpinnerAndSendsNothing)
{
    auto screen = open();
    // The override makes the reachability check report no network, so submitting stops before any
    // request is built.
    Reachability::setOverride(NetworkStatus::NotReachable);
    submit(*screen);
    // The spinner is gone and the alert is up as soon as the tap returns, with no wait.
    EXPECT_FALSE(Hud::hudOver(screen->view()));
    AlertView *alert = AlertView::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "您好");
    EXPECT_EQ(alert->message(), "请检查网络连接");
    settle();
    // settle gives a late request time to arrive; none does.
    EXPECT_EQ(feeds(), 0);
}

TEST_F(FeedbackTest, EndedSessionPresentsTheLogin)
{
    // isOk 0 together with needWarnLogin 1 leads to the login screen instead of a failure alert.
    server().setOverride(kFeed, CannedReply::json(R"({"isOk":0,"needWarnLogin":1,"msg":"请登录"})"), 1);
    auto screen = open();
    submit(*screen);
    // Presented over the frame that holds the screen.
    ASSERT_TRUE(waitUntil([&] { return tabs().presentedViewController() != nullptr; }));
    // dynamic_pointer_cast yields non-null only when the presented controller is a View_login.
    EXPECT_TRUE(std::dynamic_pointer_cast<View_login>(tabs().presentedViewController()));
    EXPECT_FALSE(AlertView::topAlert()) << "no feedback alert";
}

TEST_F(FeedbackTest, ReturnKeyClosesTheKeyboardWithoutALineBreak)
{
    auto screen = open();
    FeedbackTextView *text = screen->TextView;
    text->setPlainText(QStringLiteral("ab"));
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    ASSERT_TRUE(waitUntil([&] { return text->hasFocus(); }, 2000));
    // Return is taken as a command: the text stays "ab" and the text view loses focus.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(text->toPlainText(), "ab");
    EXPECT_FALSE(text->hasFocus());

    // A pasted text with line breaks among other characters is taken whole.
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("一\n二"));
    text->paste();
    // The pasted line break is kept even though a typed Return is not.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("ab一\n二"));

    // Ctrl+V with nothing copied inserts nothing.
    QApplication::clipboard()->setMimeData(new QMimeData);
    // QClipboard takes ownership of the empty QMimeData, so the clipboard offers no text and
    // Ctrl+V adds nothing.
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("ab一\n二"));

    // A tap on the page closes the keyboard.
    text->setFocus();
    ASSERT_TRUE(waitUntil([&] { return text->hasFocus(); }, 2000));
    QWidget *page = screen->main_view->contentView();
    // The click at (5, 300) lands on the page content outside the text view.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 300));
    EXPECT_FALSE(text->hasFocus());

    auto *back = screen->view()->findChild<Button *>(QStringLiteral("back"));
    ASSERT_TRUE(back);
    // The title keeps its four leading spaces.
    EXPECT_EQ(back->title(), "    信息反馈");
    back->tap();
    // The back button pops the screen, leaving only the root.
    EXPECT_EQ(nav().viewControllers().size(), 1u);
}
