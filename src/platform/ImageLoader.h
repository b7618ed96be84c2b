#pragma once
// Downloads pictures by URL and keeps the decoded ones in an in-memory
// cache. Only http and https addresses are fetched; anything else (file:,
// data:, relative or empty addresses) fails without touching the network.
// Completions always run later on the main thread, never inside load(),
// also for a cached picture; a failed download or undecodable bytes give a
// null image. Loads of the same address while one is under way share it,
// also while its bytes are being decoded.
//
// Downloaded bytes are decoded on a worker thread (the main thread only
// caches and delivers the result), so a screen full of pictures does not
// stall the main loop.
//
// Completions often hold a screen. The loader keeps them itself, never in
// an event posted to the main loop, and drops every one still waiting when
// the application is about to quit: no picture delivery keeps a screen
// alive into the application's teardown (where destroying it from Qt's
// posted-event queue would deadlock).
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class Button;
class ImageView;

class ImageLoader
{
public:
    using Completion = std::function<void(const QImage &image)>;
    using Decoder = std::function<QImage(const QByteArray &bytes)>;

    static ImageLoader &shared();

    static bool isFetchableUrl(const QString &url);

    // Loads the picture at url. When a context object is given and is gone
    // by the time the picture arrives, the completion is skipped.
    void load(const QString &url, Completion done, QObject *context = nullptr);

    // Shows placeholder at once, then the picture once it has arrived (the
    // placeholder stays when the download fails). A later call for the same
    // view replaces the earlier one.
    void setImage(ImageView *view, const QString &url, const QImage &placeholder = {});
    void setImage(Button *button, const QString &url, const QImage &placeholder = {});
    // Shows image now; a picture still on its way to the view is dropped
    // when it arrives (a reused cell now showing another row).
    static void showImage(ImageView *view, const QImage &image);

    QImage cachedImage(const QString &url) const;
    void clearCache();
    // Number of downloads started (tests check the cache and the scheme rule).
    int downloadCount() const { return m_downloads; }
    // Replaces the decoding of downloaded bytes (runs on the worker thread);
    // an empty function puts the usual decoding back. Tests use it to see
    // where and when the decode runs.
    void setDecoderForTesting(Decoder decoder) { m_decoderForTesting = std::move(decoder); }

private:
    ImageLoader();
    struct Waiter {
        Completion done;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    struct Load {
        quint64 id = 0;
        std::vector<Waiter> waiters;
    };
    void decode(const QString &url, quint64 id, const QByteArray &bytes);
    void finish(const QString &url, quint64 id, const QImage &image);
    void deliverLater(Waiter waiter, const QImage &image);
    void deliverReady();
    void dropWaiters();
    void watchQuit();

    QCache<QString, QImage> m_cache; // cost in kilobytes
    QHash<QString, Load> m_inFlight; // from the download's start until decoded
    std::vector<std::pair<Waiter, QImage>> m_ready; // delivered on the next turn
    bool m_deliveryPosted = false;
    bool m_watchingQuit = false;
    int m_downloads = 0;
    quint64 m_lastLoadId = 0;
    Decoder m_decoderForTesting;
};
