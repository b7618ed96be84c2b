// The image-upload sequence: re-encoding tiers, the signature request, the
// multipart body the storage receives, the public address and the failure
// paths, driven through the binding screen's picture button.
#include "ShopFixture.h"

#include "platform/Images.h"
#include "platform/JpegEncoder.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "common/road/ImageUpload.h"
#include "shopaccounts/TaoBao_info_View.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using Tiers = ImageUpload::Tiers;

namespace {

// Both request paths are matched with `requestsTo`: the signature call goes to the API server and
// uploads go to the storage bucket path, so each test can count and inspect the two legs
// separately.
const QString kSignature = QStringLiteral("/CommonController/saveFileSignature");
const QString kBucketPath = QStringLiteral("/demo-bucket");

// Every expected byte string in this file comes from this helper, so expectations match
// `imageData` only when both use the same `JpegEncoder` at the same quality.
QByteArray jpeg(const QImage &img, double q)
{
    return JpegEncoder::encode(img, q);
}

} // namespace

// ---------------------------------------------------------------------------
// Tiers

TEST(ImageUploadTiers, QualityByByteCountOfTheFullQualityJpeg)
{
    // One row of the tier table: the full-quality JPEG size and the quality expected for the
    // Binding and Photos tiers.
    struct Case {
        qint64 bytes;
        double binding;
        double photos;
    };
    // Each threshold is an inclusive upper bound, so 524288 stays at 0.9 while 524289 drops to
    // 0.5. The tiers differ only between 1 MiB and 2 MiB, where Binding gives 0.3 and Photos gives
    // 0.1.
    const Case cases[] = {
        {1, 0.9, 0.9},
        {100000, 0.9, 0.9},
        {524288, 0.9, 0.9},
        {524289, 0.5, 0.5},
        {1048576, 0.5, 0.5},
        {1048577, 0.3, 0.1},
        {1500000, 0.3, 0.1},
        {2097152, 0.3, 0.1},
        {2097153, 0.1, 0.1},
        {50000000, 0.1, 0.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_DOUBLE_EQ(ImageUpload::tierQuality(Tiers::Binding, c.bytes), c.binding);
        EXPECT_DOUBLE_EQ(ImageUpload::tierQuality(Tiers::Photos, c.bytes), c.photos);
    }
}

TEST(ImageUploadTiers, EmptyPictureGivesEmptyBytes)
{
    // With no picture there is nothing to encode, so `imageData` must return empty bytes rather
    // than a JPEG header.
    ImageUpload upload(nullptr, {}, {});
    EXPECT_TRUE(upload.imageData(QImage()).isEmpty());
}

// Pictures whose quality-1.0 JPEG lands just above and just below each
// threshold are re-encoded at the quality of their side.
TEST(ImageUploadTiers, GeneratedPicturesOnEachSideOfTheThresholds)
{
    // A fixed width makes the JPEG size grow with height alone, which lets the height be searched
    // for.
    const int width = 256;
    // Smallest height whose full-quality JPEG exceeds `threshold`.
    auto firstHeightAbove = [&](qint64 threshold) {
        // Invariant: `hi` is always a height whose JPEG exceeds the threshold. The first loop
        // doubles `hi` from 64 until it does. The bisection then narrows to the smallest such
        // height. If the first height above is 300, `hi` goes 64, 128, 256, 512 and the bisection
        // converges on 300. This relies on `noisyImage` giving the same rows for any height.
        int lo = 1, hi = 64;
        while (jpeg(ShopFixture::noisyImage(width, hi), 1.0).size() <= threshold)
            hi *= 2;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (jpeg(ShopFixture::noisyImage(width, mid), 1.0).size() > threshold)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    struct Case {
        qint64 threshold;
        double bindingAbove, bindingBelow, photosAbove, photosBelow;
    };
    // For each threshold, the qualities just above and just below it, read from the table in the
    // first test.
    const Case cases[] = {
        {524288, 0.5, 0.9, 0.5, 0.9},
        {1048576, 0.3, 0.5, 0.1, 0.5},
        {2097152, 0.1, 0.3, 0.1, 0.1},
    };
    ImageUpload binding(nullptr, {Tiers::Binding}, {});
    ImageUpload photos(nullptr, {Tiers::Photos}, {});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.threshold);
        // `h` is the first height above the threshold, so `h - 1` lies on or below it. The two
        // ASSERTs confirm this before the qualities are compared.
        const int h = firstHeightAbove(c.threshold);
        const QImage above = ShopFixture::noisyImage(width, h);
        const QImage below = ShopFixture::noisyImage(width, h - 1);
        ASSERT_GT(jpeg(above, 1.0).size(), c.threshold);
        ASSERT_LE(jpeg(below, 1.0).size(), c.threshold);
        EXPECT_EQ(binding.imageData(above), jpeg(above, c.bindingAbove));
        EXPECT_EQ(binding.imageData(below), jpeg(below, c.bindingBelow));
        EXPECT_EQ(photos.imageData(above), jpeg(above, c.photosAbove));
        EXPECT_EQ(photos.imageData(below), jpeg(below, c.photosBelow));
    }
}

// Even a picture well under 512 KiB is not passed through at full quality; the lowest tier still
// re-encodes at 0.9.
TEST(ImageUploadTiers, SmallPictureIsStillReencodedAtPointNine)
{
    const QImage img = ShopFixture::smallPicture();
    ASSERT_LT(jpeg(img, 1.0).size(), 524288);
    ImageUpload upload(nullptr, {}, {});
    const QByteArray bytes = upload.imageData(img);
    EXPECT_EQ(bytes, jpeg(img, 0.9));
    EXPECT_NE(bytes, jpeg(img, 1.0));
}

TEST(ImageUploadTiers, FileNameIsTheLocalTimestampWithPng)
{
    // The name is the local time as year, month, day, hour, minute and second, each zero-padded,
    // followed by ".png". For example, 9:05:07 contributes "090507".
    EXPECT_EQ(ImageUpload::uploadFileName(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7), Qt::LocalTime)),
              QStringLiteral("20261214090507.png"));
}

// ---------------------------------------------------------------------------
// The sequence through the binding screen

class ImageUploadTest : public ShopFixture
{
protected:
    // Calling `view()` before returning makes the screen build its form, so its buttons exist when
    // the test taps them.
    std::shared_ptr<TaoBao_info_View> openBinding()
    {
        auto screen = open<TaoBao_info_View>();
        screen->view();
        return screen;
    }

    // The scratch file the upload writes the re-encoded picture to. Tests check for its presence
    // to tell which stage the sequence reached.
    QString scratch() const { return documentFile(QStringLiteral("123")); }

    // Picks `img` through the picture button.
    void pick(TaoBao_info_View &screen, const QImage &img)
    {
        // The next pick is queued before the tap, because the button presents the picker and the
        // non-interactive picker answers with the queued picture.
        ImagePicker::setNextPick(img);
        screen.btn_new->tap();
    }
};

TEST_F(ImageUploadTest, StoresThePictureAndShowsTheStoredCopy)
{
    auto screen = openBinding();
    const QImage picked = smallPicture();
    pick(*screen, picked);

    // Success is detected by `url_img()` becoming non-empty. Once it has, the picker is gone and
    // the binding screen is still on top.
    ASSERT_TRUE(waitUntil([&] { return !screen->url_img().isEmpty(); }));
    EXPECT_EQ(ImagePicker::presentedPicker(), nullptr);
    EXPECT_EQ(nav().topViewController(), screen);

    // The signature request: its own client, no extra header, no body.
    const auto signatures = server().requestsTo(kSignature);
    // Exactly one signature request per pick. It is a POST whose only input is the `fileType=Img`
    // query.
    ASSERT_EQ(signatures.size(), 1);
    EXPECT_EQ(signatures[0].method, QByteArray("POST"));
    EXPECT_EQ(signatures[0].query, QStringLiteral("fileType=Img"));
    EXPECT_FALSE(signatures[0].hasHeader("X-Requested-With"));
    EXPECT_FALSE(signatures[0].hasBody());

    // The multipart body, byte for byte where it matters.
    const auto uploads = server().requestsTo(kBucketPath);
    ASSERT_EQ(uploads.size(), 1);
    const auto &rq = uploads[0];
    EXPECT_TRUE(rq.storage);
    EXPECT_FALSE(rq.hasHeader("X-Requested-With"));
    // The storage expects three form parts in this order: `policy`, then `signature`, then `file`.
    // `policy` and `signature` echo `str1` and `str2` from the signature reply. The non-empty
    // check on `str1` keeps the comparison from passing with both sides empty.
    ASSERT_EQ(rq.parts.size(), 3);
    EXPECT_EQ(rq.parts[0].name, QByteArray("policy"));
    EXPECT_EQ(rq.parts[1].name, QByteArray("signature"));
    EXPECT_EQ(rq.parts[2].name, QByteArray("file"));
    EXPECT_EQ(rq.parts[0].data, screen->upload().str1.toUtf8());
    EXPECT_EQ(rq.parts[1].data, screen->upload().str2.toUtf8());
    EXPECT_FALSE(screen->upload().str1.isEmpty());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(rq.parts[i].fileName.isEmpty());
        EXPECT_TRUE(rq.parts[i].contentType.isEmpty());
    }
    // Only the file part carries a file name and a content type; the two text parts carry neither.
    EXPECT_EQ(rq.parts[2].fileName, QByteArray("20261214100000.png"));
    EXPECT_EQ(rq.parts[2].contentType, QByteArray("image.jpg"));
    const QByteArray head = "Content-Disposition: form-data; name=\"file\"; filename=\"20261214100000.png\"\r\n"
                            "Content-Type: image.jpg\r\n\r\n";
    // Each part is located in the raw body by the tail of its header plus its CRLF-terminated
    // value. The strictly increasing offsets prove the three parts appear in order.
    const qsizetype policyAt = rq.body.indexOf("form-data; name=\"policy\"\r\n\r\n" + rq.parts[0].data + "\r\n");
    const qsizetype signatureAt = rq.body.indexOf("form-data; name=\"signature\"\r\n\r\n" + rq.parts[1].data + "\r\n");
    const qsizetype fileAt = rq.body.indexOf(head);
    EXPECT_GE(policyAt, 0);
    EXPECT_GT(signatureAt, policyAt);
    EXPECT_GT(fileAt, signatureAt);
    // The file part holds a full-quality encoding of the 0.9 tier picture.
    const QByteArray expected = jpeg(Images::fromData(jpeg(picked, 0.9)), 1.0);
    EXPECT_EQ(rq.parts[2].data, expected);
    // The file bytes must start immediately after the blank line that ends the part header.
    EXPECT_EQ(rq.body.mid(fileAt + head.size(), expected.size()), expected);

    // The public address: prefix (ending in "/") + the reply's url as is.
    const QString prefix = Settings::storagePublicPrefix();
    ASSERT_TRUE(screen->url_img().startsWith(prefix + QStringLiteral("/uploads/")))
        << screen->url_img().toStdString();
    EXPECT_EQ(server().storedFile(screen->url_img().mid(prefix.size())), expected);
    // After success the scratch file is deleted, but `upload().file` still names its path.
    EXPECT_FALSE(QFile::exists(scratch()));
    EXPECT_EQ(screen->upload().file, scratch());

    // The spinner is gone; the stored copy appears on the button.
    EXPECT_EQ(Hud::hudOver(screen->view()), nullptr);
    // The button shows the stored copy at the picked picture's size and drops its named
    // placeholder image.
    ASSERT_TRUE(waitUntil([&] { return screen->btn_new->image().size() == picked.size(); }));
    EXPECT_TRUE(screen->btn_new->imageName().isEmpty());
}

TEST_F(ImageUploadTest, SpinnerCoversTheScreenWhileTheUploadRunsAndScratchFileHoldsThePicture)
{
    // A hanging reply keeps the storage request open, so the in-progress state can be observed.
    testserver::CannedReply hang;
    hang.hang = true;
    server().setOverride(kBucketPath, hang);
    auto screen = openBinding();
    pick(*screen, smallPicture());
    ASSERT_TRUE(waitForRequests(kBucketPath));
    EXPECT_NE(Hud::hudOver(screen->view()), nullptr);
    ASSERT_TRUE(QFile::exists(scratch()));
    QFile f(scratch());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The scratch file already holds the JPEG while the request is in flight; the first three
    // bytes are the JPEG start-of-image marker.
    EXPECT_TRUE(f.readAll().startsWith("\xFF\xD8\xFF"));
    // The storage goes away without answering: the upload fails.
    m_server.reset();
    expectAlert(QStringLiteral("上传失败"), QStringLiteral("请重新上传图片"), {QStringLiteral("好的")});
    EXPECT_EQ(Hud::hudOver(screen->view()), nullptr);
    EXPECT_FALSE(QFile::exists(scratch()));
}

TEST_F(ImageUploadTest, PicturesAboveTwoMebibytesTravelSmall)
{
    auto screen = openBinding();
    // Noise makes this picture compress poorly, so its full-quality JPEG exceeds 2 MiB and falls
    // into the 0.1 tier.
    const QImage big = noisyImage(1242, 1400);
    ASSERT_GT(jpeg(big, 1.0).size(), 2097152);
    pick(*screen, big);
    // Encoding a picture this large takes longer, so the wait is raised to 30000 ms.
    ASSERT_TRUE(waitUntil([&] { return !screen->url_img().isEmpty(); }, 30000));
    const auto uploads = server().requestsTo(kBucketPath);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].parts[2].data, jpeg(Images::fromData(jpeg(big, 0.1)), 1.0));
}

// Every failure leaves the earlier address in place and removes the
// spinner; the scratch file goes only when the upload itself failed.
TEST_F(ImageUploadTest, FailuresShowTheirAlertAndKeepTheEarlierAddress)
{
    // Six faults hit the storage leg and three hit the signature leg. Only storage faults raise
    // "上传失败"; signature faults raise "提交失败" and send no storage request.
    enum class Fault { BadSignature, ExpiredPolicy, DroppedUpload, NotOk, NoUrl, StorageError, SignatureDropped, SignatureWithoutPolicy, SignatureNotJson };
    struct Case {
        const char *name;
        Fault fault;
        bool uploadFailure; // "上传失败" (else "提交失败")
        int uploads;        // storage requests expected
    };
    const Case cases[] = {
        {"refused signature", Fault::BadSignature, true, 1},
        {"expired policy", Fault::ExpiredPolicy, true, 1},
        {"dropped upload", Fault::DroppedUpload, true, 1},
        {"message not ok", Fault::NotOk, true, 1},
        {"no url", Fault::NoUrl, true, 1},
        {"storage 500", Fault::StorageError, true, 1},
        {"signature dropped", Fault::SignatureDropped, false, 0},
        {"signature without policy", Fault::SignatureWithoutPolicy, false, 0},
        {"signature not json", Fault::SignatureNotJson, false, 0},
    };
    // One screen serves every case. Each case resets overrides, the request log and the address,
    // so failures cannot leak into the next case.
    auto screen = openBinding();
    const QString earlier = QStringLiteral("http://earlier.example/uploads/old.jpg");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().clearOverrides();
        server().clearLog();
        screen->upload().url_img = earlier;
        switch (c.fault) {
        case Fault::BadSignature:
            // A reply that parses and carries both fields, but whose values the storage then
            // refuses, so the failure appears only on the upload.
            server().setOverride(kSignature, CannedReply::json(R"({"policy":"eyJidWNrZXQiOiJkZW1vLWJ1Y2tldCJ9","signature":"0123456789abcdef"})"));
            break;
        case Fault::ExpiredPolicy:
            server().setNextPolicyExpired();
            break;
        case Fault::DroppedUpload:
            // The final argument applies the dropped reply to a single request.
            server().setOverride(kBucketPath, CannedReply::dropped(), 1);
            break;
        case Fault::NotOk:
            // A 200 reply with a url still fails when its message is not "ok".
            server().setOverride(kBucketPath, CannedReply::json(R"({"code":200,"message":"pending","url":"/uploads/x.jpg"})"));
            break;
        case Fault::NoUrl:
            server().setOverride(kBucketPath, CannedReply::json(R"({"code":200,"message":"ok"})"));
            break;
        case Fault::StorageError:
            server().setOverride(kBucketPath, CannedReply::json(R"({"code":500,"message":"error"})", 500));
            break;
        case Fault::SignatureDropped:
            server().setOverride(kSignature, CannedReply::dropped(), 1);
            break;
        case Fault::SignatureWithoutPolicy:
            // A signature reply without a policy is rejected before any upload starts.
            server().setOverride(kSignature, CannedReply::json(R"({"signature":"abc"})"));
            break;
        case Fault::SignatureNotJson: {
            // The body is not JSON and the content type is HTML, so the reply cannot be parsed
            // even with status 200.
            auto r = CannedReply::json("<html>busy</html>", 200);
            r.contentType = "text/html";
            server().setOverride(kSignature, r);
            break;
        }
        }
        pick(*screen, smallPicture());
        AlertView *alert = c.uploadFailure
                               ? expectAlert(QStringLiteral("上传失败"), QStringLiteral("请重新上传图片"), {QStringLiteral("好的")})
                               : expectAlert(QStringLiteral("提交失败"), QStringLiteral("网络繁忙或出错"), {QStringLiteral("确定")});
        ASSERT_NE(alert, nullptr);
        // Settling lets any late request land before the storage requests are counted.
        settle();
        EXPECT_EQ(server().requestsTo(kBucketPath).size(), c.uploads);
        EXPECT_EQ(screen->url_img(), earlier);
        EXPECT_EQ(Hud::hudOver(screen->view()), nullptr);
        // Signature failures leave the scratch file on disk; only an upload failure deletes it.
        EXPECT_EQ(QFile::exists(scratch()), !c.uploadFailure);
        EXPECT_EQ(screen->btn_new->imageName(), QStringLiteral("添加2"));
        // The alert is dismissed so the next case's `expectAlert` waits for a fresh one.
        alert->tapButton(0);
    }
}

TEST_F(ImageUploadTest, CancelledPickChangesNothing)
{
    auto screen = openBinding();
    ImagePicker::setNextCancel();
    screen->btn_new->tap();
    // The picker must have been presented once and then dismissed before the absence of effects is
    // checked.
    ASSERT_TRUE(waitUntil([] { return ImagePicker::presentedCount() == 1 && !ImagePicker::presentedPicker(); }));
    settle();
    EXPECT_TRUE(server().requests().isEmpty());
    EXPECT_TRUE(screen->upload().file.isEmpty());
    EXPECT_FALSE(QFile::exists(scratch()));
    EXPECT_EQ(AlertView::topAlert(), nullptr);
    // After cancelling, the screen still fills the window, so the picker's dismissal did not
    // resize or detach it.
    EXPECT_EQ(Window::screenSize(), screen->view()->size());
    EXPECT_TRUE(screen->isViewInWindow());
}

TEST_F(ImageUploadTest, UnavailableLibraryShowsTheErrorAlertOnTheBindingScreen)
{
    auto screen = openBinding();
    ImagePicker::setLibraryAvailable(false);
    screen->btn_new->tap();
    expectAlert(QStringLiteral("error"), QStringLiteral("no"), {QStringLiteral("OK")});
    // With the library unavailable, the tap raises the alert without presenting any picker.
    EXPECT_EQ(ImagePicker::presentedCount(), 0);
}
