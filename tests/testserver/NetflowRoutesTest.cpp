// The netflow endpoints of the local test server: a mission goes from the
// available list to taken (2), submitted (4) and approved (8) or rejected
// (16, with remarks); taking needs the member's default account; the admin
// helpers publish, approve and reject.

#include "TestServer.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using testserver::TestServer;

namespace {

// One reply as the tests see it. json() parses the body again on each call and gives an empty
// object for a body that is not a JSON object. res() gives an empty array when "res" is missing or
// not an array.
struct Result {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray res() const { return json().value("res").toArray(); }
};

// A new server per test, started before every test body. The member endpoints answer as the demo
// member unless a test turns requireSession back on.
class NetflowRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server's error string is printed when it fails to start.
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        server.requireSession = false; // the member endpoints answer as the demo member
    }

    // Builds the form body by hand so that pairs keep their order and a key may repeat. Keys are
    // encoded with '[' and ']' left as they are, so "imgs[]" arrives literally and each repeated
    // pair adds one picture. No pairs give an empty body.
    Result post(const QString &path, const QList<QPair<QString, QString>> &pairs = {})
    {
        QByteArray body;
        for (const auto &p : pairs) {
            if (!body.isEmpty())
                body += '&';
            body += QUrl::toPercentEncoding(p.first, "[]") + '=' + QUrl::toPercentEncoding(p.second);
        }
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        return run(nam.post(request, body));
    }
    Result get(const QString &url) { return run(nam.get(QNetworkRequest(QUrl(url)))); }

    // The admin command answers with an account id as text, trimmed of its newline. Calling it
    // again with another name makes that account the default, as the refusal test relies on.
    QString defaultAccount(const QString &name = QStringLiteral("小鱼爱逛街"))
    {
        return QString::fromUtf8(post("/_admin/netflow/defaultAccount", {{"name", name}}).body.trimmed());
    }
    // Missions the given account can take. The array is empty both when the list is empty and when
    // the reply has no "res".
    QJsonArray available(const QString &accountId)
    {
        return post("/NetflowMissionController/availableMissions",
                    {{"device", "IOS"}, {"version", "1.0.0"}, {"accountId", accountId}})
            .res();
    }
    // The whole reply is returned because taking answers with "ok" where the other endpoints
    // answer with "isOk".
    QJsonObject take(const QString &accountId, const QString &id)
    {
        return post("/NetflowMissionController/takeMission", {{"accountId", accountId}, {"id", id}}).json();
    }
    // ps defaults to 10. The rejection test asks for 100 so that its row is on the first page.
    QJsonArray mine(int status, int pn = 1, int ps = 10)
    {
        return post("/NetflowMissionController/myMissions",
                    {{"status", QString::number(status)}, {"pn", QString::number(pn)}, {"ps", QString::number(ps)}})
            .res();
    }
    // Counts keyed by status as strings, such as "2". A status with no missions has no key at all,
    // so reading it gives 0.
    QJsonObject counts() { return post("/NetflowMissionController/countMissions", {{"ps", "1000"}}).json()["res"].toObject(); }
    // The id of the first available mission of a type.
    QString missionOfType(const QString &account, int type)
    {
        // Returns the first match in list order, as a decimal string. It returns an empty string
        // when no mission of the type is available; take then fails the test's assertion.
        for (const QJsonValue &v : available(account)) {
            if (v["type"].toInt() == type)
                return QString::number(v["id"].toInteger());
        }
        return {};
    }

    TestServer server;
    QNetworkAccessManager nam;

private:
    // The same bounded wait as the fixture's other requests. An aborted or failed reply has no
    // status attribute, so status reads 0 and the body is empty.
    Result run(QNetworkReply *reply)
    {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, reply, &QNetworkReply::abort);
        if (!reply->isFinished())
            loop.exec();
        Result r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        r.body = reply->readAll();
        reply->deleteLater();
        return r;
    }
};

TEST_F(NetflowRoutesTest, AMissionGoesFromTakenToSubmittedToApproved)
{
    const QString account = defaultAccount();
    const QString id = missionOfType(account, 1);
    ASSERT_FALSE(id.isEmpty());
    // A snapshot of the counts, so each step checks a change of one rather than absolute numbers.
    const QJsonObject before = counts();

    const QJsonObject taken = take(account, id);
    EXPECT_EQ(taken["ok"].toInt(), 1);
    EXPECT_FALSE(taken.contains("isOk")) << "taking answers ok, not isOk";
    for (const QJsonValue &v : available(account))
        EXPECT_NE(QString::number(v["id"].toInteger()), id) << "a taken mission leaves the member's list";
    EXPECT_EQ(counts()["2"].toInt(), before["2"].toInt() + 1);
    ASSERT_EQ(mine(2).size(), 1);
    EXPECT_EQ(mine(2)[0].toObject()["tbAccountName"].toString(), QString::fromUtf8("小鱼爱逛街"));

    // A screenshot address on the server's own storage host. It is sent twice below as two imgs[]
    // pairs.
    const QString shot = "http://" + server.storageHost() + "/uploads/20260101/a.png";
    const QJsonObject submitted =
        post("/NetflowMissionController/submitMission", {{"id", id}, {"imgs[]", shot}, {"imgs[]", shot}}).json();
    EXPECT_EQ(submitted["isOk"].toInt(), 1) << "submitMission answers isOk";
    EXPECT_EQ(counts()["2"].toInt(), before["2"].toInt());
    EXPECT_EQ(counts()["4"].toInt(), before["4"].toInt() + 1);

    // Approval must add exactly the mission's ownCoin to the member's balance, read from the
    // submitted row before approving.
    const qint64 balance = server.balance();
    const qint64 coin = mine(4)[0].toObject()["ownCoin"].toInteger();
    // The admin command answers with the number of missions it approved, with a trailing newline
    // that trimmed() removes.
    EXPECT_EQ(post("/_admin/netflow/approve", {{"id", id}}).body.trimmed(), "1");
    EXPECT_EQ(server.balance(), balance + coin);
    EXPECT_EQ(counts()["8"].toInt(), before["8"].toInt() + 1);
    bool listed = false;
    for (const QJsonValue &v : mine(8))
        listed = listed || QString::number(v["id"].toInteger()) == id;
    EXPECT_TRUE(listed);
    // Reviewing again finds nothing waiting.
    EXPECT_EQ(post("/_admin/netflow/approve", {{"id", id}}).body.trimmed(), "0");
}

TEST_F(NetflowRoutesTest, RejectionCarriesTheRemarksThatWereGiven)
{
    const QString account = defaultAccount();
    const QString shot = "http://" + server.storageHost() + "/uploads/x.png";
    // Both remarks, the remark only, and neither. A remark not given must be absent from the row,
    // not sent as an empty string.
    struct Case {
        int type;
        QString remark, adminRemark;
    };
    const Case cases[] = {
        {5, QString::fromUtf8("截图不清晰"), QString::fromUtf8("请重新做")},
        {6, QString::fromUtf8("未收藏店铺"), QString()},
        {7, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const QString id = missionOfType(account, c.type);
        ASSERT_EQ(take(account, id)["ok"].toInt(), 1);
        ASSERT_EQ(post("/NetflowMissionController/submitMission", {{"id", id}, {"imgs[]", shot}}).json()["isOk"].toInt(), 1);
        // Only remarks that are present go into the form, so "not given" is tested as a missing
        // field.
        QList<QPair<QString, QString>> form{{"id", id}};
        if (!c.remark.isEmpty())
            form.append({"remark", c.remark});
        if (!c.adminRemark.isEmpty())
            form.append({"adminRemark", c.adminRemark});
        EXPECT_EQ(post("/_admin/netflow/reject", form).body.trimmed(), "1");
        QJsonObject row;
        // Searches all rejected rows on one page of 100 for this case's mission. row stays empty
        // if it is missing.
        for (const QJsonValue &v : mine(16, 1, 100)) {
            if (QString::number(v["id"].toInteger()) == id)
                row = v.toObject();
        }
        ASSERT_FALSE(row.isEmpty());
        EXPECT_EQ(row.contains("remark"), !c.remark.isEmpty());
        // A missing key reads as an empty string, so this agrees with the contains check in both
        // cases.
        EXPECT_EQ(row["remark"].toString(), c.remark);
        EXPECT_EQ(row.contains("adminRemark"), !c.adminRemark.isEmpty());
        EXPECT_EQ(row["adminRemark"].toString(), c.adminRemark);
    }
}

TEST_F(NetflowRoutesTest, TakingIsRefusedWithoutTheDefaultAccount)
{
    // Two accounts: the second call makes the second one the default, so the first one stands for
    // an account that is not the default.
    const QString account = defaultAccount();
    const QString other = defaultAccount(QString::fromUtf8("另一个账号")); // now the default
    const QString id = missionOfType(other, 6);
    const QString taken = missionOfType(other, 7);
    // A type-7 mission taken in advance, for the case of taking one twice.
    ASSERT_EQ(take(other, taken)["ok"].toInt(), 1);
    struct Case {
        const char *name;
        QList<QPair<QString, QString>> form;
        const char *msg;
    };
    const Case cases[] = {
        {"no accountId", {{"id", id}}, "请先设置默认淘宝账号"},
        {"an account that is not the default", {{"accountId", account}, {"id", id}}, "请使用默认淘宝账号领取任务"},
        {"an account of nobody", {{"accountId", "99999"}, {"id", id}}, "请使用默认淘宝账号领取任务"},
        {"no id", {{"accountId", other}}, "任务不存在"},
        {"id not a number", {{"accountId", other}, {"id", "abc"}}, "任务不存在"},
        {"unknown mission", {{"accountId", other}, {"id", "424242"}}, "任务不存在"},
        {"taken already", {{"accountId", other}, {"id", taken}}, "您已领取过该任务"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = post("/NetflowMissionController/takeMission", c.form).json();
        // toInt(-1) makes a reply without "ok" fail here instead of reading as 0.
        EXPECT_EQ(reply["ok"].toInt(-1), 0);
        EXPECT_EQ(reply["msg"].toString(), QString::fromUtf8(c.msg));
    }
}

// Every seeded listing must have a positive ownCoin, a non-empty viewTypeStr and itemPrice as a
// JSON string.
TEST_F(NetflowRoutesTest, SeededMissionsCoverEveryTypeWithTheFieldsOfTheirType)
{
    const QString account = defaultAccount();
    const QJsonArray list = available(account);
    QSet<int> types;
    for (const QJsonValue &v : list) {
        types.insert(v["type"].toInt());
        EXPECT_GT(v["ownCoin"].toInteger(), 0);
        EXPECT_FALSE(v["viewTypeStr"].toString().isEmpty());
        EXPECT_TRUE(v["itemPrice"].isString());
    }
    // The seeds must cover exactly these six types, no more and no fewer.
    EXPECT_EQ(types, (QSet<int>{1, 5, 6, 7, 8, 9}));

    // The detail of each type holds the keys of its type and no others.
    struct Case {
        int type;
        QStringList present;
        QStringList absent;
        // An empty prefix matches any search word, because every string starts with "".
        const char *searchWordStart;
    };
    const Case cases[] = {
        {1, {"itemImgPath", "itemTitle", "itemPrice", "sellerLocation", "startSearchPrice", "endSearchPrice",
             "discountMarkStr", "shopName", "sort", "compare"}, {}, ""},
        {5, {"itemTitle2", "compare", "itemImgPath"}, {}, ""},
        {6, {"sort", "viewTypeStr"}, {"itemTitle", "itemImgPath", "compare", "shopName"}, "￥"},
        {7, {"sort"}, {"itemTitle", "itemImgPath"}, "https://s.click.taobao.com/"},
        {8, {"itemImgPath", "itemTitle", "itemPrice"}, {"sellerLocation", "compare", "shopName"}, ""},
        {9, {"itemImgPath", "itemTitle"}, {"sellerLocation", "compare"}, "https://uland.taobao.com/coupon/"},
    };
    // Each case takes one mission of its type, so by the end the member holds six taken missions.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const QString id = missionOfType(account, c.type);
        ASSERT_EQ(take(account, id)["ok"].toInt(), 1);
        const QJsonObject detail =
            post("/NetflowMissionController/viewTakenMission", {{"id", id}}).json()["res"].toObject();
        EXPECT_EQ(detail["type"].toInt(), c.type);
        EXPECT_TRUE(detail["searchWord"].toString().startsWith(QString::fromUtf8(c.searchWordStart)));
        for (const QString &key : c.present)
            EXPECT_TRUE(detail.contains(key)) << key.toStdString();
        for (const QString &key : c.absent)
            EXPECT_FALSE(detail.contains(key)) << key.toStdString();
        // Where present, compare must lie from 1 to 3.
        if (detail.contains("compare")) {
            EXPECT_GE(detail["compare"].toInt(), 1);
            EXPECT_LE(detail["compare"].toInt(), 3);
        }
        // Each picture address must be served with status 200 and decode as an image.
        if (detail.contains("itemImgPath")) {
            const QString address = detail["itemImgPath"].toString();
            EXPECT_TRUE(address.endsWith(".jpg"));
            const Result picture = get(address);
            EXPECT_EQ(picture.status, 200);
            EXPECT_FALSE(QImage::fromData(picture.body).isNull());
        }
    }
    // The detail is the member's own: a mission not taken has none.
    const QJsonObject untaken = post("/NetflowMissionController/viewTakenMission", {{"id", "424242"}}).json();
    // For a mission that is not taken, the reply says isOk 0 and carries no "res".
    EXPECT_EQ(untaken["isOk"].toInt(), 0);
    EXPECT_FALSE(untaken.contains("res"));
}

TEST_F(NetflowRoutesTest, CancelAndSubmitOnlyActOnATakenMission)
{
    const QString account = defaultAccount();
    const QString id = missionOfType(account, 9);
    const QString notTaken = missionOfType(account, 8);
    // A web address on another host: submitMission accepts it, as the final submit shows.
    const QString shot = "https://cdn.example.com/a.png";

    // Cancelling gives the mission back to the list.
    ASSERT_EQ(take(account, id)["ok"].toInt(), 1);
    EXPECT_EQ(post("/NetflowMissionController/cancelAccept", {{"id", id}}).json()["isOk"].toInt(), 1);
    // After the cancel, the mission is back in the list as the first available one of type 9.
    EXPECT_EQ(missionOfType(account, 9), id);
    EXPECT_EQ(mine(2).size(), 0);

    ASSERT_EQ(take(account, id)["ok"].toInt(), 1);
    struct Case {
        const char *name;
        QString path;
        QList<QPair<QString, QString>> form;
        const char *msg;
    };
    const QString submit = "/NetflowMissionController/submitMission";
    const QString cancel = "/NetflowMissionController/cancelAccept";
    const Case refusals[] = {
        {"submit without pictures", submit, {{"id", id}}, "请上传任务截图"},
        {"submit a non-web address", submit, {{"id", id}, {"imgs[]", "javascript:alert(1)"}}, "截图地址不正确"},
        {"submit a mission not taken", submit, {{"id", notTaken}, {"imgs[]", shot}}, "任务不存在"},
        {"cancel a mission not taken", cancel, {{"id", notTaken}}, "任务不存在"},
        {"cancel without id", cancel, {}, "任务不存在"},
    };
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.name);
        const QJsonObject reply = post(c.path, c.form).json();
        // toInt(-1) makes a reply without "isOk" fail instead of reading as 0.
        EXPECT_EQ(reply["isOk"].toInt(-1), 0);
        EXPECT_EQ(reply["msg"].toString(), QString::fromUtf8(c.msg));
    }
    EXPECT_EQ(mine(2).size(), 1) << "refusals leave the mission taken";

    // Once submitted, a second submit and a cancel are each refused with their own message.
    ASSERT_EQ(post(submit, {{"id", id}, {"imgs[]", shot}}).json()["isOk"].toInt(), 1);
    const QJsonObject twice = post(submit, {{"id", id}, {"imgs[]", shot}}).json();
    EXPECT_EQ(twice["isOk"].toInt(), 0);
    EXPECT_EQ(twice["msg"].toString(), QString::fromUtf8("任务已提交，请勿重复提交"));
    const QJsonObject late = post(cancel, {{"id", id}}).json();
    EXPECT_EQ(late["isOk"].toInt(), 0);
    EXPECT_EQ(late["msg"].toString(), QString::fromUtf8("任务已提交，不能取消"));
}

TEST_F(NetflowRoutesTest, MyMissionsPagesNewestFirstAndCountsLeaveOutEmptyStatuses)
{
    const QString account = defaultAccount();
    // Empties the list of available missions. The new server has no taken missions, so counts has
    // no "2" key either.
    EXPECT_EQ(post("/_admin/netflow/clearAvailable").status, 200);
    EXPECT_TRUE(available(account).isEmpty());
    EXPECT_FALSE(post("/NetflowMissionController/availableMissions", {{"accountId", account}}).json().contains("res"))
        << "an empty list has no res";
    EXPECT_FALSE(counts().contains("2"));

    QStringList ids;
    // Twelve added missions, alternating type 1 for even i and type 5 for odd i. Each one is taken
    // as soon as it is added, so ids holds them in taking order.
    for (int i = 0; i < 12; ++i) {
        ids.append(QString::fromUtf8(post("/_admin/netflow/addMission",
                                          {{"type", i % 2 ? "5" : "1"}, {"itemTitle", QString("宝贝%1").arg(i)}})
                                         .body.trimmed()));
        ASSERT_EQ(take(account, ids.last())["ok"].toInt(), 1);
    }
    EXPECT_EQ(counts()["2"].toInt(), 12);
    // The pn form counts the same.
    EXPECT_EQ(post("/NetflowMissionController/countMissions", {{"pn", "1"}}).json()["res"].toObject()["2"].toInt(), 12);

    const QJsonArray first = mine(2, 1);
    const QJsonArray second = mine(2, 2);
    ASSERT_EQ(first.size(), 10);
    ASSERT_EQ(second.size(), 2);
    EXPECT_TRUE(mine(2, 3).isEmpty());
    // Newest first: the first row of page 1 is the last one taken, and the second row of page 2 is
    // the first one taken.
    EXPECT_EQ(QString::number(first[0].toObject()["id"].toInteger()), ids.last());
    EXPECT_EQ(QString::number(second[1].toObject()["id"].toInteger()), ids.first());
    for (const QJsonValue &v : first) {
        for (const char *key : {"id", "viewTypeStr", "ownCoin", "itemImgPath", "tbAccountName"})
            EXPECT_TRUE(v.toObject().contains(key)) << key;
        // Taken missions carry no remark key.
        EXPECT_FALSE(v.toObject().contains("remark"));
    }
}

TEST_F(NetflowRoutesTest, MemberEndpointsNeedASession)
{
    // Turned on after start. No sign-in happens in this test, so the manager has no session
    // cookie.
    server.requireSession = true;
    for (const char *action : {"countMissions", "availableMissions", "takeMission", "viewTakenMission",
                               "cancelAccept", "submitMission", "myMissions"}) {
        SCOPED_TRACE(action);
        // The same form for every action; each one must answer with the login warning whatever it
        // is asked.
        const QJsonObject reply = post(QString("/NetflowMissionController/") + action, {{"id", "1"}}).json();
        EXPECT_EQ(reply["needWarnLogin"].toInt(), 1);
    }
}

TEST_F(NetflowRoutesTest, AdminAddMissionChecksItsType)
{
    // Type 3 is not a mission type, and a form without a type is refused the same way, both with
    // HTTP 400.
    EXPECT_EQ(post("/_admin/netflow/addMission", {{"type", "3"}}).status, 400);
    EXPECT_EQ(post("/_admin/netflow/addMission").status, 400);
    const QString account = defaultAccount();
    // The admin command answers with the new mission's id. The mission must then show in the
    // default account's list with the given type and ownCoin.
    const QString id = QString::fromUtf8(
        post("/_admin/netflow/addMission", {{"type", "9"}, {"ownCoin", "45"}, {"searchWord", "https://coupon.example/1"}})
            .body.trimmed());
    QJsonObject added;
    for (const QJsonValue &v : available(account)) {
        if (QString::number(v["id"].toInteger()) == id)
            added = v.toObject();
    }
    // If the id is not found in the list, added stays empty and both checks read 0 and fail.
    EXPECT_EQ(added["type"].toInt(), 9);
    EXPECT_EQ(added["ownCoin"].toInteger(), 45);
}

} // namespace

// InitGoogleTest runs first, so it removes its own flags from argv before Qt reads the arguments.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Item pictures are drawn with QPainter.
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
