/*
 * Loads the money log of the last 90 days and shows it as a collapsible tree under a fixed header
 * table. caiwu sends the request; its reply stores the entries in all_year_arr, then mm builds a
 * fresh ledger table, addTestData turns the entries into one summary node with one child per
 * non-zero entry, and the flattening walk fills displayArray. Both tables share one set of
 * data-source callbacks that tell them apart by the header's tag. A tap flips the tapped node,
 * reloads, and turns the summary arrow to match.
 */
#include "wallet/DetailedViewController.h"

#include "common/AppFlow.h"
#include "common/Money.h"
#include "common/road/ScreenRequest.h"
#include "common/views/TopBar.h"
#include "platform/AlertView.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "wallet/Detail_Cell.h"
#include "wallet/LTTreeView_LEVEL1_Cell.h"
#include "wallet/LTTreeView_LEVEL2_Cell.h"
#include "wallet/TreeArrowView.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

constexpr double kHeaderRowHeight = 70;
constexpr double kLedgerRowHeight = 50;
// The header table spans y 40 to 110, so the ledger starts 20 below it.
constexpr double kLedgerTop = 130;


} // namespace

void DetailedViewController::viewDidLoad()
{
    QWidget *v = view();
    const double W = v->width();

    // The fixed header row; it takes no touches.
    auto *header = new TableView(v, 0, 40, W, kHeaderRowHeight);
    header->setObjectName(QStringLiteral("DetailTabView"));
    ui::setTag(header, kHeaderTableTag);
    // Touches pass through this table, so it never selects a row; didSelectRow also returns early
    // for its tag.
    header->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    DetailTabView = header;
    // The callbacks must be installed before reloadData below asks for the header's single row.
    setUpTable(header);

    ui::setBackgroundColor(v, Qt::white);
    DingLan();

    header->reloadData();
    caiwu();

    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Each post of this notification runs caiwu again, which in turn rebuilds the ledger table.
    center.addObserver(this, QStringLiteral("DetailedView"), [this](const Notification &) { DetailedView(); });
}

void DetailedViewController::DingLan()
{
    topbar::BarOptions options;
    options.titleFrame = QRectF(0, 0, 140, 40);
    options.tapAreaFrame = QRectF(0, 0, 140, 60);
    topbar::buildTopBar(view(), QStringLiteral("收支明细"), [this] { back_main(); }, options);
}

void DetailedViewController::back_main()
{
    if (TabBarController *tabs = tabBarController())
        tabs->setSelectedIndex(0);
}

void DetailedViewController::DetailedView()
{
    qCInfo(lcWallet) << "DetailedView";
    caiwu();
}

void DetailedViewController::caiwu()
{
    // Dates use device local time; kRangeSeconds is 90 × 86400, so startDate is the local day 90
    // days before today and endDate is today, both as whole days.
    const QDateTime now = Clock::instance().now().toLocalTime();
    const QString pattern = QStringLiteral("yyyy-MM-dd");
    const QVariantMap params{
        {QStringLiteral("startDate"), now.addSecs(-kRangeSeconds).toString(pattern)},
        {QStringLiteral("endDate"), now.toString(pattern)},
        {QStringLiteral("pn"), QStringLiteral("1")},
        {QStringLiteral("ps"), QString::number(kPageSize)},
    };
    auto self = sharedAs<DetailedViewController>();
    ScreenRequest(Endpoint::FinanceController_userMoneyEditLog)
        .params(params)
        .from(self)
        .loginWhenSessionEnds()
        .log(lcWallet, QStringLiteral("-------response------"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请刷新后操作"))
        .onReply([self](const ReplyEnvelope &envelope) {
            // Each reply replaces the stored log, even when the view is not loaded.
            self->all_year_arr = Json::array(envelope.res());
            // A view released meanwhile loads the log again when it is built.
            if (self->isViewLoaded())
                self->mm();
        })
        .onFailure([](const HttpError &error) {
            qCInfo(lcWallet).noquote() << "----error ----" + error.description();
        })
        .send();
}

void DetailedViewController::mm()
{
    // Each load drops the previous ledger table, so the tree comes back closed and the shared
    // arrow angle restarts at 0.
    if (myTableView)
        ui::removeFromSuperview(myTableView);
    QWidget *v = view();
    // The table fills the view from y 130 down to the top of the tab bar: height is view height
    // minus 130 minus the tab bar height.
    auto *table = new TableView(v, 0, kLedgerTop, v->width(), v->height() - kLedgerTop - TabBarController::kTabBarHeight);
    table->setObjectName(QStringLiteral("myTableView"));
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    setUpTable(table);
    myTableView = table;
    m_level1ArrowAngle = 0;
    // addTestData rebuilds dataArray from scratch, so no expansion state survives from the old
    // tree.
    addTestData();
    reloadDataForDisplayArray();
}

void DetailedViewController::addTestData()
{
    auto summaryModel = std::make_shared<LTTreeView_LEVEL1_Model>();
    summaryModel->name = QStringLiteral("最近3个月");
    summaryModel->sonCnt = QStringLiteral("明细");
    auto summary = std::make_shared<LTTreeViewNode>();
    summary->nodeLevel = 0;
    summary->type = 1;
    summary->nodeData = summaryModel;
    summary->isExpanded = false;

    // A single top-level node that starts closed, so the first walk shows just the summary row.
    dataArray = {summary};
    arr_model_two.clear();
    for (const QJsonValue &entry : all_year_arr) {
        const qint64 fen = Json::fen(Json::at(entry, QStringLiteral("addedMoney")));
        // Entries with a zero amount make no row.
        if (fen == 0)
            continue;
        auto model = std::make_shared<LTTreeView_LEVEL2_Model>();
        model->name = getShowDateWithTime(Json::at(entry, QStringLiteral("createTs")));
        // A positive amount fills the income text and the expense shows 0.00; a negative one does
        // the reverse, e.g. -1500 gives income 0.00 and expense yuanText(-1500).
        model->signture = fen > 0 ? yuanText(fen) : QStringLiteral("0.00");
        model->out_money_str = fen < 0 ? yuanText(fen) : QStringLiteral("0.00");
        auto node = std::make_shared<LTTreeViewNode>();
        node->nodeLevel = 1;
        node->type = 2;
        node->nodeData = model;
        node->isExpanded = false;
        arr_model_two.append(node);
    }
    // The summary and arr_model_two hold the same child node pointers, so a flip through either is
    // seen by both.
    summary->sonNodes = arr_model_two;
}

QString DetailedViewController::getShowDateWithTime(const QJsonValue &createTs)
{
    const qint64 ms = Json::integer(createTs);
    // createTs is taken as milliseconds since the epoch and shown as the local day only; the time
    // of day is dropped.
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

void DetailedViewController::reloadDataForDisplayArray()
{
    // With no changeAt the walk flips nothing and lists rows by the current flags.
    displayArray = LTTreeViewNode::visibleRows(dataArray);
    if (myTableView)
        myTableView->reloadData();
}

void DetailedViewController::reloadDataForDisplayArrayChangeAt(qint64 row)
{
    // The flip happens inside the walk before the node's children are read, so opening and listing
    // the new rows take one pass.
    displayArray = LTTreeViewNode::visibleRows(dataArray, row);
    if (myTableView)
        myTableView->reloadData();
}

void DetailedViewController::rotateArrow(LTTreeView_LEVEL1_Cell *cell, double angle)
{
    // Stored before animating, so summary cells built on later reloads start at the new angle even
    // if this cell is gone.
    m_level1ArrowAngle = angle;
    if (cell && cell->arrowView)
        cell->arrowView->animateRotation(angle, kArrowAnimationMs);
}

// ------------------------------------------------------------ both tables

void DetailedViewController::setUpTable(TableView *table)
{
    // Each callback captures its table, so the same member functions serve both tables and branch
    // on the table's tag.
    table->numberOfSections = [] { return 1; };
    table->numberOfRows = [this, table](int) { return numberOfRows(table); };
    table->heightForRow = [this, table](IndexPath) { return heightForRow(table); };
    table->cellForRow = [this, table](IndexPath path) { return cellForRow(table, path); };
    table->didSelectRow = [this, table](IndexPath path) { didSelectRow(table, path); };
}

int DetailedViewController::numberOfRows(TableView *table) const
{
    if (ui::tag(table) == kHeaderTableTag)
        return 1;
    return int(displayArray.size());
}

double DetailedViewController::heightForRow(TableView *table) const
{
    // 70 for the header's row, 50 for each ledger row.
    return ui::tag(table) == kHeaderTableTag ? kHeaderRowHeight : kLedgerRowHeight;
}

QWidget *DetailedViewController::cellForRow(TableView *table, const IndexPath &path)
{
    if (ui::tag(table) == kHeaderTableTag)
        return table->dequeueCell<Detail_Cell>(QStringLiteral("Detail_Cell"), [] { return Detail_Cell::fromNib(); });
    // Rows outside displayArray get no cell.
    if (path.row < 0 || path.row >= displayArray.size())
        return nullptr;
    const LTTreeViewNodePtr &node = displayArray.at(path.row);
    if (node->type == 1) {
        auto *cell = table->dequeueCell<LTTreeView_LEVEL1_Cell>(QStringLiteral("level1cell"),
                                                                [] { return LTTreeView_LEVEL1_Cell::fromNib(); });
        // A reused or new summary cell takes the shared angle at once, without animation.
        cell->arrowView->setRotation(m_level1ArrowAngle);
        cell->node = node;
        // Node data of another model type shows empty texts.
        const auto model = std::dynamic_pointer_cast<LTTreeView_LEVEL1_Model>(node->nodeData);
        cell->name->setText(model ? model->name : QString());
        cell->sonCount->setText(model ? model->sonCnt : QString());
        cell->setNeedsDisplay();
        return cell;
    }
    if (node->type == 2) {
        auto *cell = table->dequeueCell<LTTreeView_LEVEL2_Cell>(QStringLiteral("level2cell"),
                                                                [] { return LTTreeView_LEVEL2_Cell::fromNib(); });
        cell->node = node;
        const auto model = std::dynamic_pointer_cast<LTTreeView_LEVEL2_Model>(node->nodeData);
        cell->Date->setText(model ? model->name : QString());
        cell->in_money->setText(model ? model->signture : QString());
        cell->out_money->setText(model ? model->out_money_str : QString());
        cell->setNeedsDisplay();
        return cell;
    }
    // Nodes of any other type get no cell.
    return nullptr;
}

void DetailedViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    if (ui::tag(table) == kHeaderTableTag)
        return;
    if (path.row < 0 || path.row >= displayArray.size())
        return;
    const LTTreeViewNodePtr node = displayArray.at(path.row);
    // The reload comes before the type check, so a tapped entry row is flipped too; entry nodes
    // have no children, so the visible rows stay the same.
    reloadDataForDisplayArrayChangeAt(path.row);
    if (node->type == 2)
        return;
    // Looked up after the reload; the summary is row 0 in both lists, so path still names it.
    auto *cell = myTableView ? qobject_cast<LTTreeView_LEVEL1_Cell *>(myTableView->cellAt(path)) : nullptr;
    if (cell && cell->node)
        rotateArrow(cell, cell->node->isExpanded ? M_PI / 2 : 0.0);
}
