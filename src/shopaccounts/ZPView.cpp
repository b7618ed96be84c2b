/*
 * Lists the member's profile photos, downloads their pictures one at a time and lays them out as
 * tiles with delete markers plus an add tile. getPic increments a load counter that every later
 * reply and download checks, so only the newest load reaches addView. addView rebuilds m_tiles,
 * the marker map and the delete bar together, and deletion reads ids from m_tiles alone. Adding
 * goes through ImageUpload, whose uploaded address final_sub reports to the server. A deletion
 * reloads the list on any reply, an addition only on an accepted one.
 */
#include "shopaccounts/ZPView.h"

#include "common/road/ScreenRequest.h"
#include "common/road/ReplyEnvelope.h"
#include "common/views/TopBar.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/TabBarController.h"
#include "platform/ViewAnimation.h"
#include "platform/Window.h"

#include <QJsonArray>
#include <QPainter>

namespace {

QColor backgroundGrey()
{
    return ui::rgb(0.94, 0.94, 0.96);
}

} // namespace

// The upload helper reports the address of each uploaded picture to final_sub, which passes it on
// to the server.
ZPView::ZPView()
    : m_upload(std::make_unique<ImageUpload>(
          this, ImageUpload::Options{ImageUpload::Tiers::Photos, ImageUpload::Picker::AnyCase, true},
          [this](const QString &address) { final_sub(address); }))
{
}

ZPView::~ZPView() = default;

QImage ZPView::placeholderPicture()
{
    // Drawn once, on first use, and then shared by every tile whose download produced a null
    // image.
    static const QImage picture = [] {
        QImage img(150, 150, QImage::Format_RGB32);
        img.fill(QColor(222, 224, 228));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(190, 194, 200));
        // A small landscape: sun and two hills.
        p.drawEllipse(QPointF(100, 52), 12, 12);
        QPolygonF hills;
        hills << QPointF(30, 110) << QPointF(62, 68) << QPointF(86, 96) << QPointF(100, 80)
              << QPointF(124, 110);
        p.drawPolygon(hills);
        return img;
    }();
    return picture;
}

void ZPView::viewDidLoad()
{
    QWidget *v = view();
    const double W = v->width();
    const double H = v->height();
    ui::setBackgroundColor(v, backgroundGrey());
    Navigation_bar();

    new ImageView(v, 20, 65, 30, 30, Images::named(QStringLiteral("提示")));
    auto *tip = new Label(v, 60, 65, W - 100, 30, QStringLiteral("请上传最美的照片,可以提高通过率哦!"));
    tip->setFont(ui::systemFont(14));
    tip->setTextColor(ui::rgb(0.59, 0.60, 0.62));

    scrollView = new ScrollView(v, 0, 100, W, H - 100);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    scrollView->setBackgroundColor(backgroundGrey());
    scrollView->setContentSize(0, 603);
    scrollView->setShowsScrollIndicators(false);

    // The marker map is emptied before the first load, so nothing counts as marked until addView
    // fills it.
    Dic_del_pic.clear();
    getPic();
}

void ZPView::viewWillAppear(bool)
{
    if (auto *tabs = tabBarController()) {
        // Views are clipped to their parents here, so the place of the
        // hidden tab bar is given to the content while this screen is shown;
        // the delete bar slides in there.
        if (tabs->hideTabBarExtendingContent())
            m_grewContent = true;
    }
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void ZPView::viewWillDisappear(bool)
{
    if (auto *tabs = tabBarController()) {
        tabs->showTabBarRestoringContent(m_grewContent);
        m_grewContent = false;
    }
    if (sip == QLatin1String("1")) {
        if (auto *nav = navigationController())
            nav->setNavigationBarHidden(false);
    }
}

void ZPView::Navigation_bar()
{
    topbar::buildTopBar(view(), QStringLiteral("    照片管理"), [this] { back_main(); });
}

void ZPView::back_main()
{
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

// ---- the list

void ZPView::getPic()
{
    // This load's token. Replies and downloads that carry an older token return early.
    const quint64 load = ++m_load;
    QPointer<Hud> loadHud = Hud::showHUDAddedTo(view(), true);
    m_listHud = loadHud;
    auto self = sharedAs<ZPView>();
    ScreenRequest(Endpoint::UserProfileController_listPhotos)
        .from(self)
        .withoutReplyLog()
        .onReply([self, load, loadHud](const ReplyEnvelope &reply) {
            // The spinner is removed even for a stale reply; each load removes only its own
            // spinner.
            if (loadHud)
                loadHud->removeFromSuperview();
            if (load != self->m_load)
                return; // a newer load has started; its reply decides
            const QJsonArray photos = Json::array(reply.res());
            qCDebug(lcShop) << "用户照片 -----= " << photos.size() << "photos";
            self->Pic_id_arr.clear();
            self->Pic_url_arr.clear();
            for (const QJsonValue &entry : photos) {
                // Entries that are not objects are skipped. This keeps the id and address lists
                // the same length and in step.
                if (!entry.isObject())
                    continue;
                self->Pic_id_arr.append(Json::at(entry, QStringLiteral("id")));
                self->Pic_url_arr.append(Json::text(Json::at(entry, QStringLiteral("img"))));
            }
            // backPicArr is cleared before the chain starts, so picture i lines up with address i.
            self->backPicArr.clear();
            self->loadPic(0, self->Pic_url_arr, load);
        })
        .onFailure([loadHud](const HttpError &error) {
            if (loadHud)
                loadHud->removeFromSuperview();
            qCWarning(lcShop).noquote() << "----用户照片_error ----" << error.description();
        })
        .send();
}

void ZPView::loadPic(int index, const QStringList &addresses, quint64 load)
{
    // An empty list goes straight to addView, which then draws only the add tile.
    if (addresses.isEmpty()) {
        addView(backPicArr);
        return;
    }
    // One picture after the other; the grid is drawn once, after the last.
    auto self = sharedAs<ZPView>();
    ImageLoader::shared().load(addresses.at(index), [self, index, addresses, load](const QImage &picture) {
        // A newer load has started, so this chain stops and appends nothing.
        if (load != self->m_load)
            return;
        // Whatever the loader returns is appended, a null image included. This keeps the picture
        // at position i matched with photo i.
        self->backPicArr.append(picture);
        // Only the callback for the last address draws the grid; every earlier callback starts the
        // next download instead.
        if (index == addresses.size() - 1) {
            qCDebug(lcShop) << "回调加载";
            self->addView(self->backPicArr);
        } else {
            self->loadPic(index + 1, addresses, load);
        }
    });
}

void ZPView::addView(const QList<QImage> &pictures)
{
    if (!scrollView)
        return;
    QWidget *content = scrollView->contentView();
    ui::removeAllSubviews(content);
    // The old bar is removed because a new one is created below on every call.
    if (br)
        ui::removeFromSuperview(br);

    m_tiles.clear();
    // The tile count is the smallest of the ids, the pictures and 5, so a photo is listed only
    // when all three of its parts are present.
    for (int i = 0; i < Pic_id_arr.size() && i < pictures.size() && i < kMaxTiles; ++i)
        m_tiles.push_back(Tile{Pic_id_arr.at(i), Pic_url_arr.value(i), pictures.at(i)});
    const int n = int(m_tiles.size());

    Dic_del_pic.clear();
    for (int i = 0; i < n; ++i)
        Dic_del_pic.insert(QString::number(i), QStringLiteral("0"));

    const double W = view()->width();
    // g is the gap on each side of and between two 150-point columns. For example, a width of 375
    // gives g = 25, and the columns start at x 25 and 200.
    const double g = (W - 300) / 3;
    // The loop runs one step past the photos to add the add tile, unless five photos already fill
    // the grid.
    for (int i = 0; i <= n; ++i) {
        if (i >= kMaxTiles)
            break; // five photos: no add tile
        // Rows hold two tiles each. For example, i = 3 gives r = 1 and j = 1, so the tile is
        // placed at x = g + g + 150 and y = 210.
        const int r = i < 2 ? 0 : (i < 4 ? 1 : 2);
        const int j = i - 2 * r;
        auto *tile = new Button(content, g + j * (g + 150), 30 + 180 * r, 150, 150);
        if (i < n) {
            const QImage &picture = m_tiles[size_t(i)].picture;
            tile->setImage(picture.isNull() ? placeholderPicture() : picture);
            tile->setObjectName(QStringLiteral("tile"));
            auto *marker = new Button(tile, 120, 120, 30, 30);
            marker->setObjectName(QStringLiteral("marker"));
            marker->setBackgroundColor(Qt::transparent);
            marker->setImage(Images::named(QStringLiteral("删除2")));
            // The marker's tag is 300000 plus the tile index. btn1 subtracts the base to get the
            // map key back.
            ui::setTag(marker, kMarkerTagBase + i);
            const int markerTag = kMarkerTagBase + i;
            marker->addAction([this, markerTag] { btn1(markerTag); });
        } else {
            tile->setImage(Images::named(QStringLiteral("添加")));
            tile->setObjectName(QStringLiteral("addTile"));
            tile->addAction([this] { btn(); });
        }
        ui::setTag(tile, kTileTagBase + i);
        tile->setBorder(1, topbar::barBlue());
        tile->setCornerRadius(10);
        tile->show();
    }

    const QSize screen = Window::screenSize();
    // The bar is placed at the screen height, just below the visible area. show_del_pic slides it
    // up when something is marked.
    br = new Button(view(), 0, screen.height(), screen.width(), 49, QStringLiteral("删除"));
    br->setObjectName(QStringLiteral("br"));
    br->setTitleColor(Qt::white);
    br->setBackgroundColor(topbar::barBlue());
    br->addAction([this] { btn33(); });
    br->raise();
}

// ---- marking and deleting

void ZPView::btn1(int markerTag)
{
    // The key is the tile index as text, the same form addView uses for the map keys.
    const QString key = QString::number(markerTag - kMarkerTagBase);
    auto *marker = scrollView ? qobject_cast<Button *>(ui::viewWithTag(scrollView->contentView(), markerTag))
                              : nullptr;
    // "0" and "1" swap. A key that is not in the map matches neither branch, so nothing changes.
    if (Dic_del_pic.value(key) == QLatin1String("0")) {
        Dic_del_pic.insert(key, QStringLiteral("1"));
        if (marker)
            marker->setImage(Images::named(QStringLiteral("删除1")));
    } else if (Dic_del_pic.value(key) == QLatin1String("1")) {
        Dic_del_pic.insert(key, QStringLiteral("0"));
        if (marker)
            marker->setImage(Images::named(QStringLiteral("删除2")));
    }
    // The bar shows while at least one tile is marked and slides away when the last mark is
    // removed.
    const bool anyMarked = std::any_of(Dic_del_pic.cbegin(), Dic_del_pic.cend(),
                                       [](const QString &v) { return v == QLatin1String("1"); });
    show_del_pic(anyMarked ? QStringLiteral("1") : QStringLiteral("0"));
}

void ZPView::show_del_pic(const QString &flag)
{
    if (!br)
        return;
    const QSize screen = Window::screenSize();
    // "1" places the bar's top 49 points above the bottom edge; any other flag moves it back below
    // the screen.
    const double y = flag == QLatin1String("1") ? screen.height() - 49 : screen.height();
    ViewAnimation::animateFrame(br, QRectF(0, y, screen.width(), 49), kBarAnimationMs);
}

void ZPView::btn33()
{
    // Pressing the bar again while a deletion request is in flight does nothing.
    if (m_deletion.active())
        return;
    qCInfo(lcShop) << "删除";
    auto self = sharedAs<ZPView>();
    AlertView::show(QStringLiteral("提示"), QStringLiteral("删除选中照片"), QStringLiteral("不删了"),
                    {QStringLiteral("我要删除")},
                    [self](AlertView &alert, int index) { self->alertView_clickedButtonAtIndex(alert, index); });
}

void ZPView::alertView_clickedButtonAtIndex(AlertView &, int buttonIndex)
{
    // Only button index 1 goes on to delete. Any other index leaves the marks as they are.
    if (buttonIndex != 1)
        return;
    QStringList ids;
    for (auto it = Dic_del_pic.cbegin(); it != Dic_del_pic.cend(); ++it) {
        if (it.value() != QLatin1String("1"))
            continue;
        bool ok = false;
        const int index = it.key().toInt(&ok);
        // Marked keys are checked against m_tiles, the photos shown on screen. A key that does not
        // parse, or that is out of range, is skipped.
        if (!ok || index < 0 || index >= int(m_tiles.size()))
            continue;
        const QJsonValue id = m_tiles[size_t(index)].id;
        // Tiles without a usable id are left out of the request.
        if (id.isUndefined() || id.isNull())
            continue;
        ids.append(Json::idText(id));
    }
    delPic(ids);
}

void ZPView::delPic(const QStringList &ids)
{
    auto self = sharedAs<ZPView>();
    ScreenRequest(Endpoint::UserProfileController_updateUserPhotos)
        .params({{QStringLiteral("delIds"), ids}})
        .inFlight(m_deletion)
        .from(self)
        .withoutReplyLog()
        .onReply([self](const ReplyEnvelope &reply) {
            qCDebug(lcShop) << "删除图片的结果 " << reply.isOk();
            // The grid and bar are cleared on any reply, whether or not the server accepted the
            // deletion, and the list is loaded again.
            if (self->scrollView)
                ui::removeAllSubviews(self->scrollView->contentView());
            if (self->br)
                ui::removeFromSuperview(self->br);
            self->getPic();
        })
        .onFailure([](const HttpError &error) {
            qCWarning(lcShop).noquote() << "----删除照片_error ----" << error.description();
        })
        .send();
}

// ---- adding

void ZPView::btn()
{
    if (m_addition.active())
        return;
    // While an added photo is still being reported, the add tile does nothing. Otherwise it opens
    // the picker, and the upload result later arrives at final_sub.
    m_upload->presentPicker();
}

void ZPView::final_sub(const QString &address)
{
    qCInfo(lcShop).noquote() << "_url_img == " << address;
    auto self = sharedAs<ZPView>();
    ScreenRequest(Endpoint::UserProfileController_updateUserPhotos)
        .params({{QStringLiteral("addPhotos"), address}})
        .freshClient() // no X-Requested-With header
        .inFlight(m_addition)
        .from(self)
        .withoutReplyLog()
        .onReply([self](const ReplyEnvelope &envelope) {
            qCDebug(lcShop) << "=========00000====" << envelope.isOk();
            // Only an accepted reply reloads the grid. A refused one shows the server's message
            // and leaves the grid as it was.
            if (envelope.isOk() == 1) {
                AlertView::show(QStringLiteral("上传成功"), QString(), QStringLiteral("好的"));
                self->getPic();
            } else {
                AlertView::show(QStringLiteral("您好"), envelope.msg(), QStringLiteral("确定"));
            }
        })
        .onFailure(
            [](const HttpError &error) { qCWarning(lcShop).noquote() << "----error ----" << error.description(); })
        .send();
}
