/*
 * Shows the member's applications under a strip of status tabs. viewDidLoad builds the strip and
 * asks for page 1. check_buy_task numbers each request, and only the reply to the newest one
 * reaches pageArrived, which replaces or extends SKData and builds the table on the first reply.
 * btn changes the selected tab (num) and asks for its page 1. rowsTab keeps the tab the shown rows
 * came from, and pn the last page loaded. The pull header and footer ask for page 1 or page pn + 1
 * after a delay.
 */
#include "missions/freetrial/NewNowSkView.h"

#include "common/road/ScreenRequest.h"
#include "missions/freetrial/FreeTrialCells.h"
#include "missions/freetrial/NewSubSkView.h"
#include "platform/AlertView.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/RefreshHeader.h"
#include "platform/TableView.h"
#include "platform/ViewAnimation.h"
#include "platform/Window.h"

#include <QScrollBar>
#include <algorithm>

using namespace freetrial;

namespace {
const QColor kBlue = ui::rgb(0, 0.48, 1.0);
constexpr qint64 kPullDelayMs = 2000;
constexpr qint64 kNoticeMs = 1000;
constexpr int kTabTag = 1000;
constexpr int kSelectionTag = 2000;
constexpr qint64 kSelectionMoveMs = 200;
constexpr qint64 kStripScrollMs = 300;
} // namespace

void NewNowSkView::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    // The family's blue bar with a white title, and no back arrow: the
    // two-tab bar is closed from its first tab.
    if (NavigationController *nav = navigationController())
        nav->paintBarBlue();

    SKData.clear();
    num = 0;
    pn = 0;
    const double W = Window::screenSize().width();
    const QList<StatusTab> &tabs = statusTabs();
    bnt_scroll = new ScrollView(view(), 0, 60, W, 40);
    bnt_scroll->setObjectName(QStringLiteral("bnt_scroll"));
    bnt_scroll->setBackgroundColor(Qt::white);
    bnt_scroll->setShowsScrollIndicators(false);
    double contentWidth = 0;
    // Each tab takes 80 points. When the tabs overflow the screen, the strip gets 81 points per
    // tab less 4, and offset becomes the scroll position that shows the strip's end. For example,
    // 5 tabs on a 375-point screen give width 401 and offset 26.
    if (80.0 * tabs.size() > W) {
        contentWidth = 81.0 * tabs.size() - 4;
        bnt_scroll->setContentSize(contentWidth, 40);
        offset = contentWidth - W;
    } else {
        bnt_scroll->setContentSize(W, 40);
        offset = 0;
    }
    QWidget *strip = bnt_scroll->contentView();
    for (int i = 0; i < tabs.size(); ++i) {
        auto *b = new Button(strip, 80.0 * i + 2, 0, 78, 40, tabs.at(i).title);
        b->setBackgroundColor(Qt::white);
        b->setFont(ui::systemFont(15));
        b->setTitleColor(i == 0 ? kBlue : QColor(Qt::black));
        // The tag lets btn find each tab again to recolour it.
        ui::setTag(b, kTabTag + i);
        b->addAction([this, i] { btn(i); });
    }
    auto *grey = new Label(strip, 0, 38, contentWidth, 2);
    grey->setBackgroundColor(ui::rgb(0.93, 0.93, 0.93));
    auto *selection = new Label(strip, 10, 38, 60, 2);
    selection->setBackgroundColor(kBlue);
    ui::setTag(selection, kSelectionTag);
    check_buy_task(1);
}

void NewNowSkView::check_buy_task(int page)
{
    // The tab is captured now, so the rows that arrive are marked with the tab they were asked
    // for, even if another tab is selected by then.
    const int tab = num;
    const quint64 request = ++m_sent;
    const QVariantMap params{{QStringLiteral("pn"), QString::number(page)},
                             {QStringLiteral("ps"), QString::number(kPageSize)},
                             {QStringLiteral("statusStr"), statusTabs().at(tab).codes}};
    auto self = sharedAs<NewNowSkView>();
    ScreenRequest(Endpoint::FreeTrialController_queryUserApplyOrders)
        .params(params)
        .from(self)
        .log(lcMissions, QStringLiteral("已接试客 : "))
        .onReply([self, request, tab, page](const ReplyEnvelope &reply) {
            // Only the reply to the last request counts: an earlier tab's
            // or page's reply is dropped.
            if (request != self->m_sent)
                return;
            self->pageArrived(tab, page, TrialOrder::list(reply.res()));
        })
        .onFailure([](const HttpError &error) {
            qCInfo(lcMissions).noquote() << "----试客已经接数据error ----" << error.description();
        })
        .send();
}

void NewNowSkView::pageArrived(int tab, int page, const QList<TrialOrder> &rows)
{
    // Page 1 replaces the rows even when it is empty, and pn falls to 0 so that the next pull at
    // the end asks for page 1 again. An empty later page changes nothing, so the same page is
    // asked for the next time.
    if (page == 1) {
        SKData = rows;
        rowsTab = tab;
        pn = rows.isEmpty() ? 0 : 1;
    } else if (!rows.isEmpty()) {
        SKData.append(rows);
        pn = page;
    }
    // The table is built by the first reply, so it never exists before the first page (or its
    // emptiness) is known.
    if (!tabview)
        makeTable();
    else if (page == 1 || !rows.isEmpty())
        tabview->reloadData();
    // An empty list after any reply, including an empty later page, brings the notice up again.
    if (SKData.isEmpty())
        updataWindows();
}

void NewNowSkView::makeTable()
{
    const QSize screen = Window::screenSize();
    tabview = new TableView(view(), 0, 104, screen.width(), screen.height() - 64 - 49 - 60);
    tabview->setObjectName(QStringLiteral("tabview"));
    tabview->numberOfRows = [this](int) { return int(SKData.size()); };
    tabview->heightForRow = [](IndexPath) { return kRowHeight; };
    tabview->cellForRow = [this](IndexPath p) { return cellForRow(p.row); };
    tabview->didSelectRow = [this](IndexPath p) { openRow(p.row); };
    // No empty ruled rows under the last application.
    tabview->setTableFooterView(new QWidget);
    tabview->reloadData();
    tabview->show();
    setupHeader();
    setupFooter();
}

void NewNowSkView::setupHeader()
{
    // A pull waits kPullDelayMs before asking. The header ends its refreshing as soon as the
    // request is sent, not when the reply arrives.
    header = new RefreshHeader(tabview, [this] {
        auto self = sharedAs<NewNowSkView>();
        Clock::singleShot(kPullDelayMs, [self] {
            qCInfo(lcMissions).noquote() << "刷新 == 1";
            self->check_buy_task(1);
            if (self->header)
                self->header->endRefreshing();
        }, this);
    });
}

void NewNowSkView::setupFooter()
{
    footer = new RefreshHeader(
        tabview,
        [this] {
            auto self = sharedAs<NewNowSkView>();
            Clock::singleShot(kPullDelayMs, [self] {
                // With pn at 0 (nothing loaded) this asks for page 1.
                qCInfo(lcMissions).noquote() << "加载 ==" << self->pn + 1;
                self->check_buy_task(self->pn + 1);
                if (self->footer)
                    self->footer->endRefreshing();
            }, this);
        },
        RefreshHeader::Edge::Bottom);
}

void NewNowSkView::btn(int index)
{
    if (index < 0 || index >= statusTabs().size())
        return;
    num = index;
    const double W = Window::screenSize().width();
    const double x = 80.0 * num + 2;
    const double contentWidth = bnt_scroll ? bnt_scroll->contentView()->width() : W;
    // Example with 5 tabs on a 375-point screen (strip 401 wide, offset 26): tab 3 at x 242 is
    // within 250 and scrolls to 0. Tab 4 at x 322 is past two thirds of the strip (267) and
    // scrolls to the end, 26.
    double target = 0;
    if (x <= 2 * W / 3)
        target = 0;
    else if (x <= 2 * contentWidth / 3)
        target = x - 2 * W / 3 + 45;
    else
        target = offset;
    if (bnt_scroll) {
        ViewAnimation::animateScroll(bnt_scroll->horizontalScrollBar(), int(target + 0.5), kStripScrollMs);
        QWidget *strip = bnt_scroll->contentView();
        for (int i = 0; i < statusTabs().size(); ++i) {
            if (auto *b = qobject_cast<Button *>(ui::viewWithTag(strip, kTabTag + i)))
                b->setTitleColor(i == num ? kBlue : QColor(Qt::black));
        }
        if (QWidget *selection = ui::viewWithTag(strip, kSelectionTag))
            ViewAnimation::animateFrame(selection, QRectF(80.0 * num + 10, 38, 60, 2), kSelectionMoveMs);
    }
    // The old tab's rows stay on screen until the new page 1 arrives. They keep their labels
    // because the cells read rowsTab, not num.
    pn = 0;
    check_buy_task(1);
}

void NewNowSkView::updataWindows()
{
    notice.show(view(), kNoticeMs);
}

QWidget *NewNowSkView::cellForRow(int row)
{
    // Cells are reused under "buyid". A row outside SKData gets the reused cell unchanged.
    auto *cell = tabview->dequeueCell<NewSKCell>(QStringLiteral("buyid"), [] { return NewSKCell::fromNib(); });
    if (row < 0 || row >= SKData.size())
        return cell;
    // Every field again: a reused row showed another application.
    const TrialOrder &order = SKData.at(row);
    if (order.itemImgPath)
        ImageLoader::shared().setImage(cell->image, zePic(*order.itemImgPath), Images::named(QStringLiteral("default")));
    else
        ImageLoader::showImage(cell->image, Images::named(QStringLiteral("u26TT")));
    cell->Task_id->setText(QStringLiteral("任务编号:") + order.missionId);
    cell->statusStr->setText(statusLabelText(order, rowsTab));
    // The action label depends only on the tab, and it is hidden when the tab has none.
    const auto action = actionLabelText(rowsTab);
    cell->next->setVisible(action.has_value());
    cell->next->setText(action.value_or(QString()));
    return cell;
}

void NewNowSkView::openRow(int row)
{
    if (row < 0 || row >= SKData.size())
        return;
    const TrialOrder &order = SKData.at(row);
    if (!order.acceptsProof()) {
        AlertView::show(QStringLiteral("提示"), QStringLiteral("当前状态不可操作"), QStringLiteral("好的"));
        return;
    }
    // Without an order id there is no application to open.
    if (order.orderId.isEmpty())
        return;
    // task_id is set before the push because the detail asks for the application by it when its
    // view loads.
    auto detail = std::make_shared<NewSubSkView>();
    detail->task_id = order.orderId;
    if (NavigationController *nav = navigationController())
        nav->pushViewController(detail, true);
}
