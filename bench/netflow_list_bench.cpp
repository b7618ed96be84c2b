// The netflow lists with many rows, against a bare Qt baseline doing the
// same work in the same run (A/B interleaved, the order swapped each round):
//
// - the available list: the screen pushed with 1,000 missions on the
//   in-process test server (getDefault, then availableMissions), every
//   section closed, to its first paint; then one section opened and
//   painted; then scrolled to the end a screen at a time. The baseline posts
//   the same two requests with QNetworkAccessManager, reads the reply into
//   rows and shows them in a QListView whose delegate paints the same
//   header content (the list bench's bare baseline), opening a row by
//   inserting the detail row under it;
// - the member's missions of one status: page 1 to its first paint, then
//   99 footer pulls (the 2 s wait on the manual clock) to 1,000 rows, each
//   page scrolled to the end and painted. The baseline posts the same pages
//   and appends them to its QListView.
//
// Beside the times, the longest main-thread stall of each side: the longest
// single event delivered by the event loop (reply handling, layout, a
// paint). Prints RESULT lines; not a test.
#include "AbBench.h"

#include "common/road/Url.h"
#include "missions/netflow/Task_ListView.h"
#include "missions/netflow/Task_going_View.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Images.h"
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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The available reply holds this many missions, and the member's list is paged up to this many
// rows: 1000 / kPageSize gives 100 pages, that is page 1 plus 99 pulls.
constexpr int kMissions = 1000;
// Rows per page of the member's missions. minePage builds exactly this many, and both sides check
// the row count against page * kPageSize after each pull, e.g. 30 after page 3.
constexpr int kPageSize = 10;
// An absolute aim in ms that printStall applies to the client's worst round, not a ratio against
// the baseline.
constexpr double kStallAimMs = 16;
// Handed to ab::printResult for the time figures only; the stall figure uses kStallAimMs instead.
constexpr double kTimeAim = 1.5; // the list bench's aim against its bare baseline

// These paths are the keys of the test server's canned overrides. Prefixed with the server's base
// URL, they are also the URLs the bare side posts to.
const QString kDefault = QStringLiteral("/TbAccountController/getDefault");
const QString kAvailable = QStringLiteral("/NetflowMissionController/availableMissions");
const QString kMine = QStringLiteral("/NetflowMissionController/myMissions");

// ---- the longest event delivered by the main loop

class StallApp : public QApplication
{
public:
    using QApplication::QApplication;
    // Only the outermost delivery is timed. An event sent while another is being handled, or
    // delivered by a processEvents call inside a handler, counts inside its outer event's time.
    // longestMs is therefore the longest single top-level delivery, not a sum.
    bool notify(QObject *receiver, QEvent *event) override
    {
        // Only the main thread's events count. The in-process test server
        // answers there too, for both sides alike.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // The depth is read before it is incremented, so a nested call sees a value above zero,
        // passes the event on untimed and restores the depth.
        if (m_depth++ > 0) {
            const bool r = QApplication::notify(receiver, event);
            --m_depth;
            return r;
        }
        // This is the outermost event. The depth is restored before the maximum is taken, so the
        // bookkeeping stays balanced even though the timing ends here.
        QElapsedTimer t;
        t.start();
        const bool r = QApplication::notify(receiver, event);
        --m_depth;
        const double ms = t.nsecsElapsed() / 1e6;
        // The maximum only grows. Each run function sets it back to 0 before it starts, so the
        // figure covers that run alone.
        longestMs = std::max(longestMs, ms);
        return r;
    }
    double longestMs = 0;

private:
    // The number of notify calls in progress on the main thread; 0 means the next event is a
    // top-level one.
    int m_depth = 0;
};

// The cast holds because main builds a StallApp as the application object before any run reads it.
StallApp *stallApp()
{
    return static_cast<StallApp *>(QCoreApplication::instance());
}

// Runs the event loop until `done` (false after 10 s: a lost reply). A
// real 20 ms timer keeps the wait from blocking for good.
bool spinUntil(const std::function<bool()> &done)
{
    QTimer waker;
    waker.start(20);
    QElapsedTimer limit;
    limit.start();
    // done() is checked before each wait, so a condition that already holds returns at once
    // without processing any events.
    while (!done()) {
        // The limit is wall time since entry. A reply that never comes makes this return false
        // after about 10 000 ms, which the run functions turn into nullopt and post turns into an
        // abort.
        if (limit.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// repaint() paints synchronously inside this call, and processEvents then drains what the paint
// and earlier steps posted. Both land in the caller's timed interval and in the stall figure.
void paint(QWidget *top)
{
    top->repaint();
    QCoreApplication::processEvents();
}

// ---- the replies

const char *const kTypes[] = {"1", "5", "6", "7", "8", "9"};
// Rows cycle through these tables by index: mission i gets kTypes[i % 6] and kSteps[i % 5], so
// mission 7 gets type "5" and the third step string.
const char *const kSteps[] = {"浏览宝贝,收藏宝贝", "浏览宝贝,收藏宝贝,加购物车", "领取优惠券,收藏店铺",
                              "浏览宝贝,收藏宝贝,收藏店铺,加购物车", "浏览宝贝,开团提醒"};

// Builds the one availableMissions body that both sides receive: isOk 1 and kMissions objects with
// ids from 100000. Coins run from 30 to 149 and prices from "10.5" to "99.5" by index, so
// neighbouring rows differ.
QByteArray availableReply()
{
    QJsonArray res;
    for (int i = 0; i < kMissions; ++i) {
        res.append(QJsonObject{{"id", 100000 + i},
                               {"type", QString::fromLatin1(kTypes[i % 6])},
                               {"ownCoin", 30 + i % 120},
                               {"viewTypeStr", QString::fromUtf8(kSteps[i % 5])},
                               {"itemPrice", QStringLiteral("%1.5").arg(10 + i % 90)},
                               {"itemTitle", QStringLiteral("无线蓝牙耳机 半入耳式运动跑步降噪 %1").arg(i)},
                               {"shopName", QStringLiteral("声动数码专营店 %1").arg(i % 37)}});
    }
    // main cans these bytes once, and every round of both sides reads the same body.
    return QJsonDocument(QJsonObject{{"isOk", 1}, {"res", res}}).toJson(QJsonDocument::Compact);
}

// Page p holds the global rows (p-1)*10 to p*10-1, with ids from 200000; page 3 has ids 200020 to
// 200029 and coins 70 to 79.
QByteArray minePage(int page)
{
    QJsonArray res;
    for (int i = 0; i < kPageSize; ++i) {
        // n counts rows across pages, so steps and coins carry on from one page to the next
        // instead of restarting.
        const int n = (page - 1) * kPageSize + i;
        res.append(QJsonObject{{"id", 200000 + n},
                               {"viewTypeStr", QString::fromUtf8(kSteps[n % 5])},
                               {"ownCoin", 50 + n % 200},
                               {"itemImgPath", ""},
                               {"tbAccountName", "小鱼爱逛街"}});
    }
    return QJsonDocument(QJsonObject{{"isOk", 1}, {"res", res}}).toJson(QJsonDocument::Compact);
}

// Only the body is set; every other field of the reply keeps its default.
testserver::CannedReply canned(const QByteArray &body)
{
    testserver::CannedReply r;
    r.body = body;
    return r;
}

// ---- the client side: the screens in a window with one navigation stack

class HostDelegate : public ApplicationDelegate
{
public:
    // Launch always reports success; Host's constructor builds the window's controller tree
    // itself.
    bool didFinishLaunching(const QVariantMap &) override { return true; }
    Window *window() const override { return m_window.get(); }
    // Held by unique_ptr, so the window lives exactly as long as this delegate object.
    std::unique_ptr<Window> m_window = std::make_unique<Window>();
};

// One window serves every client round: a tab bar holding one navigation stack whose root is an
// empty controller. Each client run pushes its screen and pops it at the end, so the stack is back
// at its root for the next round.
struct Host {
    std::shared_ptr<HostDelegate> delegate = std::make_shared<HostDelegate>();
    std::shared_ptr<ViewController> base = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> nav = std::make_shared<NavigationController>(base);
    std::shared_ptr<TabBarController> tabs = std::make_shared<TabBarController>();

    Host()
    {
        Application::shared().setDelegate(delegate);
        nav->setNavigationBarHidden(true);
        tabs->setViewControllers({nav});
        delegate->m_window->setRootViewController(tabs);
        delegate->m_window->makeKeyAndVisible();
    }
    Window *window() const { return delegate->m_window.get(); }
    // Pops without animation, then runs posted events and flushes deferred deletions.
    // processEvents alone does not run them, so objects the popped screen released with
    // deleteLater would otherwise linger into the next round.
    void pop()
    {
        nav->popViewController(false);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Scrolls a table from top to bottom a screen at a time, painting each step.
void scrollThrough(TableView *table, QWidget *top)
{
    // A screen is the table's own height, and end is the last offset that still fills it, clamped
    // at 0. With height 600 and content 2000, the offsets are 0, 600, 1200 and 1400.
    const double screen = table->height();
    const double end = std::max(0.0, table->contentSize().height() - screen);
    // y is clamped to end before the check, so the last step lands exactly on end and breaks. With
    // end 0 there is a single paint at offset 0.
    for (double y = 0;; y = std::min(end, y + screen)) {
        table->setContentOffset(QPointF(0, y));
        paint(top);
        if (y >= end)
            break;
    }
}

// Uses the same clamp as scrollThrough but jumps straight to the last full screen without
// painting.
void scrollToEnd(TableView *table)
{
    table->setContentOffset(QPointF(0, std::max(0.0, table->contentSize().height() - table->height())));
}

// One side's figures for one round, all in ms measured with QElapsedTimer.
struct Figures {
    double firstPaintMs = 0;
    double nextMs = 0; // opening a section; paging to 1,000 rows
    // The longest main-thread delivery seen over the whole run, read from StallApp.
    double stallMs = 0;
};

// The screen makes its own requests to the canned getDefault and availableMissions. Timing runs
// from before the push to the first paint. It returns nullopt on a lost reply or when opening does
// not leave exactly one row in section 0.
std::optional<Figures> clientAvailable(Host &host)
{
    Figures f;
    stallApp()->longestMs = 0;
    QElapsedTimer t;
    t.start();
    auto list = std::make_shared<Task_ListView>();
    host.nav->pushViewController(list, false);
    // Both conditions must hold before the first paint: the table has to exist and the mission
    // count has to reach all 1000.
    if (!spinUntil([&] { return list->tableView && list->able_task_count == kMissions; }))
        return std::nullopt;
    paint(host.window());
    f.firstPaintMs = t.nsecsElapsed() / 1e6;

    t.restart();
    // The check below takes one row in section 0 as the sign that the first section opened; any
    // other count fails the round.
    list->buttonAction(1000);
    paint(host.window());
    f.nextMs = t.nsecsElapsed() / 1e6;
    if (list->tableView->numberOfRowsInSection(0) != 1)
        return std::nullopt;

    scrollThrough(list->tableView, host.window());
    // Read before the pop, so the stall covers the load, the open and the scroll but not the
    // teardown.
    f.stallMs = stallApp()->longestMs;
    host.pop();
    return f;
}

std::optional<Figures> clientMine(Host &host, testserver::TestServer &server)
{
    Figures f;
    stallApp()->longestMs = 0;
    // myMissions is set again before every request, so each request is answered with the page
    // meant for it, starting with page 1 here.
    server.setOverride(kMine, canned(minePage(1)), 1);
    QElapsedTimer t;
    t.start();
    auto mine = std::make_shared<Task_going_View>();
    // Status "8" matches the status field the bare side posts.
    mine->status = QStringLiteral("8");
    mine->titleStr = QStringLiteral("审核通过的任务");
    host.nav->pushViewController(mine, false);
    // task_count reaching kPageSize means page 1 has been read into the screen.
    if (!spinUntil([&] { return mine->task_count == kPageSize; }))
        return std::nullopt;
    paint(host.window());
    f.firstPaintMs = t.nsecsElapsed() / 1e6;

    t.restart();
    // Covers pages 2 to 100. For each page the body is canned, the table is scrolled to the bottom
    // and painted, and the footer starts refreshing. The loop then waits for the count to reach
    // page * 10, e.g. 20 after page 2.
    for (int page = 2; page <= kMissions / kPageSize; ++page) {
        server.setOverride(kMine, canned(minePage(page)), 1);
        scrollToEnd(mine->tabView);
        paint(host.window());
        mine->refreshFooter->beginRefreshing();
        // The manual clock does not move on its own. This advance is what lets the footer's wait
        // end without real time passing.
        Clock::instance().advance(Task_going_View::kPullDelayMs);
        if (!spinUntil([&] { return mine->task_count == page * kPageSize; }))
            return std::nullopt;
    }
    scrollToEnd(mine->tabView);
    paint(host.window());
    // Covers all 99 pulls plus the final scroll and paint.
    f.nextMs = t.nsecsElapsed() / 1e6;
    f.stallMs = stallApp()->longestMs;
    host.pop();
    return f;
}

// ---- the bare side: QNetworkAccessManager posts and a QListView

QJsonArray post(QNetworkAccessManager &nam, const QString &url, const QList<QPair<QString, QString>> &fields)
{
    // Sends the fields as a urlencoded form with the same headers on every call and waits on the
    // main event loop. The reply handling therefore shows up in the stall figure just like the
    // client's.
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("X-Requested-With", "XMLHttpRequest");
    QUrlQuery form;
    form.setQueryItems(fields);
    QNetworkReply *reply = nam.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    // After the 10 s limit the reply is aborted. readAll then yields what arrived, and the
    // callers' row-count checks fail the round.
    if (!spinUntil([&] { return reply->isFinished(); }))
        reply->abort();
    const QJsonValue res = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("res"));
    // Freed by later event processing, which is only safe because its body has already been read.
    reply->deleteLater();
    // getDefault's res is an object, so it is wrapped as a one-element array and bareAvailable
    // takes at(0). The mission lists come back as arrays and are returned unchanged.
    return res.isArray() ? res.toArray() : QJsonArray{QJsonValue(res)};
}

// The strings are formatted once when the reply is read, so painting only draws them.
struct BareRow {
    QString steps;
    QString coin;
    QString title;
    QString shop;
    QString price;
    QString type;
    bool detail = false; // the open section's row
};

// Each index reports only its own row number. The delegate uses that number to read rows directly,
// so every change goes through reset, append or openBelow, which announce it to the view.
class BareModel : public QAbstractListModel
{
public:
    std::vector<BareRow> rows;
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row number is the only data exposed; both paint and sizeHint read it back with
        // toInt.
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }
    void reset(std::vector<BareRow> next)
    {
        beginResetModel();
        rows = std::move(next);
        endResetModel();
    }
    void append(std::vector<BareRow> more)
    {
        // Announces the new rows after the last one: with 20 rows and 10 more, rows 20 to 29 are
        // announced.
        beginInsertRows({}, int(rows.size()), int(rows.size() + more.size()) - 1);
        rows.insert(rows.end(), more.begin(), more.end());
        endInsertRows();
    }
    // Copies the row and inserts the copy just below it, marked as detail, so the detail shows the
    // same mission's title, shop, price and type. row must be in range, or at() throws.
    void openBelow(int row)
    {
        BareRow detail = rows.at(size_t(row));
        detail.detail = true;
        beginInsertRows({}, row + 1, row + 1);
        rows.insert(rows.begin() + row + 1, detail);
        endInsertRows();
    }
};

// Paints what the client's header, open row or mission row shows.
class BareDelegate : public QStyledItemDelegate
{
public:
    // Must be set before the view paints, since paint and sizeHint dereference it; BarePage sets
    // it in its constructor.
    const BareModel *model = nullptr;
    bool missionRows = false; // the member's missions: picture and three labels
    // Chooses among three layouts: mission rows when missionRows is set, otherwise the blue detail
    // row or the white header row by the row's flag.
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        const BareRow &r = model->rows.at(size_t(index.data().toInt()));
        const QRect b = opt.rect;
        const int w = b.width();
        p->save();
        p->setFont(ui::font(QStringLiteral("Helvetica"), 12));
        if (missionRows) {
            p->fillRect(b, Qt::white);
            p->drawImage(QRect(b.x() + 10, b.y() + 8, 64, 64), Images::named(QStringLiteral("u26TT")));
            p->drawText(QRect(b.x() + 84, b.y() + 4, 200, 16), Qt::AlignLeft | Qt::AlignVCenter, r.title);
            p->drawText(QRect(b.x() + 84, b.y() + 22, w - 94, 36), Qt::AlignLeft | Qt::TextWordWrap, r.steps);
            p->drawText(QRect(b.x() + 84, b.y() + 56, 120, 20), Qt::AlignLeft | Qt::AlignVCenter, r.coin);
            p->fillRect(QRect(b.x() + 15, b.bottom(), w - 15, 1), QColor(220, 220, 220));
        } else if (r.detail) {
            p->fillRect(b, ui::rgb(0, 0.48, 1.0));
            p->setPen(Qt::white);
            p->drawText(QRect(b.x() + 10, b.y() + 5, w - 20, 40), Qt::AlignLeft | Qt::TextWordWrap, r.title);
            p->drawText(QRect(b.x() + 10, b.y() + 50, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, r.shop);
            p->drawText(QRect(b.x() + 10, b.y() + 75, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, r.price);
            p->drawText(QRect(b.x() + 10, b.y() + 100, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, r.type);
            p->setBrush(ui::rgb(0.33, 0.87, 0.46));
            p->setPen(Qt::NoPen);
            p->drawRoundedRect(QRect(b.x() + w - 105, b.y() + 85, 90, 34), 7, 7);
            p->setPen(Qt::white);
            p->drawText(QRect(b.x() + w - 105, b.y() + 85, 90, 34), Qt::AlignCenter, QStringLiteral("领取任务"));
        } else {
            p->fillRect(b, Qt::white);
            p->drawText(QRect(b.x() + 10, b.y() + 5, w - 200, 40), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                        r.steps);
            p->setPen(Qt::red);
            p->drawText(QRect(b.x() + w - 150, b.y() + 5, 50, 40), Qt::AlignRight | Qt::AlignVCenter, r.coin);
            p->setPen(ui::rgb(0.87, 0.26, 0.6));
            p->drawText(QRect(b.x() + w - 60, b.y() + 10, 50, 30), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("查看详情"));
            p->drawImage(QRect(b.x(), b.bottom(), w, 1), Images::named(QStringLiteral("横线1")));
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        // Falls back to the screen width while the option carries no width yet.
        const int w = opt.rect.width() > 0 ? opt.rect.width() : Window::screenSize().width();
        if (missionRows)
            return {w, 80};
        // Mission rows are 80 high, detail rows 130 and headers 50. The mixed heights are why
        // BarePage turns uniform sizes on only for mission rows.
        return {w, model->rows.at(size_t(index.data().toInt())).detail ? 130 : 50};
    }
};

// Turns fen into yuan with two decimal digits: 130 gives "1.30" and 5 gives "0.05".
QString yuan(qint64 fen)
{
    return QStringLiteral("%1.%2").arg(fen / 100).arg(fen % 100, 2, 10, QLatin1Char('0'));
}

// A phone-sized page with the bar's place and a list under it.
struct BarePage {
    QWidget top;
    QListView *view;
    BareModel model;
    BareDelegate delegate;

    explicit BarePage(bool missionRows)
    {
        // A 60 px bar, then the list 80 px shorter than the screen. The page is shown at once so
        // that the first paint can happen.
        const QSize screen = Window::screenSize();
        top.resize(screen);
        auto *bar = new QWidget(&top);
        bar->setGeometry(0, 0, screen.width(), 60);
        bar->setAutoFillBackground(true);
        bar->setPalette(QPalette(ui::rgb(0, 0.48, 1.0)));
        view = new QListView(&top);
        view->setGeometry(0, 60, screen.width(), screen.height() - 80);
        view->setFrameShape(QFrame::NoFrame);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Uniform sizes are right only where every row is 80 high.
        view->setUniformItemSizes(missionRows);
        delegate.model = &model;
        delegate.missionRows = missionRows;
        view->setItemDelegate(&delegate);
        view->setModel(&model);
        top.show();
    }
    // Jumps to the scrollbar's maximum without painting; the caller paints.
    void scrollToEnd() { view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum()); }
};

// The page is built inside the timed interval, matching the client's push. The two posts are
// sequential, because the account id from getDefault becomes availableMissions' accountId.
std::optional<Figures> bareAvailable(QNetworkAccessManager &nam, const QString &base)
{
    Figures f;
    stallApp()->longestMs = 0;
    QElapsedTimer t;
    t.start();
    BarePage page(false);
    const QJsonObject account = post(nam, base + kDefault, {}).at(0).toObject();
    const QJsonArray res = post(nam, base + kAvailable,
                                {{"device", "IOS"},
                                 {"version", Settings::value(SettingKey::BundleVersion)},
                                 {"accountId", QString::number(account.value("id").toInteger())}});
    std::vector<BareRow> rows;
    rows.reserve(size_t(res.size()));
    for (const QJsonValue &v : res) {
        const QJsonObject o = v.toObject();
        // The coin is shown as "+ " plus yuan, so ownCoin 30 becomes "+ 0.30".
        rows.push_back({o.value("viewTypeStr").toString(), QStringLiteral("+ ") + yuan(o.value("ownCoin").toInteger()),
                        o.value("itemTitle").toString(), o.value("shopName").toString(), o.value("itemPrice").toString(),
                        o.value("type").toString(), false});
    }
    page.model.reset(std::move(rows));
    // A short or lost reply fails the round instead of timing a smaller list.
    if (page.model.rows.size() != size_t(kMissions))
        return std::nullopt;
    paint(&page.top);
    f.firstPaintMs = t.nsecsElapsed() / 1e6;

    t.restart();
    // Opens the first header by inserting its detail row, which leaves the model with 1001 rows.
    page.model.openBelow(0);
    paint(&page.top);
    f.nextMs = t.nsecsElapsed() / 1e6;

    QScrollBar *bar = page.view->verticalScrollBar();
    // Mirrors scrollThrough with the view's height as the step. The maximum is read again at every
    // step, and the last value is clamped to it so the break fires.
    for (int y = 0;; y = std::min(bar->maximum(), y + page.view->height())) {
        bar->setValue(y);
        paint(&page.top);
        if (y >= bar->maximum())
            break;
    }
    // page is destroyed after this figure is taken, so its teardown is not counted.
    f.stallMs = stallApp()->longestMs;
    return f;
}

// The mission id stands in the title slot, the coin has no "+ " (ownCoin 50 gives "0.50"), and
// shop, price and type stay empty.
std::vector<BareRow> bareMineRows(const QJsonArray &res)
{
    std::vector<BareRow> rows;
    for (const QJsonValue &v : res) {
        const QJsonObject o = v.toObject();
        rows.push_back({o.value("viewTypeStr").toString(), yuan(o.value("ownCoin").toInteger()),
                        QString::number(o.value("id").toInteger()), {}, {}, {}, false});
    }
    return rows;
}

std::optional<Figures> bareMine(QNetworkAccessManager &nam, const QString &base, testserver::TestServer &server)
{
    Figures f;
    stallApp()->longestMs = 0;
    server.setOverride(kMine, canned(minePage(1)), 1);
    QElapsedTimer t;
    t.start();
    BarePage page(true);
    // Posts the same status and paging fields that the client's page 1 request needs: pn 1 and ps
    // 10.
    page.model.reset(bareMineRows(post(nam, base + kMine, {{"status", "8"}, {"pn", "1"}, {"ps", "10"}})));
    if (page.model.rows.size() != size_t(kPageSize))
        return std::nullopt;
    paint(&page.top);
    f.firstPaintMs = t.nsecsElapsed() / 1e6;

    t.restart();
    // Each page is scrolled to the end and painted before its post, like the client scrolls before
    // each footer pull. The count is checked after every append.
    for (int n = 2; n <= kMissions / kPageSize; ++n) {
        server.setOverride(kMine, canned(minePage(n)), 1);
        page.scrollToEnd();
        paint(&page.top);
        page.model.append(bareMineRows(
            post(nam, base + kMine, {{"status", "8"}, {"pn", QString::number(n)}, {"ps", "10"}})));
        if (page.model.rows.size() != size_t(n * kPageSize))
            return std::nullopt;
    }
    page.scrollToEnd();
    paint(&page.top);
    f.nextMs = t.nsecsElapsed() / 1e6;
    f.stallMs = stallApp()->longestMs;
    return f;
}

// ---- rounds and results

struct Collected {
    // For each figure, holds the client's value, the baseline's value and their ratio, one entry
    // per collected round.
    ab::Stats firstPaint, next, stall;
    bool failed = false;
    void add(const Figures &a, const Figures &b)
    {
        auto put = [](ab::Stats &s, double x, double y) {
            s.client.push_back(x);
            s.baseline.push_back(y);
            // The divisor is at least 1e-9, so a zero baseline time gives a very large ratio
            // instead of a division by zero.
            s.ratios.push_back(x / std::max(1e-9, y));
        };
        put(firstPaint, a.firstPaintMs, b.firstPaintMs);
        put(next, a.nextMs, b.nextMs);
        put(stall, a.stallMs, b.stallMs);
    }
};

using Run = std::function<std::optional<Figures>()>;

// Even rounds run the client first and odd rounds the baseline first; the first warmup rounds are
// run but not collected. With 7 rounds and warmup 1, i = 1 to 7 are kept: four baseline-first and
// three client-first.
Collected alternate(int rounds, int warmup, const Run &client, const Run &baseline)
{
    Collected c;
    for (int i = 0; i < warmup + rounds; ++i) {
        std::optional<Figures> a, b;
        if (i % 2 == 0) {
            a = client();
            // Once the first side of a round fails, the second side is not run.
            b = a ? baseline() : std::nullopt;
        } else {
            b = baseline();
            a = b ? client() : std::nullopt;
        }
        if (!a || !b) {
            // Any failure marks all three stats as failed and stops, so no partial set of rounds
            // is ever reported.
            c.failed = c.firstPaint.failed = c.next.failed = c.stall.failed = true;
            return c;
        }
        if (i >= warmup)
            c.add(*a, *b);
    }
    return c;
}

// The stall against an absolute aim: the worst round of the client decides.
void printStall(const QString &name, const ab::Stats &s)
{
    // With no rounds the worst is 0, but a failed set never counts as meeting the aim.
    const double worst = s.client.empty() ? 0 : *std::max_element(s.client.begin(), s.client.end());
    const bool meets = !s.failed && worst <= kStallAimMs;
    // Fields in order: name, client median with its worst round, baseline median, min/median/max
    // of the ratios, the aim, and the verdict.
    std::printf("RESULT %s | %s (worst %s) | %s | %.2f/%.2f/%.2f | <= %.0f ms | %s\n", qPrintable(name),
                qPrintable(ab::figure(s.clientMedian(), "ms")), qPrintable(ab::figure(worst, "ms")),
                qPrintable(ab::figure(s.baselineMedian(), "ms")), s.ratioMin(), s.ratioMedian(), s.ratioMax(),
                kStallAimMs, meets ? "meets" : "misses");
    // Flushed so each RESULT line appears at once even when stdout is a pipe.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Uses offscreen unless the caller picked a platform, so the bench runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Turns off the app's and the server's log categories, keeping their lines out of the printed
    // RESULT output.
    qputenv("QT_LOGGING_RULES", "taskapp.*=false;testserver.*=false");
    StallApp app(argc, argv);
    // Defaults to 7 collected rounds unless the arguments give another count.
    const int rounds = ab::roundsArgument(app.arguments(), 7);

    // The data root sits in a temporary directory that lives until main returns.
    QTemporaryDir dir;
    Paths::setDataRoot(dir.path());
    testserver::TestServer server;
    server.requireSession = false;
    if (!server.start()) {
        ab::printFailure(QStringLiteral("netflow lists"), QStringLiteral("the test server did not start"));
        return 1;
    }
    // Url is reset after the override so that the client's requests pick up the test server's base
    // URL.
    Settings::setOverride(SettingKey::ServerBaseUrl, server.baseUrl());
    Url::resetForTesting();
    // The manual clock carries the footer's 2 s wait; Wi-Fi for every check.
    Clock::instance().useManual(QDateTime::currentDateTime());
    // Fixing reachability to Wi-Fi makes every check in the screens see the same network state on
    // both sides.
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    // These two are canned once for the whole run; myMissions is instead set per page inside each
    // run.
    server.setOverride(kDefault, canned(R"({"isOk":1,"res":{"id":12,"name":"小鱼爱逛街"}})"));
    server.setOverride(kAvailable, canned(availableReply()));

    // The host and the network manager are shared by every round of both benches.
    Host host;
    QNetworkAccessManager nam;
    const QString base = server.baseUrl();

    // Each bench runs one warm-up round before the collected ones.
    const Collected available = alternate(
        rounds, 1, [&] { return clientAvailable(host); }, [&] { return bareAvailable(nam, base); });
    if (available.failed) {
        ab::printFailure(QStringLiteral("netflow available list of 1000"), QStringLiteral("a load failed"));
    } else {
        ab::printResult(QStringLiteral("netflow available list of 1000 missions, sections closed: push to first paint "
                                       "(getDefault, list, table), against QNetworkAccessManager + QListView"),
                        available.firstPaint, "ms", kTimeAim);
        ab::printResult(QStringLiteral("netflow available list of 1000: opening one section and painting, against "
                                       "inserting its row into the QListView"),
                        available.next, "ms", kTimeAim);
        printStall(QStringLiteral("netflow available list of 1000: longest main-thread stall (load, open one, scroll "
                                  "to the end)"),
                   available.stall);
    }

    const Collected mine = alternate(
        rounds, 1, [&] { return clientMine(host, server); }, [&] { return bareMine(nam, base, server); });
    if (mine.failed) {
        ab::printFailure(QStringLiteral("netflow member's missions paged to 1000"), QStringLiteral("a page failed"));
    } else {
        ab::printResult(QStringLiteral("netflow member's missions: push to first paint of page 1, against "
                                       "QNetworkAccessManager + QListView"),
                        mine.firstPaint, "ms", kTimeAim);
        ab::printResult(QStringLiteral("netflow member's missions paged to 1000 rows (99 footer pulls, each page "
                                       "painted at the end), against appending to the QListView"),
                        mine.next, "ms", kTimeAim);
        printStall(QStringLiteral("netflow member's missions paged to 1000 rows: longest main-thread stall"), mine.stall);
    }
    // The window goes while the application is still there.
    Application::shared().setDelegate(nullptr);
    // Deferred deletions left by the last rounds run here, while the StallApp still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Exit code 2 means some bench failed; 1 was already returned when the server did not start.
    return available.failed || mine.failed ? 2 : 0;
}
