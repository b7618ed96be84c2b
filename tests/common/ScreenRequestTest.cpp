// The request road of the screens: the network gates, the address and body,
// the ended session, the failure alert, the two kinds of client, and the
// screen kept alive until its reply has been handled.
#include "support/ScreenHost.h"

#include "accounts/View_login.h"
#include "common/road/ScreenRequest.h"
#include "platform/Reachability.h"

namespace {

} // namespace

// Each test here runs on a set-up screen host with the test server started, so m_server logs every
// request that reaches it.
class ScreenRequestTest : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer();
    }
};

TEST_F(ScreenRequestTest, GatesStopOrPassByNetwork)
{
    // The table pairs each gate with a network state. With no network, only NetGate::None still
    // sends; Alert stops the send and shows the alert, and Silent stops it without one. With
    // cellular or Wi-Fi, both gates let the request go.
    const struct {
        const char *title;
        NetGate gate;
        NetworkStatus network;
        bool sent;
        bool alert;
    } cases[] = {
        {"alert gate, no network", NetGate::Alert, NetworkStatus::NotReachable, false, true},
        {"silent gate, no network", NetGate::Silent, NetworkStatus::NotReachable, false, false},
        {"no gate, no network", NetGate::None, NetworkStatus::NotReachable, true, false},
        {"alert gate, cellular", NetGate::Alert, NetworkStatus::ReachableViaWWAN, true, false},
        {"silent gate, Wi-Fi", NetGate::Silent, NetworkStatus::ReachableViaWiFi, true, false},
    };
    const QString path = QStringLiteral("/FeedbackController/feed");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from an empty request log, no alerts and its own network state, so the
        // counts and alerts below belong to that case alone.
        m_server->clearLog();
        AlertView::dismissAll();
        Reachability::setOverride(c.network);
        int stopped = 0;
        int replies = 0;
        // send() returns whether the request went. onNoNetwork must run exactly once when a gate
        // stops it, and never when the request goes.
        const bool went = ScreenRequest(Endpoint::FeedbackController_feed)
                              .gate(c.gate)
                              .onNoNetwork([&] { ++stopped; })
                              .onReply([&](const ReplyEnvelope &) { ++replies; })
                              .send();
        EXPECT_EQ(went, c.sent);
        EXPECT_EQ(stopped, c.sent ? 0 : 1);
        if (c.sent) {
            // A request that went must bring one reply and leave exactly one request in the
            // server's log.
            EXPECT_TRUE(waitUntil([&] { return replies == 1; }));
            EXPECT_EQ(m_server->requestsTo(path).size(), 1);
        } else {
            // settle() lets pending events run first, so a request that left late would still
            // break the zero count.
            settle();
            EXPECT_EQ(m_server->requestsTo(path).size(), 0);
        }
        const auto alerts = AlertView::visibleAlerts();
        // The no-network alert has a fixed title, message and a single button.
        if (c.alert) {
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_EQ(alerts[0]->title(), "您好");
            EXPECT_EQ(alerts[0]->message(), "请检查网络连接");
            EXPECT_EQ(alerts[0]->buttonTitles(), QStringList{"确定"});
        } else {
            EXPECT_TRUE(alerts.isEmpty());
        }
    }
}

TEST_F(ScreenRequestTest, AddressBodyAndHeaderAsTheScreenAsks)
{
    // Canned JSON replies for two of the three endpoints; the finance endpoint gets no override
    // here, and only its request is checked below, not its reply.
    m_server->setOverride("/CommonController/saveFileSignature", CannedReply::json(R"({"policy":"p","signature":"s"})"));
    m_server->setOverride("/UserProfileController/getProfile", CannedReply::json(R"({"isOk":1})"));
    int replies = 0;
    auto count = [&](const ReplyEnvelope &) { ++replies; };

    // No parameters: a POST without a body; the table's query goes along.
    ScreenRequest(Endpoint::CommonController_saveFileSignature).freshClient().onReply(count).send();
    // Parameters in the order given; an empty map sends no body either.
    ScreenRequest(Endpoint::FinanceController_userMoneyEditLog)
        .params({{"pn", "1"}, {"ps", "500"}})
        .onReply(count)
        .send();
    // An empty parameter map is expected to behave like no parameters at all: no body and no
    // Content-Type header.
    ScreenRequest(Endpoint::UserProfileController_getProfile).params({}).onReply(count).send();
    // All three requests are out before the wait, and their replies are counted together.
    ASSERT_TRUE(waitUntil([&] { return replies == 3; }));

    const auto signature = m_server->requestsTo("/CommonController/saveFileSignature");
    ASSERT_EQ(signature.size(), 1);
    // The signature request carries the query string "fileType=Img" with no body; made with
    // freshClient(), it also lacks the X-Requested-With header that the default client adds.
    EXPECT_EQ(signature[0].query, "fileType=Img");
    EXPECT_FALSE(signature[0].hasBody());
    EXPECT_FALSE(signature[0].hasHeader("X-Requested-With"));

    const auto log = m_server->requestsTo("/FinanceController/userMoneyEditLog");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].header("X-Requested-With"), "XMLHttpRequest");
    const QList<QPair<QString, QString>> form{{"pn", "1"}, {"ps", "500"}};
    // The form is compared as an ordered list of pairs, so the parameters must arrive in the order
    // they were given.
    EXPECT_EQ(log[0].form, form);

    const auto profile = m_server->requestsTo("/UserProfileController/getProfile");
    ASSERT_EQ(profile.size(), 1);
    EXPECT_TRUE(profile[0].form.isEmpty());
    EXPECT_FALSE(profile[0].hasBody());
    EXPECT_FALSE(profile[0].hasHeader("Content-Type"));
    EXPECT_EQ(profile[0].header("X-Requested-With"), "XMLHttpRequest");
}

TEST_F(ScreenRequestTest, EndedSessionPresentsTheLoginOnlyWhenAsked)
{
    // Both cases get the same reply, one that reports an ended session.
    m_server->setOverride("/NoticeController/listNotice", CannedReply::json(R"({"needWarnLogin":1,"isOk":0})"));
    for (const bool ask : {true, false}) {
        SCOPED_TRACE(ask ? "login asked for" : "handler reads needWarnLogin");
        // The screen is pushed without animation, and from(screen) ties the request to it.
        auto screen = push(std::make_shared<ViewController>(), false);
        int replies = 0;
        int seenNeedWarn = 0;
        ScreenRequest request(Endpoint::NoticeController_listNotice);
        request.from(screen).onReply([&](const ReplyEnvelope &reply) {
            ++replies;
            seenNeedWarn = reply.needWarnLogin();
        });
        if (ask)
            request.loginWhenSessionEnds();
        request.send();
        if (ask) {
            // The frame presents for the screens it holds.
            ASSERT_TRUE(waitUntil([&] { return tabs().presentedViewController() != nullptr; }));
            EXPECT_TRUE(std::dynamic_pointer_cast<View_login>(tabs().presentedViewController()));
            settle();
            // With the login asked for, the reply handler never runs, even after pending events
            // settle.
            EXPECT_EQ(replies, 0);
        } else {
            ASSERT_TRUE(waitUntil([&] { return replies == 1; }));
            // Without loginWhenSessionEnds(), the handler gets the reply and reads needWarnLogin
            // as 1 itself, and nothing is presented.
            EXPECT_EQ(seenNeedWarn, 1);
            EXPECT_EQ(tabs().presentedViewController(), nullptr);
        }
        // Clean-up so that the next case starts at the root screen with nothing presented.
        if (tabs().presentedViewController())
            tabs().dismissViewController(false);
        nav().popToRootViewController(false);
    }
}

TEST_F(ScreenRequestTest, FailureRunsTheHandlerThenTheAlertTheScreenNames)
{
    // Each failing reply is paired with the alert title and message the screen asks for, or with
    // none.
    const struct {
        const char *title;
        testserver::CannedReply reply;
        std::optional<std::pair<QString, QString>> alert;
    } cases[] = {
        {"status 500 with HTML, busy alert", CannedReply::statusPage(500, "<html>oops</html>"),
         std::make_pair(QStringLiteral("网络繁忙"), QStringLiteral("请刷新后操作"))},
        {"unparsable body, the other title", CannedReply::json("{not json"),
         std::make_pair(QStringLiteral("网络繁忙或出错"), QStringLiteral("请重新操作"))},
        {"no alert named: none shown", CannedReply::statusPage(502, "<html/>"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        AlertView::dismissAll();
        m_server->setOverride("/ContactController/listQQ", c.reply);
        int failures = 0;
        int replies = 0;
        int alertsAtFailure = -1;
        ScreenRequest request(Endpoint::ContactController_listQQ);
        // The failure handler notes how many alerts are showing when it runs; 0 is expected, so
        // the alert comes only after the handler.
        request.onReply([&](const ReplyEnvelope &) { ++replies; }).onFailure([&](const HttpError &) {
            ++failures;
            alertsAtFailure = int(AlertView::visibleAlerts().size());
        });
        if (c.alert)
            request.failureAlert(c.alert->first, c.alert->second);
        request.send();
        // A failure runs onFailure once and onReply never.
        ASSERT_TRUE(waitUntil([&] { return failures == 1; }));
        EXPECT_EQ(replies, 0);
        EXPECT_EQ(alertsAtFailure, 0);
        const auto alerts = AlertView::visibleAlerts();
        if (c.alert) {
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_EQ(alerts[0]->title(), c.alert->first);
            EXPECT_EQ(alerts[0]->message(), c.alert->second);
            EXPECT_EQ(alerts[0]->buttonTitles(), QStringList{"确定"});
        } else {
            EXPECT_TRUE(alerts.isEmpty());
        }
    }
}

TEST_F(ScreenRequestTest, ScreenLeftBeforeTheReplyStaysAliveForItsHandler)
{
    // The reply is held back by 200 ms, so the screen is popped well before it arrives.
    testserver::CannedReply late = CannedReply::json(R"({"isOk":1,"res":{"money":123}})");
    late.delayMs = 200;
    m_server->setOverride("/FinanceController/queryUserBalance", late);
    std::weak_ptr<ViewController> weak;
    bool aliveInHandler = false;
    {
        auto screen = push(std::make_shared<ViewController>(), false);
        // The weak pointer watches the screen without keeping it alive.
        weak = screen;
        ScreenRequest(Endpoint::FinanceController_queryUserBalance)
            .from(screen)
            .onReply([&](const ReplyEnvelope &reply) {
                // The handler checks that the screen still exists and that the reply's money field
                // reads as 123 through Json::fen.
                aliveInHandler = !weak.expired() && Json::fen(Json::at(reply.res(), "money")) == 123;
            })
            .send();
        // After the pop and the end of this block, the local shared pointer is gone, so only the
        // pending request can still hold the screen.
        nav().popViewController(false);
    }
    // The screen outlives both the pop and its last local owner, which shows the request holds it.
    EXPECT_FALSE(weak.expired());
    ASSERT_TRUE(waitUntil([&] { return aliveInHandler; }, 5000));
    settle();
    // Once the handler has run and events have settled, the request has let go and the screen is
    // freed.
    EXPECT_TRUE(weak.expired());
}

// The action a request carries out is under way from its send until the
// request ends, whatever the end; a second send meanwhile sends nothing.
// The handler finds the action over already, so that it may send the
// action's next step itself.
TEST_F(ScreenRequestTest, AnActionIsUnderWayFromItsSendUntilItsRequestEnds)
{
    const QString path = QStringLiteral("/ContactController/listQQ");
    const struct {
        const char *title;
        testserver::CannedReply reply;
        bool login; // the reply ends the session: the login, no handler
    } cases[] = {
        {"a reply", CannedReply::json(R"({"isOk":1})"), false},
        {"the session ended", CannedReply::json(R"({"isOk":0,"needWarnLogin":1})"), true},
        {"the connection dropped", CannedReply::dropped(), false},
        {"a server error", CannedReply::statusPage(500), false},
    };
    // One screen serves every case.
    auto screen = push(std::make_shared<ViewController>(), false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        m_server->clearLog();
        // The reply waits until the test lets it go.
        testserver::CannedReply held = c.reply;
        // A large trickle setting holds the reply back until the test pushes it with
        // sendNextPiece(); a dropped connection has nothing to hold back.
        if (!held.drop)
            held.trickleBytes = 1 << 20;
        m_server->setOverride(path, held, 1);
        // A fresh InFlight for each case, shared by every send below.
        InFlight action;
        int ended = 0;
        bool overInHandler = false;
        // Each call builds the same request on the same action. Both handlers count the end and
        // note whether the action was already over when they ran.
        auto send = [&] {
            return ScreenRequest(Endpoint::ContactController_listQQ)
                .inFlight(action)
                .from(screen)
                .loginWhenSessionEnds()
                .onReply([&](const ReplyEnvelope &) {
                    ++ended;
                    overInHandler = !action.active();
                })
                .onFailure([&](const HttpError &) {
                    ++ended;
                    overInHandler = !action.active();
                })
                .send();
        };
        EXPECT_FALSE(action.active());
        EXPECT_TRUE(send());
        // The action is under way from the moment send() returns true.
        EXPECT_TRUE(action.active());
        ASSERT_TRUE(waitForRequests(path, 1));
        // Once the server has the first request, a second send is refused and sends nothing.
        EXPECT_FALSE(send()) << "a second send while the first is out";
        // Pushes out the held reply piece by piece until none is left.
        while (m_server->sendNextPiece()) {
        }
        // An ended session runs no handler but presents the login, which is dismissed here.
        if (c.login) {
            ASSERT_TRUE(waitUntil([&] { return tabs().presentedViewController() != nullptr; }));
            tabs().dismissViewController(false);
        } else {
            ASSERT_TRUE(waitUntil([&] { return ended == 1; }));
            EXPECT_TRUE(overInHandler);
        }
        settle();
        // Whatever the end, the action is over, and the server saw only the first request.
        EXPECT_FALSE(action.active());
        EXPECT_EQ(m_server->requestsTo(path).size(), 1);

        // Refused by its network gate, the action never was under way.
        Reachability::setOverride(NetworkStatus::NotReachable);
        // With no network, the silent gate refuses the send, and the action is never marked as
        // under way.
        EXPECT_FALSE(ScreenRequest(Endpoint::ContactController_listQQ).gate(NetGate::Silent).inFlight(action).send());
        EXPECT_FALSE(action.active());
        Reachability::setOverride(NetworkStatus::ReachableViaWiFi);

        // With the action over, a fresh send goes, which makes the second logged request.
        EXPECT_TRUE(send()) << "the next send goes";
        settle();
        EXPECT_EQ(m_server->requestsTo(path).size(), 2);
        // Clears any alert left by this case before the next one.
        AlertView::dismissAll();
    }
}

// A hold keeps an action under way across a later turn: its copies share
// one mark, given back once, by release() or by the last copy going (as
// when the handlers that hold it are dropped without having run).
TEST(InFlightTest, CopiesOfAHoldGiveItsMarkBackOnce)
{
    InFlight action;
    // A copy of an InFlight shares its state, so a hold taken on one shows as active on the other.
    const InFlight sameAction = action;
    InFlight::Hold first = action.hold();
    EXPECT_TRUE(sameAction.active()) << "copies of an InFlight share its state";
    {
        const InFlight::Hold copy = first;
        const InFlight::Hold second = action.hold();
        // Releasing the copy gives back the mark it shares with first; the second hold keeps the
        // action under way.
        copy.release();
        EXPECT_TRUE(action.active()) << "the second hold";
        // A second release of the same mark does nothing.
        first.release(); // the same mark as `copy`: given back once only
        EXPECT_TRUE(action.active());
    }
    // The second hold was never released; its only copy went out of scope, and that gave the mark
    // back.
    EXPECT_FALSE(action.active()) << "the second hold's last copy went";
    {
        // A hold that is dropped without release() still gives its mark back when it goes.
        const InFlight::Hold dropped = action.hold();
        EXPECT_TRUE(action.active());
    }
    EXPECT_FALSE(action.active());
}
