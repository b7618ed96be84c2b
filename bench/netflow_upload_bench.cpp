// The netflow execution screen's own screenshot upload (signature request,
// full-quality JPEG, the hand-built "KT" multipart form sent through the URL
// connection) with a 1242 x 2208 screenshot against the in-process storage,
// against a bare QNetworkAccessManager multipart post of the same JPEG bytes
// (with its own signature request). Rounds alternate between the two
// (AbBench); prints one RESULT line. Not a test.
#include "common/road/Url.h"
#include "missions/netflow/NetflowUpload.h"
#include "platform/HttpClient.h"
#include "platform/JpegEncoder.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/UrlConnection.h"

#include "AbBench.h"
#include "TestServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Draws a fixed 1242 x 2208 picture: an orange band, fourteen text rows with grey separators
// starting at y 1000, and a noise block; the fixed seed makes every run produce the same pixels.
QImage screenshot()
{
    QImage img(1242, 2208, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, 1242, 200), QColor(255, 80, 0));
    QFont f;
    f.setPixelSize(44);
    p.setFont(f);
    p.setPen(QColor(50, 50, 50));
    for (int row = 0; row < 14; ++row) {
        const int y = 1000 + row * 84;
        p.drawText(QRect(60, y, 1100, 80), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("宝贝详情 第%1行  已收藏  已加购").arg(row));
        p.fillRect(QRect(0, y + 82, 1242, 2), QColor(230, 230, 230));
    }
    p.end();
    QRandomGenerator rng(11);
    // The block spans rows 240 to 939 and columns 60 to 1181; n in 0..39 adds grain on top of the
    // gradients, so at x 621 the green channel is 110 + 45 + n.
    for (int y = 240; y < 940; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 60; x < 1182; ++x) {
            const int n = int(rng.bounded(40));
            line[x] = qRgb(150 + n, 110 + (x * 90) / 1242 + n, 100 + (y * 80) / 940 + n);
        }
    }
    return img;
}

// Each pass blocks until at least one event arrives, so the condition must be one that some event
// will make true; otherwise the loop waits forever.
void spinUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A body that is not a JSON object, or has no "message", reads as an empty string and yields
// false.
bool storedOk(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object().value(QStringLiteral("message")).toString() == QLatin1String("ok");
}

// The client's road: what postLogin, mm123_num and yibuupload do.
bool clientRound(const QImage &picture)
{
    QString policy, signature;
    bool signed_ = false, failed = false;
    // The callbacks write these locals by reference, so this function must not return before one
    // of them has run; the spin that follows ensures that.
    HttpClient().postForm(
        Url::sharedManager().main_url() + QStringLiteral("/CommonController/saveFileSignature?fileType=Img"),
        std::nullopt,
        [&](const QJsonValue &reply) {
            policy = reply.toObject().value(QStringLiteral("policy")).toString();
            signature = reply.toObject().value(QStringLiteral("signature")).toString();
            signed_ = true;
        },
        [&](const HttpError &) { failed = true; });
    spinUntil([&] { return signed_ || failed; });
    if (failed)
        return false;
    // Quality 1.0 is the full-quality encode; the same picture is encoded afresh every round, so
    // encoding time is part of each measurement.
    const QByteArray data = JpegEncoder::encode(picture, 1.0);
    // One stamp names both the filename field and the file part's name.
    const QString stamp = NetflowUpload::timestamp(QDateTime::currentDateTime());
    const auto form = NetflowUpload::build(QStringLiteral("file"), stamp + QStringLiteral(".png"),
                                           QStringLiteral("image/png"), data,
                                           {{QStringLiteral("filename"), stamp},
                                            {QStringLiteral("policy"), policy},
                                            {QStringLiteral("signature"), signature}});
    QByteArray body;
    bool done = false;
    UrlConnection::Delegate d;
    // Clearing on each response keeps only the bytes of the last response in the body.
    d.didReceiveResponse = [&](const UrlResponse &) { body.clear(); };
    d.didReceiveData = [&](const QByteArray &piece) { body += piece; };
    d.didFinishLoading = [&] { done = true; };
    // A failure sets done as well, so the spin ends and the round returns false.
    d.didFailWithError = [&](const HttpError &) { done = failed = true; };
    // When no connection is created, the round fails at once without spinning.
    if (!UrlConnection::connectionWithRequest(NetflowUpload::request(Settings::storageUploadUrl(), form), d))
        return false;
    spinUntil([&] { return done; });
    return !failed && storedOk(body);
}

bool bareRound(QNetworkAccessManager &nam, const QImage &picture, const QString &signatureUrl)
{
    // A signature reply that is not a JSON object leaves s empty, so policy and signature are sent
    // as empty strings.
    QNetworkReply *sig = nam.sendCustomRequest(QNetworkRequest(QUrl(signatureUrl)), "POST");
    spinUntil([&] { return sig->isFinished(); });
    const QJsonObject s = QJsonDocument::fromJson(sig->readAll()).object();
    sig->deleteLater();
    const QByteArray bytes = JpegEncoder::encode(picture, 1.0);
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart file;
    file.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"a.png\"");
    file.setRawHeader("Content-Type", "image/png");
    file.setBody(bytes);
    multi->append(file);
    for (const char *key : {"policy", "signature"}) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", QByteArray("form-data; name=\"") + key + '"');
        part.setBody(s.value(QLatin1String(key)).toString().toUtf8());
        multi->append(part);
    }
    QNetworkReply *up = nam.post(QNetworkRequest(QUrl(Settings::storageUploadUrl())), multi);
    // Parenting the form to its reply frees the form with the reply once deleteLater runs in a
    // later event pass.
    multi->setParent(up);
    spinUntil([&] { return up->isFinished(); });
    const bool ok = storedOk(up->readAll());
    up->deleteLater();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform so the bench runs without a display, unless a platform is
    // already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "taskapp.*=false;testserver.*=false");
    QApplication app(argc, argv);
    // 15 is passed as the default round count.
    const int rounds = ab::roundsArgument(app.arguments(), 15);

    QTemporaryDir dir;
    // The data root points at a temporary directory that is removed when dir goes out of scope at
    // exit.
    Paths::setDataRoot(dir.path());
    testserver::TestServer server;
    server.requireSession = false;
    if (!server.start())
        return 1;
    // The overrides are set before Url::resetForTesting and before any round, so both sides talk
    // to the in-process server.
    Settings::setOverride(SettingKey::ServerBaseUrl, server.baseUrl());
    Settings::setOverride(SettingKey::StorageApiHost, server.storageHost());
    Settings::setOverride(SettingKey::StoragePublicHost, server.storageHost());
    Settings::setOverride(SettingKey::StorageBucket, server.bucket());
    Url::resetForTesting();

    const QImage picture = screenshot();
    QNetworkAccessManager nam;
    // The bare side builds its signature address from the server's base URL directly, while the
    // client side goes through Url::sharedManager.
    const QString signatureUrl = server.baseUrl() + QStringLiteral("/CommonController/saveFileSignature?fileType=Img");
    // Interleaved rounds after warm-up ones (connections, encoder tables),
    // the client first in even rounds and the bare post first in odd ones.
    const ab::Side client = [&]() -> std::optional<double> {
        QElapsedTimer t;
        t.start();
        // Nanoseconds divided by 1e6 give milliseconds, so 2,500,000 ns reads as 2.5; a failed
        // round yields no value.
        return clientRound(picture) ? std::optional<double>(t.nsecsElapsed() / 1e6) : std::nullopt;
    };
    const ab::Side bare = [&]() -> std::optional<double> {
        QElapsedTimer t;
        t.start();
        return bareRound(nam, picture, signatureUrl) ? std::optional<double>(t.nsecsElapsed() / 1e6) : std::nullopt;
    };
    const ab::Stats s = ab::run(rounds, 2, client, bare);
    const QString name = QStringLiteral("netflow screenshot upload 1242x2208 (signature, full-quality JPEG, \"KT\" form), "
                                        "against a bare QHttpMultiPart post of the same bytes");
    // Any failed round prints a failure line instead of a result and exits with status 1.
    if (s.failed) {
        ab::printFailure(name, QStringLiteral("an upload failed"));
        return 1;
    }
    ab::printResult(name, s, "ms", 1.10);
    return 0;
}
