// The application detail: the stage the detail's flags open, the rows of
// each stage with their measured heights, the proof slots with their
// upload and its failures, the order number, and the submission of only
// the stage's own slots.
#include "FreeTrialFixture.h"
#include "support/Hand.h"
#include "support/Lists.h"

#include "common/views/BuySubCell.h"
#include "common/views/SubHeadCell.h"
#include "common/views/example_pic_view.h"
#include "missions/freetrial/FreeTrialCells.h"
#include "missions/freetrial/NewSubSkView.h"
#include "platform/AttributedText.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/NavigationController.h"
#include "platform/Paths.h"
#include "platform/TableView.h"
#include "platform/TextMeasure.h"
#include "platform/Window.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QUrlQuery>
#include <QWindow>
#include <QtTest/QTest>
#include <optional>
#include <vector>

using freetrial::Stage;
using testserver::RecordedRequest;

namespace {
// These are the server paths the tests count and override. A picture is uploaded to kBucket after
// a signature is fetched from kSignature.
const QString kDetail = QStringLiteral("/FreeTrialController/showApplyOrderDetail");
const QString kView = QStringLiteral("/FreeTrialController/uploadViewImgs");
const QString kPrize = QStringLiteral("/FreeTrialController/uploadPrizeImgs");
const QString kSignature = QStringLiteral("/CommonController/saveFileSignature");
const QString kBucket = QStringLiteral("/demo-bucket");

// A detail reply: the facts of a trial with the given flags and extra keys.
QByteArray detailReply(const char *flagsAndExtras)
{
    // Appends the caller's keys to a fixed set of facts, so the caller passes keys with no leading
    // or trailing comma. `"canUploadCheckImgs":1` ends the object as
    // `..."endSearchPrice":"80","canUploadCheckImgs":1}}`. itemPrice 12345 is in cents and shows
    // as 123.45.
    return QByteArray(R"({"isOk":1,"res":{"itemTitle":"保温杯","itemPrice":12345,"shopName":"暖心杯具",)"
                      R"("searchWord":"保温杯 大容量","sku":"500ml","searchTip":"浏览3分钟","discountMarkStr":"包邮",)"
                      R"("wangwang":"tb_buyer","startSearchPrice":"50","endSearchPrice":"80",)")
        + flagsAndExtras + "}}";
}
} // namespace

// Fixture helpers that open NewSubSkView with a canned detail, read its section-1 rows, fill
// picture slots through the picker and storage upload, and confirm a submission.
class ApplicationDetailTest : public FreeTrialFixture
{
protected:
    std::shared_ptr<NewSubSkView> open(const QString &orderId, const QByteArray &canned = {})
    {
        // An empty `canned` leaves the server's own reply or an override set earlier by the test.
        if (!canned.isEmpty())
            server().setOverride(kDetail, CannedReply::json(canned), 1);
        auto screen = std::make_shared<NewSubSkView>();
        screen->task_id = orderId;
        push(screen, false);
        EXPECT_TRUE(waitForRequests(kDetail));
        settle();
        return screen;
    }

    static BuySubCell *row(NewSubSkView &s, int r)
    {
        // Returns nullptr when the row is not laid out as a BuySubCell.
        return qobject_cast<BuySubCell *>(s.tabview->cellAt({1, r}));
    }

    // Fills slot `i` with a picked picture through the picker, the signature
    // and the storage; returns the stored address.
    QString fill(NewSubSkView &s, int i)
    {
        // The colour varies by slot so that each upload differs: slot 4 picks QColor(80, 100,
        // 200). The wait needs both a new storage request and the slot's address to be set.
        const int before = count(kBucket);
        ImagePicker::setNextPick(picture(QColor(20 * i, 100, 200)));
        s.conllectionView->selectItem(i);
        EXPECT_TRUE(waitUntil([&] { return count(kBucket) > before && !s.imageUrlArr.at(i).isEmpty(); }));
        settle();
        return s.imageUrlArr.at(i);
    }

    // Taps the stage button and confirms.
    void submit(NewSubSkView &s)
    {
        ASSERT_TRUE(s.btn->isEnabled());
        s.btn->tap();
        AlertView *confirm = AlertView::topAlert();
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->tag(), NewSubSkView::kSubmitTag);
        EXPECT_EQ(confirm->message(), "是否现在提交");
        EXPECT_EQ(confirm->buttonTitles(), (QStringList{"暂不提交", "我要提交"}));
        // Button 1 is "我要提交". Any refusal or result alert follows from it.
        confirm->tapButton(1);
    }

    static QString lastAlert()
    {
        AlertView *a = AlertView::topAlert();
        // Joins title and message so that a single comparison checks both. It returns an empty
        // string when no alert is up.
        return a ? a->title() + "/" + a->message() : QString();
    }
};

TEST_F(ApplicationDetailTest, TheFlagsDecideTheStageTheButtonAndTheSlots)
{
    const struct {
        const char *flags;
        Stage stage;
        const char *title;
        bool active;
        int slotCount, rows;
    } cases[] = {
        {R"("canUploadCheckImgs":1,"canSubmitCommentImg":1,"canSubmitOrderImgs":1)", Stage::Browse, "提交任务", true, 7, 11},
        {R"("canUploadCheckImgs":0,"canSubmitCommentImg":0,"canSubmitOrderImgs":1)", Stage::Order, "提交订单", true, 1, 13},
        {R"("canUploadCheckImgs":0,"canSubmitCommentImg":1,"canSubmitOrderImgs":1)", Stage::Review, "提交好评", true, 2, 13},
        {R"("canUploadCheckImgs":2,"canSubmitCommentImg":1,"canSubmitOrderImgs":1)", Stage::Review, "提交好评", true, 2, 13},
        // Flags that allow nothing: the details without slots, no action.
        {R"("canUploadCheckImgs":0,"canSubmitCommentImg":0,"canSubmitOrderImgs":0)", Stage::None, "", false, 0, 11},
        {R"("canUploadCheckImgs":0,"canSubmitCommentImg":1,"canSubmitOrderImgs":0)", Stage::None, "", false, 0, 11},
        {R"("x":0)", Stage::None, "", false, 0, 11},
    };
    // The stage is decided as follows. canUploadCheckImgs 1 gives Browse with 7 slots. With
    // canSubmitOrderImgs set, canSubmitCommentImg 1 gives Review (2 slots) and 0 gives Order (1
    // slot). canUploadCheckImgs 2 counts like 0. The comment flag without the order flag gives
    // None. Order and Review add two rows to the 11.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        auto s = open("880001", detailReply(c.flags));
        EXPECT_EQ(s->picType, c.stage);
        EXPECT_EQ(s->btn->title(), c.title);
        EXPECT_EQ(s->btn->isEnabled(), c.active);
        ASSERT_TRUE(s->conllectionView);
        EXPECT_EQ(s->conllectionView->cellCount(), c.slotCount);
        EXPECT_EQ(s->rowCount(0), 1);
        EXPECT_EQ(s->rowCount(1), c.rows);
        EXPECT_EQ(qobject_cast<SubHeadCell *>(s->tabview->cellAt({0, 0}))->price->text(), "123.45 （含邮费)");
        if (!c.active) {
            s->btn->tap();
            EXPECT_EQ(AlertView::topAlert(), nullptr) << "an inactive button asks nothing";
        }
        nav().popViewController(false);
    }
}

TEST_F(ApplicationDetailTest, ADetailThatIsNotOkShowsItsMessageAndOffersNoStage)
{
    for (const char *reply : {R"({"isOk":0,"msg":"订单不存在","res":{"canUploadCheckImgs":1}})",
                              R"({"msg":"订单不存在","res":{"canUploadCheckImgs":1}})"}) {
        SCOPED_TRACE(reply);
        auto s = open("999", reply);
        ASSERT_TRUE(AlertView::topAlert());
        EXPECT_EQ(lastAlert(), "您好/订单不存在");
        EXPECT_EQ(AlertView::topAlert()->buttonTitles(), QStringList{"确定"});
        EXPECT_FALSE(s->btn->isEnabled());
        EXPECT_EQ(s->btn->title(), "");
        ASSERT_TRUE(s->conllectionView);
        EXPECT_EQ(s->conllectionView->numberOfItemsInSection(0), 0) << "no slots without a stage";
        AlertView::dismissAll();
        nav().popViewController(false);
    }
}

TEST_F(ApplicationDetailTest, BrowsingStageUploadsTheMissingSlotAndSubmitsAllSeven)
{
    const QString order = wonOrder();
    // Six screenshots kept from before, one slot of them empty (null).
    auto s = open(order, detailReply(R"("canUploadCheckImgs":1,"imgList":["http://s/0.jpg","http://s/1.jpg","http://s/2.jpg",)"
                                     R"("http://s/3.jpg",null,"http://s/5.jpg","http://s/6.jpg","http://s/7.jpg"])"));
    EXPECT_EQ(s->imageUrlArr.at(4), "") << "a slot whose address is no text stays empty";
    // One empty slot refuses the whole submission.
    submit(*s);
    EXPECT_EQ(lastAlert(), "您好/请补全任务截图");
    EXPECT_EQ(AlertView::topAlert()->buttonTitles(), QStringList{"好的"});
    AlertView::dismissAll();

    const QString stored = fill(*s, 4);
    ASSERT_TRUE(stored.startsWith("http://" + server().storageHost() + "/")) << stored.toStdString();
    // The stored bytes are the picked picture as a full-quality JPEG.
    const RecordedRequest upload = server().requestsTo(kBucket).last();
    // The third part carries the file. It starts with the JPEG start-of-image marker, and its
    // content type is "image.jpg" as sent.
    ASSERT_EQ(upload.parts.size(), 3);
    EXPECT_TRUE(upload.parts.at(2).data.startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(upload.parts.at(2).contentType, "image.jpg");
    EXPECT_EQ(Hud::hudOver(s->view()), nullptr);
    EXPECT_FALSE(QFile::exists(documentFile("123"))) << "the scratch copy goes once stored";

    submit(*s);
    ASSERT_TRUE(waitForRequests(kView));
    settle();
    const RecordedRequest sent = server().requestsTo(kView).first();
    EXPECT_EQ(sent.formValue("orderId"), order);
    // Each of the seven slots is followed by a comma, so the list ends with one. The eighth entry,
    // 7.jpg, has no slot and is not sent. The filled slot 4 sits in its position.
    EXPECT_EQ(sent.formValue("imgs"), QStringLiteral("http://s/0.jpg,http://s/1.jpg,http://s/2.jpg,http://s/3.jpg,%1,"
                                                     "http://s/5.jpg,http://s/6.jpg,")
                                          .arg(stored));
    // The submission is sent without the X-Requested-With header.
    EXPECT_FALSE(sent.hasHeader("X-Requested-With"));
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(lastAlert(), "您好/提交成功,请等待审核");
    EXPECT_EQ(nav().topViewController(), s) << "the screen stays after a submission";
}

TEST_F(ApplicationDetailTest, ASubmissionSendsOnlyItsStagesSlotsByPosition)
{
    const struct {
        const char *title;
        const char *extras;
        const char *alert;                     // a refusal, or nullptr when sent
        const char *imgs, *commentImgs, *tbOrder; // what is sent
    } cases[] = {
        {"order stage without its slot; other slots prefilled",
         R"("canSubmitOrderImgs":1,"tbOrderNo":"T1","imgList":["","","http://s/2.jpg","http://s/3.jpg"])",
         "您好/您的截图不足 1 张,请补全任务截图"},
        {"order stage without order number", R"("canSubmitOrderImgs":1,"imgList":["http://s/o.jpg"])",
         "您好/请在任务页面,填写订单号"},
        {"order stage with an empty order number", R"("canSubmitOrderImgs":1,"tbOrderNo":"","imgList":["http://s/o.jpg"])",
         "您好/请在任务页面,填写订单号"},
        {"order stage", R"("canSubmitOrderImgs":1,"tbOrderNo":"T1","imgList":["http://s/o.jpg","http://s/x.jpg"])",
         nullptr, "http://s/o.jpg,", nullptr, "T1"},
        {"review stage with only the review slot",
         R"("canSubmitOrderImgs":1,"canSubmitCommentImg":1,"tbOrderNo":"T1","commentImgList":["http://s/c.jpg"])",
         "您好/请上传任务截图"},
        {"review stage with the order slot only",
         R"("canSubmitOrderImgs":1,"canSubmitCommentImg":1,"tbOrderNo":"T1","imgList":["http://s/o.jpg"])",
         nullptr, "http://s/o.jpg", nullptr, "T1"},
        {"review stage with both slots; browsing slots never sent",
         R"("canSubmitOrderImgs":1,"canSubmitCommentImg":1,"tbOrderNo":"T1",)"
         R"("imgList":["http://s/o.jpg","http://s/1.jpg","http://s/2.jpg"],"commentImgList":["http://s/c.jpg"])",
         nullptr, "http://s/o.jpg", "http://s/c.jpg", "T1"},
    };
    // A refusal must send nothing to kPrize. The order stage sends slot 0 with a trailing comma,
    // while the review stage sends it without one and adds commentImgs only when the review slot
    // is filled. An order number that is missing or empty refuses both stages.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Clears the log so that count() and first() see only this case's requests.
        server().clearLog();
        auto s = open("880001", detailReply(c.extras));
        submit(*s);
        if (c.alert) {
            EXPECT_EQ(lastAlert(), QString::fromUtf8(c.alert));
            settle();
            EXPECT_EQ(count(kPrize), 0);
        } else {
            ASSERT_TRUE(waitForRequests(kPrize));
            const RecordedRequest sent = server().requestsTo(kPrize).first();
            EXPECT_EQ(sent.formValue("imgs"), QString::fromUtf8(c.imgs));
            EXPECT_EQ(sent.hasForm("commentImgs"), c.commentImgs != nullptr);
            if (c.commentImgs) {
                EXPECT_EQ(sent.formValue("commentImgs"), QString::fromUtf8(c.commentImgs));
            }
            EXPECT_EQ(sent.formValue("tbOrder"), QString::fromUtf8(c.tbOrder));
            // Every prize submission carries version 1 and the detail's order id.
            EXPECT_EQ(sent.formValue("version"), "1");
            EXPECT_EQ(sent.formValue("orderId"), "880001");
            ASSERT_TRUE(waitForAlert());
            EXPECT_TRUE(lastAlert().startsWith("您好/")) << "the server's word, whatever it says";
        }
        AlertView::dismissAll();
        nav().popViewController(false);
    }
}

TEST_F(ApplicationDetailTest, UploadFailuresLeaveTheSlotAsItWas)
{
    auto s = open("880001", detailReply(R"("canSubmitOrderImgs":1,"imgList":["http://s/kept.jpg"])"));
    const QString scratch = documentFile("123");

    // The scratch copy cannot be written: no upload at all.
    ASSERT_TRUE(QDir().mkpath(scratch));
    ImagePicker::setNextPick(picture());
    s->conllectionView->selectItem(0);
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(lastAlert(), "上传失败/请重新上传图片");
    settle();
    EXPECT_EQ(count(kSignature), 0);
    AlertView::dismissAll();
    // Removes the directory so that the later cases can write the scratch copy.
    ASSERT_TRUE(QDir(scratch).removeRecursively());

    const struct {
        const char *title;
        QString path;
        testserver::CannedReply reply;
    } cases[] = {
        {"signature without policy", kSignature, CannedReply::json(R"({"signature":"abc"})")},
        {"storage says no", kBucket, CannedReply::json(R"({"code":401,"message":"signature error"})")},
        {"storage ok without url", kBucket, CannedReply::json(R"({"code":200,"message":"ok"})")},
        {"storage fails", kBucket, CannedReply::statusPage(500)},
    };
    // Each of these failures gives the same alert. Each also removes the scratch copy, keeps the
    // slot's earlier address and takes the spinner away.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        server().setOverride(c.path, c.reply, 1);
        ImagePicker::setNextPick(picture());
        s->conllectionView->selectItem(0);
        ASSERT_TRUE(waitForAlert());
        settle();
        EXPECT_EQ(lastAlert(), "上传失败/请重新上传图片");
        EXPECT_FALSE(QFile::exists(scratch));
        EXPECT_EQ(s->imageUrlArr.at(0), "http://s/kept.jpg");
        EXPECT_EQ(Hud::hudOver(s->view()), nullptr);
        AlertView::dismissAll();
    }

    // A transport failure of the signature request gives a different alert from the refusals
    // above.
    server().setOverride(kSignature, CannedReply::statusPage(500), 1);
    ImagePicker::setNextPick(picture());
    s->conllectionView->selectItem(0);
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(lastAlert(), "提交失败/网络繁忙或出错");
    EXPECT_EQ(s->imageUrlArr.at(0), "http://s/kept.jpg");
}

TEST_F(ApplicationDetailTest, TheOrderNumberIsTypedInAnAlertThatKeepsItsText)
{
    auto s = open("880001", detailReply(R"("canSubmitOrderImgs":1)"));
    // The title is read as attributed text, because its colours change with the state.
    const auto title = [&] { return ui::attributedText(row(*s, 10)->one_lab); };
    // Opens the entry from row 10, returns the text the field held on opening, types `text` unless
    // it is null, and taps `button`. Button 1 confirms and 0 cancels.
    const auto enter = [&](const QString &text, int button) {
        s->tabview->selectRow({1, 10});
        AlertView *a = AlertView::topAlert();
        EXPECT_TRUE(a);
        if (!a)
            return QString();
        EXPECT_EQ(a->title(), "请填写订单号");
        EXPECT_EQ(a->tag(), NewSubSkView::kOrderNumberTag);
        EXPECT_EQ(a->textField()->placeholderText(), "订单号");
        const QString shown = a->textField()->text();
        if (!text.isNull())
            a->textField()->typeText(text);
        a->tapButton(button);
        return shown;
    };
    EXPECT_EQ(title().text(), "  订单号(点击填写)");
    // "  订单号(点击填写)" has 订 at index 2 and 点 at index 6. At first only the bracketed hint is red.
    EXPECT_EQ(title().colorAt(2), ui::rgb(0.52, 0.52, 0.52));
    EXPECT_EQ(title().colorAt(6), QColor(Qt::red));

    enter("", 1); // an empty number is stored when none was
    EXPECT_EQ(title().text(), "  订单号(点击填写)");
    EXPECT_EQ(title().colorAt(2), QColor(Qt::red)) << "now the whole title is red";

    EXPECT_EQ(enter("98765", 0), "") << "cancelled";
    // Cancelling keeps the typed text for the next opening.
    EXPECT_EQ(enter(QString(), 0), "98765") << "the text typed before comes back";
    enter("123", 1);
    EXPECT_EQ(title().text(), "  订单号(点击修改)");
    EXPECT_EQ(row(*s, 10)->two_lab->text(), "123");
    enter("", 1);
    // Confirming an empty entry after a number is stored keeps that number.
    EXPECT_EQ(row(*s, 10)->two_lab->text(), "123") << "an empty entry keeps the stored number";
    EXPECT_EQ(enter(QString(), 0), "123") << "a stored number fills the field";
    settle();
    EXPECT_EQ(count(kPrize), 0) << "nothing is sent by the entry itself";
}

// The member clicks the order-number row and types on the keyboard at once,
// without clicking into the entry first: the digits land in the entry's
// field, and "确认" stores them.
TEST_F(ApplicationDetailTest, TheOrderNumberEntryTakesTypingAsItOpens)
{
    auto s = open("880001", detailReply(R"("canSubmitOrderImgs":1)"));
    QWidget *cell = lists::scrollToCell(s->tabview, {1, 10});
    ASSERT_TRUE(cell);
    QWindow *handle = window()->windowHandle();
    // The click goes through the native window, and the keys below go to the window rather than to
    // the field. The digits therefore land only if the entry's field already has focus.
    QTest::mouseClick(handle, Qt::LeftButton, {}, cell->mapTo(window(), cell->rect().center()));
    AlertView *a = AlertView::topAlert();
    ASSERT_TRUE(a);
    ASSERT_EQ(a->title(), "请填写订单号");
    for (const char c : QByteArrayLiteral("20261214"))
        QTest::keyClick(handle, c);
    EXPECT_EQ(a->textField()->text(), "20261214");
    a->tapButton(1);
    EXPECT_EQ(row(*s, 10)->two_lab->text(), "20261214");
}

TEST_F(ApplicationDetailTest, RowsShowTheFactsAndMeasureTheirTexts)
{
    const double W = Window::screenSize().width();
    // Measures the text height at the full screen width, capped at 1000.
    const auto h = [&](const QString &text, double size) {
        return ui::measuredTextHeight(text, ui::systemFont(size), W, 1000);
    };
    {
        auto s = open("880001", detailReply(R"("canUploadCheckImgs":1)"));
        EXPECT_EQ(row(*s, 2)->two_lab->text(), "50-80");
        EXPECT_EQ(row(*s, 3)->two_lab->text(), "暖心杯具");
        EXPECT_EQ(row(*s, 8)->two_lab->text(), "tb_buyer");
        // Text rows are the measured height plus 20 padding: searchTip at size 11, the discount at
        // 15, the account at 13.
        EXPECT_EQ(s->rowHeight(1, 6), h("浏览3分钟", 11) + 20);
        EXPECT_EQ(s->rowHeight(1, 7), h("包邮", 15) + 20);
        EXPECT_EQ(s->rowHeight(1, 8), h("tb_buyer", 13) + 20);
        EXPECT_GT(h("tb_buyer", 13), 0);
        // The picture row is three quarters of a quarter of the width less 20. At width 375 that
        // is 355 / 4 * 3 = 266.25.
        EXPECT_EQ(s->rowHeight(1, 10), (W - 20) / 4 * 3);

        // Copying the keyword.
        QGuiApplication::clipboard()->setText("mine");
        s->tabview->selectRow({1, 1});
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "保温杯 大容量");
        EXPECT_EQ(lastAlert(), "提示:/复制成功");
        advance(1500);
        EXPECT_EQ(AlertView::topAlert(), nullptr) << "the notice closes by itself after 1500 ms";

        // In the browsing stage row 9 opens the examples with Task_type "9". Two pops close the
        // examples and then the detail.
        s->tabview->selectRow({1, 9});
        auto examples = std::dynamic_pointer_cast<example_pic_view>(nav().topViewController());
        ASSERT_TRUE(examples);
        EXPECT_EQ(examples->Task_type, "9");
        nav().popViewController(false);
        nav().popViewController(false);
    }
    {
        // Missing facts: no account row, a bare requirement row, no copy.
        server().setOverride(kDetail, CannedReply::json(R"({"isOk":1,"res":{"canUploadCheckImgs":1,"startSearchPrice":"50","endSearchPrice":""}})"), 1);
        auto s = open("880001");
        EXPECT_EQ(row(*s, 2)->two_lab->text(), "");
        EXPECT_EQ(s->rowHeight(1, 8), 0);
        EXPECT_EQ(s->rowHeight(1, 6), 20);
        EXPECT_EQ(s->rowHeight(1, 7), 0);
        QGuiApplication::clipboard()->setText("mine");
        s->tabview->selectRow({1, 1});
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "mine") << "nothing to copy leaves the clipboard alone";
        EXPECT_EQ(AlertView::topAlert(), nullptr);
        nav().popViewController(false);
    }
    {
        // In the review stage row 1 shows the steps instead of the keyword, so selecting it copies
        // nothing. Row 11 opens examples with type "10".
        auto s = open("880001", detailReply(R"("canSubmitOrderImgs":1,"canSubmitCommentImg":1)"));
        EXPECT_EQ(row(*s, 1)->two_lab->text(), "1.从购物车或者收藏里面,打开宝贝付款\n2.本金会在任务结束后返回到你的账号");
        EXPECT_EQ(s->rowHeight(1, 11), 20);
        const QStringList names{qobject_cast<SkCollectionViewCell *>(s->conllectionView->cellAt(0))->name->text(),
                                qobject_cast<SkCollectionViewCell *>(s->conllectionView->cellAt(1))->name->text()};
        EXPECT_EQ(names, (QStringList{"订单截图", "五星好评截图"}));
        QGuiApplication::clipboard()->setText("mine");
        s->tabview->selectRow({1, 1});
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "mine");
        s->tabview->selectRow({1, 11});
        auto examples = std::dynamic_pointer_cast<example_pic_view>(nav().topViewController());
        ASSERT_TRUE(examples);
        EXPECT_EQ(examples->Task_type, "10");
    }
}

TEST_F(ApplicationDetailTest, NoSlotTakesAPictureBeforeTheDetailHasOpenedAStage)
{
    // The detail's reply is held back until the test lets it go.
    CannedReply held = CannedReply::json(detailReply(R"("canSubmitOrderImgs":1)"));
    // A trickle of the whole body size holds the reply back until sendNextPiece() releases it.
    held.trickleBytes = int(held.body.size());
    server().setOverride(kDetail, held, 1);
    auto s = std::make_shared<NewSubSkView>();
    s->task_id = "880001";
    push(s, false);
    ASSERT_TRUE(waitForRequests(kDetail));
    ASSERT_TRUE(s->conllectionView);
    EXPECT_EQ(s->conllectionView->numberOfItemsInSection(0), 0);
    ImagePicker::setNextPick(picture());
    // With no stage there are no slots, and a selection presents no picker.
    s->conllectionView->selectItem(0);
    EXPECT_EQ(ImagePicker::presentedCount(), 0) << "no picker before the stage is known";

    ASSERT_TRUE(waitUntil([&] { return server().sendNextPiece(); }));
    ASSERT_TRUE(waitUntil([&] { return s->loaded; }));
    settle();
    EXPECT_EQ(s->picType, Stage::Order);
    // The earlier pick must not have reached any slot.
    EXPECT_EQ(s->imageUrlArr, QStringList(NewSubSkView::kSlotCount, QString())) << "no browsing picture in 订单截图";
    EXPECT_EQ(count(kBucket), 0);
    EXPECT_TRUE(fill(*s, 0).startsWith("http://")) << "the order slot takes a picture once the stage is known";
}

TEST_F(ApplicationDetailTest, APictureOnItsWayKeepsItsSlotAndItsSpinner)
{
    auto s = open("880001", detailReply(R"("canSubmitOrderImgs":1,"canSubmitCommentImg":1,"tbOrderNo":"T1",)"
                                        R"("imgList":["http://s/o.jpg"])"));
    ASSERT_EQ(s->picType, Stage::Review);
    // The storage holds its answer to the review picture back.
    CannedReply stored = CannedReply::json(R"({"code":200,"message":"ok","url":"/uploads/review-a.jpg"})");
    // Holds back the storage answer to the review picture, so that the upload stays in flight.
    stored.trickleBytes = int(stored.body.size());
    server().setOverride(kBucket, stored, 1);
    ImagePicker::setNextPick(picture(Qt::red));
    s->conllectionView->selectItem(1);
    ASSERT_TRUE(waitForRequests(kBucket));
    ASSERT_TRUE(Hud::hudOver(s->view()));

    // A submission while the picture is on its way: its reply leaves the
    // spinner, which the upload's end alone takes away.
    submit(*s);
    ASSERT_TRUE(waitForRequests(kPrize));
    ASSERT_TRUE(waitForAlert());
    // The submission sends the order slot only, since the review picture has no address yet.
    EXPECT_EQ(server().requestsTo(kPrize).first().formValue("imgs"), "http://s/o.jpg");
    AlertView::dismissAll();
    EXPECT_TRUE(Hud::hudOver(s->view())) << "the upload is still under way";

    // A second pick meanwhile is refused.
    ImagePicker::setNextPick(picture(Qt::green));
    s->conllectionView->selectItem(0);
    // The count stays at 1, the picker shown for the first pick.
    EXPECT_EQ(ImagePicker::presentedCount(), 1) << "no picker while a picture is on its way";

    ASSERT_TRUE(waitUntil([&] { return server().sendNextPiece(); }));
    ASSERT_TRUE(waitUntil([&] { return !s->imageUrlArr.at(1).isEmpty(); }));
    settle();
    // The slot is the one selected when the upload started, despite the submission and the refused
    // pick in between.
    EXPECT_TRUE(s->imageUrlArr.at(1).endsWith("/uploads/review-a.jpg")) << "the picture lands in its own slot";
    EXPECT_EQ(s->imageUrlArr.at(0), "http://s/o.jpg") << "the order slot keeps its picture";
    EXPECT_EQ(Hud::hudOver(s->view()), nullptr);
    EXPECT_EQ(count(kBucket), 1);

    // Once it has landed, the next slot takes the next pick.
    const QString next = fill(*s, 0);
    EXPECT_TRUE(next.startsWith("http://" + server().storageHost() + "/")) << next.toStdString();
    EXPECT_TRUE(s->imageUrlArr.at(1).endsWith("/uploads/review-a.jpg"));
}

namespace {
// The separator line under a row, looked for with the row in view.
std::optional<QLineF> lineUnder(TableView *table, IndexPath path)
{
    // Expects the line half a point above the row's bottom, within 0.01. It returns nullopt when
    // no separator is there.
    lists::scrollToCell(table, path);
    const double y = table->rectForCell(path).bottom() - 0.5;
    for (const QLineF &line : table->separatorLines()) {
        if (qAbs(line.y1() - y) < 0.01)
            return line;
    }
    return std::nullopt;
}
} // namespace

TEST_F(ApplicationDetailTest, HeadingsAndTheOrderRowsDrawNoLineAndNoEmptyRowsFollow)
{
    const struct {
        const char *flags;
        // The left end of the line under each row of section 1; -1: none.
        std::vector<double> lines;
    } cases[] = {
        {R"("canUploadCheckImgs":1)", {-1, 15, 15, 15, 15, 15, 15, 15, 15, -1, 0}},
        {R"("canSubmitOrderImgs":1,"tbOrderNo":"T1")", {-1, -1, 15, -1, 15, 15, 15, 15, 15, -1, -1, -1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        auto s = open("880001", detailReply(c.flags));
        ASSERT_EQ(s->tabview->numberOfRowsInSection(1), int(c.lines.size()));
        // value_or(-1) makes a missing line fail the comparison with 15 instead of throwing.
        EXPECT_EQ(lineUnder(s->tabview, {0, 0}).value_or(QLineF(-1, 0, 0, 0)).x1(), 15);
        for (int r = 0; r < int(c.lines.size()); ++r) {
            SCOPED_TRACE(r);
            const std::optional<QLineF> line = lineUnder(s->tabview, {1, r});
            EXPECT_EQ(line.has_value(), c.lines[r] >= 0);
            if (line && c.lines[r] >= 0) {
                EXPECT_EQ(line->x1(), c.lines[r]);
            }
        }
        lists::scrollToEnd(s->tabview);
        const double last = s->tabview->rectForCell({1, int(c.lines.size()) - 1}).bottom();
        // After scrolling to the end, no separator lies below the last row's bottom.
        for (const QLineF &line : s->tabview->separatorLines())
            EXPECT_LE(line.y1(), last) << "no empty ruled rows under the last one";
        nav().popViewController(false);
    }
}

namespace {
// A click of the member's mouse at `pos` of `widget`, through the window,
// on what must be a label's text there.
void realClick(QWidget *widget, QPoint pos)
{
    QWidget *top = widget->window();
    // Checks that the window's child at that point is a Label, so the click lands on the text and
    // not on the cell's background.
    ASSERT_TRUE(qobject_cast<Label *>(top->childAt(widget->mapTo(top, pos)))) << "the click lands on a label";
    clickThroughWindow(widget, pos);
}

// The left end of the ink of a label's text, in the label's coordinates.
int inkLeft(Label *label)
{
    const QImage img = label->grab().toImage();
    // Scans column by column from the left and returns the first column holding a pixel darker
    // than grey 200 and mostly opaque. It returns -1 when nothing is drawn.
    for (int x = 0; x < img.width(); ++x) {
        for (int y = 0; y < img.height(); ++y) {
            if (qGray(img.pixel(x, y)) < 200 && qAlpha(img.pixel(x, y)) > 128)
                return x;
        }
    }
    return -1;
}
} // namespace

TEST_F(ApplicationDetailTest, InTheRealWindowTitlesShowWholeAndWholeRowsAnswerTheMouse)
{
    for (const int width : {375, 414}) {
        SCOPED_TRACE(width);
        // Closes the host so that the window opens again at the new screen size.
        closeHost();
        Window::setScreenSize(QSize(width, 667));
        const QSize size = Window::screenSize();
        {
            auto s = open("880001", detailReply(R"("canUploadCheckImgs":1)"));
            saveShot(QStringLiteral("freetrial-detail-top-%1").arg(width));
            // Every title whole, beside its value.
            for (int r = 0; r < 10; ++r) {
                auto *cell = qobject_cast<BuySubCell *>(lists::scrollToCell(s->tabview, {1, r}));
                ASSERT_TRUE(cell) << r;
                const QString title = ui::attributedText(cell->one_lab).text();
                // A label at least as wide as its text's advance is not cut.
                EXPECT_GE(cell->one_lab->width(), QFontMetrics(cell->one_lab->font()).horizontalAdvance(title))
                    << r << " " << title.toStdString();
                if (cell->two_lab->isVisibleTo(cell)) {
                    EXPECT_LE(cell->one_lab->geometry().right(), cell->two_lab->geometry().left()) << r;
                }
            }
            // The keyword title keeps its two leading spaces on screen.
            auto *keyword = qobject_cast<BuySubCell *>(lists::scrollToCell(s->tabview, {1, 1}));
            const double spaces = QFontMetricsF(keyword->one_lab->font()).horizontalAdvance(QStringLiteral("  "));
            // Ink starting at least three quarters of the two spaces' width in shows the leading
            // spaces were not trimmed.
            EXPECT_GE(inkLeft(keyword->one_lab), 0.75 * spaces);

            // A click on the left half (on the red "复制") copies the keyword.
            QGuiApplication::clipboard()->setText("mine");
            const QString title = ui::attributedText(keyword->one_lab).text();
            const QFontMetrics fm(keyword->one_lab->font());
            // The advance of the text up to and including 复 puts the click inside the red word
            // "复制".
            const int copyX = keyword->one_lab->x() + fm.horizontalAdvance(title.left(title.indexOf("复制") + 1));
            realClick(keyword, QPoint(copyX, keyword->height() / 2));
            EXPECT_EQ(QGuiApplication::clipboard()->text(), "保温杯 大容量");
            EXPECT_EQ(lastAlert(), "提示:/复制成功");
            advance(1500);

            // The second line of slot captions can be scrolled up above the bar.
            lists::scrollToEnd(s->tabview);
            auto *bar = s->view()->findChild<QWidget *>("bottomBar");
            auto *lastSlot = qobject_cast<SkCollectionViewCell *>(s->conllectionView->cellAt(6));
            ASSERT_TRUE(lastSlot);
            const QRect caption(lastSlot->name->mapTo(s->view(), QPoint(0, 0)), lastSlot->name->size());
            EXPECT_LE(caption.bottom(), bar->geometry().top()) << "淘宝账号截图 shows above the submit bar";
            EXPECT_GE(caption.top(), s->tabview->geometry().top());
            // ... and the table ends right at the bar, with no blank band.
            const int lastRow = s->tabview->numberOfRows(1) - 1;
            QWidget *last = lists::scrollToCell(s->tabview, {1, lastRow});
            ASSERT_TRUE(last);
            // The last row's bottom, in view coordinates, meets the bar's top within one point.
            EXPECT_NEAR(last->mapTo(s->view(), QPoint(0, last->height())).y(), bar->geometry().top(), 1);
            saveShot(QStringLiteral("freetrial-detail-browsing-%1").arg(width));
            nav().popViewController(false);
        }
        {
            auto s = open("880001", detailReply(R"("canSubmitOrderImgs":1,"tbOrderNo":"3021458896541")"));
            auto *order = qobject_cast<BuySubCell *>(lists::scrollToCell(s->tabview, {1, 10}));
            ASSERT_TRUE(order);
            Label *box = order->two_lab;
            // The box ends 15 points before the screen's right edge.
            EXPECT_EQ(box->width(), size.width() - box->x() - 15);
            // The rounded box follows the label's size and is drawn.
            EXPECT_EQ(box->mask().boundingRect(), box->rect());
            EXPECT_FALSE(box->mask().contains(QPoint(0, 0)));
            const QImage drawn = order->grab().toImage();
            // The pixel at the middle of the box's left edge must be darker than 240, which shows
            // the border is drawn.
            const QColor edge = drawn.pixelColor(box->x(), box->y() + box->height() / 2);
            EXPECT_LT(qGray(edge.rgb()), 240) << "the box's grey border";
            EXPECT_GE(box->width(), QFontMetrics(box->font()).horizontalAdvance(box->text()))
                << "the whole number fits in the box";
            EXPECT_EQ(ui::attributedText(order->one_lab).text(), "  订单号(点击修改)");

            saveShot(QStringLiteral("freetrial-detail-order-%1").arg(width));

            // A click on the title opens the order-number entry.
            realClick(order, QPoint(order->one_lab->x() + 20, order->height() / 2));
            ASSERT_TRUE(AlertView::topAlert());
            EXPECT_EQ(AlertView::topAlert()->tag(), NewSubSkView::kOrderNumberTag);
            AlertView::dismissAll();
            nav().popViewController(false);
        }
    }
}
