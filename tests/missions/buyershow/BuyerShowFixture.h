#pragma once
// What the buyer-show tests share: the loopback server with the member's
// endpoints open, canned replies, and a direct call for the server's rules.
#include "support/ScreenHost.h"

#include "common/road/KTHttpTools.h"
#include "common/road/Url.h"
#include "platform/Controls.h"

#include <QJsonDocument>
#include <QTest>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

// The paths the family's requests reach on the server.
namespace bp {
const QString availableMissions = QStringLiteral("/BuyerShowMissionController/availableMissions");
const QString joinMission = QStringLiteral("/BuyerShowMissionController/joinMission");
const QString searchAccepts = QStringLiteral("/BuyerShowMissionController/searchAccepts");
const QString getAccept = QStringLiteral("/BuyerShowMissionController/getAccept");
const QString finishMission = QStringLiteral("/BuyerShowMissionController/finishMission");
const QString buyerCancelMission = QStringLiteral("/BuyerShowMissionController/buyerCancelMission");
const QString buyerComplain = QStringLiteral("/BuyerShowMissionController/buyerComplain");
const QString allAccount = QStringLiteral("/TbAccountController/allAccount");
const QString listQQ = QStringLiteral("/ContactController/listQQ");
} // namespace bp

class BuyerShowFixture : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer(false);
    }

    int count(const QString &path) const { return int(m_server->requestsTo(path).size()); }
    testserver::RecordedRequest last(const QString &path) const { return m_server->requestsTo(path).last(); }

    // Posts through the client's HTTP tool, as the member's session, and
    // waits for the reply's object (empty on a transport failure).
    QJsonObject call(const QString &path, const QVariantMap &params = {})
    {
        bool done = false;
        QJsonObject out;
        KTHttpTools::sharedManager().post(
            Url::sharedManager().main_url() + path,
            params.isEmpty() ? std::nullopt : std::optional<QVariantMap>(params),
            [&](const QJsonValue &reply) {
                out = reply.toObject();
                done = true;
            },
            [&](const HttpError &) { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return out;
    }

    QByteArray admin(const QString &pathAndQuery)
    {
        QNetworkAccessManager nam;
        QNetworkReply *reply = nam.post(QNetworkRequest(QUrl(m_server->baseUrl() + pathAndQuery)), QByteArray());
        EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

    // An approved account and a profile photo: what a reservation needs.
    int readyToReserve(const QString &accountName = QStringLiteral("tb_buyer_one"))
    {
        server().addPhoto(QStringLiteral("http://") + server().storageHost() + QStringLiteral("/uploads/me.jpg"));
        return server().addAccount(accountName, 2);
    }
};
