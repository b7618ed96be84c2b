// The zoom preview of a tapped picture (growing to the screen's width,
// closing back onto the tapped picture on a tap) and the picture screen
// that shows a picture by its address under the navigation bar.
#include "CommonScreenFixture.h"

#include "common/views/PVScanImage.h"
#include "common/views/TitleInsetButton.h"
#include "common/views/previewPic.h"
#include "platform/Images.h"
#include "platform/Settings.h"
#include "platform/ViewAnimation.h"

#include <QGraphicsOpacityEffect>
#include <QTest>

namespace {

// Solid-colour RGB32 test picture of the given size.
QImage picture(int w, int h, QColor colour = QColor(200, 80, 60))
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// Finds the preview's backdrop anywhere under the window by its object name. Null means no preview
// is open.
QWidget *backdropIn(QWidget *window)
{
    return window->findChild<QWidget *>(QString::fromLatin1(PVScanImage::kBackdropName));
}

// Gives -1 when the widget has no opacity effect, so a missing effect is not mistaken for full
// transparency.
double opacityOf(QWidget *w)
{
    auto *e = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
    return e ? e->opacity() : -1;
}

// Turns an expected fractional frame into the whole-point frame a widget ends with. x and y are
// rounded, and a positive width or height never rounds below 1; for example, 239.75 becomes 240
// and 187.5 becomes 188.
QRectF rounded(const QRectF &r)
{
    auto len = [](double v) { return v > 0 ? qMax(1, qRound(v)) : 0; };
    return QRectF(qRound(r.x()), qRound(r.y()), len(r.width()), len(r.height()));
}

} // namespace

// ---- the zoom preview

class PVScanImageTest : public CommonScreenFixture
{
protected:
    // An item picture inside nested views, as a detail screen holds it.
    ImageView *itemPicture(const QImage &image)
    {
        // Places a 300 x 200 panel at (20, 150) on the base screen, with the 100 x 80 picture at
        // (30, 40) inside it. The picture therefore sits at (50, 190) in window coordinates.
        host();
        auto *panel = new QWidget(base().view());
        ui::setFrame(panel, 20, 150, 300, 200);
        panel->show();
        auto *view = new ImageView(panel, 30, 40, 100, 80, image);
        view->setUserInteractionEnabled(true);
        // Tapping the picture opens the preview from it, as an item picture's tap handler would.
        view->setOnTap([view] { PVScanImage::scanBigImageWithImageView(view); });
        return view;
    }
};

TEST_F(PVScanImageTest, PictureGrowsToTheScreenWidthCentredVertically)
{
    struct Case {
        QSize picture;
        QRectF expected; // on the 375 x 667 screen
    };
    // zoomedFrame keeps the aspect ratio at 375 wide and centres the picture vertically. 1000 x
    // 500 gives a height of 375 * 500 / 1000 = 187.5 and y = (667 - 187.5) / 2 = 239.75. 500 x
    // 2000 gives 1500 high at y = (667 - 1500) / 2 = -416.5.
    const std::vector<Case> cases{
        {{750, 1334}, {0, 0, 375, 667}},
        {{1000, 500}, {0, 239.75, 375, 187.5}},
        {{375, 667}, {0, 0, 375, 667}},
        {{100, 100}, {0, 146, 375, 375}},
        // taller than the screen: cut at top and bottom
        {{500, 2000}, {0, -416.5, 375, 1500}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << " x " << c.picture.height());
        // The pure frame calculation is checked first, then the same frame on a real preview.
        EXPECT_EQ(PVScanImage::zoomedFrame(c.picture, QSizeF(375, 667)), c.expected);

        ImageView *source = itemPicture(picture(c.picture.width(), c.picture.height()));
        source->tap();
        QWidget *backdrop = backdropIn(window());
        ASSERT_NE(backdrop, nullptr);
        auto *zoom = backdrop->findChild<ImageView *>(QString::fromLatin1(PVScanImage::kZoomImageName));
        ASSERT_NE(zoom, nullptr);
        // 450 ms is enough for the opening animation to end.
        advance(450);
        // Widget geometry is in whole points, hence the rounding of the expected frame.
        EXPECT_EQ(ui::frame(zoom), rounded(c.expected));
        EXPECT_DOUBLE_EQ(opacityOf(backdrop), 1.0);
        // Close it for the next case.
        PVScanImage::hideImageView(backdrop);
        advance(450);
        // The backdrop is removed by deferred deletion, so posted deletes are flushed before
        // checking that it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(backdropIn(window()), nullptr);
    }
}

TEST_F(PVScanImageTest, OpensOverTheTappedPictureAndCoversTheWholeWindow)
{
    // A 2:1 picture, so the start and end frames differ in shape as well as in size.
    const QImage image = picture(1000, 500);
    ImageView *source = itemPicture(image);
    // A screen presented later than the frame is still below the preview.
    source->tap();
    QWidget *backdrop = backdropIn(window());
    ASSERT_NE(backdrop, nullptr);
    // The backdrop hangs on the window itself, not on the screen or panel that holds the picture,
    // and it covers all 375 x 667 points.
    EXPECT_EQ(backdrop->parentWidget(), window());
    EXPECT_EQ(ui::frame(backdrop), QRectF(0, 0, 375, 667));
    EXPECT_EQ(ui::backgroundColor(backdrop), ui::rgb(0.4196, 0.4196, 0.3882, 0.6));

    // Window coordinates of the tapped picture: panel (20, 150) + (30, 40).
    const QRectF start(50, 190, 100, 80);
    // oldframe() holds the picture's window frame taken when the preview opened. The zoomed copy
    // starts exactly there, with the same image.
    EXPECT_EQ(PVScanImage::oldframe(), start);
    auto *zoom = backdrop->findChild<ImageView *>(QString::fromLatin1(PVScanImage::kZoomImageName));
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(ui::frame(zoom), start);
    EXPECT_EQ(zoom->image(), image);
    EXPECT_DOUBLE_EQ(opacityOf(backdrop), 0.0) << "invisible at first";

    // At 200 ms the fade and the move are both still under way; by 450 ms both are done.
    advance(200);
    EXPECT_GT(opacityOf(backdrop), 0.0);
    EXPECT_LT(opacityOf(backdrop), 1.0);
    EXPECT_TRUE(ViewAnimation::isAnimating(zoom));
    advance(250);
    EXPECT_FALSE(ViewAnimation::isAnimating(zoom));
    // (187, 330) lies inside the zoomed picture's final frame, which runs from y 239.75 to 427.25.
    // (10, 10) lies outside it, on the backdrop.
    EXPECT_EQ(window()->childAt(187, 330), zoom) << "the preview lies above everything";
    EXPECT_EQ(window()->childAt(10, 10), backdrop);
    saveShot(QStringLiteral("pvscanimage_open"));
}

TEST_F(PVScanImageTest, TapClosesBackOntoThePictureAsItWasAtOpening)
{
    const QImage image = picture(750, 1334);
    ImageView *source = itemPicture(image);
    const QRect sourceGeometry = source->geometry();
    source->tap();
    // The preview is fully open before the source picture is moved.
    advance(500);
    QWidget *backdrop = backdropIn(window());
    ASSERT_NE(backdrop, nullptr);
    auto *zoom = backdrop->findChild<ImageView *>(QString::fromLatin1(PVScanImage::kZoomImageName));

    // The screen below moves the picture while the preview is open.
    ui::setFrame(source, 200, 10, 60, 60);

    // The click is sent to the backdrop itself, which closes the preview.
    QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(30, 30));
    advance(200);
    ASSERT_NE(backdropIn(window()), nullptr) << "still closing";
    EXPECT_GT(opacityOf(backdrop), 0.0);
    EXPECT_LT(opacityOf(backdrop), 1.0);
    advance(250);
    // The close animates back to the frame recorded at opening, not to the source's new place at
    // (200, 10).
    EXPECT_EQ(ui::frame(zoom), QRectF(50, 190, 100, 80));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(backdropIn(window()), nullptr) << "gone when the animation ends";

    // The tapped picture is left as it was; the start frame is kept.
    EXPECT_EQ(source->image(), image);
    EXPECT_FALSE(source->isHidden());
    EXPECT_EQ(source->geometry(), QRect(200, 10, 60, 60));
    EXPECT_NE(sourceGeometry, source->geometry());
    EXPECT_EQ(PVScanImage::oldframe(), QRectF(50, 190, 100, 80));
}

TEST_F(PVScanImageTest, TapWhileOpeningClosesFromWhereThePictureIs)
{
    ImageView *source = itemPicture(picture(1000, 500));
    source->tap();
    // At 100 ms the opening animation is still running when the tap comes.
    advance(100);
    QWidget *backdrop = backdropIn(window());
    ASSERT_NE(backdrop, nullptr);
    QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(5, 5));
    advance(450);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(backdropIn(window()), nullptr);
    // Closing mid-opening must leave nothing pending on the clock, the opening animation included.
    EXPECT_EQ(Clock::instance().pendingCount(), 0) << "no animation left running";
}

TEST_F(PVScanImageTest, PictureNotArrivedYetOpensNothing)
{
    // An ImageView with a null image stands for a picture whose download has not finished. A tap
    // on it, and a call with no view at all, must open no preview and start no animation.
    ImageView *source = itemPicture(QImage());
    source->tap();
    PVScanImage::scanBigImageWithImageView(nullptr);
    advance(500);
    EXPECT_EQ(backdropIn(window()), nullptr);
    EXPECT_EQ(Clock::instance().pendingCount(), 0);
}

// ---- the picture screen

class PreviewPicTest : public CommonScreenFixture
{
protected:
    // urlstr is set before open so the screen finds the address when it loads. open returns the
    // same shared pointer.
    std::shared_ptr<previewPic> openPreview(const QString &url)
    {
        auto screen = std::make_shared<previewPic>();
        screen->urlstr = url;
        return open(screen);
    }

    // Makes the test server answer path with img as PNG after delayMs, and returns the full
    // address. The delay lets a test see the placeholder before the picture arrives.
    QString servePicture(const QString &path, const QImage &img, int delayMs = 0)
    {
        testserver::CannedReply reply;
        reply.contentType = "image/png";
        reply.body = pngBytes(img);
        reply.delayMs = delayMs;
        server().setOverride(path, reply);
        return server().baseUrl() + path;
    }

    // The area is the same for the placeholder and the downloaded picture. 375 / 8 = 46.875 and 3
    // * 375 / 4 = 281.25, which round to 47 and 281.
    static void expectPictureArea(previewPic &screen)
    {
        // x W/8, y 80, 3W/4 wide, W high on the 375-point screen.
        EXPECT_EQ(ui::frame(screen.picture), QRectF(47, 80, 281, 375));
    }
};

TEST_F(PreviewPicTest, AddressThatIsNotHttpShowsOnlyThePlaceholder)
{
    startServer();
    const QStringList addresses{
        QString(),
        QStringLiteral("not a url"),
        QStringLiteral("/uploads/shot.png"),
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("ftp://") + server().baseUrl().mid(7) + QStringLiteral("/shot.png"),
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("data:image/png;base64,iVBORw0KGgo="),
        QStringLiteral("http://"),
    };
    for (const QString &address : addresses) {
        SCOPED_TRACE(address.toStdString());
        // The download count is read before each screen opens, so each case checks only its own
        // fetches.
        const int downloads = ImageLoader::shared().downloadCount();
        auto screen = openPreview(address);
        ASSERT_NE(screen->picture, nullptr);
        QCoreApplication::processEvents();
        settle();
        // The placeholder keeps its image name; a downloaded picture clears it, as the next test
        // relies on.
        EXPECT_EQ(screen->picture->imageName(), QStringLiteral("u26TT"));
        EXPECT_FALSE(screen->picture->image().isNull()) << "the placeholder picture ships with the client";
        expectPictureArea(*screen);
        EXPECT_EQ(ImageLoader::shared().downloadCount(), downloads) << "nothing is fetched";
        // Pops each screen before the next address is tried.
        screen->popself();
    }
    EXPECT_TRUE(server().requests().isEmpty());
}

TEST_F(PreviewPicTest, PictureReplacesThePlaceholderOnceDownloaded)
{
    startServer();
    const QImage shot = picture(300, 400, QColor(30, 160, 90));
    // The 100 ms delay keeps the placeholder on screen long enough for the first check.
    const QString url = servePicture(QStringLiteral("/uploads/shot.png"), shot, 100);
    auto screen = openPreview(url);
    EXPECT_EQ(screen->picture->imageName(), QStringLiteral("u26TT")) << "until the download completes";
    // An empty image name shows that the downloaded picture has replaced the placeholder.
    ASSERT_TRUE(waitUntil([&] { return screen->picture->imageName().isEmpty(); }));
    EXPECT_EQ(screen->picture->image().size(), QSize(300, 400));
    EXPECT_EQ(screen->picture->image().pixelColor(10, 10), QColor(30, 160, 90));
    expectPictureArea(*screen);
    saveShot(QStringLiteral("previewpic"));
}

TEST_F(PreviewPicTest, FailedDownloadKeepsThePlaceholder)
{
    startServer();
    struct Case {
        const char *what;
        testserver::CannedReply reply;
    };
    // Four ways a download can fail: an error status, a body that is not a PNG, a dropped
    // connection, and a PNG cut after 40 bytes.
    testserver::CannedReply missing;
    missing.status = 404;
    missing.contentType = "text/html";
    missing.body = "<html>not found</html>";
    testserver::CannedReply notAPicture;
    notAPicture.contentType = "image/png";
    notAPicture.body = "this is not a png";
    testserver::CannedReply dropped;
    dropped.drop = true;
    testserver::CannedReply truncated;
    truncated.contentType = "image/png";
    truncated.body = pngBytes(picture(300, 400));
    truncated.truncateTo = 40;
    const std::vector<Case> cases{
        {"not found", missing}, {"not a picture", notAPicture}, {"dropped", dropped}, {"truncated", truncated}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own path so that one override never answers another case's request.
        const QString path = QStringLiteral("/uploads/fail%1.png").arg(n++);
        server().setOverride(path, c.reply);
        const int downloads = ImageLoader::shared().downloadCount();
        auto screen = openPreview(server().baseUrl() + path);
        ASSERT_TRUE(waitForRequests(path));
        settle();
        QCoreApplication::processEvents();
        // Exactly one download attempt per screen, whatever the way it failed.
        EXPECT_EQ(ImageLoader::shared().downloadCount(), downloads + 1);
        EXPECT_EQ(screen->picture->imageName(), QStringLiteral("u26TT"));
        EXPECT_TRUE(AlertView::visibleAlerts().isEmpty()) << "nothing is reported";
        screen->popself();
    }
}

TEST_F(PreviewPicTest, ShowsTheBarWhileOnTopAndHidesItWhenLeavingByItsBackButton)
{
    auto screen = openPreview(QString());
    // The base screen keeps the bar hidden; this screen shows it while it is on top.
    ASSERT_FALSE(nav().isNavigationBarHidden());
    QWidget *bar = nav().navigationBar();
    EXPECT_TRUE(bar->isVisible());
    TitleInsetButton *back = screen->backButton;
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    // backButton is placed in the bar itself, standing in for the bar's own back item, which stays
    // hidden while this screen is on top.
    EXPECT_EQ(back->parentWidget(), bar);
    EXPECT_EQ(back->imageName(), QStringLiteral("icon_back_white"));
    EXPECT_EQ(back->title(), QStringLiteral("A"));
    auto *own = bar->findChild<QAbstractButton *>(QStringLiteral("navigationBackButton"));
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->isVisible()) << "the screen's own back item stands in its place";
    saveShot(QStringLiteral("previewpic_bar"));

    // Leaving through this button pops the screen and hides the bar again for the screen below.
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(nav().topViewController().get(), &base());
    EXPECT_TRUE(nav().isNavigationBarHidden());
    EXPECT_FALSE(bar->isVisible());
    // use_count 1 means only this test still holds the screen. Resetting it then destroys the
    // screen, and its button must leave the bar with it.
    EXPECT_EQ(screen.use_count(), 1) << "the stack let go of it";
    screen.reset();
    EXPECT_EQ(bar->findChild<TitleInsetButton *>(QStringLiteral("backButton")), nullptr)
        << "its back item went with it";
}

TEST_F(PreviewPicTest, BackItemMovesTowardsTheEdgeFromVersionSeven)
{
    struct Case {
        const char *version;
        double x;
    };
    // The version is compared by its numbers, not as text: "10.3.1" counts as 7 or above even
    // though "10" sorts before "7" as a string. An empty version counts as below 7.
    const std::vector<Case> cases{{"9.3", 1}, {"7.0", 1}, {"10.3.1", 1}, {"6.1.3", 16}, {"", 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        // Each case sets its own version before opening, and the screen is popped before the next
        // case.
        Settings::setOverride(SettingKey::SystemVersion, QString::fromLatin1(c.version));
        auto screen = openPreview(QString());
        ASSERT_NE(screen->backButton, nullptr);
        EXPECT_EQ(ui::frame(screen->backButton), QRectF(c.x, 20, 44, 44));
        screen->popself();
    }
}

TEST_F(PreviewPicTest, LeavingBeforeThePictureArrivesIsHarmless)
{
    startServer();
    const QString url = servePicture(QStringLiteral("/uploads/slow.png"), picture(50, 50), 200);
    // Only a weak pointer survives the block, so expired() shows the screen was destroyed while
    // its 200 ms download was still pending.
    std::weak_ptr<previewPic> weak;
    {
        auto screen = openPreview(url);
        weak = screen;
        screen->popself();
    }
    EXPECT_TRUE(weak.expired());
    // The reply then arrives after the screen is gone, and the base screen must still be on top.
    ASSERT_TRUE(waitForRequests(QStringLiteral("/uploads/slow.png")));
    settle();
    QCoreApplication::processEvents();
    EXPECT_EQ(nav().topViewController().get(), &base());
}
