// Downloaded pictures are decoded on a worker thread and delivered on the
// main thread; loads of an address whose bytes are still being decoded join
// that load; quitting while a decode runs lets go of every waiting screen.
#include "HttpTestFixture.h"

#include "platform/Background.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/ViewController.h"

#include <QBuffer>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace {

QImage picture(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

QByteArray pngBytes(const QImage &img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

testserver::CannedReply pngReply(const QImage &img)
{
    testserver::CannedReply reply;
    reply.contentType = "image/png";
    reply.body = pngBytes(img);
    return reply;
}

// A decoder that holds each decode until the test lets it go.
struct DecodeGate
{
    QSemaphore started;
    QSemaphore go;
    std::atomic<int> decodes{0};

    ImageLoader::Decoder decoder()
    {
        return [this](const QByteArray &bytes) {
            ++decodes;
            started.release();
            // Bounded, so that a decode run on the main thread fails the test
            // instead of hanging it.
            go.tryAcquire(1, 10000);
            return Images::fromData(bytes);
        };
    }
};

bool settled()
{
    return waitUntil([] { return HttpClient::pendingCount() == 0 && Background::pendingCount() == 0; });
}

} // namespace

class ImageLoaderTest : public HttpTest
{
protected:
    void TearDown() override
    {
        // A decode still held would keep a pool thread, and the
        // application's exit, waiting.
        m_gate.go.release(100);
        settled();
        ImageLoader::shared().setDecoderForTesting({});
        HttpTest::TearDown();
    }

    DecodeGate m_gate;
};

TEST_F(ImageLoaderTest, DecodesOnAWorkerAndDeliversOnTheMainThread)
{
    const QImage shot = picture(120, 80, QColor(200, 40, 60));
    server->setOverride(QStringLiteral("/p/shot.png"), pngReply(shot));
    const QString url = server->baseUrl() + QStringLiteral("/p/shot.png");

    std::atomic<QThread *> decodedOn{nullptr};
    ImageLoader::shared().setDecoderForTesting([&decodedOn](const QByteArray &bytes) {
        decodedOn = QThread::currentThread();
        return Images::fromData(bytes);
    });
    QThread *deliveredOn = nullptr;
    QImage delivered;
    int calls = 0;
    ImageLoader::shared().load(url, [&](const QImage &image) {
        ++calls;
        deliveredOn = QThread::currentThread();
        delivered = image;
    });
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    ASSERT_TRUE(settled());

    QThread *mainThread = QCoreApplication::instance()->thread();
    ASSERT_NE(decodedOn.load(), nullptr) << "the bytes were decoded";
    EXPECT_NE(decodedOn.load(), mainThread);
    EXPECT_EQ(deliveredOn, mainThread);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(delivered.size(), QSize(120, 80));
    EXPECT_EQ(delivered.pixelColor(5, 5), QColor(200, 40, 60));
    EXPECT_EQ(delivered.format(), Images::fromData(pngBytes(shot)).format()) << "the format screens get is kept";
    EXPECT_EQ(ImageLoader::shared().cachedImage(url), delivered);
}

TEST_F(ImageLoaderTest, LoadsArrivingWhileTheBytesDecodeShareThatLoad)
{
    server->setOverride(QStringLiteral("/p/joined.png"), pngReply(picture(40, 30, QColor(10, 120, 240))));
    const QString url = server->baseUrl() + QStringLiteral("/p/joined.png");
    ImageLoader::shared().setDecoderForTesting(m_gate.decoder());
    const int downloads = ImageLoader::shared().downloadCount();

    QList<QImage> got;
    auto record = [&got](const QImage &image) { got.append(image); };
    ImageLoader::shared().load(url, record);
    ASSERT_TRUE(waitUntil([&] { return m_gate.started.tryAcquire(); })) << "the decode began";

    // While the first decode is held: one more waiter, and one whose
    // context goes away before the picture is ready.
    ImageLoader::shared().load(url, record);
    auto *context = new QObject;
    bool goneContextCalled = false;
    ImageLoader::shared().load(url, [&](const QImage &) { goneContextCalled = true; }, context);
    delete context;
    QCoreApplication::processEvents();
    EXPECT_TRUE(got.isEmpty()) << "nothing before the decode ends";

    m_gate.go.release();
    ASSERT_TRUE(settled());
    QCoreApplication::processEvents();

    EXPECT_EQ(ImageLoader::shared().downloadCount(), downloads + 1);
    EXPECT_EQ(server->requestsTo(QStringLiteral("/p/joined.png")).size(), 1);
    EXPECT_EQ(m_gate.decodes.load(), 1);
    ASSERT_EQ(got.size(), 2);
    for (const QImage &image : got) {
        EXPECT_EQ(image.size(), QSize(40, 30));
        EXPECT_EQ(image.pixelColor(1, 1), QColor(10, 120, 240));
    }
    EXPECT_FALSE(goneContextCalled);

    // From then on the cache answers, later and without a decode.
    bool cachedCall = false;
    ImageLoader::shared().load(url, [&](const QImage &image) { cachedCall = image.size() == QSize(40, 30); });
    EXPECT_FALSE(cachedCall) << "never inside load()";
    ASSERT_TRUE(waitUntil([&] { return cachedCall; }));
    EXPECT_EQ(ImageLoader::shared().downloadCount(), downloads + 1);
    EXPECT_EQ(m_gate.decodes.load(), 1);
}

// Quitting while a picture's bytes are being decoded: the waiting screen is
// let go at quit, not carried into the teardown, and the decode's late end
// delivers nothing. Run in a child process, since it ends with the
// application itself.
TEST(QuitWhilePictureDecodes, DISABLED_ChildSide)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PlatformReset::start(dir.path(), QDateTime(QDate(2024, 5, 6), QTime(9, 30), Qt::UTC));
    testserver::TestServer server;
    server.requireSession = false;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    server.setOverride(QStringLiteral("/p/late.png"), pngReply(picture(20, 20, Qt::green)));

    DecodeGate gate;
    ImageLoader::shared().setDecoderForTesting(gate.decoder());
    std::weak_ptr<ViewController> weak;
    bool delivered = false;
    {
        auto screen = std::make_shared<ViewController>();
        QCoreApplication::postEvent(screen->view(), new QEvent(QEvent::LayoutRequest));
        weak = screen;
        ImageLoader::shared().load(server.baseUrl() + QStringLiteral("/p/late.png"),
                                   [screen, &delivered](const QImage &) { delivered = true; });
    }
    ASSERT_TRUE(waitUntil([&] { return gate.started.tryAcquire(); })) << "the decode began";
    ASSERT_FALSE(weak.expired()) << "the waiting completion holds the screen";

    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_TRUE(weak.expired()) << "let go at quit while the decode still ran";

    gate.go.release();
    EXPECT_TRUE(waitUntil([] { return Background::pendingCount() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

TEST(QuitWhilePictureDecodes, TheProcessExits)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=QuitWhilePictureDecodes.DISABLED_ChildSide"});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(30000);
    const QString output = QString::fromUtf8(child.readAll());
    if (!finished)
        child.kill();
    ASSERT_TRUE(finished) << "hung at quit\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
