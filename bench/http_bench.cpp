// One KTHttpTools form post round trip against the in-process test server,
// against a bare QNetworkAccessManager doing the same work: the same form
// and header, the reply's status checked and its JSON parsed. Each side
// runs a batch of posts chained inside a running event loop (each reply is
// freed there, as in the client); rounds alternate which side goes first.
// Prints one RESULT line; not a test.
#include "AbBench.h"

#include "common/road/KTHttpTools.h"
#include "common/road/Url.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include "TestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    // The client's libraries expect a GUI application object (fonts).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qputenv("QT_LOGGING_RULES", "taskapp.*=false;testserver.*=false");
    const int rounds = ab::roundsArgument(app.arguments(), 31);
    QTemporaryDir dir;
    Paths::setDataRoot(dir.path());
    testserver::TestServer server;
    server.requireSession = false;
    if (!server.start())
        return 1;
    Settings::setOverride(SettingKey::ServerBaseUrl, server.baseUrl());
    Url::resetForTesting();
    const QString url = Url::sharedManager().main_url() + QStringLiteral("/FinanceController/queryUserBalance");
    const int batch = 40;
    QNetworkAccessManager nam;

    // Both sides: `batch` posts one after another, each started from the
    // previous one's reply, all inside one running event loop.
    const ab::Side bare = [&]() -> std::optional<double> {
        QEventLoop loop;
        int left = batch;
        bool ok = true;
        std::function<void()> next = [&] {
            QNetworkRequest req{QUrl(url)};
            req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            req.setRawHeader(QByteArrayLiteral("X-Requested-With"), QByteArrayLiteral("XMLHttpRequest"));
            QNetworkReply *r = nam.post(req, QByteArrayLiteral("pn=1&ps=200"));
            QObject::connect(r, &QNetworkReply::finished, &loop, [&, r] {
                const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                const QJsonDocument doc = QJsonDocument::fromJson(r->readAll());
                r->deleteLater();
                if (status / 100 != 2 || doc.isNull())
                    ok = false;
                if (!ok || --left == 0)
                    loop.quit();
                else
                    next();
            });
        };
        QElapsedTimer t;
        t.start();
        next();
        loop.exec();
        return ok ? std::optional<double>(t.nsecsElapsed() / 1e6 / batch) : std::nullopt;
    };
    const ab::Side client = [&]() -> std::optional<double> {
        QEventLoop loop;
        int left = batch;
        bool ok = true;
        std::function<void()> next = [&] {
            KTHttpTools::sharedManager().post(
                url, QVariantMap{{QStringLiteral("pn"), QStringLiteral("1")}, {QStringLiteral("ps"), QStringLiteral("200")}},
                [&](const QJsonValue &) {
                    if (--left == 0)
                        loop.quit();
                    else
                        next();
                },
                [&](const HttpError &) {
                    ok = false;
                    loop.quit();
                });
        };
        QElapsedTimer t;
        t.start();
        next();
        loop.exec();
        return ok ? std::optional<double>(t.nsecsElapsed() / 1e6 / batch) : std::nullopt;
    };

    const ab::Stats s = ab::run(rounds, 3, client, bare);
    const QString name = QStringLiteral("form post round trip (KTHttpTools vs bare QNetworkAccessManager)");
    if (s.failed) {
        ab::printFailure(name, QStringLiteral("a post failed"));
        return 2;
    }
    ab::printResult(name, s, "ms", 1.05);
    return 0;
}
