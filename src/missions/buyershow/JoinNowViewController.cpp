/*
 * Lists the member's buyer-show acceptances by status: a horizontal strip of five status buttons
 * over a table with pull-to-refresh at the top and load-more at the bottom. num is the selected
 * tab and indexes statusCodes, titles and lists alike. Each request remembers its tab and a token,
 * and a reply is dropped unless it is still the latest one for the tab shown. The first page is
 * asked for on every appearance and on every tab change; only the first tab's rows open the
 * mission detail.
 */
#include "missions/buyershow/JoinNowViewController.h"

#include "common/road/ScreenRequest.h"
#include "missions/buyershow/BuyCell.h"
#include "missions/buyershow/EmptyListNotice.h"
#include "missions/buyershow/FamilyChrome.h"
#include "missions/buyershow/SubBuyView2.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/RefreshHeader.h"
#include "platform/TableView.h"
#include "platform/ViewAnimation.h"

#include <QJsonArray>
#include <QScrollBar>

namespace {
const QColor kBlue = ui::rgb(0, 0.48, 1.0);
}

const QStringList &JoinNowViewController::statusCodes()
{
    // Order matters: the code at index i is the status sent for tab i and pairs with the title at
    // i.
    static const QStringList codes = {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                      QStringLiteral("240"), QStringLiteral("241")};
    return codes;
}

const QStringList &JoinNowViewController::titles()
{
    static const QStringList t = {QStringLiteral("通过审核"), QStringLiteral("任务结束"), QStringLiteral("冻结任务"),
                                  QStringLiteral("投诉"), QStringLiteral("已关闭")};
    return t;
}

void JoinNowViewController::viewDidLoad()
{
    QWidget *v = view();
    familychrome::paintBar(*this);
    ui::setBackgroundColor(v, Qt::white);
    const double w = v->width();
    const double h = v->height();

    // pn holds the last page shown; the footer asks for the page after it.
    pn = QStringLiteral("1");
    // num must lie within 0 to 4 here to pick one of the five codes.
    status = statusCodes().at(num);
    for (auto &list : lists)
        list.clear();
    bnt_title = titles();

    // The strip of status buttons.
    bnt_scroll = new ScrollView(v, 0, 60, w, 40);
    bnt_scroll->setObjectName(QStringLiteral("bnt_scroll"));
    bnt_scroll->setBackgroundColor(Qt::white);
    bnt_scroll->setShowsScrollIndicators(false);
    for (int i = 0; i < bnt_title.size(); ++i) {
        // Each button is 78 wide at a pitch of 80, leaving 2 points between buttons.
        auto *b = new Button(bnt_scroll->contentView(), 80 * i + 2, 0, 78, 40, bnt_title.at(i));
        b->setObjectName(QStringLiteral("status%1").arg(i));
        b->setBackgroundColor(Qt::white);
        b->setFont(ui::systemFont(15));
        b->setTitleColor(i == num ? kBlue : Qt::black);
        ui::setTag(b, kButtonTagBase + i);
        const int tag = kButtonTagBase + i;
        // The tag, not the index, is passed to btn, which recovers the index from it.
        b->addAction([this, tag] { btn(tag); });
    }
    const double needed = 5 * 80;
    // Five buttons at 80 need 400 points: on a 320-wide view the content is 401 wide and offset
    // 81, the furthest the strip can scroll, while a view 400 or wider keeps its own width and
    // offset 0.
    const double contentWidth = needed > w ? 5 * 81 - 4 : w;
    offset = needed > w ? contentWidth - w : 0;
    bnt_scroll->setContentSize(contentWidth, 40);
    auto *line = new QWidget(bnt_scroll->contentView());
    ui::setFrame(line, 0, 38, contentWidth, 2);
    ui::setBackgroundColor(line, ui::rgb(0.9, 0.9, 0.9));
    auto *indicator = new QWidget(bnt_scroll->contentView());
    indicator->setObjectName(QStringLiteral("indicator"));
    // The 60-point indicator sits 10 points into its button's 80-point slot, on the grey line at y
    // 38.
    ui::setFrame(indicator, 80 * num + 10, 38, 60, 2);
    ui::setBackgroundColor(indicator, kBlue);
    ui::setTag(indicator, kIndicatorTag);

    // The table starts 120 down, below the strip that ends at 100, and leaves 53 points free at
    // the bottom.
    tabview = new TableView(v, 0, 120, w, h - 173);
    tabview->setObjectName(QStringLiteral("tabview"));
    tabview->setTableFooterView(new QWidget); // no separator lines below the last row
    // The row count comes from the selected tab's list, so changing num and reloading shows
    // another list without a new request.
    tabview->numberOfRows = [this](int) { return int(selectedList().size()); };
    tabview->heightForRow = [](IndexPath) { return kRowHeight; };
    tabview->cellForRow = [this](IndexPath p) { return row(p.row); };
    tabview->didSelectRow = [this](IndexPath p) { openRow(p.row); };

    setupHeader();
    setupFooter();
    // The first page is asked for as the screen appears.
}

void JoinNowViewController::viewWillAppear(bool)
{
    familychrome::showTabBar(*this);
    familychrome::paintBar(*this);
    check_buy_task(1);
}

void JoinNowViewController::setupHeader()
{
    // On a pull down, after kRefreshDelayMs, the first page is asked for again and the header
    // closes at once, without waiting for the reply.
    m_header = new RefreshHeader(tabview, [this] {
        auto self = sharedAs<JoinNowViewController>();
        Clock::singleShot(kRefreshDelayMs, [self] {
            self->check_buy_task(1);
            self->m_header->endRefreshing();
        });
    });
}

void JoinNowViewController::setupFooter()
{
    m_footer = new RefreshHeader(tabview, [this] {
        auto self = sharedAs<JoinNowViewController>();
        Clock::singleShot(kRefreshDelayMs, [self] {
            // Load more asks for the page after pn; pn only moves on once that page brings rows.
            self->check_buy_task(self->pn.toInt() + 1);
            self->m_footer->endRefreshing();
        });
    }, RefreshHeader::Edge::Bottom);
}

void JoinNowViewController::check_buy_task(int page)
{
    auto self = sharedAs<JoinNowViewController>();
    // Each call bumps m_latest, so only the most recent request's reply may change the lists.
    const quint64 token = ++m_latest;
    const int tab = num;
    QVariantMap params{{QStringLiteral("pn"), QString::number(page)},
                       {QStringLiteral("ps"), QString::number(kPageSize)},
                       {QStringLiteral("status"), statusCodes().at(tab)}};
    ScreenRequest(Endpoint::BuyerShowMissionController_searchAccepts)
        .params(params)
        .from(self)
        .log(lcMissions, QStringLiteral("已接买家秀 : "))
        .onReply([self, token, tab, page](const ReplyEnvelope &reply) {
            // Overtaken by a newer request: another tab, page or refresh.
            if (token != self->m_latest || tab != self->num)
                return;
            // n counts every element of res, including ones listFrom skips, so a page of
            // unlistable elements still takes this branch.
            const int n = int(Json::array(reply.res()).size());
            if (n > 0) {
                const auto rows = buyershow::BuyerShowAcceptance::listFrom(reply.res());
                // A first page clears every tab's list, not just this one, before its rows are
                // added.
                if (page == 1)
                    for (auto &list : self->lists)
                        list.clear();
                self->lists[size_t(tab)] += rows;
                // A first page replaced the lists, listed rows or not; a
                // later one counts only when it brought rows.
                if (page == 1 || !rows.isEmpty())
                    self->pn = QString::number(page);
                self->tabview->reloadData();
                // sip shows the empty notice when the selected list is still empty, for example
                // when every element was skipped.
                self->sip();
            } else if (page == 1) {
                for (auto &list : self->lists)
                    list.clear();
                self->pn = QStringLiteral("1");
                self->updataWindows();
                self->tabview->reloadData();
            } else {
                self->tabview->reloadData();
            }
        })
        .onFailure([](const HttpError &error) {
            // A failure only writes to the log; the lists and pn are left as they were.
            qCInfo(lcMissions).noquote() << "----买家秀任务已经接数据error ----" << error.message;
        })
        .send();
}

void JoinNowViewController::sip()
{
    if (selectedList().isEmpty())
        updataWindows();
}

void JoinNowViewController::updataWindows()
{
    buyershow::showEmptyListNotice(view());
}

QWidget *JoinNowViewController::row(int index)
{
    const auto &list = selectedList();
    if (index < 0 || index >= list.size())
        return nullptr;
    // Cells are reused under the id "buyid" and built from the BuyCell layout when none is free.
    auto *cell = tabview->dequeueCell<BuyCell>(QStringLiteral("buyid"), [] { return BuyCell::fromNib(); });
    // Every field again: a reused cell showed another row.
    cell->task_ID->setText(list.at(index).id);
    cell->details->setText(list.at(index).missionStatusStr);
    // The next-step label shows only on the first tab, the one whose rows open.
    cell->next_stepLable->setVisible(num == 0);
    return cell;
}

void JoinNowViewController::scrollStripTo(double x)
{
    // The target is stored even when the strip no longer exists.
    m_stripOffset = x;
    if (bnt_scroll)
        ViewAnimation::animateScroll(bnt_scroll->horizontalScrollBar(), qRound(x), kStripScrollMs);
}

void JoinNowViewController::btn(int tag)
{
    const int index = tag - kButtonTagBase;
    if (index < 0 || index >= statusCodes().size())
        return;
    num = index;
    status = statusCodes().at(index);
    pn = QStringLiteral("1");
    // Tags 1000 and 1001 scroll the strip to its start, 1002 and 1003 halfway, and any other tag
    // to offset; with offset 81 the halfway stop is 40.5, which qRound makes 41.
    if (tag == 1000 || tag == 1001)
        scrollStripTo(0);
    else if (tag == 1002 || tag == 1003)
        scrollStripTo(offset / 2);
    else
        scrollStripTo(offset);
    // The buttons are found again by tag in the strip's content view, so each title colour follows
    // the new index.
    for (int i = 0; i < statusCodes().size(); ++i)
        if (auto *b = qobject_cast<Button *>(ui::viewWithTag(bnt_scroll->contentView(), kButtonTagBase + i)))
            b->setTitleColor(i == index ? kBlue : Qt::black);
    if (QWidget *indicator = ui::viewWithTag(bnt_scroll->contentView(), kIndicatorTag))
        ViewAnimation::animateFrame(indicator, QRectF(80 * index + 10, 38, 60, 2), kIndicatorMs);
    // The table shows the selected tab's list at once, never rows of another.
    tabview->reloadData();
    check_buy_task(1);
}

void JoinNowViewController::openRow(int index)
{
    // Only the first tab's rows open, and only inside a navigation stack.
    if (num != 0 || index < 0 || index >= selectedList().size() || !navigationController())
        return;
    auto detail = std::make_shared<SubBuyView2>();
    // The acceptance id and status text are copied onto the new screen before it is pushed.
    detail->Task_id = selectedList().at(index).id;
    detail->missionStatusStr = selectedList().at(index).missionStatusStr;
    navigationController()->pushViewController(detail, true);
}
