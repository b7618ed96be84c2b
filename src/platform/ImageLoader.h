#pragma once
// Downloads pictures by URL and keeps the decoded ones in an in-memory
// cache. Only http and https addresses are fetched; anything else (file:,
// data:, relative or empty addresses) fails without touching the network.
// Completions always run later on the main thread, never inside load(),
// also for a cached picture; a failed download or undecodable bytes give a
// null image. Loads of the same address while one is under way share it.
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

    QImage cachedImage(const QString &url) const;
    void clearCache();
    // Number of downloads started (tests check the cache and the scheme rule).
    int downloadCount() const { return m_downloads; }

private:
    ImageLoader();
    struct Waiter {
        Completion done;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    void finish(const QString &url, const QImage &image);
    static void deliverLater(Waiter waiter, const QImage &image);

    QCache<QString, QImage> m_cache; // cost in kilobytes
    QHash<QString, std::vector<Waiter>> m_inFlight;
    int m_downloads = 0;
};
