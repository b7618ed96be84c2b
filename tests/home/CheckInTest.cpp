// The daily check-in: the refusal alert, the pop-up through the content
// presenter with its size rule, the tap that reveals the bonus and reloads
// the balance and income figures, and the presenter's close button.
#include "HomeFixture.h"

#include "platform/ContentPresenter.h"

#include <QGraphicsEffect>
#include <QTest>

// Each test starts from a check-in the server will grant. The check-in tests tap the pop-up's
// picture to reveal the bonus label and trigger the reloads.
class CheckInTest : public HomeFixture
{
protected:
    static inline const QString kCheckIn = QStringLiteral("/DailyActivityController/checkIn");

    void SetUp() override
    {
        HomeFixture::SetUp();
        // Without this reset, a check-in granted in an earlier test could make the server refuse
        // the first check-in of the next test, as the refusal test shows for a second check-in in
        // one day.
        server().resetCheckIn();
    }
    void TearDown() override
    {
        HomeFixture::TearDown();
        // Runs after the base teardown so that widgets queued with deleteLater while the pop-up
        // closed or was replaced are destroyed before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Taps the check-in button and waits for the reply to be handled.
    void checkIn(int expectedRequests = 1)
    {
        tap("showAction");
        ASSERT_TRUE(waitForRequests(kCheckIn, expectedRequests));
        settle();
        // The extra 300 ms lets anything the reply started on a short timer run before the caller
        // checks the alert or the pop-up.
        advance(300);
    }
    // The member taps the pop-up's picture.
    void tapPopup()
    {
        ASSERT_TRUE(home->one_image);
        // The point (40, 40) lies inside the picture at both pop-up sizes used here, 300 × 375 and
        // 200 × 250.
        QTest::mouseClick(home->one_image, Qt::LeftButton, {}, QPoint(40, 40));
    }
    QList<Label *> bonusLabels() const
    {
        // Finds every label named "Sign_Money" under the pop-up, so repeated taps show up as
        // several labels. Before any pop-up exists the list is empty.
        return home->contentView ? home->contentView->findChildren<Label *>("Sign_Money") : QList<Label *>();
    }
};

TEST_F(CheckInTest, GrantedCheckInOpensThePopUpAndATapRevealsTheBonus)
{
    server().setBalance(1000);
    // A bonus of 50 fen, shown as "0.50". With the balance of 1000 fen it makes the 10.50 expected
    // after the reload.
    server().setCheckInBonus(50, true, QString());
    openSettled();
    EXPECT_EQ(ContentPresenter::shared().closeButtonLocation(), ContentPresenter::CloseButtonLocation::Right);

    checkIn();
    // The check-in request carries no form fields at all.
    EXPECT_EQ(server().requestsTo(kCheckIn).front().form.size(), 0) << "no parameters";
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    EXPECT_EQ(home->Sign_Money, "0.50");
    ContentPresenter &presenter = ContentPresenter::shared();
    ASSERT_TRUE(presenter.isShown());
    ASSERT_TRUE(home->contentView);
    EXPECT_EQ(presenter.contentView(), home->contentView.data());
    EXPECT_EQ(home->contentView->size(), QSize(300, 375));
    EXPECT_EQ(home->one_image->geometry(), QRect(0, 0, 300, 375));
    EXPECT_EQ(home->one_image->imageName(), "123");
    // Centred over the window, the close button on its top right corner.
    const QRect content = home->contentView->geometry();
    // Centring in the 375 × 667 window gives a left edge of 37 and a top of 146.
    EXPECT_EQ(content, QRect((375 - 300) / 2, (667 - 375) / 2, 300, 375));
    ASSERT_TRUE(presenter.closeButton());
    // The close button's centre sits on the content's last column, 37 + 300 − 1 = 336. Half of the
    // button therefore overhangs the pop-up.
    EXPECT_EQ(presenter.closeButton()->geometry().center().x(), content.right());
    EXPECT_EQ(bonusLabels().size(), 0) << "the bonus shows only after the tap";
    // Nothing reloads at check-in time; the reloads wait for the tap.
    EXPECT_EQ(server().requestsTo(kBalance).size(), 0);
    saveShot("checkin-popup", window());

    tapPopup();
    EXPECT_EQ(home->one_image->imageName(), "1234");
    const auto labels = bonusLabels();
    ASSERT_EQ(labels.size(), 1);
    Label *bonus = labels.front();
    EXPECT_EQ(bonus->text(), "0.50");
    // The left edge is (300 − 70) / 2 = 115, which centres the 70-point label across the 300-point
    // picture.
    EXPECT_EQ(bonus->geometry(), QRect(115, 153, 70, 30)); // top at (375 - 70) / 2
    EXPECT_EQ(bonus->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(bonus->textColor(), ui::rgb(0.99, 0.98, 0.36));
    // The three reloads go out at once, without waiting for the reveal.
    ASSERT_TRUE(waitForRequests(kBalance));
    // Two income requests go out per reload, one for the month's range and one for the week's.
    ASSERT_TRUE(waitForRequests(kMoneyLog, 2));
    settle();
    EXPECT_EQ(text("all_Money"), "10.50") << "the bonus is in the balance";
    EXPECT_EQ(text("taday_lab"), "0.50");
    // The posted count starts at zero because openSettled cleared the notification log. This
    // reload therefore posts no "first_to_allmoney".
    EXPECT_EQ(posted("first_to_allmoney"), 0) << "the reload passes nothing on";
    // The bonus fades in over one second.
    EXPECT_TRUE(bonus->graphicsEffect());
    // At 900 ms the fade is not over. The effect is removed only once the full 1000 ms has passed.
    advance(900);
    EXPECT_TRUE(bonus->graphicsEffect()) << "still fading in";
    advance(100);
    EXPECT_FALSE(bonus->graphicsEffect()) << "fully shown";
    saveShot("checkin-opened", window());
}

TEST_F(CheckInTest, RefusedCheckInShowsTheServersMessageAndNoPopUp)
{
    openSettled();
    // Each body must be taken as a refusal: isOk 0, "0", "false", null, or no isOk at all. Each
    // alert shows the server's own message.
    const struct {
        QByteArray body;
        QString msg;
    } cases[] = {
        {R"({"isOk":0,"msg":"今天已经签到过了"})", QStringLiteral("今天已经签到过了")},
        {R"({"isOk":"0","msg":"活动已结束","res":{"moneyBonus":50}})", QStringLiteral("活动已结束")},
        {R"({"msg":"请先登录"})", QStringLiteral("请先登录")},
        {R"({"isOk":"false","msg":"签到未开放"})", QStringLiteral("签到未开放")},
        {R"({"isOk":null,"msg":"稍后再试"})", QStringLiteral("稍后再试")},
    };
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.constData());
        // The override answers only one request, so after the loop the server's own check-in rule
        // takes over again.
        server().setOverride(kCheckIn, CannedReply::json(c.body), 1);
        // The request log is never cleared here, so the count waited for grows by one with every
        // check-in.
        checkIn(++sent);
        AlertView *alert = AlertView::topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "您好");
        EXPECT_EQ(alert->message(), c.msg);
        EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
        // Unlike some version alerts, this refusal alert carries tag 0.
        EXPECT_EQ(alert->tag(), 0);
        EXPECT_FALSE(ContentPresenter::shared().isShown());
        EXPECT_FALSE(home->contentView);
        // Dismissing the alert makes sure that the next case's topAlert is that case's own alert.
        alert->tapButton(0);
    }

    // The server's own rule: the second check-in of a day is refused.
    checkIn(++sent);
    ASSERT_TRUE(ContentPresenter::shared().isShown());
    ContentPresenter::shared().tapClose();
    // The same 220 ms is what OddRepliesAndFailures waits before the closed pop-up's content is
    // gone.
    advance(220);
    checkIn(++sent);
    ASSERT_TRUE(AlertView::topAlert());
    EXPECT_EQ(AlertView::topAlert()->message(), "今天已经签到过了");
    EXPECT_FALSE(ContentPresenter::shared().isShown());
}

// The first case shows that a 320-wide screen gets the 200 × 250 pop-up. The other widths,
// including 321 just above it, keep 300 × 375.
TEST_F(CheckInTest, PopUpIsSmallerOnlyOnA320PointScreen)
{
    const struct {
        int width;
        QSize popup;
        QRect bonus;
    } cases[] = {
        {320, {200, 250}, {65, 90, 70, 30}},
        {375, {300, 375}, {115, 153, 70, 30}},
        {414, {300, 375}, {115, 153, 70, 30}},
        {321, {300, 375}, {115, 153, 70, 30}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        // Only the width varies; the height stays 568 in every case.
        Window::setScreenSize(QSize(c.width, 568));
        openSettled();
        // Reset after opening, so that each width gets a granted check-in and a pop-up.
        server().resetCheckIn();
        checkIn();
        ASSERT_TRUE(home->contentView);
        EXPECT_EQ(home->contentView->size(), c.popup);
        EXPECT_EQ(home->one_image->size(), c.popup);
        tapPopup();
        ASSERT_EQ(bonusLabels().size(), 1);
        EXPECT_EQ(bonusLabels().front()->geometry(), c.bonus);
        if (c.width == 320)
            saveShot("checkin-popup-320", window());
        // Lets the reloads sent by the tap finish before the pop-up and the tab are taken down.
        settle();
        ContentPresenter::shared().hide(false);
        close();
        // Clearing the log lets the next iteration's checkIn wait for a count of 1 again.
        server().clearLog();
    }
}

TEST_F(CheckInTest, EveryTapAddsTheBonusAgainAndReloadsAgain)
{
    // 1234 fen shows as "12.34" on each revealed label.
    server().setCheckInBonus(1234, true, QString());
    openSettled();
    checkIn();
    tapPopup();
    tapPopup();
    // Every tap sends its own balance request and its own month and week requests: two taps give 2
    // and 4.
    ASSERT_TRUE(waitForRequests(kBalance, 2));
    ASSERT_TRUE(waitForRequests(kMoneyLog, 4));
    settle();
    EXPECT_EQ(server().requestsTo(kBalance).size(), 2);
    EXPECT_EQ(server().requestsTo(kMoneyLog).size(), 4);
    const auto labels = bonusLabels();
    ASSERT_EQ(labels.size(), 2);
    for (Label *l : labels) {
        EXPECT_EQ(l->text(), "12.34");
        // The labels are not reused: each tap adds one more label, stacked exactly on the earlier
        // one.
        EXPECT_EQ(l->geometry(), labels.front()->geometry()) << "one over the other";
    }
}

TEST_F(CheckInTest, OddRepliesAndFailures)
{
    openSettled();
    // The canned check-in replies below credit nothing, so 777 fen is the balance the real reply
    // shows later.
    server().setBalance(777);
    // Bonus texts of granted check-ins whatever the payload looks like.
    const struct {
        QByteArray body;
        const char *bonus;
    } granted[] = {
        {R"({"isOk":1})", "0.00"},
        {R"({"isOk":1,"res":null})", "0.00"},
        {R"({"isOk":1,"res":[50]})", "0.00"},
        {R"({"isOk":1,"res":{"moneyBonus":"88"}})", "0.88"},
        {R"({"isOk":true,"res":{"moneyBonus":100000}})", "1000.00"},
        {R"({"isOk":"true","res":{"moneyBonus":50}})", "0.50"},
        {R"({"isOk":"YES","res":{"moneyBonus":20}})", "0.20"},
    };
    int sent = 0;
    for (const auto &c : granted) {
        SCOPED_TRACE(c.body.constData());
        server().setOverride(kCheckIn, CannedReply::json(c.body), 1);
        // Each check-in here opens a pop-up while the previous one is still shown.
        checkIn(++sent);
        ASSERT_TRUE(ContentPresenter::shared().isShown());
        EXPECT_EQ(home->Sign_Money, c.bonus);
        EXPECT_EQ(AlertView::topAlert(), nullptr);
    }

    // A new check-in's pop-up replaces the one shown; the old content goes.
    QPointer<QWidget> old = home->contentView;
    server().setOverride(kCheckIn, CannedReply::json(R"({"isOk":1,"res":{"moneyBonus":5}})"), 1);
    checkIn(++sent);
    // The replaced content is only queued for deletion; running the deferred deletes makes it
    // actually go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
    ASSERT_TRUE(home->contentView);

    // A balance reload that fails or lacks the balance keeps the balance shown.
    const QString before = text("all_Money");
    testserver::CannedReply broken = CannedReply::json("oops", 500);
    // One reply with status 500; the later taps get other replies.
    server().setOverride(kBalance, broken, 1);
    tapPopup();
    ASSERT_TRUE(waitForRequests(kBalance));
    settle();
    EXPECT_EQ(text("all_Money"), before);
    EXPECT_EQ(AlertView::topAlert(), nullptr) << "a failed reload shows nothing";
    server().setOverride(kBalance, CannedReply::json(R"({"isOk":0,"msg":"x"})"), 1);
    tapPopup();
    ASSERT_TRUE(waitForRequests(kBalance, 2));
    settle();
    EXPECT_EQ(text("all_Money"), before);
    tapPopup();
    ASSERT_TRUE(waitForRequests(kBalance, 3));
    settle();
    // The third tap gets the server's own balance reply, so the label finally changes.
    EXPECT_EQ(text("all_Money"), "7.77");

    // The close button closes the pop-up and drops its content.
    ContentPresenter::shared().tapClose();
    // The pop-up counts as hidden at once, but its content and overlay last until the 220 ms close
    // has run.
    EXPECT_FALSE(ContentPresenter::shared().isShown());
    advance(220);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(home->contentView);
    EXPECT_FALSE(ContentPresenter::shared().overlay());

    // A transport failure of the check-in shows nothing at all.
    server().setOverride(kCheckIn, CannedReply::json("<html>", 502), 1);
    checkIn(++sent);
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    EXPECT_FALSE(ContentPresenter::shared().isShown());
}
