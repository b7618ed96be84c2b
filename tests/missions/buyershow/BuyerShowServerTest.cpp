// The test server's buyer-show rules that the screens and the story lean
// on: the hall's pages, a reservation's checks, and an acceptance's road
// through its statuses, with the admin helpers.
#include "BuyerShowFixture.h"

#include <QImage>
#include <QJsonArray>

class BuyerShowServerTest : public BuyerShowFixture
{
};

// Thirteen missions are seeded, so pages of ten give 10, then 3, then nothing.
TEST_F(BuyerShowServerTest, HallPagesHoldTheSeededMissionsWithTheirDetails)
{
    const QJsonArray first = call(bp::availableMissions, {{"pn", "1"}, {"ps", "10"}})["res"].toArray();
    const QJsonArray second = call(bp::availableMissions, {{"pn", "2"}, {"ps", "10"}})["res"].toArray();
    const QJsonArray third = call(bp::availableMissions, {{"pn", "3"}, {"ps", "10"}})["res"].toArray();
    EXPECT_EQ(first.size(), 10);
    EXPECT_EQ(second.size(), 3);
    EXPECT_TRUE(third.isEmpty());
    // The sendBack codes of all thirteen missions are gathered, so the test can check that both 0
    // and 1 occur among the seeds.
    QSet<int> sendBack;
    QJsonArray all = first;
    for (const QJsonValue &m : second)
        all.append(m);
    for (const QJsonValue &element : all) {
        const QJsonObject m = element.toObject();
        EXPECT_GT(m["basicBonus"].toInt(), 0);
        EXPECT_GT(m["itemPrice"].toInt(), 0);
        sendBack << m["sendBack"].toInt();
        EXPECT_FALSE(m["detail"].toObject()["searchTip"].toString().isEmpty());
        // The seeded addresses carry the _310x310.jpg size tag, the form the picture rewrites
        // start from.
        EXPECT_TRUE(m["detail"].toObject()["itemImgPath"].toString().contains(QStringLiteral("_310x310.jpg")));
    }
    EXPECT_EQ(sendBack, (QSet<int>{0, 1}));
}

TEST_F(BuyerShowServerTest, AdminAddsMissionsWithPicturesAndApprovedAcceptances)
{
    // admin returns the raw response body, trailing newline included. A count of zero is refused
    // with a text message rather than an error status.
    EXPECT_EQ(admin("/_admin/buyerShow/addMissions?count=0"), "count must be 1 to 100000\n");
    EXPECT_EQ(admin("/_admin/buyerShow/addMissions?count=20"), "20\n");
    const QJsonArray hall = call(bp::availableMissions, {{"pn", "1"}, {"ps", "100"}})["res"].toArray();
    // A page size of 100 covers the whole hall: 13 + 20 = 33.
    ASSERT_EQ(hall.size(), 33) << "thirteen seeds and twenty more";
    // The last listed mission's picture is fetched to check that the server serves a real 310×310
    // image at that address, not just the address.
    const QString picture = hall.last()["detail"]["itemImgPath"].toString();
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(picture)));
    ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
    EXPECT_EQ(QImage::fromData(reply->readAll()).size(), QSize(310, 310)) << picture.toStdString();
    reply->deleteLater();

    // The twenty-five added acceptances are expected under status 5, and the hall size must not
    // change because of them.
    EXPECT_EQ(admin("/_admin/buyerShow/addAccepts?count=25"), "25\n");
    const QJsonArray approved = call(bp::searchAccepts, {{"pn", "1"}, {"ps", "100"}, {"status", "5"}})["res"].toArray();
    EXPECT_EQ(approved.size(), 25);
    EXPECT_EQ(call(bp::availableMissions, {{"pn", "1"}, {"ps", "100"}})["res"].toArray().size(), 33)
        << "one acceptance a mission leaves every quota open";
}

TEST_F(BuyerShowServerTest, ReservationChecksPhotosAccountAndQQ)
{
    // The first hall mission's id is read as an integer and sent back as decimal text in the form.
    const QString mission = QString::number(call(bp::availableMissions, {{"pn", "1"}})["res"][0]["id"].toInteger());
    // An account added with state 1, which the case table below treats as waiting for review.
    const int pending = server().addAccount(QStringLiteral("tb_pending"), 1);
    auto join = [&](const QString &account, const QString &qq) {
        return call(bp::joinMission, {{"buyerQQ", qq}, {"id", mission}, {"accountId", account}});
    };
    // No profile photo: errorCode 1, whatever else is chosen.
    QJsonObject r = join(QString::number(pending), QStringLiteral("10086001"));
    // With no profile photo the server answers errorCode 1 before checking the account or the QQ.
    EXPECT_EQ(r["errorCode"].toInt(), 1);
    // Once the photo exists, each refusal below comes with errorCode 0 and a non-empty msg; only
    // ok tells success from refusal.
    const int approved = readyToReserve();
    const struct {
        const char *title;
        QString account, qq;
        int ok;
    } cases[] = {
        {"account waiting for review", QString::number(pending), "10086001", 0},
        {"another member's or no account", "999999", "10086001", 0},
        {"QQ not bound", QString::number(approved), "12345", 0},
        {"good", QString::number(approved), "10086001", 1},
        {"the same mission again", QString::number(approved), "10086001", 0},
    };
    // The cases run in order: "the same mission again" is refused only because "good" has just
    // reserved that mission.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        r = join(c.account, c.qq);
        EXPECT_EQ(r["ok"].toInt(), c.ok);
        EXPECT_EQ(r["errorCode"].toInt(), 0);
        EXPECT_FALSE(r["msg"].toString().isEmpty());
    }
}

TEST_F(BuyerShowServerTest, AcceptanceMovesThroughItsStatuses)
{
    // Reserves the first two hall missions. The join replies are not checked here; the status-5
    // listing below confirms both reservations.
    const int account = readyToReserve(QStringLiteral("tb_road"));
    const QJsonArray missions = call(bp::availableMissions, {{"pn", "1"}})["res"].toArray();
    for (int i : {0, 1})
        call(bp::joinMission, {{"buyerQQ", "10086001"},
                               {"id", QString::number(missions[i]["id"].toInteger())},
                               {"accountId", QString::number(account)}});
    auto listed = [&](const QString &status) {
        return call(bp::searchAccepts, {{"pn", "1"}, {"ps", "10"}, {"status", status}})["res"].toArray();
    };
    const QJsonArray open = listed("5");
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0]["missionStatusStr"].toString(), "待下单");
    // Acceptance a goes through finishing and complaints, and b through cancellation.
    const QString a = QString::number(open[0]["id"].toInteger());
    const QString b = QString::number(open[1]["id"].toInteger());

    const QJsonObject detail = call(bp::getAccept, {{"id", a}});
    EXPECT_EQ(detail["res"]["buyerWangwang"].toString(), "tb_road");
    EXPECT_FALSE(detail["res"]["sellerQQ"].toString().isEmpty());
    EXPECT_FALSE(detail["res"]["detail"]["searchWord"].toString().isEmpty());
    // Id 1 does not belong to this member's acceptances, so getAccept refuses it.
    EXPECT_EQ(call(bp::getAccept, {{"id", "1"}})["ok"].toInt(), 0) << "not the member's";

    // Complaint before the buyer has finished, then submission twice.
    EXPECT_EQ(call(bp::buyerComplain, {{"msg", "卖家不回复"}, {"id", a}})["isOk"].toInt(), 0);
    // finishMission and getAccept answer in ok, while cancel and complaint answer in isOk. A
    // second finish of the same acceptance is refused.
    EXPECT_EQ(call(bp::finishMission, {{"id", a}})["ok"].toInt(), 1);
    EXPECT_EQ(call(bp::finishMission, {{"id", a}})["ok"].toInt(), 0);
    // The finished acceptance stays under status 5, with only its status text changed.
    EXPECT_EQ(listed("5")[0].toObject()["missionStatusStr"].toString(), "买家已完成");
    // A finished one cannot be cancelled, but can be complained about.
    EXPECT_EQ(call(bp::buyerCancelMission, {{"cancelType", "2"}, {"id", a}})["isOk"].toInt(), 0);
    // A complaint of 241 characters is one over the 240 limit and is refused, and so is a text of
    // only spaces.
    EXPECT_EQ(call(bp::buyerComplain, {{"msg", QString(241, QChar(u'长'))}, {"id", a}})["isOk"].toInt(), 0);
    EXPECT_EQ(call(bp::buyerComplain, {{"msg", "   "}, {"id", a}})["isOk"].toInt(), 0);
    EXPECT_EQ(call(bp::buyerComplain, {{"msg", "卖家不确认收货"}, {"id", a}})["isOk"].toInt(), 1);
    // Cancelling needs one of the three codes.
    EXPECT_EQ(call(bp::buyerCancelMission, {{"cancelType", "3"}, {"id", b}})["isOk"].toInt(), 0);
    EXPECT_EQ(call(bp::buyerCancelMission, {{"cancelType", "32"}, {"id", b}})["isOk"].toInt(), 1);

    // The counts each status code is expected to hold after these moves; under 240 one of the two
    // is the seeded acceptance.
    EXPECT_TRUE(listed("5").isEmpty());
    EXPECT_EQ(listed("240").size(), 2) << "with the seeded one";
    EXPECT_EQ(listed("241").size(), 2);
    EXPECT_EQ(listed("6").size(), 2);
    EXPECT_EQ(listed("7").size(), 1);
    EXPECT_TRUE(listed("4").isEmpty());

    // The admin helper moves an acceptance; unknown codes are refused.
    EXPECT_EQ(admin("/_admin/buyerShow/setStatus?id=" + b + "&status=6"), "任务结束\n");
    // After the admin move of b, status 6 holds one more than before: three instead of two.
    EXPECT_EQ(listed("6").size(), 3);
    // The refusal text lists every status code the helper accepts.
    EXPECT_EQ(admin("/_admin/buyerShow/setStatus?id=" + b + "&status=9"), "status must be 5, 6, 7, 240 or 241\n");
    // The admin accepts dump is plain text that contains the buyer's account name.
    EXPECT_TRUE(admin("/_admin/buyerShow/accepts").contains("tb_road"));
}
