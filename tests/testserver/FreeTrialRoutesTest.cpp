// The free-trial endpoints of the local test server: an application moves
// through the draw and the three proof stages with the flags the client
// decides its stage by; lists page and filter by status codes; the item and
// description pictures are served at the addresses the replies name.

#include "TestServer.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using testserver::TestServer;

namespace {

// Each test gets a new TestServer with session checks turned off, so the member endpoints answer
// without a sign-in. It also gets one QNetworkAccessManager whose cookie jar keeps any session the
// server sets for the rest of that test.
class FreeTrialRoutesTest : public ::testing::Test {
protected:
    // A fresh server per test means applications, draws and added trials never carry over between
    // tests. requireSession is set after start, and the last test turns it back on part way
    // through.
    void SetUp() override
    {
        m_server = std::make_unique<TestServer>();
        m_server->requireSession = false;
        // ASSERT_TRUE inside SetUp ends the test before its body runs if the server cannot start.
        ASSERT_TRUE(m_server->start());
    }

    // Blocks in a local event loop until the reply finishes. The 10 s single shot aborts a stuck
    // reply, and an aborted reply still emits finished, so the loop always ends. The isFinished
    // check keeps a reply that finished before the connect from waiting for a signal that already
    // fired. A failed or aborted reply yields an empty body.
    QByteArray fetch(QNetworkReply *reply)
    {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, reply, &QNetworkReply::abort);
        if (!reply->isFinished())
            loop.exec();
        // deleteLater only takes effect once control is back in an event loop, so readAll on the
        // next line still reads the buffered body.
        reply->deleteLater();
        return reply->readAll();
    }

    // Each value is percent-encoded before it goes into the query. A '&', '=' or '+' in it
    // therefore reaches the server as part of the value rather than splitting the pair. Keys are
    // passed as they are. A body that is not a JSON object parses to an empty object, whose isOk
    // then reads as 0.
    QJsonObject post(const QString &path, const QList<QPair<QString, QString>> &form)
    {
        QUrlQuery q;
        for (const auto &p : form)
            q.addQueryItem(p.first, QString::fromUtf8(QUrl::toPercentEncoding(p.second)));
        QNetworkRequest request(QUrl(m_server->baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return QJsonDocument::fromJson(fetch(m_nam.post(request, q.query(QUrl::FullyEncoded).toUtf8()))).object();
    }
    // Takes an absolute address, such as a picture address named in a reply, not a path on the
    // server.
    QByteArray get(const QString &url) { return fetch(m_nam.get(QNetworkRequest(QUrl(url)))); }
    // Admin commands are posted with an empty body and answer in plain text, such as "1\n" for the
    // number of applications moved. The tests compare that text exactly, newline included.
    QByteArray admin(const QString &command) { return fetch(m_nam.post(QNetworkRequest(QUrl(m_server->baseUrl() + command)), QByteArray())); }

    // The "res" object of one order. It is empty when the server refuses, for example for an
    // unknown order.
    QJsonObject detail(qint64 order)
    {
        return post("/FreeTrialController/showApplyOrderDetail", {{"orderId", QString::number(order)}})
            .value("res").toObject();
    }
    // statusStr is a comma-separated list of status codes. With ps fixed at 10, pn 2 starts at the
    // eleventh matching order.
    QJsonArray orders(const QString &codes, int pn = 1)
    {
        return post("/FreeTrialController/queryUserApplyOrders",
                    {{"pn", QString::number(pn)}, {"ps", "10"}, {"statusStr", codes}})
            .value("res").toArray();
    }
    // Every address is followed by a comma, so the list ends in one. For example, addresses(2)
    // gives "…v0.jpg,…v1.jpg,". The server must count that as two entries; the seven-picture
    // upload below only passes if the trailing comma adds no empty entry.
    static QString addresses(int n)
    {
        QString out;
        for (int i = 0; i < n; ++i)
            out += QStringLiteral("http://127.0.0.1/uploads/v%1.jpg,").arg(i);
        return out;
    }

    std::unique_ptr<TestServer> m_server;
    QNetworkAccessManager m_nam;
};

// Code 4 lists applications waiting for the draw. Once drawn, the same order is found under the
// codes "32,40,64,128" and carries its stage flags in the list row as well as in the detail.
TEST_F(FreeTrialRoutesTest, AnApplicationGoesThroughTheDrawAndTheThreeProofStages)
{
    const QJsonObject applied = post("/FreeTrialController/applyTrial", {{"missionId", "1"}});
    ASSERT_EQ(applied.value("isOk").toInt(), 1);
    const qint64 order = applied.value("res").toInteger();
    ASSERT_GT(order, 0);
    // A second application for the same trial by the same member is refused.
    EXPECT_EQ(post("/FreeTrialController/applyTrial", {{"missionId", "1"}}).value("isOk").toInt(), 0)
        << "one application per trial";
    // Each orders() call is its own request, so the size and the first row are two separate reads.
    ASSERT_EQ(orders("4").size(), 1);
    EXPECT_EQ(orders("4").at(0).toObject().value("orderId").toInteger(), order);

    // The order parameter draws just this application. The reply counts the applications drawn.
    EXPECT_EQ(admin(QStringLiteral("/_admin/freetrial/draw?order=%1").arg(order)), "1\n");
    struct Stage {
        int check, orderImgs, comment;
    };
    // Each call fetches the detail again. flags().orderImgs and flags().comment on consecutive
    // lines are therefore two requests, each seeing the state at that moment.
    auto flags = [&] {
        const QJsonObject d = detail(order);
        return Stage{d.value("canUploadCheckImgs").toInt(), d.value("canSubmitOrderImgs").toInt(),
                     d.value("canSubmitCommentImg").toInt()};
    };
    EXPECT_EQ(flags().check, 1);
    const QJsonObject won = orders("32,40,64,128").at(0).toObject();
    EXPECT_EQ(won.value("orderId").toInteger(), order);
    EXPECT_EQ(won.value("canUploadCheckImgs").toInt(), 1);

    EXPECT_EQ(post("/FreeTrialController/uploadViewImgs", {{"orderId", QString::number(order)}, {"imgs", addresses(6)}})
                  .value("isOk").toInt(), 0) << "seven browsing screenshots are due";
    EXPECT_EQ(post("/FreeTrialController/uploadViewImgs", {{"orderId", QString::number(order)}, {"imgs", addresses(7)}})
                  .value("isOk").toInt(), 1);
    EXPECT_EQ(detail(order).value("imgList").toArray().size(), 7);
    // Once the screenshots are in, the upload flag drops to 0 until the admin advance command
    // moves the order on.
    EXPECT_EQ(flags().check, 0);

    EXPECT_EQ(admin(QStringLiteral("/_admin/freetrial/advance?order=%1").arg(order)), "1\n");
    EXPECT_EQ(flags().orderImgs, 1);
    EXPECT_EQ(flags().comment, 0);
    // This form has no tbOrder pair, so the first upload is refused. The next line adds the pair
    // to the same form.
    const QList<QPair<QString, QString>> orderForm{
        {"imgs", "http://127.0.0.1/uploads/o.jpg,"}, {"version", "1"}, {"orderId", QString::number(order)}};
    EXPECT_EQ(post("/FreeTrialController/uploadPrizeImgs", orderForm).value("isOk").toInt(), 0) << "order number missing";
    EXPECT_EQ(post("/FreeTrialController/uploadPrizeImgs", orderForm + QList<QPair<QString, QString>>{{"tbOrder", "T123"}})
                  .value("isOk").toInt(), 1);
    const QJsonObject review = detail(order);
    EXPECT_EQ(review.value("tbOrderNo").toString(), "T123");
    // The trailing comma of the submitted list leaves no empty address: exactly one picture is
    // stored.
    EXPECT_EQ(review.value("imgList").toArray(), QJsonArray{"http://127.0.0.1/uploads/o.jpg"});
    EXPECT_EQ(flags().comment, 1);
    // After the order pictures are accepted, both flags read 1: the order pictures stay open while
    // the review picture is due.
    EXPECT_EQ(flags().orderImgs, 1);

    // Same order pictures, without a trailing comma this time and with tbOrder, but no commentImgs
    // pair, so it is refused. Adding commentImgs completes the last stage.
    const QList<QPair<QString, QString>> reviewForm{
        {"imgs", "http://127.0.0.1/uploads/o.jpg"}, {"version", "1"}, {"orderId", QString::number(order)}, {"tbOrder", "T123"}};
    EXPECT_EQ(post("/FreeTrialController/uploadPrizeImgs", reviewForm).value("isOk").toInt(), 0) << "review screenshot missing";
    EXPECT_EQ(post("/FreeTrialController/uploadPrizeImgs",
                   reviewForm + QList<QPair<QString, QString>>{{"commentImgs", "http://127.0.0.1/uploads/c.jpg"}})
                  .value("isOk").toInt(), 1);
    // Code 256 lists finished applications. All three flags are 0 from then on.
    EXPECT_EQ(orders("256").size(), 1);
    const Stage done = flags();
    EXPECT_EQ(done.check + done.orderImgs + done.comment, 0);
}

TEST_F(FreeTrialRoutesTest, ANotDrawnApplicationCarriesItsAwardAndRaisesTheApplyCount)
{
    // The first trial of page one is read before and after applying, so the counts are compared as
    // deltas.
    const QJsonObject before = post("/FreeTrialController/availableTrials", {{"pn", "1"}, {"ps", "10"}})
                                   .value("res").toArray().at(0).toObject();
    const int count = before.value("validApplyCount").toInt();
    post("/FreeTrialController/applyTrial", {{"missionId", "1"}});
    // result=lose makes the draw a loss. With no order parameter it acts on the waiting
    // applications, which here is one.
    EXPECT_EQ(admin("/_admin/freetrial/draw?result=lose"), "1\n");
    const QJsonArray lost = orders("16"); // the new one and a seeded one
    ASSERT_EQ(lost.size(), 2);
    EXPECT_EQ(lost.at(0).toObject().value("awardPoint").toInteger(), 150);
    EXPECT_EQ(lost.at(0).toObject().value("statusStr").toString(), QStringLiteral("未中奖"));
    const QJsonObject after = post("/FreeTrialController/availableTrials", {{"pn", "1"}, {"ps", "10"}})
                                  .value("res").toArray().at(0).toObject();
    // Both the valid-apply count and the current apply number of the trial rise by exactly one.
    EXPECT_EQ(after.value("validApplyCount").toInt(), count + 1);
    EXPECT_EQ(after.value("nowApplyNum").toInt(), before.value("nowApplyNum").toInt() + 1);
}

TEST_F(FreeTrialRoutesTest, ListsPageAndRefuseMalformedStatusCodes)
{
    // The server holds twelve seeded trials: pages of 10 give 10, 2 and then 0. The first trial on
    // page 2 having id 11 shows the list runs in id order from 1.
    const auto page = [&](int pn) {
        return post("/FreeTrialController/availableTrials", {{"pn", QString::number(pn)}, {"ps", "10"}})
            .value("res").toArray();
    };
    EXPECT_EQ(page(1).size(), 10);
    EXPECT_EQ(page(2).size(), 2);
    EXPECT_EQ(page(3).size(), 0);
    EXPECT_EQ(page(2).at(0).toObject().value("missionId").toInteger(), 11);
    // A trial without an award leaves the awardPoint key out rather than sending 0.
    EXPECT_FALSE(page(1).at(2).toObject().contains("awardPoint")) << "the third trial offers no award";
    // 12 + 1000 = 1012 trials: 101 full pages, and page 102 holds the last two.
    EXPECT_EQ(admin("/_admin/freetrial/addTrials?count=1000"), "1000\n");
    EXPECT_EQ(page(102).size(), 2);

    // Empty list, empty element, non-digit text, a negative code and trailing letters are each
    // refused with isOk 0. The streamed codes name the failing case.
    for (const char *codes : {"", "1,,2", "1;DROP", "-4", "4x"}) {
        EXPECT_EQ(post("/FreeTrialController/queryUserApplyOrders", {{"pn", "1"}, {"ps", "10"}, {"statusStr", codes}})
                      .value("isOk").toInt(), 0) << codes;
    }
    // One seeded order matches these codes, so its page 2 is empty.
    EXPECT_EQ(orders("1,2,8").size(), 1);
    EXPECT_EQ(orders("1,2,8").at(0).toObject().value("sellerMessage").toString(), QStringLiteral("请耐心等待商家确认"));
    EXPECT_EQ(orders("1,2,8", 2).size(), 0);
    EXPECT_EQ(post("/FreeTrialController/showApplyOrderDetail", {{"orderId", "999999"}}).value("isOk").toInt(), 0);
}

// The listed picture address names a 310x310 rendition. Swapping the suffix to _460x460.jpg must
// yield a picture that decodes at that size, so the size comes from the address itself.
TEST_F(FreeTrialRoutesTest, PicturesAreServedAtTheAddressesTheRepliesName)
{
    const QJsonObject trial = post("/FreeTrialController/availableTrials", {{"pn", "1"}, {"ps", "1"}})
                                  .value("res").toArray().at(0).toObject();
    QString address = trial.value("itemImgPath").toString();
    ASSERT_TRUE(address.endsWith("main.jpg_310x310.jpg")) << address.toStdString();
    address.replace("_310x310.jpg", "_460x460.jpg");
    EXPECT_EQ(QImage::fromData(get(address)).size(), QSize(460, 460));

    // Trial 1 has two description pictures with different sizes, each checked after decoding.
    const QJsonArray desc = post("/FreeTrialController/showClientTrial", {{"missionId", "1"}})
                                .value("res").toObject().value("descImgList").toArray();
    ASSERT_EQ(desc.size(), 2);
    EXPECT_EQ(QImage::fromData(get(desc.at(0).toString())).size(), QSize(750, 500));
    EXPECT_EQ(QImage::fromData(get(desc.at(1).toString())).size(), QSize(300, 100));
}

TEST_F(FreeTrialRoutesTest, AddedTrialsCarryTheirPictures)
{
    // desc=20 gives each added trial twenty description pictures. The reply counts the trials
    // added.
    EXPECT_EQ(admin("/_admin/freetrial/addTrials?count=2&desc=20"), "2\n");
    const QJsonArray trials = post("/FreeTrialController/availableTrials", {{"pn", "2"}, {"ps", "10"}})
                                  .value("res").toArray();
    ASSERT_EQ(trials.size(), 4) << "twelve seeds and two more";
    // With twelve seeds, page 2 holds trials 11 to 14, so its last row is the second added trial.
    const QJsonObject added = trials.last().toObject();
    QString address = added.value("itemImgPath").toString();
    address.replace("_310x310.jpg", "_460x460.jpg");
    EXPECT_EQ(QImage::fromData(get(address)).size(), QSize(460, 460));

    const QJsonArray desc = post("/FreeTrialController/showClientTrial",
                                 {{"missionId", QString::number(added.value("missionId").toInteger())}})
                                .value("res").toObject().value("descImgList").toArray();
    ASSERT_EQ(desc.size(), 20);
    // Every description address must serve data that decodes as an image. The address is printed
    // when one does not.
    for (const QJsonValue &picture : desc)
        EXPECT_FALSE(QImage::fromData(get(picture.toString())).isNull()) << picture.toString().toStdString();
}

// Admin commands without member= act on the demo member's applications only. member= picks a
// member by mobile number, and an unknown number is answered with text instead of a count.
TEST_F(FreeTrialRoutesTest, AdminCommandsMoveOneMembersApplications)
{
    // The demo member waits for the draw of trial 2 ...
    ASSERT_EQ(post("/FreeTrialController/applyTrial", {{"missionId", "2"}}).value("isOk").toInt(), 1);
    // ... and so does a second member, signed in, for trial 1.
    m_server->requireSession = true;
    // A second member, registered and signed in by this test.
    const QString other = QStringLiteral("13900139001");
    // The server keeps the SMS code it issued, and smsCodeFor reads it back for the registration
    // form.
    post("/login/getRegisterSmsCode", {{"mobile", other}});
    ASSERT_EQ(post("/login/doRegister", {{"appid", "X"},
                                         {"mobile", other},
                                         {"password", "abc123"},
                                         {"rePassword", "abc123"},
                                         {"smsCode", m_server->smsCodeFor(other)}})
                  .value("isOk")
                  .toInt(),
              1);
    get(m_server->baseUrl() + "/captcha");
    // The server's session cookie is in the manager's jar after the captcha request. The server
    // looks up the captcha it issued for that session id.
    QString session;
    for (const QNetworkCookie &c : m_nam.cookieJar()->cookiesForUrl(QUrl(m_server->baseUrl()))) {
        if (c.name() == "JSESSIONID")
            session = QString::fromLatin1(c.value());
    }
    ASSERT_EQ(post("/login/doLogin",
                   {{"mobile", other}, {"password", "abc123"}, {"captcha", m_server->captchaForSession(session)}})
                  .value("isOk")
                  .toInt(),
              1);
    // This request carries the new member's session cookie, so the application is that member's,
    // not the demo member's.
    const QJsonObject applied = post("/FreeTrialController/applyTrial", {{"missionId", "1"}});
    ASSERT_EQ(applied.value("isOk").toInt(), 1);
    const QString order = QString::number(applied.value("res").toInteger());

    EXPECT_EQ(admin("/_admin/freetrial/draw"), "1\n") << "the demo member's application only";
    // orders() now also runs as the signed-in member, so it shows that member's application still
    // waiting.
    EXPECT_EQ(orders("4").size(), 1) << "the other member's still waits";
    EXPECT_EQ(admin("/_admin/freetrial/draw?member=" + other), "1\n");
    EXPECT_EQ(orders("32,40,64,128").size(), 1);
    EXPECT_EQ(admin("/_admin/freetrial/draw?member=13900139999"), "no such member\n");

    // The signed-in member uploads the seven browsing screenshots, putting only that member's
    // order in review.
    ASSERT_EQ(
        post("/FreeTrialController/uploadViewImgs", {{"orderId", order}, {"imgs", addresses(7)}}).value("isOk").toInt(),
        1);
    EXPECT_EQ(admin("/_admin/freetrial/advance"), "0\n") << "the demo member has no screenshots in review";
    EXPECT_EQ(admin("/_admin/freetrial/advance?member=" + other), "1\n");
    EXPECT_EQ(detail(order.toLongLong()).value("canSubmitOrderImgs").toInt(), 1);
}

} // namespace

// InitGoogleTest runs first, so it removes its own flags from argv before Qt reads the arguments.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A QGuiApplication, not a QCoreApplication, so that image classes and the event loops of the
    // fixture have a GUI application behind them.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
