#include "platform/ImageLoader.h"

#include "platform/Background.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Images.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QUrl>

namespace {
constexpr int kCacheKilobytes = 64 * 1024;
const char *const kPendingUrlProperty = "imageLoaderPendingUrl";

int costOf(const QImage &image)
{
    return qMax(1, int(image.sizeInBytes() / 1024));
}
} // namespace

ImageLoader &ImageLoader::shared()
{
    static ImageLoader loader;
    return loader;
}

ImageLoader::ImageLoader()
    : m_cache(kCacheKilobytes)
{
}

bool ImageLoader::isFetchableUrl(const QString &url)
{
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void ImageLoader::watchQuit()
{
    if (m_watchingQuit || !QCoreApplication::instance())
        return;
    m_watchingQuit = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     QCoreApplication::instance(), [this] { dropWaiters(); });
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [this] {
        dropWaiters();
        m_watchingQuit = false;
        m_deliveryPosted = false;
    });
}

void ImageLoader::dropWaiters()
{
    // Moved out first: a completion's captures may call back into the loader
    // while they are destroyed.
    auto ready = std::move(m_ready);
    auto inFlight = std::move(m_inFlight);
    m_ready.clear();
    m_inFlight.clear();
}

void ImageLoader::deliverLater(Waiter waiter, const QImage &image)
{
    watchQuit();
    m_ready.emplace_back(std::move(waiter), image);
    if (m_deliveryPosted)
        return;
    m_deliveryPosted = true;
    // The posted call holds nothing but the loader.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { deliverReady(); }, Qt::QueuedConnection);
}

void ImageLoader::deliverReady()
{
    m_deliveryPosted = false;
    auto ready = std::move(m_ready);
    m_ready.clear();
    for (const auto &[waiter, image] : ready) {
        if (waiter.hasContext && !waiter.context)
            continue;
        if (waiter.done)
            waiter.done(image);
    }
}

void ImageLoader::load(const QString &url, Completion done, QObject *context)
{
    Waiter waiter{std::move(done), context, context != nullptr};
    if (const QImage *hit = m_cache.object(url)) {
        deliverLater(std::move(waiter), *hit);
        return;
    }
    if (!isFetchableUrl(url)) {
        qCInfo(lcPlatform).noquote() << "picture not fetched, not an http(s) address";
        deliverLater(std::move(waiter), QImage());
        return;
    }
    auto it = m_inFlight.find(url);
    if (it != m_inFlight.end()) {
        it->waiters.push_back(std::move(waiter));
        return;
    }
    watchQuit();
    const quint64 id = ++m_lastLoadId;
    Load &started = m_inFlight[url];
    started.id = id;
    started.waiters.push_back(std::move(waiter));
    ++m_downloads;
    HttpClient client;
    client.get(
        url, [this, url, id](const HttpRawReply &reply) { decode(url, id, reply.body); },
        [this, url, id](const HttpError &error) {
            qCInfo(lcPlatform).noquote() << "picture download failed:" << error.description();
            finish(url, id, QImage());
        });
}

void ImageLoader::decode(const QString &url, quint64 id, const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        finish(url, id, QImage());
        return;
    }
    // The job holds only the bytes and the decoder; the continuation only
    // the loader (which outlives the application) and the load it belongs
    // to. The waiters stay with the loader, so that quitting drops them
    // even while a decode is still running.
    Decoder decoder = m_decoderForTesting;
    Background::run<QImage>(
        [bytes, decoder = std::move(decoder)] { return decoder ? decoder(bytes) : Images::fromData(bytes); },
        [this, url, id](QImage image) { finish(url, id, image); });
}

void ImageLoader::finish(const QString &url, quint64 id, const QImage &image)
{
    auto it = m_inFlight.find(url);
    // Gone when the waiters were dropped at quit; another id when a new load
    // of the address started since.
    if (it == m_inFlight.end() || it->id != id)
        return;
    const std::vector<Waiter> waiters = std::move(it->waiters);
    m_inFlight.erase(it);
    if (!image.isNull())
        m_cache.insert(url, new QImage(image), costOf(image));
    // HttpClient and Background already call back on a later turn of the
    // main loop.
    for (const Waiter &w : waiters) {
        if (w.hasContext && !w.context)
            continue;
        if (w.done)
            w.done(image);
    }
}

namespace {
// Shows the placeholder now and the picture when it arrives, unless the
// widget went away or was given another address meanwhile.
template<class W>
void fillWithImage(ImageLoader &loader, W *widget, const QString &url, const QImage &placeholder)
{
    if (!widget)
        return;
    widget->setImage(placeholder);
    widget->setProperty(kPendingUrlProperty, url);
    QPointer<W> guard(widget);
    loader.load(
        url,
        [guard, url](const QImage &image) {
            if (!guard || guard->property(kPendingUrlProperty).toString() != url)
                return;
            if (!image.isNull())
                guard->setImage(image);
        },
        widget);
}
} // namespace

void ImageLoader::setImage(ImageView *view, const QString &url, const QImage &placeholder)
{
    fillWithImage(*this, view, url, placeholder);
}

void ImageLoader::setImage(Button *button, const QString &url, const QImage &placeholder)
{
    fillWithImage(*this, button, url, placeholder);
}

void ImageLoader::showImage(ImageView *view, const QImage &image)
{
    if (!view)
        return;
    view->setProperty(kPendingUrlProperty, QVariant());
    view->setImage(image);
}

QImage ImageLoader::cachedImage(const QString &url) const
{
    const QImage *hit = m_cache.object(url);
    return hit ? *hit : QImage();
}

void ImageLoader::clearCache()
{
    m_cache.clear();
}
