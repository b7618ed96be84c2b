// The buyer-show and free-trial screens as the member uses them, against the
// loopback test server running on its own thread (so that its work is not
// counted on the client's main thread), each against a bare Qt baseline
// doing the same work: the same requests through a plain
// QNetworkAccessManager, the same pictures downloaded and decoded, the rows
// in a QListView whose delegate paints the same texts and pictures (the list
// bench's baseline), or for the trial detail a scroll area of picture labels.
//
//   hall        NewBuyViewController, 1,000 missions paged in ten at a time
//   by status   JoinNowViewController, 1,000 approved acceptances paged in
//   trial grid  New_SK_View, 1,000 trials paged in
//   trial page  newJoinSk with 20 description pictures arriving
//
// For each: the time from opening the screen to its first paint with rows,
// and the longest main-thread stall (the longest single event the main
// thread handles, or the member's scroll and pull, or the pull's delayed
// call) from opening until every row and picture has arrived. Rounds
// alternate the client and the baseline, the order swapped each round.
// Prints RESULT lines; not a test.
#include "AbBench.h"

#include "common/road/Url.h"
#include "missions/buyershow/BMCollectionCell.h"
#include "missions/buyershow/BuyCell.h"
#include "missions/buyershow/BuyerShowRecords.h"
#include "missions/buyershow/JoinNowViewController.h"
#include "missions/buyershow/NewBuyViewController.h"
#include "missions/freetrial/FreeTrialCells.h"
#include "missions/freetrial/New_SK_View.h"
#include "missions/freetrial/TrialRecords.h"
#include "missions/freetrial/newJoinSk.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/ImageLoader.h"
#include "platform/Keychain.h"
#include "platform/NavigationController.h"
#include "platform/Paths.h"
#include "platform/Reachability.h"
#include "platform/RefreshHeader.h"
#include "platform/Settings.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/Window.h"

#include "TestServer.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <time.h>

namespace {

// clientPaged and barePaged count a round as finished only when the list holds exactly this many
// rows, even though the server holds a few more.
constexpr int kRows = 1000;
// Rows per page: the opening page must bring this many rows, and each later pull asks for this
// many more, so 1,000 rows take 100 pages, the opening one and 99 pulls.
constexpr int kPage = 10;
// The trial page round ends only when exactly this many description pictures have arrived, on
// either side.
constexpr int kDescPictures = 20;
// printStall reports "meets" only when the client's median stall is strictly below this.
constexpr double kStallAim = 16; // ms: one frame at 60 Hz
// Handed to ab::printResult with the first-paint figures of every measure.
constexpr double kFirstPaintAim = 1.5;
// Each spinUntil call gives up after this much wall time; a time-out makes that round's sample
// empty.
constexpr qint64 kRoundLimitMs = 120000;

// ---- the main thread's meter

// The main thread's CPU time in ms: unlike the wall clock, it leaves out the
// time the thread waits for a core on a busy machine.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Seconds and nanoseconds are folded into fractional ms; for example, 2 s and 500,000 ns give
    // 2000.5.
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// A span of the main thread's work, on the wall clock and in CPU time.
struct Span {
    QElapsedTimer wall;
    // Both clocks start when the Span is built: cpu0 through this initializer and the wall timer
    // in the constructor, so a Span measures from its own construction.
    double cpu0 = threadCpuMs();
    Span() { wall.start(); }
    // nsecsElapsed keeps fractions of a ms, which matters for events far shorter than one.
    double wallMs() const { return wall.nsecsElapsed() / 1e6; }
    double cpuMs() const { return threadCpuMs() - cpu0; }
};

// Times every event the main thread handles at the top level, and anything
// the bench does in the member's name (a scroll and pull, the pull's delayed
// call) as one turn of its own.
class MeteredApp : public QApplication
{
public:
    using QApplication::QApplication;

    // Only the outermost event on the main thread is timed; events sent while it runs, at any
    // depth, are folded into its time, so a stall is the whole top-level dispatch.
    bool notify(QObject *receiver, QEvent *event) override
    {
        // The server's thread (and Qt's own) pass straight through.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // The first paint the watch accepts only sets a flag; note() takes the time when the
        // enclosing top-level event or turn ends, so the first paint time includes the rest of
        // that event.
        if (event->type() == QEvent::Paint && watch && !paintSeen && watch(receiver))
            paintSeen = true;
        // Nested dispatch: depth is kept balanced around it, but no time is noted.
        if (depth > 0) {
            ++depth;
            const bool r = QApplication::notify(receiver, event);
            --depth;
            return r;
        }
        // Both read first: the event may delete its receiver (and itself).
        const char *who = receiver->metaObject()->className();
        const QEvent::Type type = event->type();
        // depth is raised before dispatch so that anything this event sends on the main thread is
        // taken as nested.
        ++depth;
        const Span span;
        const bool r = QApplication::notify(receiver, event);
        --depth;
        const double wall = span.wallMs();
        const double cpu = span.cpuMs();
        // The running totals let advanceClock subtract the top-level events that happen while the
        // clock moves.
        topWallMs += wall;
        topCpuMs += cpu;
        note(wall, cpu, who, type);
        return r;
    }

    // Runs fn as one turn of the loop (events it handles are inside it).
    void turn(const char *what, const std::function<void()> &fn)
    {
        // Raising depth makes every event that fn dispatches count as nested, so the whole of fn
        // is noted as one turn with type None (shown as "event 0").
        ++depth;
        const Span span;
        fn();
        --depth;
        note(span.wallMs(), span.cpuMs(), what, QEvent::None);
    }

    // Moves the manual clock: the due timers' calls are a turn, and every
    // event the clock's own processing of the event queue handles is one
    // of its own (not counted in the timers' turn).
    void advanceClock(qint64 ms)
    {
        // depth stays at zero here, so events handled during the advance are top-level and noted
        // on their own; their time is subtracted. For example, if the advance takes 12 ms and 9 ms
        // of it are top-level events, 3 ms is noted.
        const Span span;
        const double wall0 = topWallMs, cpu0 = topCpuMs;
        Clock::instance().advance(ms);
        note(span.wallMs() - (topWallMs - wall0), span.cpuMs() - (topCpuMs - cpu0), "the footer's delayed call",
             QEvent::Timer);
    }

    // Must be called before the opening turn: it clears the first paint and the longest stalls,
    // and restarts the clock that first paint is timed from. The top-level totals are not reset,
    // since only their differences are used.
    void startMeasure(std::function<bool(QObject *)> paintOf)
    {
        watch = std::move(paintOf);
        paintSeen = false;
        firstPaintMs = -1;
        longestWallMs = longestCpuMs = 0;
        longestWallWhat.clear();
        longestCpuWhat.clear();
        clock.start();
    }

    // Chooses the receivers whose paint counts as the first paint with rows; empty until the first
    // startMeasure.
    std::function<bool(QObject *)> watch;
    bool paintSeen = false;
    double firstPaintMs = -1;
    double longestWallMs = 0, longestCpuMs = 0;
    QByteArray longestWallWhat, longestCpuWhat;
    QElapsedTimer clock;
    // 0 means the next main-thread event, turn or clock advance is at the top level.
    int depth = 0;
    // Never reset; advanceClock reads only how much they grow during one advance.
    double topWallMs = 0, topCpuMs = 0; // all events handled at the top level so far

private:
    // Runs after every top-level event, turn and clock advance. The first call after a watched
    // paint fixes firstPaintMs, and the isValid check keeps it unset before any startMeasure. Only
    // a strictly longer stall replaces the one kept, so on a tie the earlier one stays.
    void note(double wall, double cpu, const char *who, QEvent::Type type)
    {
        if (paintSeen && firstPaintMs < 0 && clock.isValid())
            firstPaintMs = clock.nsecsElapsed() / 1e6;
        if (wall > longestWallMs) {
            longestWallMs = wall;
            // The label is the receiver's class name, or the turn's name, and the numeric event
            // type.
            longestWallWhat = QByteArray(who) + " event " + QByteArray::number(int(type));
        }
        if (cpu > longestCpuMs) {
            longestCpuMs = cpu;
            longestCpuWhat = QByteArray(who) + " event " + QByteArray::number(int(type));
        }
    }
};

// The cast holds only because main builds a MeteredApp as the application object.
MeteredApp *meter() { return static_cast<MeteredApp *>(qApp); }

// Runs the loop until done() or the round's time limit; false on time-out.
bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer limit;
    limit.start();
    // Without this timer, WaitForMoreEvents could block while nothing arrives; every 20 ms it
    // wakes the loop to check done() and the limit again.
    QTimer wake; // so that a wait for more events ends now and then
    wake.start(20);
    // done() is checked before the limit, so a condition that already holds returns true at once
    // without processing any events.
    while (!done()) {
        if (limit.elapsed() > kRoundLimitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets the loop run until nothing is left for it to do for a moment: the
// last paints of a round.
void drain()
{
    // Three passes let deletions and updates posted by one pass be handled by the next; the
    // deferred deletions are sent explicitly in each pass.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- the server on its own thread

struct ServerThread {
    QThread thread;
    QObject *home = nullptr;
    testserver::TestServer *server = nullptr;

    // The thread must run before the blocking call, or that call would wait forever for a thread
    // that never takes it.
    bool start()
    {
        thread.start();
        home = new QObject;
        // home gives the lambda below a receiver that lives on the server's thread, so the server
        // is built and started there.
        home->moveToThread(&thread);
        bool ok = false;
        // BlockingQueuedConnection holds the main thread until the lambda has run on the server's
        // thread, which is why ok may be captured by reference and read right after.
        QMetaObject::invokeMethod(
            home,
            [this, &ok] {
                server = new testserver::TestServer;
                server->requireSession = false;
                ok = server->start();
            },
            Qt::BlockingQueuedConnection);
        return ok;
    }
    // The server and its home are deleted on their own thread before the thread is stopped; if
    // start never ran, home is null and only quit and wait happen.
    ~ServerThread()
    {
        if (home)
            QMetaObject::invokeMethod(
                home,
                [this] {
                    delete server;
                    delete home;
                },
                Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

// Blocks by spinning the main loop until the reply finishes; the body is returned only when the
// reply has no error, and main treats an empty result as a failed seed.
QByteArray adminPost(QNetworkAccessManager &nam, const QString &url)
{
    QNetworkRequest rq{QUrl(url)};
    rq.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply *reply = nam.post(rq, QByteArray());
    spinUntil([reply] { return reply->isFinished(); });
    const QByteArray body = reply->readAll();
    const bool good = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return good ? body : QByteArray();
}

// ---- the client's host: a key window, a tab frame, a navigation stack

class HostDelegate : public ApplicationDelegate
{
public:
    // Launching always succeeds; the delegate owns the window that the host's controllers are
    // shown in.
    bool didFinishLaunching(const QVariantMap &) override { return true; }
    Window *window() const override { return m_window.get(); }
    std::unique_ptr<Window> m_window = std::make_unique<Window>();
};

// The delegate is registered first, then the navigation stack (rooted at an empty controller, bar
// hidden) goes into the tab frame, which becomes the key window's root. Each screen under test is
// pushed on nav.
struct Host {
    std::shared_ptr<HostDelegate> delegate = std::make_shared<HostDelegate>();
    std::shared_ptr<ViewController> base = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<TabBarController> tabs;

    Host()
    {
        Application::shared().setDelegate(delegate);
        nav = std::make_shared<NavigationController>(base);
        nav->setNavigationBarHidden(true);
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers({nav});
        delegate->m_window->setRootViewController(tabs);
        delegate->m_window->makeKeyAndVisible();
    }
    ~Host()
    {
        // The window goes while the application object is still there.
        Application::shared().resetForTesting();
        // Lets the deletions the reset caused run before the host's members go.
        drain();
    }
    // Called after each client round. It waits for the client's requests to end so that none
    // finishes on a popped screen, pops without animation, runs the deletions, and clears the
    // picture cache so that the next round downloads its pictures again.
    void close()
    {
        spinUntil([] { return HttpClient::pendingCount() == 0; });
        nav->popToRootViewController(false);
        drain();
        ImageLoader::shared().clearCache();
    }
};

// The member drags a list to its end and pulls the footer; the footer's
// delayed call comes 2000 ms later.
void pullMore(ReusingScrollView *list, RefreshHeader *footer)
{
    meter()->turn("scroll to the end and pull", [&] {
        // Scrolls by what is left between the offset and the content's height; for example,
        // content 5,000 high at offset 1,200 scrolls by 3,800.
        list->scrollBy(list->contentSize().height() - list->contentOffset().y());
        // The pull is in the same turn as the scroll, so both count as one stall.
        footer->pull();
    });
    // The manual clock jumps the footer's 2000 ms delay at once, and the delayed call is noted as
    // its own stall.
    meter()->advanceClock(2000);
}

// ---- the bare side: one list view, its rows fetched a page at a time

struct Row {
    QString text1, text2, picture;
};

// data() gives only the row number; the delegate reads the rows list directly.
class BareModel : public QAbstractListModel
{
public:
    QList<Row> rows;
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }
    void append(const QList<Row> &more)
    {
        // First and last new row; for example, 10 rows appended to 20 give 20..29. fetch calls
        // this only with a non-empty list.
        beginInsertRows({}, int(rows.size()), int(rows.size() + more.size() - 1));
        rows += more;
        endInsertRows();
    }
};

// Pictures by address: downloaded once, decoded, then the view repaints.
struct BarePictures {
    // get() returns a null image until the picture arrives. asked keeps a picture from being
    // requested twice while it is in flight, and an empty address is never requested. pending
    // counts the replies outstanding; barePaged waits for it to reach zero.
    QNetworkAccessManager *nam = nullptr;
    QHash<QString, QImage> images;
    QSet<QString> asked;
    int pending = 0;
    std::function<void(const QString &)> arrived;

    QImage get(const QString &url)
    {
        const auto it = images.constFind(url);
        if (it != images.constEnd())
            return *it;
        if (!url.isEmpty() && !asked.contains(url)) {
            asked.insert(url);
            ++pending;
            QNetworkReply *reply = nam->get(QNetworkRequest(QUrl(url)));
            QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, url] {
                --pending;
                // The decoded image is stored even when decoding fails, so a null image is then
                // served from the hash and never asked for again.
                images.insert(url, QImage::fromData(reply->readAll()));
                reply->deleteLater();
                if (arrived)
                    arrived(url);
            });
        }
        return {};
    }
};

class BareDelegate : public QStyledItemDelegate
{
public:
    const BareModel *model = nullptr;
    BarePictures *pictures = nullptr;
    QSize itemSize;
    int pictureSide = 0; // 0: a row of texts only
    // With a picture, it fills a pictureSide square at the top left and the texts start 4 px below
    // it; for example, a side of 185 puts the texts at y+189 and y+213. Without a picture, they
    // start at y+4. Each text box is 22 high, 24 apart.
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        const Row &r = model->rows.at(index.row());
        const QRect b = opt.rect;
        p->fillRect(b, Qt::white);
        int y = b.y() + 4;
        if (pictureSide > 0) {
            const QImage img = pictures->get(r.picture);
            if (!img.isNull())
                p->drawImage(QRect(b.x(), b.y(), pictureSide, pictureSide), img);
            y = b.y() + pictureSide + 4;
        }
        p->drawText(QRect(b.x() + 8, y, b.width() - 16, 22), Qt::AlignLeft | Qt::AlignVCenter, r.text1);
        p->drawText(QRect(b.x() + 8, y + 24, b.width() - 16, 22), Qt::AlignLeft | Qt::AlignVCenter, r.text2);
    }
    // Every item gets the same size, as uniformItemSizes promises the view.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return itemSize; }
};

struct BareList {
    QWidget top;
    QListView *view;
    BareModel model;
    BareDelegate delegate;
    QNetworkAccessManager nam;
    BarePictures pictures;
    bool inFlight = false;

    // The view fills the screen below a 64 px top strip and scrolls by pixels with no scroll bar;
    // in grid mode the items wrap left to right and are laid out again when the view is resized.
    BareList(bool grid, QSize item, int pictureSide)
    {
        const QSize screen = Window::screenSize();
        top.resize(screen);
        view = new QListView(&top);
        view->setGeometry(0, 64, screen.width(), screen.height() - 64);
        view->setFrameShape(QFrame::NoFrame);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setUniformItemSizes(true);
        if (grid) {
            view->setViewMode(QListView::IconMode);
            view->setFlow(QListView::LeftToRight);
            view->setWrapping(true);
            view->setResizeMode(QListView::Adjust);
            view->setMovement(QListView::Static);
            view->setSpacing(1);
        }
        pictures.nam = &nam;
        // A finished picture repaints the whole viewport, whose next paint asks BarePictures again
        // and now gets the image.
        pictures.arrived = [this](const QString &) { view->viewport()->update(); };
        delegate.model = &model;
        delegate.pictures = &pictures;
        delegate.itemSize = item;
        delegate.pictureSide = pictureSide;
        view->setItemDelegate(&delegate);
        view->setModel(&model);
        top.show();
    }

    // Posts the page's form and appends what the reply's rows make.
    void fetch(const QString &url, const QByteArray &form, const std::function<Row(const QJsonObject &)> &make)
    {
        // inFlight is set when the post goes out and cleared when the reply finishes, which is all
        // barePaged waits on. A failed or malformed reply yields an empty "res" array and appends
        // nothing, so the round ends short of kRows.
        QNetworkRequest rq{QUrl(url)};
        rq.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply *reply = nam.post(rq, form);
        inFlight = true;
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, make] {
            inFlight = false;
            const QJsonArray res = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("res")).toArray();
            reply->deleteLater();
            QList<Row> rows;
            for (const QJsonValue &v : res)
                rows.append(make(v.toObject()));
            if (!rows.isEmpty())
                model.append(rows);
        });
    }
};

// ---- one measure: its rounds, client against baseline

struct Sample {
    // One round of one side: its first paint and its longest stall by both clocks, with the label
    // of each.
    double firstPaintMs = 0;
    double stallCpuMs = 0, stallWallMs = 0;
    QByteArray stallCpuWhat, stallWallWhat;
};

struct Worst {
    double ms = 0;
    QByteArray what;
    // Only a strictly larger value replaces the kept one, so of equal stalls the first seen stays.
    void take(double m, const QByteArray &w)
    {
        if (m > ms) {
            ms = m;
            what = w;
        }
    }
};

// firstPaint comes from ab::run. The stall figures are paired from the kept samples, while the
// Worst values cover every round run, warm-up included.
struct Pair {
    ab::Stats firstPaint, stallCpu, stallWall;
    Worst clientCpu, bareCpu, clientWall, bareWall;
};

// No sample when a wait timed out or no watched paint was seen; the meter's longest CPU and wall
// stalls become the sample's stalls.
std::optional<Sample> finish(bool ok)
{
    MeteredApp *m = meter();
    if (!ok || m->firstPaintMs < 0)
        return std::nullopt;
    return Sample{m->firstPaintMs, m->longestCpuMs, m->longestWallMs, m->longestCpuWhat, m->longestWallWhat};
}

void addRound(ab::Stats &s, double client, double bare)
{
    s.client.push_back(client);
    s.baseline.push_back(bare);
    // Client over baseline, the baseline floored at 1e-9 so that a zero cannot divide; for
    // example, 12 ms against 8 ms gives 1.5.
    s.ratios.push_back(client / std::max(1e-9, bare));
}

// ab::run alternates the sides and keeps the first paints; the stalls of
// the same rounds are kept beside them.
Pair measure(int rounds, const std::function<std::optional<Sample>()> &client,
             const std::function<std::optional<Sample>()> &bare)
{
    Pair out;
    std::vector<Sample> a, b;
    // Every successful run is kept in order and fed to the worst-stall trackers, and only its
    // first paint goes back to ab::run.
    auto side = [](const std::function<std::optional<Sample>()> &run, std::vector<Sample> &kept,
                   Worst &cpu, Worst &wall) -> std::optional<double> {
        const auto r = run();
        if (!r)
            return std::nullopt;
        kept.push_back(*r);
        cpu.take(r->stallCpuMs, r->stallCpuWhat);
        wall.take(r->stallWallMs, r->stallWallWhat);
        return r->firstPaintMs;
    };
    const int warmup = 1; // fonts, connections, pools
    out.firstPaint = ab::run(rounds, warmup, [&] { return side(client, a, out.clientCpu, out.clientWall); },
                             [&] { return side(bare, b, out.bareCpu, out.bareWall); });
    out.stallCpu.failed = out.stallWall.failed = out.firstPaint.failed;
    // Rounds are paired by index, starting after the warm-up and only as far as both sides have
    // samples.
    for (size_t i = warmup; i < std::min(a.size(), b.size()); ++i) {
        addRound(out.stallCpu, a[i].stallCpuMs, b[i].stallCpuMs);
        addRound(out.stallWall, a[i].stallWallMs, b[i].stallWallMs);
    }
    return out;
}

void printStall(const QString &name, const ab::Stats &s)
{
    const double med = s.clientMedian();
    // Fields in order: name, client median, baseline median, ratio min/median/max, the aim, and
    // whether the client median meets it.
    std::printf("RESULT %s | %s | %s | %.2f/%.2f/%.2f | < %.0f ms | %s\n", qPrintable(name),
                qPrintable(ab::figure(med, "ms")), qPrintable(ab::figure(s.baselineMedian(), "ms")), s.ratioMin(),
                s.ratioMedian(), s.ratioMax(), kStallAim, med < kStallAim ? "meets" : "misses");
}

void report(const QString &screen, const QString &baseline, const QString &load, const Pair &p)
{
    // A failed measure prints one failure line and none of its figures.
    if (p.firstPaint.failed) {
        ab::printFailure(screen, QStringLiteral("a round did not finish"));
        return;
    }
    ab::printResult(screen + QStringLiteral(": open to first paint, against ") + baseline, p.firstPaint, "ms",
                    kFirstPaintAim);
    printStall(screen + QStringLiteral(": longest main-thread stall in thread CPU time, ") + load
                   + QStringLiteral(", against ") + baseline,
               p.stallCpu);
    printStall(screen + QStringLiteral(": longest main-thread stall on the wall clock, ") + load
                   + QStringLiteral(", against ") + baseline,
               p.stallWall);
    // Where the longest stall of all rounds was, on either side.
    std::fprintf(stderr, "  %s: worst stall (CPU) client %.1f ms (%s), baseline %.1f ms (%s)\n", qPrintable(screen),
                 p.clientCpu.ms, p.clientCpu.what.constData(), p.bareCpu.ms, p.bareCpu.what.constData());
    std::fprintf(stderr, "  %s: worst stall (wall) client %.1f ms (%s), baseline %.1f ms (%s)\n", qPrintable(screen),
                 p.clientWall.ms, p.clientWall.what.constData(), p.bareWall.ms, p.bareWall.what.constData());
    std::fflush(stdout);
}

// Builds a URL-encoded form body; for example, {{"pn","2"},{"ps","10"}} gives "pn=2&ps=10".
QByteArray form(const QList<QPair<QString, QString>> &pairs)
{
    QUrlQuery q;
    for (const auto &[k, v] : pairs)
        q.addQueryItem(k, v);
    return q.toString(QUrl::FullyEncoded).toUtf8();
}

QString text(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // Strings as they are, whole numbers as digits (42 gives "42"); anything else gives an empty
    // string.
    return v.isString() ? v.toString() : v.isDouble() ? QString::number(v.toInteger()) : QString();
}

// ---- the four screens

struct Bench {
    // The server's address; each bench appends its path to it.
    QString base;
    // Not owned: main's Host outlives the bench.
    Host *host;

    // A paged list: the client screen opened, then footers pulled until it
    // holds kRows rows.
    template<class Screen>
    std::optional<Sample> clientPaged(const std::function<bool(QObject *)> &isRow,
                                      const std::function<int(Screen &)> &rowCount,
                                      const std::function<ReusingScrollView *(Screen &)> &list,
                                      const std::function<RefreshHeader *(Screen &)> &footer)
    {
        // The watch is set before the screen exists, and the push is timed as one turn. The first
        // wait wants kPage rows; each pull then wants 10 more (20, 30 … 1000). Last comes a wait
        // for all requests, pictures included.
        meter()->startMeasure(isRow);
        auto screen = std::make_shared<Screen>();
        meter()->turn("opening the screen", [&] { host->nav->pushViewController(screen, false); });
        bool ok = spinUntil([&] { return rowCount(*screen) >= kPage; });
        for (int want = 2 * kPage; ok && want <= kRows; want += kPage) {
            pullMore(list(*screen), footer(*screen));
            ok = spinUntil([&] { return rowCount(*screen) >= want; });
        }
        ok = ok && spinUntil([] { return HttpClient::pendingCount() == 0; });
        drain();
        if (qEnvironmentVariableIsSet("MISSION_BENCH_COUNTS"))
            std::fprintf(stderr, "  client: %d pictures so far\n", ImageLoader::shared().downloadCount());
        // Read before close(), so closing the screen is not part of the sample; a round is good
        // only with exactly kRows rows.
        const auto out = finish(ok && rowCount(*screen) == kRows);
        host->close();
        return out;
    }

    std::optional<Sample> barePaged(bool grid, QSize item, int pictureSide, const QString &path,
                                    const std::function<QList<QPair<QString, QString>>(int)> &params,
                                    const std::function<Row(const QJsonObject &)> &make)
    {
        std::unique_ptr<BareList> bare;
        meter()->startMeasure([&bare](QObject *o) {
            // bare may still be null while it is being built, and only a viewport paint with rows
            // counts.
            return bare && o == bare->view->viewport() && bare->model.rowCount({}) > 0;
        });
        // Building the view and posting page 1 are one turn, as the client's push is.
        meter()->turn("opening the screen", [&] {
            bare = std::make_unique<BareList>(grid, item, pictureSide);
            bare->fetch(base + path, form(params(1)), make);
        });
        bool ok = spinUntil([&] { return !bare->inFlight; });
        // Pages 2 to 100, each asked for in its own turn after scrolling to the bottom, one reply
        // at a time.
        for (int page = 2; ok && page <= kRows / kPage; ++page) {
            meter()->turn("scroll to the end and ask for more", [&] {
                bare->view->scrollToBottom();
                bare->fetch(base + path, form(params(page)), make);
            });
            ok = spinUntil([&] { return !bare->inFlight; });
        }
        // The round is not over until every picture asked for has arrived.
        ok = ok && spinUntil([&] { return bare->pictures.pending == 0; });
        if (qEnvironmentVariableIsSet("MISSION_BENCH_COUNTS"))
            std::fprintf(stderr, "  bare: %d pictures\n", int(bare->pictures.asked.size()));
        drain();
        const auto out = finish(ok && bare->model.rowCount({}) == kRows);
        // The list is destroyed before the second drain, which lets its deletions finish before
        // the next round.
        bare.reset();
        drain();
        return out;
    }

    Pair hall(int rounds)
    {
        // The grid cell is half the screen less 4 px; for example, a width of 375 gives 185 wide
        // and int(187.5 + 30) = 217 high, with a 185 px picture.
        const double w = Window::screenSize().width();
        return measure(
            rounds,
            [this] {
                return clientPaged<NewBuyViewController>(
                    [](QObject *o) { return qobject_cast<BMCollectionCell *>(o) != nullptr; },
                    [](NewBuyViewController &s) { return int(s.dataArr.size()); },
                    [](NewBuyViewController &s) -> ReusingScrollView * { return s.conllectionView; },
                    [](NewBuyViewController &s) { return s.footer(); });
            },
            [this, w] {
                return barePaged(true, QSize(int((w - 4) / 2), int(w / 2 + 30)), int((w - 4) / 2),
                                 QStringLiteral("/BuyerShowMissionController/availableMissions"),
                                 [](int page) {
                                     return QList<QPair<QString, QString>>{{"pn", QString::number(page)},
                                                                           {"ps", QString::number(kPage)}};
                                 },
                                 [](const QJsonObject &o) {
                                     // The bare row takes its picture address from the mission's
                                     // nested detail, passed through buyershow::hallPicture as the
                                     // text.
                                     const QString pic = o.value("detail").toObject().value("itemImgPath").toString();
                                     return Row{text(o, "basicBonus") + QStringLiteral("元"), text(o, "sendBack"),
                                                buyershow::hallPicture(pic)};
                                 });
            });
    }

    Pair byStatus(int rounds)
    {
        const double w = Window::screenSize().width();
        return measure(
            rounds,
            [this] {
                return clientPaged<JoinNowViewController>(
                    [](QObject *o) { return qobject_cast<BuyCell *>(o) != nullptr; },
                    [](JoinNowViewController &s) { return int(s.selectedList().size()); },
                    [](JoinNowViewController &s) -> ReusingScrollView * { return s.tabview; },
                    [](JoinNowViewController &s) { return s.footer(); });
            },
            [this, w] {
                // A row of texts only, as high as the client's row; each page's form adds the same
                // status value.
                return barePaged(false, QSize(int(w), int(JoinNowViewController::kRowHeight)), 0,
                                 QStringLiteral("/BuyerShowMissionController/searchAccepts"),
                                 [](int page) {
                                     return QList<QPair<QString, QString>>{{"pn", QString::number(page)},
                                                                           {"ps", QString::number(kPage)},
                                                                           {"status", "5"}};
                                 },
                                 [](const QJsonObject &o) {
                                     return Row{text(o, "id"), text(o, "missionStatusStr"), QString()};
                                 });
            });
    }

    Pair trialGrid(int rounds)
    {
        const double w = Window::screenSize().width();
        return measure(
            rounds,
            [this] {
                return clientPaged<New_SK_View>(
                    [](QObject *o) { return qobject_cast<NewSkCollectionViewCell *>(o) != nullptr; },
                    [](New_SK_View &s) { return int(s.dataArr.size()); },
                    [](New_SK_View &s) -> ReusingScrollView * { return s.conllectionView; },
                    [](New_SK_View &s) -> RefreshHeader * { return s.footer; });
            },
            [this, w] {
                // A square picture with 51 px for the texts below it; for example, a width of 375
                // gives 185 by 236.
                const int side = int((w - 4) / 2);
                return barePaged(true, QSize(side, side + 51), side,
                                 QStringLiteral("/FreeTrialController/availableTrials"),
                                 [](int page) {
                                     return QList<QPair<QString, QString>>{{"pn", QString::number(page)},
                                                                           {"ps", QString::number(kPage)}};
                                 },
                                 [](const QJsonObject &o) {
                                     return Row{text(o, "itemTitle"), text(o, "maxApplyNum"),
                                                freetrial::zePic(o.value("itemImgPath").toString())};
                                 });
            });
    }

    Pair trialPage(int rounds, const QString &trialId)
    {
        return measure(
            rounds,
            [this, trialId]() -> std::optional<Sample> {
                // The client's round is done when img_arr holds exactly 20 addresses, every one of
                // them in the image loader's cache, and no request is left pending.
                meter()->startMeasure([](QObject *o) { return qobject_cast<SKJYCell *>(o) != nullptr; });
                auto screen = std::make_shared<newJoinSk>();
                // Both are set before the push, so the screen has them when it opens.
                screen->Task_id = trialId;
                screen->searchTip = QStringLiteral("无");
                meter()->turn("opening the screen", [&] { host->nav->pushViewController(screen, false); });
                auto allArrived = [&] {
                    if (screen->img_arr.size() != kDescPictures)
                        return false;
                    for (const QString &url : screen->img_arr)
                        if (ImageLoader::shared().cachedImage(url).isNull())
                            return false;
                    return true;
                };
                const bool ok = spinUntil(allArrived) && spinUntil([] { return HttpClient::pendingCount() == 0; });
                drain();
                const auto out = finish(ok);
                host->close();
                return out;
            },
            [this, trialId]() -> std::optional<Sample> {
                // The bare page: the facts, then one label per description
                // picture, as high as the picture shown at the screen's width.
                struct Page {
                    QScrollArea area;
                    QWidget content;
                    QVBoxLayout *column = new QVBoxLayout(&content);
                    QLabel *facts = new QLabel;
                    QList<QLabel *> pictures;
                    QNetworkAccessManager nam;
                    int arrived = 0;
                };
                std::unique_ptr<Page> page;
                const double screenW = Window::screenSize().width();
                // The first paint counts only on the facts label, and only once it shows the
                // trial's text.
                meter()->startMeasure([&page](QObject *o) { return page && o == page->facts && !page->facts->text().isEmpty(); });
                meter()->turn("opening the screen", [&] {
                    page = std::make_unique<Page>();
                    page->area.resize(Window::screenSize());
                    page->column->setContentsMargins(0, 0, 0, 0);
                    page->column->setSpacing(0);
                    // The facts get the client's fixed height, and the picture labels stack below
                    // them with no margins or spacing.
                    page->facts->setFixedHeight(int(newJoinSk::kFactsHeight));
                    page->column->addWidget(page->facts);
                    page->area.setWidget(&page->content);
                    page->area.setWidgetResizable(true);
                    page->area.show();
                    QNetworkRequest rq{QUrl(base + QStringLiteral("/FreeTrialController/showClientTrial"))};
                    rq.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
                    QNetworkReply *reply = page->nam.post(rq, form({{"missionId", trialId}}));
                    // A raw pointer, because the reply lambdas outlive this scope but not the
                    // round; page is reset only after the wait.
                    Page *p = page.get();
                    QObject::connect(reply, &QNetworkReply::finished, reply, [p, reply, screenW] {
                        const QJsonObject res = QJsonDocument::fromJson(reply->readAll()).object().value("res").toObject();
                        reply->deleteLater();
                        p->facts->setText(text(res, "itemTitle") + QLatin1Char('\n') + text(res, "itemPrice"));
                        for (const QJsonValue &v : res.value("descImgList").toArray()) {
                            auto *label = new QLabel;
                            label->setAlignment(Qt::AlignHCenter);
                            p->column->addWidget(label);
                            p->pictures.append(label);
                            QNetworkReply *pic = p->nam.get(QNetworkRequest(QUrl(v.toString())));
                            QObject::connect(pic, &QNetworkReply::finished, pic, [p, pic, label, screenW] {
                                QImage img = QImage::fromData(pic->readAll());
                                pic->deleteLater();
                                // Only pictures wider than the screen are scaled, keeping their
                                // ratio; for example, 750×1500 on a 375 screen becomes 375×750.
                                // Narrower ones stay as they are.
                                if (img.width() > screenW)
                                    img = img.scaledToWidth(int(screenW), Qt::SmoothTransformation);
                                // The label is fixed to the picture's height, as the client sizes
                                // its rows. A picture that fails to decode gives height 0 but
                                // still counts as arrived.
                                label->setFixedHeight(img.height());
                                label->setPixmap(QPixmap::fromImage(img));
                                ++p->arrived;
                            });
                        }
                    });
                });
                const bool ok = spinUntil([&] { return page->arrived == kDescPictures; });
                drain();
                const auto out = finish(ok);
                page.reset();
                drain();
                return out;
            });
    }
};

} // namespace

int main(int argc, char **argv)
{
    // An explicitly chosen platform is kept; otherwise the bench runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "taskapp.*=false;testserver.*=false");
    // Must be a MeteredApp, since meter() casts qApp to one.
    MeteredApp app(argc, argv);
    // Five rounds unless the arguments say otherwise.
    const int rounds = ab::roundsArgument(app.arguments(), 5);

    // The client's data, keychain and reachability are kept inside this run; the directory lives
    // until main returns.
    QTemporaryDir dir;
    Paths::setDataRoot(dir.path());
    Keychain::useInMemoryBackend(true);
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    // The pulls' 2000 ms delays pass at once; everything else is real time.
    Clock::instance().useManual(QDateTime::currentDateTime());

    ServerThread server;
    if (!server.start()) {
        ab::printFailure(QStringLiteral("missions"), QStringLiteral("the test server did not start"));
        return 1;
    }
    // The overrides point the client's API and storage at the loopback server;
    // Url::resetForTesting is called after they are in place.
    const QString base = server.server->baseUrl();
    Settings::setOverride(SettingKey::ServerBaseUrl, base);
    Settings::setOverride(SettingKey::StorageApiHost, server.server->storageHost());
    Settings::setOverride(SettingKey::StoragePublicHost, server.server->storageHost());
    Settings::setOverride(SettingKey::StorageBucket, server.server->bucket());
    Url::resetForTesting();

    // The server's data: at least 1,000 missions in the hall, 1,000 approved
    // acceptances, 1,000 trials and one trial with 20 description pictures.
    // The seeds come first, so the lists hold a little more than 1,000: the
    // benches stop paging at 1,000.
    QNetworkAccessManager admin;
    // The && stops at the first seed that fails.
    const bool seeded = !adminPost(admin, base + QStringLiteral("/_admin/buyerShow/addMissions?count=1000")).isEmpty()
                        && !adminPost(admin, base + QStringLiteral("/_admin/buyerShow/addAccepts?count=1000")).isEmpty()
                        && !adminPost(admin, base + QStringLiteral("/_admin/freetrial/addTrials?count=1000")).isEmpty()
                        && !adminPost(admin, base + QStringLiteral("/_admin/freetrial/addTrials?count=1&desc=20")).isEmpty();
    if (!seeded) {
        ab::printFailure(QStringLiteral("missions"), QStringLiteral("the test server did not take the seed data"));
        return 1;
    }
    // The trial with the pictures is the last one added.
    QString pictured;
    {
        QNetworkRequest rq{QUrl(base + QStringLiteral("/FreeTrialController/availableTrials"))};
        rq.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // The grid's order is by id: the last trial of the last page.
        int total = 0;
        // Pages of 100 until an empty page. pictured ends as the missionId of the last row of the
        // last non-empty page, and total counts every trial seen.
        for (int pn = 1;; ++pn) {
            QNetworkReply *r = admin.post(rq, form({{"pn", QString::number(pn)}, {"ps", "100"}}));
            spinUntil([r] { return r->isFinished(); });
            const QJsonArray res = QJsonDocument::fromJson(r->readAll()).object().value("res").toArray();
            r->deleteLater();
            if (res.isEmpty())
                break;
            total += int(res.size());
            pictured = text(res.last().toObject(), "missionId");
        }
        if (pictured.isEmpty() || total < kRows) {
            ab::printFailure(QStringLiteral("missions"), QStringLiteral("no trial with pictures"));
            return 1;
        }
    }

    // Built only after seeding, so the client's window exists just for the benches.
    Host host;
    Bench bench{base, &host};
    const QString bareList = QStringLiteral("QListView");
    // "--only hall|status|grid|detail" runs one of them (for profiling).
    const QStringList args = app.arguments();
    // The value after --only picks the bench; with no value every bench runs, and a name that
    // matches none runs nothing.
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 ? args.value(onlyAt + 1) : QString();
    auto wanted = [&only](const char *name) { return only.isEmpty() || only == QLatin1String(name); };
    if (wanted("hall"))
        report(QStringLiteral("buyer-show hall"), bareList, QStringLiteral("1000 missions paged in"),
               bench.hall(rounds));
    if (wanted("status"))
        report(QStringLiteral("buyer-show missions by status"), bareList, QStringLiteral("1000 rows paged in"),
               bench.byStatus(rounds));
    if (wanted("grid"))
        report(QStringLiteral("free-trial grid"), bareList, QStringLiteral("1000 trials paged in"),
               bench.trialGrid(rounds));
    if (wanted("detail"))
        report(QStringLiteral("free-trial detail"), QStringLiteral("a QScrollArea of QLabels"),
               QStringLiteral("20 description pictures arriving"), bench.trialPage(rounds, pictured));
    // Returns 0 even when a measure printed a failure line.
    return 0;
}
