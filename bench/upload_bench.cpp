// The image-upload sequence (re-encode by size tier, scratch file,
// signature request, multipart upload streamed from the file) with a
// 1242 x 2208 screenshot against the in-process storage, against a bare
// Qt JPEG encode of the same picture and a bare multipart post of the
// bytes from memory (with its own signature request). Each variant runs in
// a child process of its own so that its peak memory can be read; prints
// time and peak-memory growth of both and their ratios. Not a test.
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
#include <QProcess>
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

qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void spinUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One variant in this process: prints "ms_per_round peak_growth_kb bytes".
int runVariant(const QString &variant, int rounds)
{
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
    const qint64 baseline = statusKb("VmHWM:");
    qint64 uploadedBytes = 0;
    QElapsedTimer timer;

    if (variant == QLatin1String("sequence")) {
        auto screen = std::make_shared<ViewController>();
        screen->view();
        QString stored;
        ImageUpload upload(screen.get(), {}, [&](const QString &address) { stored = address; });
        timer.start();
        for (int i = 0; i < rounds; ++i) {
            stored.clear();
            // What the picker callback runs: tier bytes, decoded, then saved.
            const QImage tier = QImage::fromData(upload.imageData(picture));
            upload.saveImage(tier, QStringLiteral("123"));
            spinUntil([&] { return !stored.isEmpty() || !upload.hud; });
            if (stored.isEmpty())
                return 2;
        }
        uploadedBytes = server.requestsTo(QStringLiteral("/demo-bucket")).last().parts.value(2).data.size();
    } else {
        QNetworkAccessManager nam;
        const QString signatureUrl = server.baseUrl() + QStringLiteral("/CommonController/saveFileSignature?fileType=Img");
        const QString uploadUrl = Settings::storageUploadUrl();
        timer.start();
        for (int i = 0; i < rounds; ++i) {
            QNetworkReply *sig = nam.sendCustomRequest(QNetworkRequest(QUrl(signatureUrl)), "POST");
            spinUntil([&] { return sig->isFinished(); });
            const QJsonObject s = QJsonDocument::fromJson(sig->readAll()).object();
            sig->deleteLater();

            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(90);
            writer.write(picture);

            auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (const char *key : {"policy", "signature"}) {
                QHttpPart part;
                part.setRawHeader("Content-Disposition", QByteArray("form-data; name=\"") + key + '"');
                part.setBody(s.value(QLatin1String(key)).toString().toUtf8());
                multi->append(part);
            }
            QHttpPart file;
            file.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"a.jpg\"");
            file.setRawHeader("Content-Type", "image/jpeg");
            file.setBody(bytes);
            multi->append(file);
            QNetworkReply *up = nam.post(QNetworkRequest(QUrl(uploadUrl)), multi);
            multi->setParent(up);
            spinUntil([&] { return up->isFinished(); });
            if (QJsonDocument::fromJson(up->readAll()).object().value(QStringLiteral("message")).toString()
                != QLatin1String("ok"))
                return 2;
            up->deleteLater();
            uploadedBytes = bytes.size();
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6 / rounds;
    std::printf("%.3f %lld %lld\n", ms, statusKb("VmHWM:") - baseline, uploadedBytes);
    return 0;
}

struct Result {
    double ms = 0;
    qint64 peakKb = 0;
    qint64 bytes = 0;
};

bool runChild(const QString &self, const QString &variant, int rounds, Result *out)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--variant"), variant, QStringLiteral("--rounds"), QString::number(rounds)});
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return false;
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 3)
        return false;
    *out = {words[0].toDouble(), words[1].toLongLong(), words[2].toLongLong()};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "taskapp.*=false;testserver.*=false");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int roundsAt = int(args.indexOf(QStringLiteral("--rounds")));
    const int rounds = roundsAt > 0 ? qMax(1, args.value(roundsAt + 1).toInt()) : 5;
    const int variantAt = int(args.indexOf(QStringLiteral("--variant")));
    if (variantAt > 0)
        return runVariant(args.value(variantAt + 1), rounds);

    Result sequence, bare;
    if (!runChild(app.applicationFilePath(), QStringLiteral("sequence"), rounds, &sequence)
        || !runChild(app.applicationFilePath(), QStringLiteral("bare"), rounds, &bare)) {
        std::fprintf(stderr, "upload bench: a variant failed\n");
        return 1;
    }
    std::printf("upload 1242x2208 screenshot, %d rounds\n", rounds);
    std::printf("  sequence (tiers, scratch file, signed upload): %8.1f ms/round, peak +%lld KiB, %lld bytes sent\n",
                sequence.ms, sequence.peakKb, sequence.bytes);
    std::printf("  bare Qt (one JPEG encode, multipart post):     %8.1f ms/round, peak +%lld KiB, %lld bytes sent\n",
                bare.ms, bare.peakKb, bare.bytes);
    std::printf("  ratio time %.2f, ratio peak memory %.2f\n", sequence.ms / qMax(0.001, bare.ms),
                double(sequence.peakKb) / double(qMax<qint64>(1, bare.peakKb)));
    return 0;
}
