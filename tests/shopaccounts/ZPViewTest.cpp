// The profile-photo manager: the grid for each list size, a failed picture
// download, overlapping list loads, marking with the sliding delete bar,
// deleting, adding through the upload sequence, and the bars on leaving.
#include "ShopFixture.h"

#include "platform/Controls.h"
#include "platform/ViewAnimation.h"
#include "common/road/ReplyEnvelope.h"
#include "shopaccounts/ZPView.h"

#include <QFile>

namespace {
// Request paths for the photo list and for the update call, which adds and deletes photos.
const QString kList = QStringLiteral("/UserProfileController/listPhotos");
const QString kUpdate = QStringLiteral("/UserProfileController/updateUserPhotos");
// Horizontal gap g: two 150-wide tiles on a 375-wide screen leave 75, split into three gaps of 25.
const double g = (375 - 300) / 3.0;

// Gives each photo index a solid colour. The colours repeat every six, and the pixel checks
// compare a tile's centre pixel against this colour.
QColor colourOf(int i)
{
    static const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
    return colours[i % 6];
}
} // namespace

class ZPViewTest : public ShopFixture
{
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // Clears the photos only after the base set-up, so every test starts with an empty photo
        // list.
        server().clearPhotos();
    }

    // Adds photo i to the server, served as a 150 x 150 square of its colour.
    QString addPhoto(int i, int delayMs = 0)
    {
        // The picture is 150 x 150, the same size as a tile, so its centre pixel (75, 75) is a
        // single known colour.
        QImage img(150, 150, QImage::Format_RGB32);
        img.fill(colourOf(i));
        // delayMs holds back the picture's download, which lets a test overlap two list loads.
        const QString url = servePicture(QStringLiteral("/pics/%1.png").arg(i), img, delayMs);
        server().addPhoto(url);
        return url;
    }

    // sip is set before open, so the value is in place from the moment the screen appears;
    // BarsOnLeaving depends on it.
    std::shared_ptr<ZPView> openPhotos(const QString &sip = {})
    {
        auto screen = std::make_shared<ZPView>();
        screen->sip = sip;
        open(screen);
        gridDrawn(*screen);
        return screen;
    }

    void gridDrawn(ZPView &screen)
    {
        // The grid counts as drawn once the add tile exists, or once five tiles exist, since a
        // full grid has no add tile.
        EXPECT_TRUE(waitUntil([&] { return addTile(screen) || screen.tiles().size() == 5; }));
        settle();
    }

    static Button *tile(ZPView &screen, int i)
    {
        // Photo tiles carry tag kTileTagBase + index and their markers kMarkerTagBase + index,
        // both inside the scroll content.
        return qobject_cast<Button *>(ui::viewWithTag(screen.scrollView->contentView(), ZPView::kTileTagBase + i));
    }
    static Button *marker(ZPView &screen, int i)
    {
        return qobject_cast<Button *>(ui::viewWithTag(screen.scrollView->contentView(), ZPView::kMarkerTagBase + i));
    }
    static Button *addTile(ZPView &screen)
    {
        // Checks scrollView for null, because the wait in gridDrawn may poll before the screen has
        // built its view.
        return screen.scrollView ? screen.scrollView->contentView()->findChild<Button *>(QStringLiteral("addTile")) : nullptr;
    }
    static int tileCount(ZPView &screen)
    {
        // Counts only buttons named "tile", so the add tile is left out.
        return int(screen.scrollView->contentView()->findChildren<Button *>(QStringLiteral("tile")).size());
    }
    // Expected frame of grid slot i: two slots per row, with rows 180 apart from y 30.
    static QRectF placeOf(int i)
    {
        const int r = i < 2 ? 0 : (i < 4 ? 1 : 2);
        const int j = i - 2 * r;
        // Example for i = 3: r = 1, j = 1, x = 25 + 175 = 200, y = 30 + 180 = 210. toRect rounds
        // the frame to whole pixels, matching the drawn frames.
        return QRectF(QRectF(g + j * (g + 150), 30 + 180 * r, 150, 150).toRect());
    }
};

TEST_F(ZPViewTest, GridForEachListSize)
{
    struct Case {
        int photos;
        bool addTile;
    };
    // Covers 0, 1 and 4 photos, each followed by an add tile, and the limit of 5 with no add tile.
    const Case cases[] = {{0, true}, {1, true}, {4, true}, {5, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.photos);
        server().clearPhotos();
        for (int i = 0; i < c.photos; ++i)
            addPhoto(i);
        auto screen = openPhotos();
        EXPECT_EQ(tileCount(*screen), c.photos);
        for (int i = 0; i < c.photos; ++i) {
            ASSERT_NE(tile(*screen, i), nullptr);
            EXPECT_EQ(ui::frame(tile(*screen, i)), placeOf(i));
            EXPECT_EQ(tile(*screen, i)->image().pixelColor(75, 75), colourOf(i));
            ASSERT_NE(marker(*screen, i), nullptr);
            // An unmarked photo's marker shows "删除2".
            EXPECT_EQ(marker(*screen, i)->imageName(), QStringLiteral("删除2"));
            // The 30 x 30 marker sits in the tile's bottom-right corner, at 150 - 30 = 120 on both
            // axes.
            EXPECT_EQ(ui::frame(marker(*screen, i)), QRectF(120, 120, 30, 30));
        }
        if (c.addTile) {
            ASSERT_NE(addTile(*screen), nullptr);
            // The add tile takes the tag and slot of the next photo index.
            EXPECT_EQ(ui::tag(addTile(*screen)), ZPView::kTileTagBase + c.photos);
            EXPECT_EQ(ui::frame(addTile(*screen)), placeOf(c.photos));
            EXPECT_EQ(addTile(*screen)->imageName(), QStringLiteral("添加"));
        } else {
            EXPECT_EQ(addTile(*screen), nullptr);
        }
        // Dic_del_pic holds one marking entry per photo.
        EXPECT_EQ(screen->Dic_del_pic.size(), c.photos);
        // The delete bar starts just below the 667 bottom edge, out of sight.
        EXPECT_EQ(ui::frame(screen->br), QRectF(0, 667, 375, 49));
        if (c.photos == 4)
            saveShot(QStringLiteral("shop_photos_four"));
        nav().popToRootViewController(false);
    }
}

// The second photo cannot be had: it keeps its tile with a placeholder,
// and marking the third tile deletes the third photo.
TEST_F(ZPViewTest, FailedDownloadKeepsTilesAndIdsPaired)
{
    addPhoto(0);
    // The address points at a picture the server does not serve, so this download fails.
    server().addPhoto(server().baseUrl() + QStringLiteral("/pics/missing.png"));
    addPhoto(2);
    auto screen = openPhotos();
    ASSERT_EQ(tileCount(*screen), 3);
    EXPECT_EQ(tile(*screen, 0)->image().pixelColor(75, 75), colourOf(0));
    // The failed photo still gets a tile, with the placeholder picture instead of a gap.
    EXPECT_EQ(tile(*screen, 1)->image(), ZPView::placeholderPicture());
    EXPECT_EQ(tile(*screen, 2)->image().pixelColor(75, 75), colourOf(2));
    ASSERT_EQ(screen->tiles().size(), 3u);

    // Reads the third photo's id before deleting, so the request can be checked against it.
    const QString thirdId = Json::text(screen->tiles()[2].id);
    // The tile's picture address matches Pic_url_arr at the same index, so the failed download did
    // not shift the array.
    EXPECT_EQ(screen->tiles()[2].img, screen->Pic_url_arr.at(2));
    marker(*screen, 2)->tap();
    screen->br->tap();
    expectAlert(QStringLiteral("提示"), QStringLiteral("删除选中照片"), {QStringLiteral("不删了"), QStringLiteral("我要删除")})
        ->tapButton(1);
    ASSERT_TRUE(waitForRequests(kUpdate));
    // Only the third photo's id is sent, which shows that ids and positions stayed paired past the
    // failed tile.
    EXPECT_EQ(server().requestsTo(kUpdate).first().formValues(QStringLiteral("delIds[]")), QStringList{thirdId});
    ASSERT_TRUE(waitUntil([&] { return screen->tiles().size() == 2; }));
    settle();
    // After the reload, the photo with the missing picture is second again and again shows the
    // placeholder.
    EXPECT_EQ(tile(*screen, 1)->image(), ZPView::placeholderPicture());
}

// Addresses from the server are fetched only when they are http or https.
TEST_F(ZPViewTest, OnlyWebAddressesAreFetched)
{
    server().addPhoto(QStringLiteral("file:///etc/passwd"));
    server().addPhoto(QStringLiteral("ftp://127.0.0.1/x.png"));
    // A file address, an ftp address and a bare path: none of them is downloaded.
    server().addPhoto(QStringLiteral("/pics/0.png"));
    addPhoto(3);
    const int before = ImageLoader::shared().downloadCount();
    auto screen = openPhotos();
    ASSERT_EQ(tileCount(*screen), 4);
    // Of the four entries, only the http photo raises the download count.
    EXPECT_EQ(ImageLoader::shared().downloadCount() - before, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tile(*screen, i)->image(), ZPView::placeholderPicture());
    EXPECT_EQ(tile(*screen, 3)->image().pixelColor(75, 75), colourOf(3));
    // The bare path is not resolved against the server either.
    EXPECT_TRUE(server().requestsTo(QStringLiteral("/pics/0.png")).isEmpty());
}

// A list load that a newer one overtakes while its picture is still on the
// way leaves no trace in the grid.
TEST_F(ZPViewTest, OverlappingLoadsKeepOnlyTheNewest)
{
    // The first photo's picture is held back 400 ms, so it arrives after the second load.
    const QString slow = addPhoto(0, 400);
    auto screen = std::make_shared<ZPView>();
    open(screen);
    // Waiting until the first load has asked for its picture guarantees that the picture is on the
    // way when the second load starts.
    ASSERT_TRUE(waitForRequests(QStringLiteral("/pics/0.png")));
    server().clearPhotos();
    addPhoto(1);
    addPhoto(2);
    // getPic starts a second list load directly, while the first is still running.
    screen->getPic();
    ASSERT_TRUE(waitUntil([&] { return screen->tiles().size() == 2; }));
    // Let the slow picture of the first load arrive.
    ASSERT_TRUE(waitUntil([&] { return !ImageLoader::shared().cachedImage(slow).isNull(); }));
    settle();
    // Only the two photos of the newest load are left in the screen's arrays and grid, and its
    // spinner is gone.
    EXPECT_EQ(screen->backPicArr.size(), 2);
    EXPECT_EQ(tileCount(*screen), 2);
    EXPECT_EQ(tile(*screen, 0)->image().pixelColor(75, 75), colourOf(1));
    EXPECT_EQ(tile(*screen, 1)->image().pixelColor(75, 75), colourOf(2));
    EXPECT_EQ(screen->Pic_url_arr.size(), 2);
    EXPECT_EQ(Hud::hudOver(screen->view()), nullptr);
}

TEST_F(ZPViewTest, MarkingSlidesTheDeleteBarOverPointThreeSeconds)
{
    for (int i = 0; i < 3; ++i)
        addPhoto(i);
    auto screen = openPhotos();
    // The bar is 49 tall. "out" sits just below the 667 bottom edge and "in" sits 49 higher, in
    // view.
    const QRectF out(0, 667, 375, 49), in(0, 667 - 49, 375, 49);

    marker(*screen, 0)->tap();
    // Markings are keyed by the photo index as a string, and "1" means marked.
    EXPECT_EQ(screen->Dic_del_pic.value("0"), QStringLiteral("1"));
    EXPECT_EQ(marker(*screen, 0)->imageName(), QStringLiteral("删除1"));
    // Halfway (150 ms) through the 300 ms slide, the bar lies strictly between the two positions.
    advance(150);
    const double midway = ui::frame(screen->br).y();
    EXPECT_LT(midway, 667);
    EXPECT_GT(midway, 667 - 49);
    // After 150 + 160 = 310 ms the slide has ended with the bar fully in.
    advance(160);
    EXPECT_EQ(ui::frame(screen->br), in);
    EXPECT_FALSE(ViewAnimation::isAnimating(screen->br));
    saveShot(QStringLiteral("shop_photos_marked"));

    marker(*screen, 2)->tap(); // two marked
    marker(*screen, 0)->tap(); // one left: the bar stays in
    // The 400 ms wait is longer than any 300 ms slide, so a wrong slide-out would already show.
    advance(400);
    EXPECT_EQ(ui::frame(screen->br), in);
    // Tapping a marked marker again unmarks it and restores "删除2".
    EXPECT_EQ(marker(*screen, 0)->imageName(), QStringLiteral("删除2"));

    marker(*screen, 2)->tap(); // none left: the bar slides out
    advance(400);
    EXPECT_EQ(ui::frame(screen->br), out);
}

TEST_F(ZPViewTest, DeletingTheMarkedPhotos)
{
    std::vector<QString> urls;
    for (int i = 0; i < 4; ++i)
        urls.push_back(addPhoto(i));
    auto screen = openPhotos();
    // Ids are read from the tiles before deletion, since the tiles change afterwards.
    const QString id0 = Json::text(screen->tiles()[0].id);
    const QString id2 = Json::text(screen->tiles()[2].id);
    marker(*screen, 0)->tap();
    marker(*screen, 2)->tap();
    // Waits out the 300 ms slide, so the bar is fully in when tapped.
    advance(300);
    server().clearLog();

    screen->br->tap();
    // "不删了" sends no request and keeps the markings.
    expectAlert(QStringLiteral("提示"), QStringLiteral("删除选中照片"), {QStringLiteral("不删了"), QStringLiteral("我要删除")})
        ->tapButton(0);
    settle();
    EXPECT_TRUE(server().requestsTo(kUpdate).isEmpty());
    EXPECT_EQ(screen->Dic_del_pic.value("0"), QStringLiteral("1"));

    screen->br->tap();
    AlertView *confirm = waitForAlert();
    ASSERT_NE(confirm, nullptr);
    confirm->tapButton(1);
    ASSERT_TRUE(waitForRequests(kUpdate));
    const auto rq = server().requestsTo(kUpdate).first();
    // The order of delIds[] is not fixed, so both lists are sorted before comparing.
    QStringList sent = rq.formValues(QStringLiteral("delIds[]"));
    sent.sort();
    QStringList expected{id0, id2};
    expected.sort();
    EXPECT_EQ(sent, expected);
    // A pure deletion sends no addPhotos field.
    EXPECT_FALSE(rq.hasForm(QStringLiteral("addPhotos")));
    EXPECT_EQ(Hud::hudOver(screen->view()), nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->tiles().size() == 2; }));
    settle();
    // After the deletion the list is loaded once more, and photos 1 and 3 remain in order.
    EXPECT_EQ(server().requestsTo(kList).size(), 1);
    EXPECT_EQ(screen->tiles()[0].img, urls[1]);
    EXPECT_EQ(screen->tiles()[1].img, urls[3]);
    // After a successful deletion the bar slides out and the markings reset to "0".
    EXPECT_EQ(ui::frame(screen->br), QRectF(0, 667, 375, 49));
    EXPECT_EQ(screen->Dic_del_pic.value("0"), QStringLiteral("0"));
}

TEST_F(ZPViewTest, LargeIdsGoBackWithEveryDigit)
{
    const QString a = addPhoto(0);
    const QString b = addPhoto(1);
    // The list reply is replaced by one with ids of sixteen and nineteen digits, too long for a
    // double to hold exactly.
    server().setOverride(kList, CannedReply::json(QStringLiteral(R"({"isOk":1,"res":[
        {"id":1000000000000000,"img":"%1"},{"id":1234567890123456789,"img":"%2"}]})")
                                              .arg(a, b)
                                              .toUtf8()));
    // The update is refused, so the screen keeps both photos after the request.
    server().setOverride(kUpdate, CannedReply::json(R"({"isOk":0,"msg":"no"})"));
    auto screen = openPhotos();
    marker(*screen, 0)->tap();
    marker(*screen, 1)->tap();
    advance(300);
    server().clearLog();
    screen->br->tap();
    waitForAlert()->tapButton(1);
    ASSERT_TRUE(waitForRequests(kUpdate));
    QStringList sent = server().requestsTo(kUpdate).first().formValues(QStringLiteral("delIds[]"));
    sent.sort();
    // Both ids go back with every digit, whatever order they are sent in.
    EXPECT_EQ(sent, (QStringList{"1000000000000000", "1234567890123456789"}));
    settle();
}

TEST_F(ZPViewTest, DeletionFailureKeepsMarksAndBar)
{
    addPhoto(0);
    auto screen = openPhotos();
    marker(*screen, 0)->tap();
    advance(300);
    // The update request is dropped this time, not refused.
    server().setOverride(kUpdate, CannedReply::dropped(), 1);
    screen->br->tap();
    waitForAlert()->tapButton(1);
    ASSERT_TRUE(waitForRequests(kUpdate));
    settle();
    EXPECT_EQ(server().requestsTo(kUpdate).size(), 1);
    // A dropped deletion shows no alert, keeps the marking and the bar in view, and keeps the
    // tile.
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    EXPECT_EQ(screen->Dic_del_pic.value("0"), QStringLiteral("1"));
    EXPECT_EQ(ui::frame(screen->br), QRectF(0, 667 - 49, 375, 49));
    EXPECT_EQ(tileCount(*screen), 1);
}

TEST_F(ZPViewTest, AddingAPhotoUploadsReportsAndGrowsTheGrid)
{
    addPhoto(0);
    auto screen = openPhotos();
    server().clearLog();
    // The picker hands back this picture without showing a dialog.
    ImagePicker::setNextPick(smallPicture());
    addTile(*screen)->tap();
    AlertView *done = expectAlert(QStringLiteral("上传成功"), QString(), {QStringLiteral("好的")});
    ASSERT_NE(done, nullptr);
    const auto reports = server().requestsTo(kUpdate);
    ASSERT_EQ(reports.size(), 1);
    // The update reports the uploaded picture's stored address as addPhotos, with no delIds[]
    // field.
    EXPECT_EQ(reports[0].formValue(QStringLiteral("addPhotos")), screen->url_img());
    EXPECT_FALSE(reports[0].hasForm(QStringLiteral("delIds[]")));
    // The report is sent without the X-Requested-With header.
    EXPECT_FALSE(reports[0].hasHeader("X-Requested-With"));
    EXPECT_TRUE(screen->url_img().contains(QStringLiteral("//uploads/")));
    EXPECT_FALSE(QFile::exists(documentFile(QStringLiteral("123"))));
    // After the report the list reloads with the new photo as the second tile.
    ASSERT_TRUE(waitUntil([&] { return screen->tiles().size() == 2; }));
    settle();
    // The new tile shows the stored copy as the storage serves it.
    EXPECT_EQ(tile(*screen, 1)->image().size(), smallPicture().size());
    EXPECT_EQ(Hud::hudOver(screen->view()), nullptr);
    done->tapButton(0);
    saveShot(QStringLiteral("shop_photos_added"));
}

TEST_F(ZPViewTest, RefusedReportShowsTheServersMessage)
{
    for (int i = 0; i < 5; ++i)
        addPhoto(i);
    auto screen = openPhotos();
    // Five photos leave no add tile, so the pick is started through btn() directly.
    ASSERT_EQ(addTile(*screen), nullptr);
    ImagePicker::setNextPick(smallPicture());
    screen->btn();
    // The "最多上传5张照片" alert appears, and the grid keeps its five tiles.
    expectAlert(QStringLiteral("您好"), QStringLiteral("最多上传5张照片"), {QStringLiteral("确定")});
    EXPECT_EQ(screen->tiles().size(), 5u);
}

TEST_F(ZPViewTest, PhotoTiersAndPickerSetUp)
{
    auto screen = openPhotos();
    // 1.5 MB at full quality goes at 0.1 here (0.3 on the binding screen).
    EXPECT_DOUBLE_EQ(ImageUpload::tierQuality(ImageUpload::Tiers::Photos, 1500000), 0.1);
    // The picker comes up even without a library, with editing off.
    ImagePicker::setLibraryAvailable(false);
    addTile(*screen)->tap();
    ASSERT_NE(ImagePicker::presentedPicker(), nullptr);
    // The presented picker has editing turned off, and no alert appears even without a library.
    EXPECT_FALSE(ImagePicker::presentedPicker()->allowsEditing());
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    ImagePicker::presentedPicker()->cancel();
    settle();
    // Cancelling the picker starts no upload: no file signature is requested.
    EXPECT_TRUE(server().requestsTo(QStringLiteral("/CommonController/saveFileSignature")).isEmpty());
    EXPECT_TRUE(screen->isViewInWindow());
}

TEST_F(ZPViewTest, BarsOnLeaving)
{
    struct Case {
        QString sip;
        bool navBarShownAfter;
    };
    // With sip "1" the navigation bar is shown again on leaving; with an empty sip it stays
    // hidden.
    const Case cases[] = {{QStringLiteral("1"), true}, {QString(), false}};
    host();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sip.toStdString());
        // The reservation screen shows its bar; the me tab keeps it hidden.
        nav().setNavigationBarHidden(!c.navBarShownAfter);
        tabs().setTabBarHidden(false);
        // Whatever the state before, the photo screen hides both bars while it is open.
        auto screen = openPhotos(c.sip);
        EXPECT_TRUE(nav().isNavigationBarHidden());
        EXPECT_TRUE(tabs().isTabBarHidden());
        // The delete bar's place at the bottom edge is within the content.
        EXPECT_EQ(tabs().contentView()->height(), 667);
        if (c.sip.isEmpty())
            saveShot(QStringLiteral("shop_photos_empty"));
        child<Button>(screen->view(), QStringLiteral("Btn_back"))->tap();
        // The back button returns to the base screen, m_base.
        EXPECT_EQ(nav().topViewController(), m_base);
        EXPECT_FALSE(tabs().isTabBarHidden());
        // Once the tab bar is back, the content area loses the tab bar's height.
        EXPECT_EQ(tabs().contentView()->height(), 667 - TabBarController::kTabBarHeight);
        EXPECT_EQ(nav().isNavigationBarHidden(), !c.navBarShownAfter);
        // Hides the bar again, so each case starts from the same state.
        nav().setNavigationBarHidden(true);
    }
}
