/*
 * Builds the buyer-show hall as a two-column grid and drives its paging. viewDidLoad lays out the
 * collection view, installs the pull header and footer, and asks for page 1 through task_going.
 * Each reply lands in dataArr, which the grid's item count, card and selection callbacks all read.
 * pn records the last page that brought cards, so the footer knows which page to ask for next.
 * m_generation is bumped by each header pull, and a reply carrying an older generation is
 * discarded. Tapping a card builds a BuyJoinViewController from that mission and pushes it.
 */
#include "missions/buyershow/NewBuyViewController.h"

#include "common/Money.h"
#include "common/road/ScreenRequest.h"
#include "common/views/FamilyBar.h"
#include "missions/buyershow/BMCollectionCell.h"
#include "missions/buyershow/BuyJoinViewController.h"
#include "missions/buyershow/EmptyListNotice.h"
#include "missions/buyershow/FamilyChrome.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/RefreshHeader.h"
#include "platform/TableView.h"

void NewBuyViewController::viewDidLoad()
{
    QWidget *v = view();
    ui::setBackgroundColor(v, Qt::white);
    familybar::install(*this, [this] { backAction(); });

    const double w = v->width();
    // The grid starts 64 points down, below the navigation bar, and fills the rest of the view's
    // height.
    conllectionView = new CollectionView(v, 0, 64, w, v->height() - 64);
    conllectionView->setObjectName(QStringLiteral("conllectionView"));
    conllectionView->setBackgroundColor(Qt::white);
    // Two cards to a row.
    conllectionView->itemSize = QSizeF((w - 4) / 2, w / 2 + 30);
    // Worked: on a 320-point view each card is (320 - 4) / 2 = 158 wide and 190 tall. Two cards
    // plus the 1-point insets take 318 points, which leaves 2 points of slack beside the zero
    // spacing.
    conllectionView->sectionInset = QMarginsF(1, 1, 1, 1);
    conllectionView->minimumInteritemSpacing = 0;
    conllectionView->minimumLineSpacing = 2;
    conllectionView->setAlwaysBounceVertical(true);
    conllectionView->registerCell(QStringLiteral("CELL_ID"), [] { return BMCollectionCell::fromNib(); });
    // The grid reads dataArr directly and has a single section, so dataArr must be changed before
    // each reloadData, as the reply handler does.
    conllectionView->numberOfItems = [this](int) { return int(dataArr.size()); };
    conllectionView->cellForItem = [this](IndexPath p) { return card(p.item()); };
    conllectionView->didSelectItem = [this](IndexPath p) { openItem(p.item()); };
    conllectionView->show();

    setupHeader();
    setupFooter();
    dataArr.clear();
    pn = QStringLiteral("1");
    // Page 1 is asked for without bumping m_generation. The generation is still 0 here, so this
    // reply is kept unless a header pull comes first.
    task_going(1);
}

void NewBuyViewController::viewWillAppear(bool)
{
    familychrome::showTabBar(*this);
    // The family's back arrow belongs to the hall alone.
    familychrome::setFamilyArrowVisible(*this, true);
}

void NewBuyViewController::viewWillDisappear(bool)
{
    familychrome::setFamilyArrowVisible(*this, false);
}

QWidget *NewBuyViewController::card(int item)
{
    // An index beyond dataArr gives no cell rather than reading past the list.
    if (item < 0 || item >= dataArr.size())
        return nullptr;
    const buyershow::BuyerShowMission &m = dataArr.at(item);
    auto *cell = static_cast<BMCollectionCell *>(
        conllectionView->dequeueReusableCell(QStringLiteral("CELL_ID"), IndexPath{0, item}));
    // A reused card shows another mission: every field is set again.
    if (m.itemImgPath)
        ImageLoader::shared().setImage(cell->img, buyershow::hallPicture(*m.itemImgPath),
                                       Images::named(QStringLiteral("default")));
    else
        ImageLoader::showImage(cell->img, Images::named(QStringLiteral("u26TT")));
    // basicBonus goes through yuanText, the same conversion openItem uses for Commission, so the
    // card and the detail show the same amount.
    cell->Money->setText(yuanText(m.basicBonus) + QStringLiteral("元"));
    // Another code shows no text rather than a stale one.
    cell->song->setText(buyershow::cardSendBackText(m.sendBack));
    return cell;
}

void NewBuyViewController::setupHeader()
{
    m_header = new RefreshHeader(conllectionView, [this] {
        auto self = sharedAs<NewBuyViewController>();
        // The request waits kRefreshDelayMs (2000 ms). self is captured by value so the controller
        // is held until the timer fires.
        Clock::singleShot(kRefreshDelayMs, [self] {
            // Bumping the generation before asking for page 1 makes every reply still in flight
            // from earlier requests, footer pages included, get dropped when it arrives.
            ++self->m_generation;
            self->task_going(1);
            // The spinner stops as soon as the request is sent, not when its reply arrives.
            self->m_header->endRefreshing();
        });
    });
}

void NewBuyViewController::setupFooter()
{
    m_footer = new RefreshHeader(conllectionView, [this] {
        auto self = sharedAs<NewBuyViewController>();
        Clock::singleShot(kRefreshDelayMs, [self] {
            // The next page is pn + 1. With pn "3" the footer asks for page 4; an empty page 4
            // leaves pn at "3", so the next pull asks for page 4 again. A footer pull does not
            // bump the generation.
            self->task_going(self->pn.toInt() + 1);
            self->m_footer->endRefreshing();
        });
    }, RefreshHeader::Edge::Bottom);
}

void NewBuyViewController::task_going(int page)
{
    auto self = sharedAs<NewBuyViewController>();
    // The generation is captured when the request is sent and compared with the current one when
    // the reply arrives.
    const quint64 generation = m_generation;
    QVariantMap params{{QStringLiteral("pn"), QString::number(page)},
                       {QStringLiteral("ps"), QString::number(kPageSize)}};
    ScreenRequest(Endpoint::BuyerShowMissionController_availableMissions)
        .params(params)
        .from(self)
        .log(lcMissions, QStringLiteral("hall page"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请刷新后操作"))
        .onReply([self, page, generation](const ReplyEnvelope &reply) {
            // A later header pull has replaced the grid since this page was asked for.
            if (generation != self->m_generation)
                return;
            const auto entries = buyershow::BuyerShowMission::listFrom(reply.res());
            // Worked: with pn "2", a late second reply for page 2 is dropped, while page 3 appends
            // and sets pn to "3". Page 1 always replaces the grid.
            if (!entries.isEmpty()) {
                if (page == 1) {
                    self->dataArr = entries;
                } else if (page == self->pn.toInt() + 1) {
                    self->dataArr += entries;
                } else {
                    return; // a page already shown, or one out of order
                }
                self->pn = QString::number(page);
                self->conllectionView->reloadData();
            } else if (page == 1) {
                self->dataArr.clear();
                self->pn = QStringLiteral("1");
                self->conllectionView->reloadData();
                self->updataWindows();
            }
        })
        .onFailure(
            [](const HttpError &error) { qCInfo(lcMissions).noquote() << "----Task_error ----" << error.message; })
        .send();
}

void NewBuyViewController::updataWindows()
{
    buyershow::showEmptyNotice(view());
}

void NewBuyViewController::openItem(int item)
{
    // This also returns when there is no navigation controller to push onto.
    if (item < 0 || item >= dataArr.size() || !navigationController())
        return;
    const buyershow::BuyerShowMission &m = dataArr.at(item);
    auto detail = std::make_shared<BuyJoinViewController>();
    // A mission without a picture path passes the literal text "默认图片" as imgUrl.
    detail->imgUrl = m.itemImgPath ? *m.itemImgPath : QStringLiteral("默认图片");
    detail->Task_id = m.id;
    // The amount the member pays, to the fen.
    detail->shop_price = yuanText(m.itemPrice);
    // An absent or empty search tip becomes "无".
    detail->searchTip = m.searchTip && !m.searchTip->isEmpty() ? *m.searchTip : QStringLiteral("无");
    detail->Commission = yuanText(m.basicBonus);
    const QString song = buyershow::detailSendBackText(m.sendBack);
    // songLab is set only when detailSendBackText yields text; otherwise it is left untouched.
    if (!song.isEmpty())
        detail->songLab = song;
    navigationController()->pushViewController(detail, true);
}

void NewBuyViewController::backAction()
{
    // Closes the whole two-tab bar, not just this tab.
    familybar::dismiss(*this);
}
