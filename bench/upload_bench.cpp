// The image-upload sequence with a 1242 x 2208 screenshot against the
// in-process storage: the quality-1.0 encode, the tier encode, the decode
// and the quality-1.0 re-encode into the scratch file, the signature
// request, and the multipart upload streamed from the file, from the
// picked picture to the stored address. The baseline is bare Qt doing the
// same encodes and decode and the same two requests. Rounds alternate which
// goes first; prints one RESULT line. Not a test.
#include "AbBench.h"

#include "common/road/Url.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/JpegEncoder.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/ViewController.h"
#include "common/road/ImageUpload.h"

#include "TestServer.h"
#include "platform/AlertView.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A phone screenshot: bars, rows of text and a photo-like block.
QImage screenshot()
{
    QImage img(1242, 2208, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, 1242, 200), QColor(255, 106, 0));
    QFont f;
    f.setPixelSize(44);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 60, 1242, 100), Qt::AlignCenter, QStringLiteral("我的淘宝"));
    p.setPen(QColor(50, 50, 50));
    for (int row = 0; row < 14; ++row) {
        const int y = 1000 + row * 84;
        p.drawText(QRect(60, y, 1100, 80), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("信誉等级 %1  实名认证 已认证  注册时间 2015-03-%2").arg(row).arg(row + 1));
        p.fillRect(QRect(0, y + 82, 1242, 2), QColor(230, 230, 230));
    }
    p.end();
    QRandomGenerator rng(42);
    for (int y = 240; y < 940; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 60; x < 1182; ++x) {
            const int n = int(rng.bounded(40));
            line[x] = qRgb(120 + (x * 100) / 1242 + n, 140 + n, 90 + (y * 80) / 940 + n);
        }
    }
    return img;
}

void spinUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QByteArray jpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "taskapp.*=false;testserver.*=false");
    QApplication app(argc, argv);
    const int rounds = ab::roundsArgument(app.arguments(), 15);

    QTemporaryDir dir;
    Paths::setDataRoot(dir.path());
    testserver::TestServer server;
    server.requireSession = false;
    if (!server.start())
        return 1;
    Settings::setOverride(SettingKey::ServerBaseUrl, server.baseUrl());
    Settings::setOverride(SettingKey::StorageApiHost, server.storageHost());
    Settings::setOverride(SettingKey::StoragePublicHost, server.storageHost());
    Settings::setOverride(SettingKey::StorageBucket, server.bucket());
    Url::resetForTesting();

    const QImage picture = screenshot();
    auto screen = std::make_shared<ViewController>();
    screen->view();
    QString stored;
    ImageUpload upload(screen.get(), {}, [&](const QString &address) { stored = address; });

    // The client: what the picker's callback starts, to the stored address.
    const ab::Side client = [&]() -> std::optional<double> {
        stored.clear();
        QElapsedTimer t;
        t.start();
        upload.send(picture);
        spinUntil([&] { return !stored.isEmpty() || !upload.hud; });
        const double ms = t.nsecsElapsed() / 1e6;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (stored.isEmpty())
            std::fprintf(stderr, "upload bench: the client's upload failed (%s)\n",
                         AlertView::topAlert() ? "an alert is up" : "no alert");
        return stored.isEmpty() ? std::nullopt : std::optional<double>(ms);
    };

    // The baseline: bare Qt doing the same work one step after the other:
    // the quality-1.0 encode, the tier encode (same tier rule), the decode,
    // the quality-1.0 re-encode, then the signature request and a multipart
    // post of the bytes from memory; replies freed inside a running loop.
    QNetworkAccessManager nam;
    const QString signatureUrl = server.baseUrl() + QStringLiteral("/CommonController/saveFileSignature?fileType=Img");
    const QString uploadUrl = Settings::storageUploadUrl();
    const ab::Side bare = [&]() -> std::optional<double> {
        QElapsedTimer t;
        t.start();
        QByteArray bytes;
        {
            const qint64 full = jpeg(picture, 100).size();
            const QImage decoded = QImage::fromData(
                jpeg(picture, JpegEncoder::writerQuality(ImageUpload::tierQuality(ImageUpload::Tiers::Binding, full))));
            bytes = jpeg(decoded, 100);
        }
        QEventLoop loop;
        bool ok = false;
        QNetworkRequest sigRequest{QUrl(signatureUrl)};
        QNetworkReply *sig = nam.sendCustomRequest(sigRequest, "POST");
        QObject::connect(sig, &QNetworkReply::finished, &loop, [&, sig] {
            const QJsonObject s = QJsonDocument::fromJson(sig->readAll()).object();
            sig->deleteLater();
            auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (const char *key : {"policy", "signature"}) {
                QHttpPart part;
                part.setRawHeader("Content-Disposition", QByteArray("form-data; name=\"") + key + '"');
                part.setBody(s.value(QLatin1String(key)).toString().toUtf8());
                multi->append(part);
            }
            QHttpPart file;
            file.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"a.png\"");
            file.setRawHeader("Content-Type", "image.jpg");
            file.setBody(bytes);
            multi->append(file);
            QNetworkReply *up = nam.post(QNetworkRequest(QUrl(uploadUrl)), multi);
            multi->setParent(up);
            QObject::connect(up, &QNetworkReply::finished, &loop, [&, up] {
                const QJsonObject reply = QJsonDocument::fromJson(up->readAll()).object();
                ok = reply.value(QStringLiteral("message")).toString() == QLatin1String("ok");
                up->deleteLater();
                loop.quit();
            });
        });
        loop.exec();
        const double ms = t.nsecsElapsed() / 1e6;
        if (!ok)
            std::fprintf(stderr, "upload bench: the bare upload failed\n");
        return ok ? std::optional<double>(ms) : std::nullopt;
    };

    const ab::Stats s = ab::run(rounds, 2, client, bare);
    const QString name = QStringLiteral("picture upload 1242x2208 (the re-encoding sequence vs bare Qt doing the same encodes)");
    if (s.failed) {
        ab::printFailure(name, QStringLiteral("an upload failed"));
        return 2;
    }
    ab::printResult(name, s, "ms", 1.10);
    return 0;
}
