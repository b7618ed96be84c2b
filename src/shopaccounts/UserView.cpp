/*
 * Loads the member's default Taobao account, then all bound accounts, and shows the approved ones
 * as a grid of tiles followed by a "+" tile. viewDidLoad shows a spinner and calls getDefault; its
 * reply stores the default name and then calls Account. Account fills the parallel name and id
 * lists, counts the accounts toward the limit and reloads the grid. Tapping a tile's mark asks the
 * server to make that account the default and, on success, runs the getDefault and Account chain
 * again. The "+" tile checks the count before pushing the binding screen. The "tongzhi_bangding"
 * notification only recounts and leaves the grid alone.
 */
#include "shopaccounts/UserView.h"

#include "common/road/Check_net.h"
#include "common/road/ScreenRequest.h"
#include "common/road/ReplyEnvelope.h"
#include "common/views/TopBar.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/Window.h"
#include "shopaccounts/TaoBao_info_View.h"

#include <QJsonArray>

namespace {

// Accounts counted toward the limit: all but those in states 4 and 8.
int countedAccounts(const QJsonArray &accounts)
{
    // Starts from the full count and removes one for each excluded entry. For example, six entries
    // of which one is in state 4 and one in state 8 give 4.
    int count = int(accounts.size());
    for (const QJsonValue &entry : accounts) {
        // Status is compared as text, so the checks match "4" and "8" only in that form.
        const QString status = Json::text(Json::at(entry, QStringLiteral("status")));
        if (status == QLatin1String("4") || status == QLatin1String("8"))
            --count;
    }
    return count;
}

} // namespace

void UserView::viewDidLoad()
{
    QWidget *v = view();
    // Shown first and raised again at the end of viewDidLoad, so the grid built later does not
    // cover it. It is removed when the Account chain ends or when getDefault fails.
    hud = Hud::showHUDAddedTo(v, true);
    // Cleared so that no tile counts as default, and the grid has only the "+" tile, until the
    // replies arrive.
    DefaultUser = QString();
    _name_arr.clear();
    user_arr.clear();
    ui::setBackgroundColor(v, Qt::white);

    Ding_lan();

    // The recount done on this notification updates taobao_num only; the tiles are not reloaded.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("tongzhi_bangding"),
                                                    [this](const Notification &) { tongzhi(); });

    getDefault();

    const QSize screen = Window::screenSize();
    const double W = screen.width();
    const double H = screen.height();
    // It starts at y 130, under the top bar and the two rule labels drawn by Ding_lan.
    collectionView = new CollectionView(v, 0, 130, W, H - 64);
    collectionView->setObjectName(QStringLiteral("collectionView"));
    collectionView->setBackgroundColor(Qt::transparent);
    // Two columns and about three rows per screen. For example, a 375 by 667 screen gives tiles of
    // 157.5 by about 192.3 points, with 20-point insets.
    collectionView->itemSize = QSizeF((W - 60) / 2, (H - 90) / 3);
    collectionView->sectionInset = QMarginsF(20, 20, 20, 20);
    collectionView->registerCell(QStringLiteral("UICollectionViewCell"), [] { return new ImageView; });
    // Always one more item than there are accounts, so the last item is the "+" tile. With no
    // accounts, it is the only item.
    collectionView->numberOfItems = [this](int) { return int(_name_arr.size()) + 1; };
    collectionView->cellForItem = [this](IndexPath p) { return cellForItem(p); };
    collectionView->didSelectItem = [this](IndexPath p) { didSelectItem(p); };
    collectionView->reloadData();
    if (hud)
        hud->raise();
}

void UserView::viewWillAppear(bool)
{
    if (auto *tabs = tabBarController())
        tabs->setTabBarHidden(true);
}

void UserView::Ding_lan()
{
    QWidget *v = view();
    const double V = v->width();
    topbar::buildTopBar(v, QStringLiteral("    选择淘宝账号"), [this] { Btn_back(); });

    const QColor grey = ui::rgb(0.52, 0.52, 0.52);
    auto *rulesTitle = new Label(v, 5, 60, V, 20, QStringLiteral(" 奖励规则"));
    rulesTitle->setFont(ui::font(QStringLiteral("Helvetica"), 14));
    rulesTitle->setTextColor(grey);
    rulesTitle->setBackgroundColor(Qt::white);
    rulesTitle->setNumberOfLines(0);

    auto *rules = new Label(v, 5, 77, V, 40,
                            QStringLiteral(" 浏览淘宝，将商品加入收藏夹和购物车；每个任务2-3分钟，完成任务可获得任务佣金"));
    rules->setFont(ui::font(QStringLiteral("Helvetica"), 14));
    rules->setTextColor(grey);
    rules->setBackgroundColor(Qt::white);
    rules->setNumberOfLines(0);
}

void UserView::Btn_back()
{
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void UserView::removeHud()
{
    if (hud)
        hud->removeFromSuperview();
    hud = nullptr;
}

void UserView::getDefault()
{
    // Each reply handler holds this shared pointer, so the screen stays alive until the reply is
    // handled.
    auto self = sharedAs<UserView>();
    ScreenRequest(Endpoint::TbAccountController_getDefault)
        .from(self)
        .withoutReplyLog()
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"))
        .onReply([self](const ReplyEnvelope &envelope) {
            qCDebug(lcShop) << "----默认账号---" << envelope.isOk();
            const QJsonValue name = Json::at(envelope.res(), QStringLiteral("name"));
            // Any non-string "name", including a missing one, leaves DefaultUser null, so no tile
            // is marked as default.
            self->DefaultUser = name.isString() ? name.toString() : QString();
            qCDebug(lcShop).noquote() << "----默认账号---" << self->DefaultUser;
            // Account is requested only from here, so the list always loads after the default is
            // known and the marks compare against the fresh name.
            self->Account();
        })
        .onFailure([self](const HttpError &error) {
            qCWarning(lcShop).noquote() << "----默认账号   error ----" << error.description();
            // Nothing else of the load follows; the spinner must not stay.
            self->removeHud();
        })
        .send();
}

void UserView::Account()
{
    qCInfo(lcShop) << "开始请求";
    auto self = sharedAs<UserView>();
    ScreenRequest(Endpoint::TbAccountController_allAccount)
        .from(self)
        .withoutReplyLog()
        .onReply([self](const ReplyEnvelope &envelope) {
            // Both the listing and the count work on this one array.
            const QJsonArray accounts = Json::array(envelope.res());
            // Only status "2" entries are listed. Names and ids are appended together, so index i
            // in _name_arr and user_arr is the same account. The count, however, covers every
            // entry except states 4 and 8.
            if (envelope.isOk() == 1) {
                QStringList names;
                QList<QJsonValue> ids;
                for (const QJsonValue &entry : accounts) {
                    if (Json::text(Json::at(entry, QStringLiteral("status"))) == QLatin1String("2")) {
                        names.append(Json::text(Json::at(entry, QStringLiteral("name"))));
                        ids.append(Json::at(entry, QStringLiteral("id")));
                    }
                }
                self->_name_arr = names;
                self->user_arr = ids;
                self->taobao_num = QString::number(countedAccounts(accounts));
            } else {
                // When the reply is not accepted, only the count resets. The name and id lists
                // keep whatever they held before.
                self->taobao_num = QStringLiteral("0");
            }
            qCDebug(lcShop) << "所有已绑定账号:" << accounts.size() << "entries";
            // The chain ends here whichever branch ran, so the spinner goes away in both.
            self->removeHud();
            if (self->collectionView)
                self->collectionView->reloadData();
        })
        .onFailure([self](const HttpError &error) {
            self->removeHud();
            qCWarning(lcShop).noquote() << "----  /TbAccountController/allAccount   error ----"
                                        << error.description();
        })
        .send();
}

QWidget *UserView::cellForItem(const IndexPath &p)
{
    const int i = p.item();
    const double w = collectionView->itemSize.width();
    const double h = collectionView->itemSize.height();
    // A plain cell that paints its own background colour; a reused one
    // loses what it showed before.
    auto *cell = static_cast<ImageView *>(
        collectionView->dequeueReusableCell(QStringLiteral("UICollectionViewCell"), p));
    cell->resize(int(w), int(h));
    cell->setBackgroundColor(ui::rgb(0.38, 0.56, 1.0));
    // Clearing the subviews lets a reused cell switch between an account tile and the "+" tile
    // without keeping old labels or marks.
    ui::removeAllSubviews(cell);
    if (i < _name_arr.size()) {
        const QString &name = _name_arr.at(i);
        // The match is by name, so every listed account with the default's name gets the default
        // mark.
        const bool isDefault = !DefaultUser.isNull() && name == DefaultUser;
        auto *label = new Label(cell, 10, h / 2 - 25, w - 20, 50, name);
        label->setObjectName(QStringLiteral("name"));
        label->setTextColor(Qt::white);
        label->setAlignment(Qt::AlignCenter);
        label->setNumberOfLines(0);
        auto *mark = new ImageView(cell, w - 35, 0, 35, 35,
                                   Images::named(isDefault ? QStringLiteral("默认3") : QStringLiteral("默认")));
        mark->setObjectName(QStringLiteral("mark"));
        // The tag is the index plus 900. For example, tile 2 gets tag 902, and scanBigImageClick1
        // subtracts 900 again to find user_arr[2].
        ui::setTag(mark, i + kMarkTagBase);
        mark->setUserInteractionEnabled(true);
        const int tag = i + kMarkTagBase;
        mark->setOnTap([this, tag] { scanBigImageClick1(tag); });
    } else {
        auto *plus = new ImageView(cell, w / 2 - 20, h / 2 - 20, 40, 40, Images::named(QStringLiteral("加")));
        plus->setObjectName(QStringLiteral("plus"));
    }
    return cell;
}

void UserView::didSelectItem(const IndexPath &p)
{
    qCDebug(lcShop) << "item======" << p.item() << "row=======" << p.row << "section===" << p.section;
    // Taps on account tiles are ignored here. Only the trailing "+" item goes on to the limit
    // check.
    if (p.item() < _name_arr.size())
        return; // only an account tile's mark acts
    // Accounts left = 5 minus the counted accounts, and a null count is treated as 0. For example,
    // a count of "3" leaves 2 and the binding screen opens, while "5" leaves 0 and the alert
    // shows.
    const int left = kMaxAccounts - (taobao_num.isNull() ? 0 : Json::intValue(QJsonValue(taobao_num)));
    if (left < 1) {
        AlertView::show(QStringLiteral("温馨提示"), QStringLiteral("最多绑定5个账号，包括正在审核的账号"),
                        QStringLiteral("好的"));
        return;
    }
    if (auto *nav = navigationController())
        nav->pushViewController(std::make_shared<TaoBao_info_View>(), true);
}

void UserView::scanBigImageClick1(int tag)
{
    qCInfo(lcShop) << "点击图片" << tag;
    const int index = tag - kMarkTagBase;
    // A second tap while a set-default request is in flight is dropped. A stale tag outside the
    // current id list is also dropped.
    if (m_settingDefault.active() || index < 0 || index >= user_arr.size())
        return;
    // The id is sent in the text form given by Json::idText.
    const QVariantMap params{{QStringLiteral("id"), Json::idText(user_arr.at(index))}};
    auto self = sharedAs<UserView>();
    ScreenRequest(Endpoint::TbAccountController_setDefault)
        .params(params)
        .inFlight(m_settingDefault)
        .from(self)
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"))
        .onReply([self](const ReplyEnvelope &reply) {
            // Success re-runs getDefault, which then reloads the list and the marks through
            // Account.
            if (reply.isOk() == 1)
                self->getDefault();
        })
        .onFailure([](const HttpError &error) {
            qCWarning(lcShop).noquote() << "----默认账号   error ----" << error.description();
        })
        .send();
}

void UserView::tongzhi()
{
    qCInfo(lcShop) << "－－－－－接收到通知------";
    auto self = sharedAs<UserView>();
    ScreenRequest(Endpoint::TbAccountController_allAccount)
        .gate(NetGate::Alert)
        .from(self)
        .withoutReplyLog()
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"))
        .onReply([self](const ReplyEnvelope &reply) {
            const QJsonArray accounts = Json::array(reply.res());
            qCDebug(lcShop) << "----所有绑定的账号---" << accounts.size() << "entries";
            // The count is replaced without reloading the grid, so the next "+" tap sees accounts
            // bound on the other screen.
            self->taobao_num = QString::number(countedAccounts(accounts));
        })
        .onFailure([](const HttpError &error) {
            qCWarning(lcShop).noquote() << "----所有绑定的账号   error ----" << error.description();
        })
        .send();
}
