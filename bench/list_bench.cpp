// Lists: a table and a two-column collection view of mission-like rows
// (a picture and three labels), 1,000 and 10,000 of them, against a bare
// QListView whose delegate paints the same content, measured in the same
// run, A/B interleaved with the order swapped each round. For each: the
// reload plus the first paint, and scrolling from top to bottom one screen
// at a time with a paint after each step. Also the longest single step
// while scrolling (one turn of the event loop), whether the reload stays
// flat from 1,000 to 10,000 rows, and memory. Prints ratios; not a test.
#include "platform/Controls.h"
#include "platform/TableView.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 375;
constexpr int kHeight = 603;
constexpr int kRowHeight = 85;
constexpr int kRounds = 7;

QString title(int r) { return QStringLiteral("任务 %1 浏览收藏加购").arg(r); }
QString price(int r) { return QStringLiteral("¥%1.%2").arg(10 + r % 90).arg(r % 100, 2, 10, QLatin1Char('0')); }
QString shop(int r) { return QStringLiteral("店铺 %1").arg(r % 37); }

QImage picture()
{
    static const QImage img = [] {
        QImage i(60, 60, QImage::Format_ARGB32_Premultiplied);
        i.fill(QColor(255, 140, 0));
        return i;
    }();
    return img;
}

// The client's cell: a picture and three labels at fixed frames.
class MissionCell : public QWidget
{
public:
    MissionCell()
    {
        setAutoFillBackground(true);
        image = new ImageView(this, 10, 12, 60, 60, picture());
        name = new Label(this, 80, 10, 200, 20);
        cost = new Label(this, 80, 34, 120, 20);
        store = new Label(this, 80, 58, 200, 18);
    }
    ImageView *image;
    Label *name;
    Label *cost;
    Label *store;
};

class RowsModel : public QAbstractListModel
{
public:
    int rows = 0;
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : rows; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }
    void reset(int n)
    {
        beginResetModel();
        rows = n;
        endResetModel();
    }
};

class MissionDelegate : public QStyledItemDelegate
{
public:
    QSize itemSize{kWidth, kRowHeight};
    void paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const override
    {
        const int r = index.data().toInt();
        const QRect b = opt.rect;
        p->fillRect(b, Qt::white);
        p->drawImage(QRect(b.x() + 10, b.y() + 12, 60, 60), picture());
        p->drawText(QRect(b.x() + 80, b.y() + 10, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, title(r));
        p->drawText(QRect(b.x() + 80, b.y() + 34, 120, 20), Qt::AlignLeft | Qt::AlignVCenter, price(r));
        p->drawText(QRect(b.x() + 80, b.y() + 58, 200, 18), Qt::AlignLeft | Qt::AlignVCenter, shop(r));
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return itemSize; }
};

struct Timing {
    double reloadMs = 0;
    double scrollMs = 0;
    double longestStepMs = 0;
};

void paint(QWidget *top)
{
    top->repaint();
    QCoreApplication::processEvents();
}

// ---- the client side

struct ClientList {
    QWidget top;
    TableView *table = nullptr;
    CollectionView *grid = nullptr;
    int rows = 0;

    explicit ClientList(bool asGrid)
    {
        top.resize(kWidth, kHeight);
        auto fill = [](MissionCell *cell, int r) {
            cell->name->setText(title(r));
            cell->cost->setText(price(r));
            cell->store->setText(shop(r));
            cell->image->setImage(picture());
        };
        if (asGrid) {
            grid = new CollectionView(&top, 0, 0, kWidth, kHeight);
            grid->itemSize = QSizeF((kWidth - 30) / 2.0, kRowHeight);
            grid->sectionInset = QMarginsF(10, 10, 10, 10);
            grid->registerCell(QStringLiteral("CELL_ID"), [] { return new MissionCell; });
            grid->numberOfItems = [this](int) { return rows; };
            grid->cellForItem = [this, fill](IndexPath p) -> QWidget * {
                auto *cell = static_cast<MissionCell *>(grid->dequeueReusableCell(QStringLiteral("CELL_ID"), p));
                fill(cell, p.item());
                return cell;
            };
        } else {
            table = new TableView(&top, 0, 0, kWidth, kHeight);
            table->numberOfRows = [this](int) { return rows; };
            table->heightForRow = [](IndexPath) { return double(kRowHeight); };
            table->cellForRow = [this, fill](IndexPath p) -> QWidget * {
                auto *cell = table->dequeueCell<MissionCell>(QStringLiteral("cell"));
                fill(cell, p.row);
                return cell;
            };
        }
        top.show();
    }
    ReusingScrollView *list() { return table ? static_cast<ReusingScrollView *>(table) : grid; }
    void reload(int n)
    {
        rows = n;
        list()->setContentOffset(QPointF(0, 0));
        if (table)
            table->reloadData();
        else
            grid->reloadData();
        paint(&top);
    }
};

// ---- the bare side

struct BareList {
    QWidget top;
    QListView *view;
    RowsModel model;
    MissionDelegate delegate;

    explicit BareList(bool asGrid)
    {
        top.resize(kWidth, kHeight);
        view = new QListView(&top);
        view->setGeometry(0, 0, kWidth, kHeight);
        view->setFrameShape(QFrame::NoFrame);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->setUniformItemSizes(true);
        if (asGrid) {
            view->setViewMode(QListView::IconMode);
            view->setFlow(QListView::LeftToRight);
            view->setWrapping(true);
            view->setResizeMode(QListView::Adjust);
            view->setMovement(QListView::Static);
            view->setSpacing(5);
            delegate.itemSize = QSize((kWidth - 30) / 2, kRowHeight);
        }
        view->setItemDelegate(&delegate);
        view->setModel(&model);
        top.show();
    }
    void reload(int n)
    {
        view->verticalScrollBar()->setValue(0);
        model.reset(n);
        paint(&top);
    }
};

template<class List, class Scroll>
Timing measure(List &list, int n, Scroll scrollTo, std::function<double()> contentHeight)
{
    Timing t;
    QElapsedTimer clock;
    clock.start();
    list.reload(n);
    t.reloadMs = clock.nsecsElapsed() / 1e6;

    clock.restart();
    const double end = contentHeight() - kHeight;
    for (double y = 0;; y = std::min(end, y + kHeight)) {
        QElapsedTimer step;
        step.start();
        scrollTo(y);
        paint(&list.top);
        t.longestStepMs = std::max(t.longestStepMs, step.nsecsElapsed() / 1e6);
        if (y >= end)
            break;
    }
    t.scrollMs = clock.nsecsElapsed() / 1e6;
    return t;
}

Timing runClient(ClientList &c, int n)
{
    return measure(
        c, n, [&c](double y) { c.list()->setContentOffset(QPointF(0, y)); },
        [&c] { return c.list()->contentSize().height(); });
}

Timing runBare(BareList &b, int n)
{
    return measure(
        b, n, [&b](double y) { b.view->verticalScrollBar()->setValue(int(y)); },
        [&b] { return double(b.view->verticalScrollBar()->maximum() + kHeight); });
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return 0;
}

struct Ratios {
    std::vector<double> r;
    std::vector<double> client;
    std::vector<double> bare;
};

void result(const char *name, const Ratios &x, double aim, const char *unit = "ms")
{
    std::vector<double> r = x.r;
    std::sort(r.begin(), r.end());
    const double med = median(r);
    std::printf("RESULT %s | %.2f %s | %.2f %s | %.2f/%.2f/%.2f | <= %.1fx | %s\n", name, median(x.client), unit,
                median(x.bare), unit, r.front(), med, r.back(), aim, med <= aim ? "meets" : "misses");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    struct Case {
        const char *kind;
        bool grid;
        int rows;
    };
    const Case cases[] = {{"table", false, 1000}, {"table", false, 10000}, {"grid", true, 1000}, {"grid", true, 10000}};

    const long rssStart = statusKb("VmRSS:");
    ClientList clientTable(false), clientGrid(true);
    BareList bareTable(false), bareGrid(true);
    // Warm-up: fonts, styles, pools.
    runClient(clientTable, 1000);
    runBare(bareTable, 1000);
    runClient(clientGrid, 1000);
    runBare(bareGrid, 1000);

    double longestStall = 0;
    std::vector<double> reloadByRows[2][2]; // [grid][1k/10k] client reload medians
    for (const Case &c : cases) {
        Ratios reload, scroll;
        ClientList &client = c.grid ? clientGrid : clientTable;
        BareList &bare = c.grid ? bareGrid : bareTable;
        for (int round = 0; round < kRounds; ++round) {
            Timing a, b;
            if (round % 2 == 0) {
                a = runClient(client, c.rows);
                b = runBare(bare, c.rows);
            } else {
                b = runBare(bare, c.rows);
                a = runClient(client, c.rows);
            }
            reload.client.push_back(a.reloadMs);
            reload.bare.push_back(b.reloadMs);
            reload.r.push_back(a.reloadMs / std::max(1e-3, b.reloadMs));
            scroll.client.push_back(a.scrollMs);
            scroll.bare.push_back(b.scrollMs);
            scroll.r.push_back(a.scrollMs / std::max(1e-3, b.scrollMs));
            longestStall = std::max(longestStall, a.longestStepMs);
            reloadByRows[c.grid][c.rows == 10000].push_back(a.reloadMs);
        }
        const QByteArray reloadName = QStringLiteral("list %1 of %2: reloadData + first paint, against QListView")
                                          .arg(QLatin1String(c.kind))
                                          .arg(c.rows)
                                          .toUtf8();
        const QByteArray scrollName = QStringLiteral("list %1 of %2: scroll top to bottom a screen at a time, against QListView")
                                          .arg(QLatin1String(c.kind))
                                          .arg(c.rows)
                                          .toUtf8();
        result(reloadName.constData(), reload, 1.5);
        result(scrollName.constData(), scroll, 1.5);
    }
    for (int g = 0; g < 2; ++g) {
        const double small = median(reloadByRows[g][0]);
        const double large = median(reloadByRows[g][1]);
        const double ratio = large / std::max(1e-3, small);
        std::printf("RESULT list %s reload, 10000 rows against 1000 | %.2f ms | %.2f ms | %.2f/%.2f/%.2f | <= 1.5x | %s\n",
                    g ? "grid" : "table", large, small, ratio, ratio, ratio, ratio <= 1.5 ? "meets" : "misses");
    }
    std::printf("RESULT list longest step while scrolling (one event-loop turn) | %.2f ms | | | <= 16 ms | %s\n",
                longestStall, longestStall <= 16 ? "meets" : "misses");
    const long live = clientTable.table->cellCount() + clientTable.table->pooledCount() + clientGrid.grid->cellCount()
                      + clientGrid.grid->pooledCount();
    std::printf("RESULT list memory: cell widgets alive in both 10000-row lists %ld; RSS +%.1f MB over the run, peak %.1f MB | | | | | info\n",
                live, (statusKb("VmRSS:") - rssStart) / 1024.0, statusKb("VmHWM:") / 1024.0);
    return 0;
}
