#pragma once
// The free-trial screens against the test server: a host with the server,
// the picker seam and an empty picture cache, and helpers that make the
// demo member's applications move through the server's statuses.
#include "support/ScreenHost.h"

#include "platform/HttpClient.h"
#include "platform/ImageLoader.h"
#include "platform/ImagePicker.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

class FreeTrialFixture : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        ImagePicker::setInteractive(false);
        startServer(false);
    }

    void TearDown() override
    {
        AlertView::dismissAll();
        ScreenHost::TearDown();
    }

    // Posts a form to the server as another client would; the reply object.
    QJsonObject serverPost(const QString &path, const QVariantMap &form)
    {
        QJsonObject out;
        bool done = false;
        HttpClient().postForm(server().baseUrl() + path, form,
                              [&](const QJsonValue &v) { out = v.toObject(); done = true; },
                              [&](const HttpError &) { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return out;
    }

    QByteArray admin(const QString &command)
    {
        QByteArray out;
        bool done = false;
        HttpClient().get(server().baseUrl() + command, [&](const HttpRawReply &r) { out = r.body; done = true; },
                         [&](const HttpError &) { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return out;
    }

    // An application of the demo member for `mission`, drawn as a winner.
    QString wonOrder(int mission = 1)
    {
        const QJsonObject applied = serverPost(QStringLiteral("/FreeTrialController/applyTrial"),
                                               {{QStringLiteral("missionId"), QString::number(mission)}});
        const QString id = QString::number(applied.value(QStringLiteral("res")).toInteger());
        EXPECT_EQ(admin(QStringLiteral("/_admin/freetrial/draw?order=") + id), "1\n");
        server().clearLog();
        return id;
    }

    static QImage picture(QColor colour = QColor(40, 140, 220))
    {
        QImage img(240, 320, QImage::Format_RGB32);
        img.fill(colour);
        QPainter p(&img);
        p.fillRect(QRect(20, 20, 100, 60), Qt::white);
        return img;
    }

    int count(const QString &path) const { return int(m_server->requestsTo(path).size()); }
};
