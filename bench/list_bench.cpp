// Lists: a table and a two-column collection view of mission-like rows
// (a picture and three labels), 1,000 and 10,000 of them, against a bare
// QListView whose delegate paints the same content, measured in the same
// run through ab::run (client and baseline alternate, the order swapped each
// round). For each: the reload plus the first paint, and scrolling from top
// to bottom one screen at a time with a paint after each step. Also the
// longest single step while scrolling (one turn of the event loop), whether
// the client's reload stays flat from 1,000 to 10,000 rows, and the cell
// widgets alive at the end. One RESULT line per measure; --rounds N.
// Not a test.
#include "platform/Controls.h"
#include "platform/TableView.h"

#include "AbBench.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The size of the window both sides paint into. kHeight is also the scroll step and the amount
// taken off the content height to find the last offset.
constexpr int kWidth = 375;
constexpr int kHeight = 603;
constexpr int kRowHeight = 85;

// Row texts are derived from the row number alone, so both sides show the same content without
// storing it. For example, price(123) gives "¥43.23" (10 + 123 % 90, then 123 % 100) and price(5)
// gives "¥15.05", padded to two digits.
QString title(int r) { return QStringLiteral("任务 %1 浏览收藏加购").arg(r); }
QString price(int r) { return QStringLiteral("¥%1.%2").arg(10 + r % 90).arg(r % 100, 2, 10, QLatin1Char('0')); }
QString shop(int r) { return QStringLiteral("店铺 %1").arg(r % 37); }

// One 60×60 picture, built on the first call and kept in the static. QImage is implicitly shared,
// so returning it by value copies no pixels.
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
    // The frames match the rectangles MissionDelegate::paint draws into, so a client cell and a
    // bare row lay out the same content.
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

// Holds only a row count. The display data is the row number, from which the delegate derives the
// texts.
class RowsModel : public QAbstractListModel
{
public:
    int rows = 0;
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : rows; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }
    // The begin/end pair makes the view drop its layout and ask rowCount again. Without it, the
    // view would keep the old row count.
    void reset(int n)
    {
        beginResetModel();
        rows = n;
        endResetModel();
    }
};

// Paints in one pass what MissionCell builds from widgets. Every row has the same size (itemSize),
// which BareList halves for its grid.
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

// reloadMs is the reload plus the first paint. scrollMs is the whole top-to-bottom scroll.
// longestStepMs is the slowest single scroll step with its paint.
struct Timing {
    double reloadMs = 0;
    double scrollMs = 0;
    double longestStepMs = 0;
};

// repaint paints at once; processEvents then delivers what the paint and the layout posted, so the
// timing includes that work.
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
    // Read by the data-source callbacks during reloadData, so reload sets it before reloading.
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
            // Two columns: (375 − 30) / 2 = 172.5 wide, inside the 10-pixel section insets.
            grid->itemSize = QSizeF((kWidth - 30) / 2.0, kRowHeight);
            grid->sectionInset = QMarginsF(10, 10, 10, 10);
            grid->registerCell(QStringLiteral("CELL_ID"), [] { return new MissionCell; });
            // These callbacks capture this, so a ClientList must stay where it was built. Kind
            // only refers to it.
            grid->numberOfItems = [this](int) { return rows; };
            grid->cellForItem = [this, fill](IndexPath p) -> QWidget * {
                // The cast relies on the factory registered under the same identifier. fill sets
                // every field because a reused cell still shows its previous row.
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
    // The table and the grid share this base for the content offset and the content size, which
    // measure drives.
    ReusingScrollView *list() { return table ? static_cast<ReusingScrollView *>(table) : grid; }
    void reload(int n)
    {
        rows = n;
        // Back to the top, so the first paint after the reload shows row 0 and every round starts
        // its scroll from the same place.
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

    // Per-pixel scrolling makes the scroll bar value a pixel offset, like the client's content
    // offset. With the bar always off, the viewport keeps the full width. Uniform sizes let the
    // view take one size hint for every row.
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
        // Reset before the model, mirroring the client's offset reset.
        view->verticalScrollBar()->setValue(0);
        model.reset(n);
        paint(&top);
    }
};

// Takes the reload time first, then scrolls one screen per step, clamping the last step to the
// end. For example, 1,000 table rows are 85,000 pixels high, so the end is 84,397. That gives the
// step at 0 plus ceil(84397 / 603) = 140 more steps, 141 in all. If the content is shorter than a
// screen, the end is negative and only the step at 0 runs.
template<class List, class Scroll>
Timing measure(List &list, int n, Scroll scrollTo, std::function<double()> contentHeight)
{
    Timing t;
    QElapsedTimer clock;
    clock.start();
    list.reload(n);
    t.reloadMs = clock.nsecsElapsed() / 1e6;

    clock.restart();
    // Asked for after the reload, so it reflects the new row count.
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

// The bar's maximum plus one viewport is the content height, so the last offset equals the
// maximum.
Timing runBare(BareList &b, int n)
{
    return measure(
        b, n, [&b](double y) { b.view->verticalScrollBar()->setValue(int(y)); },
        [&b] { return double(b.view->verticalScrollBar()->maximum() + kHeight); });
}

// Returns the first number after key on its line of /proc/self/status (kB for the Vm fields), e.g.
// "VmHWM:  123456 kB" gives 123456. Returns 0 when the file can't be read or the key is absent.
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

// Stats of measures taken alongside the one ab::run records, by round
// (the warm-up round left out).
ab::Stats alongside(const std::vector<double> &client, const std::vector<double> &baseline, size_t warmup)
{
    ab::Stats s;
    // Stops at the shorter vector, so unequal lengths pair only the common rounds.
    for (size_t i = warmup; i < client.size() && i < baseline.size(); ++i) {
        s.client.push_back(client[i]);
        s.baseline.push_back(baseline[i]);
        s.ratios.push_back(client[i] / std::max(1e-9, baseline[i]));
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = ab::roundsArgument(app.arguments(), 7);
    constexpr int kWarmup = 1;
    constexpr double kAim = 1.5;
    constexpr double kStallMs = 16;

    // Built once and reused for both sizes and every round, so later reloads run over the cells
    // and pools the earlier ones left.
    ClientList clientTable(false), clientGrid(true);
    BareList bareTable(false), bareGrid(true);

    struct Kind {
        const char *name;
        ClientList &client;
        BareList &bare;
        // Index 0 holds the 1,000-row run and index 1 the 10,000-row run, as n is chosen below.
        ab::Stats reloadBy[2]; // 1,000 and 10,000 rows
        double longestClient = 0, longestBare = 0;
    };
    Kind kinds[] = {{"table", clientTable, bareTable, {}}, {"grid", clientGrid, bareGrid, {}}};
    for (Kind &k : kinds) {
        for (int size = 0; size < 2; ++size) {
            const int n = size ? 10000 : 1000;
            std::vector<double> scrollClient, scrollBare, stepClient, stepBare;
            // ab::run records only the reload figure. The scroll and step figures are pushed on
            // every call, warm-up included, one per side per round in order, which is why
            // alongside drops the first kWarmup entries by index.
            const ab::Stats reload = ab::run(
                rounds, kWarmup,
                [&]() -> std::optional<double> {
                    const Timing t = runClient(k.client, n);
                    scrollClient.push_back(t.scrollMs);
                    stepClient.push_back(t.longestStepMs);
                    return t.reloadMs;
                },
                [&]() -> std::optional<double> {
                    const Timing t = runBare(k.bare, n);
                    scrollBare.push_back(t.scrollMs);
                    stepBare.push_back(t.longestStepMs);
                    return t.reloadMs;
                });
            k.reloadBy[size] = reload;
            // The warm-up round paints for the first time (fonts, glyph
            // caches): its steps are not the list's.
            for (size_t i = kWarmup; i < stepClient.size(); ++i)
                k.longestClient = std::max(k.longestClient, stepClient[i]);
            for (size_t i = kWarmup; i < stepBare.size(); ++i)
                k.longestBare = std::max(k.longestBare, stepBare[i]);
            const QString what = QStringLiteral("list %1 of %2 rows").arg(QLatin1String(k.name)).arg(n);
            ab::printResult(what + QStringLiteral(": reloadData + first paint, against QListView"), reload, "ms", kAim);
            ab::printResult(what + QStringLiteral(": scroll top to bottom a screen at a time, against QListView"),
                            alongside(scrollClient, scrollBare, kWarmup), "ms", kAim);
        }
    }
    for (const Kind &k : kinds) {
        // The client's own reload at 10,000 rows against 1,000, round by round.
        ab::Stats flat = alongside(k.reloadBy[1].client, k.reloadBy[0].client, 0);
        // With the aim of 1.5, ten times the rows may cost at most 1.5 times the client's reload,
        // round by round.
        ab::printResult(QStringLiteral("list %1 reload, 10000 rows against 1000 (client)").arg(QLatin1String(k.name)),
                        flat, "ms", kAim);
    }
    // Written by hand because it reports one worst value per side. The three ratio fields repeat
    // the same ratio, and the verdict checks the client's worst step against kStallMs, not the
    // ratio.
    for (const Kind &k : kinds) {
        const bool meets = k.longestClient <= kStallMs;
        std::printf("RESULT list %s longest scroll step, one event-loop turn (worst of the recorded rounds) | %s | %s | %.2f/%.2f/%.2f | <= %.0f ms | %s\n",
                    k.name, qPrintable(ab::figure(k.longestClient, "ms")), qPrintable(ab::figure(k.longestBare, "ms")),
                    k.longestClient / std::max(1e-9, k.longestBare), k.longestClient / std::max(1e-9, k.longestBare),
                    k.longestClient / std::max(1e-9, k.longestBare), kStallMs, meets ? "meets" : "misses");
    }
    // Memory: only the cells in view plus the margin above and below exist.
    const auto inView = [](double pitch, int columns) {
        // Rows needed to cover the screen plus the margin above and below, plus one for a row cut
        // at an edge, times the columns. With no margin, 603 / 85 rounds up to 8, plus 1 gives 9
        // per column.
        return columns * (int(std::ceil((kHeight + 2 * ReusingScrollView::kMargin) / pitch)) + 1);
    };
    // The grid's row pitch adds its line spacing to the row height.
    const int bound = inView(kRowHeight, 1) + inView(kRowHeight + clientGrid.grid->minimumLineSpacing, 2);
    // Counts the cells on screen and the pooled ones for both lists. The last reload of each was
    // at 10,000 rows.
    const long live = clientTable.table->cellCount() + clientTable.table->pooledCount() + clientGrid.grid->cellCount()
                      + clientGrid.grid->pooledCount();
    // VmHWM is the peak resident size in kB, divided by 1024 for MB.
    std::printf("RESULT list cell widgets alive after both 10000-row lists (peak RSS %.1f MB) | %ld | - | - | <= %d (in view plus margin) | %s\n",
                statusKb("VmHWM:") / 1024.0, live, bound, live <= bound ? "meets" : "misses");
    return 0;
}
