// One KTHttpTools post round trip against the in-process test server,
// against a bare QNetworkAccessManager post of the same form. Prints the
// ratio; not a test.
#include "common/road/KTHttpTools.h"
#include "common/road/Url.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include "TestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qputenv("QT_LOGGING_RULES", "taskapp.*=false");
    QTemporaryDir dir;
    Paths::setDataRoot(dir.path());
    testserver::TestServer server;
    server.requireSession = false;
    if (!server.start())
        return 1;
    Settings::setOverride(SettingKey::ServerBaseUrl, server.baseUrl());
    Url::resetForTesting();
    const QString url = Url::sharedManager().main_url() + QStringLiteral("/FinanceController/queryUserBalance");
    const int rounds = 300;
    const QByteArray form = "pn=1&ps=200";

    auto runBare = [&] {
        QNetworkAccessManager nam;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < rounds; ++i) {
            QNetworkRequest req{QUrl(url)};
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            QNetworkReply *r = nam.post(req, form);
            while (!r->isFinished())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            r->readAll();
            r->deleteLater();
        }
        return t.nsecsElapsed() / 1e6 / rounds;
    };
    auto runClient = [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < rounds; ++i) {
            bool done = false;
            KTHttpTools::sharedManager().post(
                url, QVariantMap{{"pn", "1"}, {"ps", "200"}}, [&](const QJsonValue &) { done = true; },
                [&](const HttpError &) { done = true; });
            while (!done)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return t.nsecsElapsed() / 1e6 / rounds;
    };
    runBare();
    runClient(); // warm both paths
    const double bare = runBare();
    const double client = runClient();
    std::printf("post round trip: KTHttpTools %.3f ms, bare QNetworkAccessManager %.3f ms, ratio %.2fx (aim <= 1.1x)\n",
                client, bare, client / qMax(0.0001, bare));
    return 0;
}
