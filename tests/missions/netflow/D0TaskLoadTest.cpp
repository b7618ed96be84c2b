// The execution screen as it loads: the request, the rows of each mission
// type, the item picture, the slots, the one-time tips, the keyword row and
// the Taobao hand-off; hostile and failed replies.
#include "D0TaskFixture.h"
#include "support/Hand.h"
#include "support/PlainText.h"

#include "common/views/MiViewCell.h"
#include "common/views/example_pic_view.h"
#include "platform/Application.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/Pasteboard.h"
#include "platform/PropertyList.h"
#include "platform/Window.h"

#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

using namespace netexec;

namespace {

// Collects the caption label named slot_name_<i> for each slot index. Indexes whose label is
// missing are skipped, so the list can be shorter than the buttons.
QStringList texts(const std::vector<QPointer<Button>> &buttons, QWidget *root)
{
    QStringList out;
    for (size_t i = 0; i < buttons.size(); ++i)
        if (auto *l = root->findChild<Label *>(QStringLiteral("slot_name_%1").arg(i)))
            out << l->text();
    return out;
}

} // namespace

class D0TaskLoadTest : public D0TaskFixture
{
};

TEST_F(D0TaskLoadTest, TypeOneMissionShowsHeaderStepsSlotsAndAccount)
{
    const QImage item = picture(Qt::darkGreen);
    testserver::CannedReply png;
    png.contentType = "image/png";
    // The picture is served at the ".jpg" address, while the record names ".jpg_400x400.png". Only
    // a request cut back to ".jpg" can get it, which the request count below checks.
    png.body = pngBytes(item);
    server().setOverride(QStringLiteral("/img/x.jpg"), png);
    QByteArray record = typeOneRecord();
    record.replace("{IMG}", (server().baseUrl() + QStringLiteral("/img/x.jpg_400x400.png")).toUtf8());
    auto screen = open(record);
    ASSERT_TRUE(screen->main_view);

    // The request: the id with every digit, through the shared client.
    const auto rqs = server().requestsTo(kView);
    ASSERT_EQ(rqs.size(), 1);
    EXPECT_EQ(rqs[0].form, (QList<QPair<QString, QString>>{{QStringLiteral("id"), QStringLiteral("9007199254740993")}}));
    EXPECT_EQ(rqs[0].header("X-Requested-With"), QByteArray("XMLHttpRequest"));

    Task_Detail_Cell *head = header(*screen);
    ASSERT_NE(head, nullptr);
    // The eight-character title keeps its first two and last four characters with four asterisks
    // between: "ABCDEFGH" becomes "AB****EFGH".
    EXPECT_EQ(head->itemTitle->text(), QStringLiteral("AB****EFGH"));
    EXPECT_EQ(head->itemTitle->textColor(), QColor(Qt::white));
    EXPECT_EQ(head->itemPrice->text(), QStringLiteral("128.00"));
    EXPECT_EQ(head->Two_title->text(), QStringLiteral("柚子家女装"));
    EXPECT_FALSE(head->shop_name->isVisibleTo(head));
    EXPECT_FALSE(head->FuTitleLable->isVisibleTo(head));
    EXPECT_TRUE(head->Shop_Lable->isVisibleTo(head));
    // The placeholder first, then the picture cut back to its ".jpg".
    ASSERT_TRUE(waitUntil([&] { return Images::nameOf(head->image_View->image()).isEmpty()
                                       && !head->image_View->image().isNull(); }));
    EXPECT_EQ(server().requestsTo(QStringLiteral("/img/x.jpg")).size(), 1);

    // Indexed by row. Row 1 is the keyword cell, not a RightCell, so its blank entries are never
    // read by the loop.
    const QStringList captions{QStringLiteral("任务提醒"), QString(), QStringLiteral("排序方式"), QStringLiteral("发货地"),
                               QStringLiteral("筛选分类"), QStringLiteral("价格区间"), QStringLiteral("搜索列表")};
    const QStringList values{QStringLiteral("找到宝贝(至少浏览2分钟)"), QString(), QStringLiteral("销量优先"),
                             QStringLiteral("广东 广州"), QStringLiteral("包邮 天猫"), QStringLiteral("100-150"),
                             QStringLiteral("前3页")};
    for (int row : {0, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(row);
        RightCell *cell = step(*screen, row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->One_lal->text(), captions[row]);
        EXPECT_EQ(cell->Two_lal->text(), values[row]);
    }
    // Row 4, the filter row, has purple text and a 65-point height.
    EXPECT_EQ(step(*screen, 4)->Two_lal->textColor(), ui::rgb(0.5, 0.0, 0.5));
    EXPECT_EQ(ui::frame(step(*screen, 4)).height(), 65);
    ASSERT_NE(keywordRow(*screen), nullptr);
    EXPECT_EQ(keywordRow(*screen)->One_lab->text(), QStringLiteral("雪纺连衣裙 夏"));

    EXPECT_EQ(screen->typeLine->text(), QStringLiteral("任务类型(普通):浏览宝贝,收藏店铺"));
    // Seven slot names for this record, with two comparison slots next to its compare value of 2,
    // and the account slot last.
    EXPECT_EQ(texts(screen->slotButtons, screen->main_view),
              (QStringList{QStringLiteral("关键字截图"), QStringLiteral("入店截图"), QStringLiteral("宝贝底部截图"),
                           QStringLiteral("收藏店铺截图"), QStringLiteral("货比1家截图"), QStringLiteral("货比2家截图"),
                           QStringLiteral("淘宝账号截图")}));
    EXPECT_EQ(screen->PicUrlNew, QStringList(7, D0_task_View::placeholderAddress()));
    // Seven slots: two rows, the longer scroll area, the account row below.
    EXPECT_EQ(screen->main_view->contentView()->height(), 780);
    EXPECT_EQ(ui::frame(screen->rightTableView).y(), 80);
    EXPECT_EQ(ui::frame(screen->midTableView).y(), 655);
    EXPECT_EQ(ui::frame(screen->slotButtons[4]).y(), 400 + 120 + 35);
    EXPECT_EQ(ui::tag(screen->slotButtons[6]), 116);
    auto *account = qobject_cast<MiViewCell *>(screen->midTableView->cellAt({0, 0}));
    ASSERT_NE(account, nullptr);
    // The account row shows the account name that open passed to the screen.
    EXPECT_EQ(account->UserName_Lable->text(), QStringLiteral("tb_小明"));
    // The pop-up is closed first so the saved shot shows the screen itself.
    closeTips();
    saveShot(QStringLiteral("netexec_type1"));
}

// Rows of the other types; "-" stands for a row whose caption is blank.
TEST_F(D0TaskLoadTest, StepRowsHeaderAndSlotsOfEveryOtherType)
{
    struct Case {
        const char *record;
        bool header;
        double stepTop;
        const char16_t *row0;      // caption/value
        const char16_t *keyword;   // caption/value of row 1
        const char16_t *rows2to6;  // value of rows 2..6
        int slotCount;
        double midTop;
    };
    // Traced from the first case: start 10 and an empty end give "10-" in row 5, and type "5"
    // given as a string still counts as type 5. The type 3 case builds a header but blank captions
    // and values. Types 6, 7 and 9 have no header, so their steps start at 0. Type 9's account
    // table sits higher, at 440.
    const Case cases[] = {
        {R"({"type":"5","searchWord":"kw","itemTitle":"0123456789AB","itemTitle2":"副","itemPrice":9.9,
             "sellerLocation":"杭州","startSearchPrice":"10","endSearchPrice":"","discountMarkStr":"包邮",
             "sort":"综合","require":"r","viewTypeStr":"加购物车","shopName":"s"})",
         true, 80, u"宝贝主图带有hot标志/找到宝贝(至少浏览2分钟)", u"搜索关键字/kw", u"综合|杭州|包邮|10-|", 3, 535},
        {R"({"type":6,"searchWord":"￥AbCd￥","sort":"销量","viewTypeStr":"收藏宝贝","sellerLocation":"x"})",
         false, 0, u"任务提醒/找到宝贝(至少浏览2分钟)", u"淘口令/￥AbCd￥", u"销量||||", 3, 535},
        {R"({"type":7,"searchWord":"https://s.click.taobao.com/x","sort":"s","viewTypeStr":"无"})",
         false, 0, u"任务提醒/找到宝贝(至少浏览2分钟)", u"淘客链接/https://s.click.taobao.com/x", u"s||||", 1, 535},
        {R"({"type":8,"searchWord":"女装","sort":"s","itemTitle":"ABCDEFGH","itemPrice":"1","viewTypeStr":"v"})",
         true, 80, u"如何找到宝贝/", u"宝贝类别/女装", u"s||||", 4, 535},
        {R"({"type":9,"searchWord":"https://coupon/1","sort":"s","viewTypeStr":"v"})",
         false, 0, u"任务提醒/找到宝贝(至少浏览2分钟)", u"领券地址/https://coupon/1", u"s||||", 3, 440},
        {R"({"type":3,"searchWord":"kw","sort":"s","viewTypeStr":"浏览宝贝"})",
         true, 80, u"/", u"搜索关键字/", u"||||", 1, 535},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        auto screen = open(QByteArray(c.record));
        ASSERT_TRUE(screen->main_view);
        EXPECT_EQ(screen->leftTableView != nullptr, c.header);
        EXPECT_EQ(ui::frame(screen->rightTableView).y(), c.stepTop);
        // "如何找到宝贝/" splits into the caption and an empty value.
        const QStringList row0 = QString::fromUtf16(c.row0).split(QLatin1Char('/'));
        EXPECT_EQ(step(*screen, 0)->One_lal->text(), row0[0]);
        EXPECT_EQ(step(*screen, 0)->Two_lal->text(), row0[1]);
        const QString keyword = QString::fromUtf16(c.keyword);
        // The caption contains no slash, so cutting at the first one keeps the slashes of a link
        // value whole.
        const qsizetype cut = keyword.indexOf(QLatin1Char('/'));
        EXPECT_EQ(keywordRow(*screen)->Task_Word->text(), keyword.left(cut));
        EXPECT_EQ(keywordRow(*screen)->One_lab->text(), keyword.mid(cut + 1));
        // "||||" splits into five empty values, one for each of rows 2 to 6.
        const QStringList rest = QString::fromUtf16(c.rows2to6).split(QLatin1Char('|'));
        for (int row = 2; row <= 6; ++row)
            EXPECT_EQ(step(*screen, row)->Two_lal->text(), rest[row - 2]) << "row " << row;
        EXPECT_EQ(int(screen->slotButtons.size()), c.slotCount);
        EXPECT_EQ(ui::frame(screen->midTableView).y(), c.midTop);
        closeTips();
        // Back to the base screen between cases, so each record is shown on a freshly pushed
        // screen.
        nav().popToRootViewController(false);
    }
}

TEST_F(D0TaskLoadTest, TypeFiveAndEightPicturesComeThroughTheImageLoader)
{
    struct Case {
        const char *type;
        const char *path; // appended to the server's address
        bool fetched;
    };
    const Case cases[] = {
        {"5", "/img/five.jpg", true},
        {"8", "/img/eight.jpg_.webp", true},
        {"5", "/img/five.png", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Cache, request log and download count start over for each case, so the checks below
        // count this case's fetch only.
        ImageLoader::shared().clearCache();
        server().clearLog();
        const int downloads = ImageLoader::shared().downloadCount();
        testserver::CannedReply png;
        png.contentType = "image/png";
        png.body = pngBytes(picture(Qt::blue));
        png.delayMs = 50; // the screen is built before the picture arrives
        QString served = QString::fromLatin1(c.path);
        // The served path is cut after ".jpg": "/img/eight.jpg_.webp" becomes "/img/eight.jpg".
        // For "/img/five.png", indexOf gives -1, and left(-1 + 4) gives "/im", an address no
        // request reaches.
        served = served.left(served.indexOf(QLatin1String(".jpg")) + 4);
        server().setOverride(served, png);
        const QString address = server().baseUrl() + QString::fromLatin1(c.path);
        auto screen = open(QStringLiteral(R"({"type":%1,"itemImgPath":"%2","itemTitle":"t"})")
                               .arg(QString::fromLatin1(c.type), address).toUtf8());
        Task_Detail_Cell *head = header(*screen);
        ASSERT_NE(head, nullptr);
        // Built at once, without waiting for the picture, and with none yet.
        EXPECT_TRUE(head->image_View->image().isNull());
        if (c.fetched) {
            EXPECT_TRUE(waitUntil([&] { return !head->image_View->image().isNull(); }));
            EXPECT_EQ(server().requestsTo(served).size(), 1);
        } else {
            settle();
            EXPECT_TRUE(head->image_View->image().isNull());
            // A ".png" path starts no download at all.
            EXPECT_EQ(ImageLoader::shared().downloadCount(), downloads);
        }
        closeTips();
        nav().popToRootViewController(false);
    }
}

TEST_F(D0TaskLoadTest, NoPicturePathShowsThePlaceholderWithoutAFetch)
{
    // The loader counts downloads for the whole process: compare with the
    // count before this screen.
    const int downloads = ImageLoader::shared().downloadCount();
    auto screen = open(R"({"type":5,"itemTitle":"t"})");
    ASSERT_NE(header(*screen), nullptr);
    settle();
    // With no path, the header shows the "u26TT" image and starts no download.
    EXPECT_EQ(Images::nameOf(header(*screen)->image_View->image()), QStringLiteral("u26TT"));
    EXPECT_EQ(ImageLoader::shared().downloadCount(), downloads);
}

// Whatever the server sends, the screen builds what it can and never fails.
TEST_F(D0TaskLoadTest, HostileMissionRepliesBuildTheAccountSlotOnly)
{
    // A missing, null, string or array res; a top-level array; a type that is an object; and the
    // unknown type 2. openWithReply sends them as they are, without the isOk wrapper.
    const char *bodies[] = {
        R"({})",
        R"({"res":null})",
        R"({"res":"x"})",
        R"({"res":[1,2]})",
        R"([])",
        R"({"res":{"type":{"a":1}}})",
        R"({"res":{"type":2,"searchWord":"kw"}})",
    };
    for (const char *body : bodies) {
        SCOPED_TRACE(body);
        auto screen = openWithReply(QByteArray(body));
        ASSERT_TRUE(screen->main_view);
        // Each reply leaves only the account slot, an error type line and empty copy texts.
        EXPECT_EQ(screen->Task_type, QStringList{QStringLiteral("淘宝账号截图")});
        EXPECT_EQ(screen->typeLine->text(), QStringLiteral("任务类型:当前任务错误，不可做"));
        EXPECT_TRUE(screen->board_str.isEmpty());
        EXPECT_TRUE(screen->Task_Curr_type.isEmpty());
        closeTips();
        nav().popToRootViewController(false);
    }
}

TEST_F(D0TaskLoadTest, WrongTypesInsideAKnownRecordShowBlanks)
{
    // Fields of the wrong JSON type: an object price, a null keyword, a null start with a numeric
    // end price, and an array viewTypeStr. Each shows as blank, while the account slot is still
    // added last.
    auto screen = open(R"({"type":1,"searchWord":null,"itemTitle":5,"itemPrice":{"a":1},"compare":"abc",
                           "viewTypeStr":["x"],"startSearchPrice":null,"endSearchPrice":3,"sort":true})");
    ASSERT_TRUE(screen->main_view);
    EXPECT_EQ(header(*screen)->itemPrice->text(), QString());
    EXPECT_EQ(keywordRow(*screen)->One_lab->text(), QString());
    EXPECT_EQ(step(*screen, 5)->Two_lal->text(), QString());
    EXPECT_EQ(screen->typeLine->text(), QStringLiteral("任务类型(普通):"));
    EXPECT_EQ(screen->Task_type.last(), QStringLiteral("淘宝账号截图"));
}

TEST_F(D0TaskLoadTest, FailedLoadKeepsOnlyTheBarsWithoutAnAlert)
{
    server().setOverride(kView, CannedReply::dropped(), 1);
    auto screen = std::make_shared<D0_task_View>();
    screen->task_id = QStringLiteral("7");
    screen->notice_AB = QStringLiteral("B");
    push(screen, false);
    screen->view();
    // The HUD going away marks the end of the failed load.
    ASSERT_TRUE(waitUntil([&] { return !screen->hud; }));
    settle();
    // One load on the wire: the drop is not answered by a resend.
    EXPECT_EQ(server().requestsTo(kView).size(), 1);
    EXPECT_EQ(screen->main_view, nullptr);
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    EXPECT_FALSE(ContentPresenter::shared().isShown());
    // Leaving still works.
    screen->view()->findChild<Button *>(QStringLiteral("Btn_back_area"))->tap();
    EXPECT_EQ(nav().topViewController(), m_base);
}

TEST_F(D0TaskLoadTest, OneTimeTipsFollowTheirMarkerFiles)
{
    const QString newTip = documentFile(QStringLiteral("new.plist"));
    const QString hotTip = documentFile(QStringLiteral("hot.plist"));

    // A type "1" mission on a fresh installation: the picture pop-up only.
    auto first = open(R"({"type":1,"viewTypeStr":"v"})");
    EXPECT_TRUE(ContentPresenter::shared().isShown());
    EXPECT_EQ(Images::nameOf(ContentPresenter::shared().contentView()->findChild<ImageView *>()->image()),
              QStringLiteral("Tip01"));
    EXPECT_EQ(ContentPresenter::shared().contentView()->size(), QSize(300, 375));
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    QFile f(newTip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(PropertyList::parse(f.readAll()).value_or(QVariant()).toList(), QVariantList{QStringLiteral("有")});
    f.close();
    EXPECT_FALSE(QFile::exists(hotTip));
    closeTips();
    nav().popToRootViewController(false);

    // A type "5" mission: no pop-up any more, the hot-mark alert once.
    auto second = open(R"({"type":5,"viewTypeStr":"v"})");
    EXPECT_FALSE(ContentPresenter::shared().isShown());
    expectAlert(QStringLiteral("温馨提示"), QStringLiteral("当前是直通车任务,留意宝贝带有 hot 标志"), {QStringLiteral("好的")});
    EXPECT_TRUE(QFile::exists(hotTip));
    closeTips();
    nav().popToRootViewController(false);

    // With both markers present, a third visit shows neither the pop-up nor the alert.
    auto third = open(R"({"type":5,"viewTypeStr":"v"})");
    EXPECT_FALSE(ContentPresenter::shared().isShown());
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    nav().popToRootViewController(false);

    // Deleting the marker brings the pop-up back.
    QFile::remove(newTip);
    // Without new.plist the pop-up returns, here for a type 6 mission.
    auto fourth = open(R"({"type":6,"viewTypeStr":"v"})");
    EXPECT_TRUE(ContentPresenter::shared().isShown());
}

TEST_F(D0TaskLoadTest, KeywordRowCopiesAndOffersTheTaobaoHandOver)
{
    struct Case {
        const char *record;
        int tag;            // 0: the self-closing "复制成功"
        const char *opened; // after "进入淘宝", as sent; nullptr: nothing opens
    };
    const Case cases[] = {
        {R"({"type":1,"searchWord":"雪纺连衣裙"})", 0, ""},
        {R"({"type":9,"searchWord":"https://coupon.example/1"})", 0, ""},
        {R"({"type":6,"searchWord":"￥AbCd123￥"})", D0_task_View::kTaoPasswordTag, "taobao://"},
        {R"({"type":7,"searchWord":"https://s.click.taobao.com/t?e=1"})", D0_task_View::kTaoLinkTag,
         "taobao://s.click.taobao.com/t?e=1"},
        // A space and a "|" in the query: handed over escaped.
        {R"({"type":7,"searchWord":"https://s.click.taobao.com/t?e=a b|c&pid=mm_1"})", D0_task_View::kTaoLinkTag,
         "taobao://s.click.taobao.com/t?e=a%20b%7Cc&pid=mm_1"},
        // A host that no parse accepts: nothing opens.
        {R"({"type":7,"searchWord":"https://s.click taobao.com/t?e=1"})", D0_task_View::kTaoLinkTag, nullptr},
        {R"({"type":7,"searchWord":"https://[s.click.taobao.com/t"})", D0_task_View::kTaoLinkTag, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        auto screen = open(QByteArray(c.record));
        closeTips();
        Application::shared().resetForTesting();
        // A known text on the clipboard shows whether a row tap copied anything.
        Pasteboard::generalPasteboard().setString(QStringLiteral("before"));
        // Other rows do nothing.
        screen->rightTableView->selectRow({0, 0});
        screen->midTableView->selectRow({0, 0});
        EXPECT_EQ(Pasteboard::generalPasteboard().string(), QStringLiteral("before"));
        EXPECT_EQ(AlertView::topAlert(), nullptr);

        screen->rightTableView->selectRow({0, 1});
        EXPECT_EQ(Pasteboard::generalPasteboard().string(), screen->board_str);
        EXPECT_FALSE(screen->board_str.isEmpty());
        AlertView *alert = AlertView::topAlert();
        ASSERT_NE(alert, nullptr);
        if (c.tag == 0) {
            EXPECT_EQ(alert->title(), QStringLiteral("提示:"));
            EXPECT_EQ(alert->message(), QStringLiteral("复制成功"));
            EXPECT_TRUE(alert->buttonTitles().isEmpty());
            // The copy notice stays up for exactly 1500 ms: still shown after 1499, gone one
            // millisecond later.
            advance(1499);
            EXPECT_EQ(AlertView::topAlert(), alert);
            advance(1);
            EXPECT_EQ(AlertView::topAlert(), nullptr);
        } else {
            EXPECT_EQ(alert->tag(), c.tag);
            EXPECT_EQ(alert->message(), QStringLiteral("现在跳转到淘宝首页"));
            EXPECT_EQ(alert->buttonTitles(), (QStringList{QStringLiteral("稍后"), QStringLiteral("进入淘宝")}));
            // "稍后" opens nothing, and selecting row 1 again raises the same offer.
            alert->tapButton(0);
            EXPECT_TRUE(Application::shared().openedURLs().isEmpty());
            screen->rightTableView->selectRow({0, 1});
            ASSERT_NE(AlertView::topAlert(), nullptr);
            AlertView::topAlert()->tapButton(1);
            if (!c.opened) {
                EXPECT_TRUE(Application::shared().openedURLs().isEmpty());
            } else {
                ASSERT_EQ(Application::shared().openedURLs().size(), 1);
                // Compared fully encoded, so the escapes of the "a b|c" case are checked as sent.
                EXPECT_EQ(Application::shared().openedURLs()[0].toString(QUrl::FullyEncoded).toStdString(), c.opened);
            }
        }
        AlertView::dismissAll();
        nav().popToRootViewController(false);
    }
}

// A password text or a link wider than its place ends with "…" before the
// "点击复制" hint instead of running under it; a short one shows whole.
TEST_F(D0TaskLoadTest, KeywordRowEndsALongValueWithAnEllipsisBeforeTheCopyHint)
{
    const struct {
        const char *record;
        bool elided;
    } cases[] = {
        {R"({"type":6,"searchWord":"￥AbCdEfGh1234￥复制这段描述后到手机淘宝打开"})", true},
        {R"({"type":7,"searchWord":"https://s.click.taobao.com/t?e=m%3D2%26s%3DAbCdEfGhIjKl"})", true},
        {R"({"type":6,"searchWord":"￥AbCd￥"})", false},
    };
    // closeHost runs before each screen size, so that size's screens are built in a window of the
    // new width.
    for (const int width : {375, 320}) {
        closeHost();
        Window::setScreenSize(QSize(width, 667));
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(width) + " " + c.record);
            auto screen = open(QByteArray(c.record));
            closeTips();
            Do_task_Cope_Cell *row = keywordRow(*screen);
            ASSERT_TRUE(row);
            Label *value = row->One_lab;
            const QRect place = inWindow(value);
            const QRect hint = inWindow(row->Two_lab);
            EXPECT_LT(place.right(), hint.left()) << "the value's place ends before the hint";
            // Only the shown text is shortened: text() keeps the whole value, which is also what a
            // copy puts on the clipboard.
            EXPECT_EQ(value->text(), screen->board_str) << "the value itself stays whole";
            const QString shown = value->shownText();
            if (c.elided) {
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
                // With the "…" removed, what is shown is the start of the value.
                EXPECT_TRUE(value->text().startsWith(shown.chopped(1)));
            } else {
                EXPECT_EQ(shown, value->text());
            }
            EXPECT_TRUE(paintsLiterally(*value, shown)) << "the label draws what it shows";
            // On screen: the value's black ink lies left of the hint, none
            // of it under the hint.
            const QImage shot = window()->grab().toImage();
            // A pixel counts as ink when none of its red, green or blue values reaches 100.
            const auto black = [&](int x, int y) {
                return qMax(qMax(qRed(shot.pixel(x, y)), qGreen(shot.pixel(x, y))), qBlue(shot.pixel(x, y))) < 100;
            };
            // Scans each row of the value's place, from its left edge to the screen's width, for
            // the right-most dark pixel. It stays -1 if nothing is drawn, which the next check
            // catches.
            int inkRight = -1;
            for (int y = place.top(); y <= place.bottom(); ++y)
                for (int x = place.left(); x < width; ++x)
                    if (black(x, y))
                        inkRight = qMax(inkRight, x);
            EXPECT_GT(inkRight, place.left()) << "the value is drawn";
            // All ink ends before the hint's left edge, so none of the value lies under "点击复制".
            EXPECT_LT(inkRight, hint.left());
            if (c.elided)
                saveShot(QStringLiteral("netexec-keyword-elided-%1").arg(width));
            nav().popToRootViewController(false);
        }
    }
}

TEST_F(D0TaskLoadTest, KeywordRowWithoutKeywordLeavesTheClipboardAlone)
{
    // A missing, an empty and a null keyword: row 1 then copies nothing and raises no alert.
    for (const char *record : {R"({"type":1})", R"({"type":7,"searchWord":""})", R"({"type":6,"searchWord":null})"}) {
        SCOPED_TRACE(record);
        auto screen = open(QByteArray(record));
        closeTips();
        Pasteboard::generalPasteboard().setString(QStringLiteral("member's own text"));
        screen->rightTableView->selectRow({0, 1});
        EXPECT_EQ(Pasteboard::generalPasteboard().string(), QStringLiteral("member's own text"));
        EXPECT_EQ(AlertView::topAlert(), nullptr);
        nav().popToRootViewController(false);
    }
}

// The screen's scroll indicator lies over the right end of the keyword row:
// a click there reaches the row and copies the keyword.
TEST_F(D0TaskLoadTest, KeywordRowCopiesFromItsRightMostPoint)
{
    auto screen = open(QByteArray(R"({"type":1,"searchWord":"雪纺连衣裙","viewTypeStr":"浏览宝贝"})"));
    closeTips();
    Pasteboard::generalPasteboard().setString(QStringLiteral("before"));
    QWidget *row = keywordRow(*screen);
    ASSERT_NE(row, nullptr);
    QScrollBar *indicator = screen->main_view->verticalScrollBar();
    // Layout must settle before the indicator's visibility and position are read.
    settle();
    ASSERT_TRUE(indicator->isVisible()) << "the screen scrolls";
    // The row's last pixel column at half its height, in window coordinates, must lie inside the
    // scroll indicator.
    const QPoint rightEnd = row->mapTo(window(), QPoint(row->width() - 1, row->height() / 2));
    ASSERT_TRUE(QRect(indicator->mapTo(window(), QPoint(0, 0)), indicator->size()).contains(rightEnd));
    // Clicking through the window handle routes the click as a real one would, so the indicator
    // gets its chance to take it.
    QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, rightEnd);
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), screen->board_str);
    EXPECT_TRUE(screen->board_str.contains(QStringLiteral("雪纺连衣裙")));
    // A value of 0 shows that the indicator did not take the click as a page turn.
    EXPECT_EQ(indicator->value(), 0) << "no page turned";
    AlertView::dismissAll();
}

TEST_F(D0TaskLoadTest, ExampleButtonOpensTheExamplesOfTheMissionKind)
{
    struct Case {
        const char *type;
        const char *code;
    };
    // Type 1 opens example code "1", type 8 "8", type 9 "99", and type 4 an empty code.
    for (const Case &c : {Case{"1", "1"}, Case{"8", "8"}, Case{"9", "99"}, Case{"4", ""}}) {
        SCOPED_TRACE(c.type);
        auto screen = open(QStringLiteral(R"({"type":%1,"viewTypeStr":"v"})").arg(QString::fromLatin1(c.type)).toUtf8());
        closeTips();
        screen->exampleButton->tap();
        auto examples = std::dynamic_pointer_cast<example_pic_view>(nav().topViewController());
        ASSERT_NE(examples, nullptr);
        EXPECT_EQ(examples->Task_type.toStdString(), c.code);
        nav().popToRootViewController(false);
    }
}
