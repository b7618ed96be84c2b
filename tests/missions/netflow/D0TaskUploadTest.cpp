// Screenshot upload and submission of the execution screen: the storage
// request byte for byte, the stored address, failures that keep the slot,
// the submission's pairs and its outcomes.
#include "D0TaskFixture.h"

#include "common/views/previewPic.h"
#include "missions/netflow/NetflowUpload.h"
#include "platform/JpegEncoder.h"
#include "platform/NavigationController.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace netexec;

namespace {

// A type "8" mission: four fixed slots.
const QByteArray kFourSlots = R"({"type":8,"searchWord":"女装","sort":"销量","itemTitle":"t","viewTypeStr":"v"})";

} // namespace

// Every test here opens the four-slot type "8" mission and closes its tips before acting.
class D0TaskUploadTest : public D0TaskFixture
{
protected:
    std::shared_ptr<D0_task_View> openFourSlots()
    {
        auto screen = open(kFourSlots);
        closeTips();
        return screen;
    }
};

TEST_F(D0TaskUploadTest, UploadSendsTheHandBuiltFormAndFillsTheSlot)
{
    auto screen = openFourSlots();
    const QImage img = picture(Qt::red);
    // Fills slot 1 only. Slots 0, 2 and 3 keep the placeholder, which is checked at 240.
    pickFor(*screen, 1, img);

    // The signature: its own client, no extra header, no body.
    const auto signatures = server().requestsTo(kSignature);
    // One pick makes exactly one signature request. It carries only the file type in its query.
    ASSERT_EQ(signatures.size(), 1);
    EXPECT_EQ(signatures[0].query, QStringLiteral("fileType=Img"));
    EXPECT_FALSE(signatures[0].hasHeader("X-Requested-With"));
    EXPECT_FALSE(signatures[0].hasBody());

    // The storage request, byte for byte.
    const auto uploads = server().requestsTo(kBucket);
    ASSERT_EQ(uploads.size(), 1);
    const auto &rq = uploads[0];
    EXPECT_TRUE(rq.storage);
    EXPECT_EQ(rq.method, QByteArray("POST"));
    // The stored bytes are a JPEG at quality 1.0, even though the form names the file ".png" and
    // declares image/png. The expected body fixes that pairing.
    const QByteArray jpeg = JpegEncoder::encode(img, 1.0);
    // The boundary is "KT", since this picture does not contain "\r\n--KT". The "filename" field
    // repeats the file name without its ".png".
    const QByteArray expected =
        "--KT\r\n"
        "Content-Disposition: form-data; name=\"file\"; filename=\"20261214100000.png\"\r\n"
        "Content-Type: image/png\r\n"
        "\r\n"
        + jpeg + "\r\n"
        "--KT\r\n"
        "Content-Disposition: form-data; name=\"filename\"\r\n"
        "\r\n"
        "20261214100000\r\n"
        "--KT\r\n"
        "Content-Disposition: form-data; name=\"policy\"\r\n"
        "\r\n"
        + screen->str1.toUtf8() + "\r\n"
        "--KT\r\n"
        "Content-Disposition: form-data; name=\"signature\"\r\n"
        "\r\n"
        + screen->str2.toUtf8() + "\r\n"
        "--KT--\r\n";
    // str1 and str2 hold the policy and signature from the signature reply. A non-empty str1 keeps
    // the byte comparison from passing on blank fields.
    EXPECT_FALSE(screen->str1.isEmpty());
    EXPECT_TRUE(rq.body == expected) << "body differs";
    // Content-Length must equal the exact size of the hand-built body.
    EXPECT_EQ(rq.header("Content-Length"), QByteArray::number(expected.size()));
    EXPECT_EQ(rq.header("Content-Type"), QByteArray("multipart/form-data; boundary=KT"));
    EXPECT_FALSE(rq.hasHeader("X-Requested-With"));

    // The slot holds the public address: host, then the reply's url.
    const QJsonObject reply = QJsonDocument::fromJson(screen->receivedata).object();
    const QString url = reply.value(QStringLiteral("url")).toString();
    // The url starts with "/", so joining it to the host needs no separator.
    ASSERT_TRUE(url.startsWith(QLatin1Char('/')));
    const QString address = QStringLiteral("http://") + server().storageHost() + url;
    EXPECT_EQ(screen->PicUrlNew,
              (QStringList{D0_task_View::placeholderAddress(), address, D0_task_View::placeholderAddress(),
                           D0_task_View::placeholderAddress()}));
    // The server stored exactly the JPEG bytes that were sent.
    EXPECT_EQ(server().storedFile(url), jpeg);
    ASSERT_TRUE(waitUntil([&] { return !screen->slotButtons[1]->image().isNull(); }));
    EXPECT_EQ(Hud::visibleHuds().size(), 0);

    // A filled slot offers its preview.
    screen->slotButtons[1]->tap();
    AlertView *choice = expectAlert(QString(), QString(),
                                    {QStringLiteral("返回"), QStringLiteral("预览图片"), QStringLiteral("更换图片")});
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->tag(), D0_task_View::kSlotTag);
    choice->tapButton(1);
    auto preview = std::dynamic_pointer_cast<previewPic>(nav().topViewController());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->urlstr, address);
}

TEST_F(D0TaskUploadTest, ReplacingAPictureChangesOnlyItsSlot)
{
    auto screen = openFourSlots();
    pickFor(*screen, 0, picture(Qt::red));
    pickFor(*screen, 2, picture(Qt::green));
    const QStringList before = screen->PicUrlNew;

    replaceFor(*screen, 2, picture(Qt::blue));

    // Three uploads are counted: the red and green picks, then the blue replacement. Only slot 2's
    // address changes; the other slots keep theirs.
    ASSERT_EQ(server().requestsTo(kBucket).size(), 3);
    EXPECT_EQ(screen->PicUrlNew[0], before[0]);
    EXPECT_NE(screen->PicUrlNew[2], before[2]);
    EXPECT_EQ(screen->PicUrlNew[1], D0_task_View::placeholderAddress());
    EXPECT_EQ(screen->PicUrlNew[3], D0_task_View::placeholderAddress());
}

TEST_F(D0TaskUploadTest, EmptySlotWithoutPhotoLibrarySaysSo)
{
    auto screen = openFourSlots();
    // With no photo library, tapping an empty slot shows an alert and never presents the picker.
    ImagePicker::setLibraryAvailable(false);
    screen->slotButtons[0]->tap();
    expectAlert(QStringLiteral("error"), QStringLiteral("no"), {QStringLiteral("OK")});
    EXPECT_EQ(ImagePicker::presentedCount(), 0);
}

// Storage replies that do not store the picture: the tip for 2 s, the slot
// as it was (empty, or its earlier address).
TEST_F(D0TaskUploadTest, RefusedStorageRepliesKeepTheSlot)
{
    auto screen = openFourSlots();
    pickFor(*screen, 0, picture(Qt::red));
    const QString stored = screen->PicUrlNew[0];

    struct Case {
        int status;
        const char *body;
    };
    // The refused replies are: a non-200 status, no url, a non-string url, an empty url, a
    // non-JSON body, a message of "OK" in a different case, and an array body.
    const Case cases[] = {
        {401, R"({"code":401,"message":"signature error"})"},
        {200, R"({"message":"ok"})"},
        {200, R"({"message":"ok","url":5})"},
        {200, R"({"message":"ok","url":""})"},
        {200, R"(<html>busy</html>)"},
        {200, R"({"message":"OK","url":"/uploads/x.jpg"})"},
        {200, R"([])"},
    };
    for (const Case &c : cases) {
        // Slot 0 already holds an address and is replaced; slot 1 is empty and is picked. Both
        // must stay as they were.
        for (int slot : {0, 1}) {
            SCOPED_TRACE(std::string(c.body) + " slot " + std::to_string(slot));
            const QStringList before = screen->PicUrlNew;
            // The override covers only the next storage request, so the signature request is
            // answered normally.
            server().setOverride(kBucket, CannedReply::json(c.body, c.status), 1);
            if (slot == 0)
                replaceFor(*screen, slot, picture(Qt::blue));
            else
                pickFor(*screen, slot, picture(Qt::blue));
            EXPECT_EQ(screen->PicUrlNew, before);
            ASSERT_NE(screen->aview, nullptr);
            EXPECT_EQ(screen->lable->text(), QStringLiteral("图片上传失败，重新上传"));
            EXPECT_EQ(AlertView::topAlert(), nullptr);
            // A QPointer turns null if the tip box is deleted, so its lifetime can be observed.
            QPointer<QWidget> box = screen->aview;
            // The tip lasts exactly 2000 ms: it still exists at 1999 ms. One more millisecond plus
            // the deferred deletes hide or remove it.
            advance(1999);
            EXPECT_NE(box, nullptr);
            advance(1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(box.isNull() || !box->isVisible());
        }
    }
    // After fourteen refused attempts, slot 0 still holds its first address.
    EXPECT_EQ(screen->PicUrlNew[0], stored);
}

TEST_F(D0TaskUploadTest, StorageTimeOutAfterFiveSecondsKeepsTheSlot)
{
    auto screen = openFourSlots();
    // The storage request never answers, so only the 5000 ms request timeout (checked at 490) ends
    // it.
    server().setOverride(kBucket, CannedReply::hanging(), 1);
    ImagePicker::setNextPick(picture(Qt::red));
    screen->slotButtons[0]->tap();
    waitForPick();
    ASSERT_TRUE(waitForRequests(kBucket));
    // At 4999 ms the HUD is still shown and no alert is up. At 5000 ms the HUD is gone and the
    // failure alert appears.
    advance(4999);
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    EXPECT_NE(screen->hud, nullptr);
    advance(1);
    expectAlert(QStringLiteral("上传失败"), QStringLiteral("请重新选择图片"), {QStringLiteral("确定")});
    EXPECT_EQ(screen->hud, nullptr);
    EXPECT_EQ(screen->PicUrlNew[0], D0_task_View::placeholderAddress());
}

TEST_F(D0TaskUploadTest, SignatureFailuresSendNoUpload)
{
    // The signature failures are: a dropped connection, a missing signature, a missing policy, a
    // null policy, non-string values, and a 500 reply.
    const testserver::CannedReply replies[] = {
        CannedReply::dropped(),
        CannedReply::json(R"({"policy":"abc"})"),
        CannedReply::json(R"({"signature":"abc"})"),
        CannedReply::json(R"({"policy":null,"signature":"abc"})"),
        CannedReply::json(R"({"policy":1,"signature":2})"),
        CannedReply::json(R"({"isOk":0,"msg":"x"})", 500),
    };
    auto screen = openFourSlots();
    for (const auto &reply : replies) {
        SCOPED_TRACE(reply.body.toStdString());
        server().setOverride(kSignature, reply, 1);
        const auto before = server().requestsTo(kSignature).size();
        // Each pick sends one signature request. On failure it shows the alert, clears the HUD and
        // leaves slot 0 at the placeholder.
        pickFor(*screen, 0, picture(Qt::red));
        expectAlert(QStringLiteral("提交失败"), QStringLiteral("请重新提交"), {QStringLiteral("确定")});
        AlertView::dismissAll();
        settle();
        EXPECT_EQ(server().requestsTo(kSignature).size(), before + 1) << "one signature request per pick";
        EXPECT_EQ(screen->hud, nullptr);
        EXPECT_EQ(screen->PicUrlNew[0], D0_task_View::placeholderAddress());
    }
    // No signature failure ever reaches the storage bucket.
    EXPECT_TRUE(server().requestsTo(kBucket).isEmpty());
}

TEST_F(D0TaskUploadTest, SubmissionSendsTheFilledSlotsInOrder)
{
    auto screen = openFourSlots();
    // Slot 2 is picked before slot 0. The submitted pairs at 431 still follow slot order, not pick
    // order.
    pickFor(*screen, 2, picture(Qt::red));
    pickFor(*screen, 0, picture(Qt::green));
    const QString first = screen->PicUrlNew[0];
    const QString third = screen->PicUrlNew[2];

    // Outcomes that keep the screen, then the one that leaves it.
    struct Case {
        testserver::CannedReply reply;
        const char16_t *title;
        const char16_t *message;
    };
    // "msg" is shown whenever present, even a number such as 5. Without it the message is "提交失败".
    // An "isOk" of 0 fails even beside "ok":1. Transport failures and a 502 use a different title.
    const Case failing[] = {
        {CannedReply::json(R"({"isOk":0,"msg":"截图不完整"})"), u"您好", u"截图不完整"},
        {CannedReply::json(R"({"isOk":0})"), u"您好", u"提交失败"},
        {CannedReply::json(R"({"isOk":0,"ok":1,"msg":"已处理"})"), u"您好", u"已处理"},
        {CannedReply::json(R"({"ok":0,"msg":null})"), u"您好", u"提交失败"},
        {CannedReply::json(R"({})"), u"您好", u"提交失败"},
        {CannedReply::json(R"({"isOk":"no","msg":5})"), u"您好", u"5"},
        {CannedReply::dropped(), u"提交失败", u"请重新提交"},
        {CannedReply::json(R"(busy)", 502), u"提交失败", u"请重新提交"},
    };
    for (const Case &c : failing) {
        SCOPED_TRACE(c.reply.body.toStdString());
        server().setOverride(kSubmit, c.reply, 1);
        screen->submitButton->tap();
        AlertView *confirm = expectAlert(QStringLiteral("温馨提示"), QStringLiteral("认真检查截图，确认提交"),
                                         {QStringLiteral("取消"), QStringLiteral("确定")});
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->tag(), D0_task_View::kSubmitTag);
        // The count is taken before confirming, so the wait at 407 expects exactly one new
        // request.
        const auto before = server().requestsTo(kSubmit).size();
        confirm->tapButton(1);
        // The HUD appears as soon as the submission is confirmed, before any reply.
        EXPECT_NE(screen->hud, nullptr);
        ASSERT_TRUE(waitForRequests(kSubmit, int(before) + 1));
        expectAlert(QString::fromUtf16(c.title), QString::fromUtf16(c.message), {QStringLiteral("确定")});
        AlertView::dismissAll();
        settle();
        EXPECT_EQ(server().requestsTo(kSubmit).size(), before + 1) << "one request per confirmation";
        EXPECT_EQ(screen->hud, nullptr);
        EXPECT_EQ(nav().topViewController(), screen);
    }

    // Cancelling the confirmation sends nothing.
    const auto sent = server().requestsTo(kSubmit).size();
    screen->submitButton->tap();
    ASSERT_NE(waitForAlert(), nullptr);
    // Button 0 cancels the confirmation, and no submission request follows.
    AlertView::topAlert()->tapButton(0);
    settle();
    EXPECT_EQ(server().requestsTo(kSubmit).size(), sent);

    server().setOverride(kSubmit, CannedReply::json(R"({"isOk":1,"msg":"提交成功"})"), 1);
    screen->submitButton->tap();
    AlertView::topAlert()->tapButton(1);
    ASSERT_TRUE(waitUntil([&] { return nav().topViewController() == m_base; }));
    EXPECT_EQ(AlertView::topAlert(), nullptr);

    // Every attempt carried the same pairs: id, then the two addresses in slot order.
    const QList<QPair<QString, QString>> pairs{
        {QStringLiteral("id"), QStringLiteral("9007199254740993")},
        {QStringLiteral("imgs[]"), first},
        {QStringLiteral("imgs[]"), third},
    };
    for (const auto &rq : server().requestsTo(kSubmit)) {
        EXPECT_EQ(rq.form, pairs);
        EXPECT_FALSE(rq.hasHeader("X-Requested-With"));
    }
}

TEST_F(D0TaskUploadTest, OkFlagCountsOnlyWithoutIsOkAndEmptySlotsSendOnlyTheId)
{
    auto screen = openFourSlots();
    // "ok":1 counts as success when "isOk" is absent. With every slot empty, the form carries only
    // the id.
    server().setOverride(kSubmit, CannedReply::json(R"({"ok":1})"), 1);
    screen->submitButton->tap();
    AlertView::topAlert()->tapButton(1);
    ASSERT_TRUE(waitUntil([&] { return nav().topViewController() == m_base; }));
    const auto rqs = server().requestsTo(kSubmit);
    ASSERT_EQ(rqs.size(), 1);
    EXPECT_EQ(rqs[0].form, (QList<QPair<QString, QString>>{{QStringLiteral("id"), QStringLiteral("9007199254740993")}}));
}

TEST_F(D0TaskUploadTest, SubmissionWithoutNetworkSendsNothing)
{
    auto screen = openFourSlots();
    // With the network marked unreachable, confirming shows the alert at once. No HUD is shown and
    // no request is sent.
    Reachability::setOverride(NetworkStatus::NotReachable);
    screen->submitButton->tap();
    AlertView::topAlert()->tapButton(1);
    expectAlert(QStringLiteral("您好"), QStringLiteral("请检查网络连接"), {QStringLiteral("确定")});
    EXPECT_EQ(screen->hud, nullptr);
    EXPECT_EQ(Hud::visibleHuds().size(), 0);
    settle();
    EXPECT_TRUE(server().requestsTo(kSubmit).isEmpty());
}

TEST(NetflowUploadForm, DelimiterInsideThePictureGetsARandomBoundary)
{
    // Here "--KT" is not preceded by "\r\n", so it cannot end the part, and the fixed boundary
    // "KT" is kept.
    const QByteArray plain = QByteArray("\xFF\xD8\xFF") + "abc--KT\r\n" + QByteArray("\xFF\xD9");
    // This picture contains "\r\n--KT--\r\n", which would close the form early, so build must pick
    // a different boundary.
    const QByteArray hostile = QByteArray("\xFF\xD8\xFF") + "abc\r\n--KT--\r\n" + QByteArray("\xFF\xD9");
    const QList<QPair<QString, QString>> fields{{QStringLiteral("policy"), QStringLiteral("p")}};

    const auto normal = NetflowUpload::build(QStringLiteral("file"), QStringLiteral("1.png"),
                                             QStringLiteral("image/png"), plain, fields);
    EXPECT_EQ(normal.boundary, QByteArray("KT"));

    const auto form = NetflowUpload::build(QStringLiteral("file"), QStringLiteral("1.png"),
                                           QStringLiteral("image/png"), hostile, fields);
    ASSERT_NE(form.boundary, QByteArray("KT"));
    // The new boundary must not occur, preceded by CRLF, anywhere in the picture.
    EXPECT_FALSE(hostile.contains("\r\n--" + form.boundary));
    EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=" + form.boundary);
    EXPECT_TRUE(form.body.startsWith("--" + form.boundary + "\r\n"));
    EXPECT_TRUE(form.body.endsWith("--" + form.boundary + "--\r\n"));
    // The bytes come through whole between the head and the next delimiter.
    const qsizetype start = form.body.indexOf("\r\n\r\n") + 4;
    const qsizetype end = form.body.indexOf("\r\n--" + form.boundary, start);
    EXPECT_EQ(form.body.mid(start, end - start), hostile);

    const UrlRequest rq = NetflowUpload::request(QStringLiteral("http://h/b"), form);
    // The storage request times out after 5000 ms, the limit the hanging-reply test relies on.
    EXPECT_EQ(rq.timeoutMs, 5000);
    EXPECT_EQ(rq.method, QByteArray("POST"));
}

// The public address follows the storage scheme setting, as the upload
// does, with one "/" between the host and the reply's url.
TEST(NetflowUploadForm, PublicAddressFollowsTheStorageSchemeWithOneSlash)
{
    struct Case {
        const char *scheme; // nullptr: the default
        const char *url;
        const char *address;
    };
    // The default and any case of "https" produce the address shown; any other scheme falls back
    // to http. A url without a leading "/" gets one.
    const Case cases[] = {
        {nullptr, "/uploads/a.jpg", "http://img.example:8080/uploads/a.jpg"},
        {nullptr, "uploads/a.jpg", "http://img.example:8080/uploads/a.jpg"},
        {"https", "/uploads/a.jpg", "https://img.example:8080/uploads/a.jpg"},
        {"https", "uploads/a.jpg", "https://img.example:8080/uploads/a.jpg"},
        {"HTTPS", "/a.jpg", "https://img.example:8080/a.jpg"},
        {"ftp", "/a.jpg", "http://img.example:8080/a.jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.scheme ? c.scheme : "(default)") + " " + c.url);
        // Overrides are cleared each round, so a scheme set for one case does not carry into the
        // next.
        Settings::clearOverrides();
        Settings::setOverride(SettingKey::StoragePublicHost, QStringLiteral("img.example:8080"));
        if (c.scheme)
            Settings::setOverride(SettingKey::StorageScheme, QString::fromLatin1(c.scheme));
        EXPECT_EQ(NetflowUpload::publicAddress(QString::fromLatin1(c.url)).toStdString(), c.address);
        // The upload goes to the same scheme.
        EXPECT_EQ(Settings::storageUploadUrl().section(QLatin1Char(':'), 0, 0),
                  QString::fromLatin1(c.address).section(QLatin1Char(':'), 0, 0));
    }
    // Clearing again keeps the last case's scheme override from reaching later tests.
    Settings::clearOverrides();
}
