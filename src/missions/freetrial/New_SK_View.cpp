/*
 * Builds the two-column trial grid and keeps it paged. viewDidLoad sets up the collection view,
 * its cell callbacks and the top and bottom pull controls, then asks for page 1. task_going
 * numbers each request so that only the newest reply or failure acts. pageArrived replaces the
 * list for page 1 or appends a later page, and keeps pn as the last page shown. cellForItem
 * refills reused cards, and openItem pushes the trial's detail screen.
 */
#include "missions/freetrial/New_SK_View.h"

#include "common/Money.h"
#include "common/road/ScreenRequest.h"
#include "common/views/FamilyBar.h"
#include "missions/freetrial/FollowSize.h"
#include "missions/freetrial/FreeTrialCells.h"
#include "missions/freetrial/newJoinSk.h"
#include "platform/AlertView.h"
#include "platform/AttributedText.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/RefreshHeader.h"
#include "platform/TableView.h"

using namespace freetrial;

namespace {
const QColor kBlue = ui::rgb(0, 0.48, 1.0);
const QColor kRed = QColor(255, 0, 0);
constexpr qint64 kPullDelayMs = 2000;
constexpr qint64 kNoticeMs = 1500;

// "限量" 10 "份": the words blue, the number red.
AttributedText countText(const QString &before, const QString &number, const QString &after)
{
    AttributedText t(before + number + after);
    t.setColor(0, t.text().size(), kBlue);
    t.colorFirst(number, kRed);
    return t;
}
} // namespace

void New_SK_View::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    familybar::install(*this, [this] { backAction(); });

    // The width is read once here, so the card size below does not follow later resizes; only the
    // frame does, through FollowSize.
    const double w = view()->width();
    conllectionView = new CollectionView(view(), 0, 0, w, view()->height());
    conllectionView->setObjectName(QStringLiteral("conllectionView"));
    conllectionView->setBackgroundColor(Qt::white);
    conllectionView->setShowsScrollIndicators(false);
    // Below the navigation bar, over the rest of the view.
    FollowSize::install(view(), [this](double vw, double vh) {
        ui::setFrame(conllectionView, 0, 64, vw, qMax(0.0, vh - 64));
    });
    // Two cards fit side by side within the 1-point side insets. For example, w = 320 gives cards
    // 158 wide and 209 tall.
    conllectionView->itemSize = QSizeF((w - 4) / 2, (w - 4) / 2 + 51);
    // A 1-point header over the first row, then insets of 1 on every side.
    conllectionView->sectionInset = QMarginsF(1, 2, 1, 1);
    conllectionView->minimumInteritemSpacing = 0;
    conllectionView->minimumLineSpacing = 2;
    conllectionView->setAlwaysBounceVertical(true);
    conllectionView->registerCell(QStringLiteral("CELL_ID"), [] { return NewSkCollectionViewCell::fromNib(); });
    conllectionView->numberOfItems = [this](int) { return int(dataArr.size()); };
    conllectionView->cellForItem = [this](IndexPath path) { return cellForItem(path.row); };
    conllectionView->didSelectItem = [this](IndexPath path) { openItem(path.row); };

    setupHeader();
    setupFooter();
    dataArr.clear();
    // pn is reset before the first request, so a footer pull made before any page arrives asks for
    // page 1.
    pn = 0;
    task_going(1);
}

void New_SK_View::viewWillAppear(bool)
{
    // The arrow that closes the two-tab bar belongs to this screen only.
    if (NavigationController *nav = navigationController()) {
        // The arrow is found by its object name in the shared navigation bar. It is shown on
        // appear and hidden on disappear, so screens pushed on top never show it.
        if (auto *back = nav->navigationBar()->findChild<QWidget *>(QStringLiteral("backAction")))
            back->show();
    }
}

void New_SK_View::viewWillDisappear(bool)
{
    if (NavigationController *nav = navigationController()) {
        if (auto *back = nav->navigationBar()->findChild<QWidget *>(QStringLiteral("backAction")))
            back->hide();
    }
}

void New_SK_View::setupHeader()
{
    header = new RefreshHeader(conllectionView, [this] {
        auto self = sharedAs<New_SK_View>();
        // The reload waits two seconds before asking for page 1. The spinner then ends right after
        // the request is sent, not when its reply comes.
        Clock::singleShot(kPullDelayMs, [self] {
            qCInfo(lcMissions).noquote() << "刷新 == 1";
            self->task_going(1);
            if (self->header)
                self->header->endRefreshing();
        }, this);
    });
}

void New_SK_View::setupFooter()
{
    footer = new RefreshHeader(
        conllectionView,
        [this] {
            auto self = sharedAs<New_SK_View>();
            Clock::singleShot(kPullDelayMs, [self] {
                qCInfo(lcMissions).noquote() << "加载 ==" << self->pn + 1;
                // The footer asks for the page after pn. With pn = 3 it asks for page 4.
                self->task_going(self->pn + 1);
                if (self->footer)
                    self->footer->endRefreshing();
            }, this);
        },
        RefreshHeader::Edge::Bottom);
}

void New_SK_View::task_going(int page)
{
    // Each send raises m_sent, and the reply compares its own number with it. If the header sends
    // request 1 and the footer then sends request 2, the reply to request 1 is dropped.
    const quint64 request = ++m_sent;
    const QVariantMap params{{QStringLiteral("pn"), QString::number(page)},
                             {QStringLiteral("ps"), QString::number(kPageSize)}};
    auto self = sharedAs<New_SK_View>();
    ScreenRequest(Endpoint::FreeTrialController_availableTrials)
        .params(params)
        .from(self)
        .log(lcMissions, QStringLiteral("------试客 task------"))
        .onReply([self, request, page](const ReplyEnvelope &reply) {
            if (request != self->m_sent)
                return; // a later request has been sent since
            self->pageArrived(page, TrialItem::list(reply.res()));
        })
        .onFailure([self, request](const HttpError &error) {
            // Every failure is logged, but only a failure of the newest request shows the alert.
            qCInfo(lcMissions).noquote() << "----Task_error ----" << error.description();
            if (request != self->m_sent)
                return;
            AlertView::show(QStringLiteral("网络繁忙"), QStringLiteral("请刷新后操作"), QStringLiteral("确定"));
        })
        .send();
}

void New_SK_View::pageArrived(int page, const QList<TrialItem> &items)
{
    if (page == 1) {
        dataArr = items;
        // An empty first page sets pn to 0, clears the grid and shows the empty-list notice.
        pn = items.isEmpty() ? 0 : 1;
        if (conllectionView)
            conllectionView->reloadData();
        if (items.isEmpty())
            updataWindows();
        return;
    }
    // A later page: appended when it brings rows; an empty one changes nothing.
    if (items.isEmpty())
        return;
    // An empty later page returns before this point, so pn keeps its value. With pn = 3 and page 4
    // empty, the next footer pull asks for page 4 again.
    dataArr.append(items);
    pn = page;
    qCInfo(lcMissions).noquote() << "刷新后" << pn << "--- 》" << dataArr.size();
    if (conllectionView)
        conllectionView->reloadData();
}

void New_SK_View::updataWindows()
{
    notice.show(view(), kNoticeMs);
}

QWidget *New_SK_View::cellForItem(int index)
{
    // The cell is dequeued before the bounds check, so an out-of-range index still gets a cell,
    // left as it was.
    auto *cell = static_cast<NewSkCollectionViewCell *>(
        conllectionView->dequeueReusableCell(QStringLiteral("CELL_ID"), IndexPath{0, index}));
    if (index < 0 || index >= dataArr.size())
        return cell;
    // Every field again: a reused card showed another trial.
    const TrialItem &item = dataArr.at(index);
    ImageLoader::shared().setImage(cell->main_img, zePic(item.itemImgPath), Images::named(QStringLiteral("default")));
    cell->name->setText(item.itemTitle);
    AttributedText price(yuanText(item.itemPrice));
    // The whole price text is struck through in red.
    price.strikeThrough(0, price.text().size(), kRed);
    ui::setAttributedText(cell->price, price);
    // For example, "限量" followed by maxApplyNum and then "份", with only the number in red.
    ui::setAttributedText(cell->valid, countText(QStringLiteral("限量"), item.maxApplyNum, QStringLiteral("份")));
    ui::setAttributedText(cell->JL, countText(QStringLiteral("已申请"), item.nowApplyNum, QStringLiteral("份")));
    // Only a trial with an award for this count shows one; never another card's.
    const QString prefix = item.awardPrefix();
    if (prefix.isEmpty()) {
        // The award label is cleared, so a reused card drops the previous trial's award.
        ui::setAttributedText(cell->num, AttributedText());
    } else {
        AttributedText award(prefix + item.awardAmount() + QStringLiteral("元"));
        award.setColor(0, award.text().size(), kBlue);
        // The colour is set by start and length. Blue covers the whole text, then red covers the
        // amount that follows the prefix.
        award.setColor(prefix.size(), item.awardAmount().size(), kRed);
        ui::setAttributedText(cell->num, award);
    }
    return cell;
}

void New_SK_View::openItem(int index)
{
    if (index < 0 || index >= dataArr.size())
        return;
    const TrialItem &item = dataArr.at(index);
    // The detail screen gets the trial's image and mission id. Its search tip is fixed to "无". It
    // is pushed only when a navigation controller exists.
    auto detail = std::make_shared<newJoinSk>();
    detail->imgUrl = item.itemImgPath;
    detail->searchTip = QStringLiteral("无");
    detail->Task_id = item.missionId;
    if (NavigationController *nav = navigationController())
        nav->pushViewController(detail, true);
}

void New_SK_View::backAction()
{
    familybar::dismiss(*this);
}
