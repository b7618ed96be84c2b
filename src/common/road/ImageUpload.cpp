/*
 * Runs the picture upload for one screen. presentPicker shows the photo library, the pick returns
 * through didFinishPickingImage, and send re-encodes the image into the scratch file on a worker
 * while the policy and signature are fetched. Once both are in, tr posts the file with policy and
 * signature as a multipart form to the storage upload URL. A reply with message "ok" and a url
 * gives the public address that goes to the continuation. saveImage followed by pl is a second
 * entry that writes a named file on the calling thread before fetching the signature. Each failure
 * path ends with an alert.
 */
#include "common/road/ImageUpload.h"

#include "common/road/ReplyEnvelope.h"
#include "common/road/ScreenRequest.h"
#include "common/road/Url.h"
#include "platform/AlertView.h"
#include "platform/Background.h"
#include "platform/Clock.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/ImagePicker.h"
#include "platform/Images.h"
#include "platform/JpegEncoder.h"
#include "platform/Log.h"
#include "common/DocumentFiles.h"
#include "platform/Settings.h"
#include "platform/ViewController.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {
// Byte thresholds for tierQuality: 512 KiB, 1 MiB and 2 MiB. The comparisons are strict, so
// exactly 1048576 bytes still falls in the lower tier.
constexpr qint64 kHalfMiB = 524288;
constexpr qint64 kOneMiB = 1048576;
constexpr qint64 kTwoMiB = 2097152;

// A non-empty text value, or nothing.
QString requiredText(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    return v.isString() ? v.toString() : QString();
}
} // namespace

ImageUpload::ImageUpload(ViewController *screen, Options options, Continuation continuation)
    : m_screen(screen)
    , m_options(options)
    , m_continuation(std::move(continuation))
{
}

ImageUpload::~ImageUpload()
{
    removeHud();
}

// For example, a full-quality JPEG of 1572864 bytes gets 0.3 under Binding but 0.1 under Photos,
// and 600000 bytes gets 0.5 under both. Original takes the Photos branch here, but send never asks
// for its tier.
double ImageUpload::tierQuality(Tiers tiers, qint64 byteCount)
{
    if (tiers == Tiers::Binding) {
        if (byteCount > kTwoMiB)
            return 0.1;
        if (byteCount > kOneMiB)
            return 0.3;
    } else if (byteCount > kOneMiB) {
        return 0.1;
    }
    if (byteCount > kHalfMiB)
        return 0.5;
    return 0.9;
}

QString ImageUpload::uploadFileName(const QDateTime &when)
{
    // Fourteen digits from year to second, then ".png". Two uploads within the same second get the
    // same file name.
    return when.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".png");
}

void ImageUpload::presentPicker()
{
    const bool available = ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary);
    // LibraryOrNothing returns silently and LibraryOnly alerts. AnyCase goes on and presents a
    // picker even without the library, leaving its source type unset.
    if (m_options.picker == Picker::LibraryOrNothing && !available)
        return;
    if (m_options.picker == Picker::LibraryOnly && !available) {
        AlertView::show(QStringLiteral("error"), QStringLiteral("no"), QStringLiteral("OK"));
        return;
    }
    auto picker = std::make_shared<ImagePicker>();
    if (available) {
        picker->setSourceType(ImagePicker::SourceType::PhotoLibrary);
        if (m_options.picker == Picker::AnyCase)
            picker->setMediaTypes(
                ImagePicker::availableMediaTypesForSourceType(ImagePicker::SourceType::PhotoLibrary));
    }
    if (m_options.picker == Picker::AnyCase)
        picker->setAllowsEditing(false);
    // The callback captures this, so the ImageUpload must outlive the presented picker.
    picker->didFinishPickingImage = [this](ImagePicker &p, const QImage &image) {
        didFinishPickingImage(p, image);
    };
    // A cancelled pick changes nothing.
    picker->didCancel = [](ImagePicker &p) { p.dismissViewController(true); };
    m_screen->presentViewController(picker, true);
}

void ImageUpload::didFinishPickingImage(ImagePicker &picker, const QImage &image)
{
    picker.dismissViewController(true);
    send(image);
}

namespace {

// Counts as written only when the file opened, the bytes are non-empty, every byte was written and
// the flush succeeded. Empty bytes from a failed encode therefore fail, and the file is left
// truncated.
bool writeScratchFile(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    bool written = false;
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        written = !bytes.isEmpty() && out.write(bytes) == bytes.size();
    if (!written)
        qCWarning(lcShop).noquote() << "scratch image not written:" << out.errorString();
    // The flush is tried even after a failed write; its result can only turn a success into a
    // failure.
    written = out.flush() && written;
    out.close();
    return written;
}

} // namespace

void ImageUpload::send(const QImage &image)
{
    // file is set before any check, so clear_pic on a later failure removes this scratch path.
    picked = image;
    file = DocumentFiles::path(DocumentFiles::uploadScratch());
    // A scratch file that cannot be opened stops a strict sequence before
    // any request, as an unwritten one always did.
    {
        QFile probe(file);
        // The probe truncates the file in every mode, but only a strict sequence stops when
        // opening fails. No HUD is shown yet, so only the file is removed.
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate) && m_options.strict) {
            qCWarning(lcShop).noquote() << "scratch image not written:" << probe.errorString();
            clear_pic();
            AlertView::show(QStringLiteral("上传失败"), QStringLiteral("请重新上传图片"), QStringLiteral("好的"));
            return;
        }
    }
    removeHud();
    hud = Hud::showHUDAddedTo(m_screen->view(), true);
    // Captured by proceed so the screen outlives both the worker job and the signature reply.
    auto keep = m_screen->shared_from_this();

    // The encodes and the scratch file are made on a worker while the
    // signature request is in flight; the upload starts once both are done.
    struct Join {
        std::optional<bool> written;
        std::optional<Signature> signature;
    };
    auto join = std::make_shared<Join>();
    // Called once per finished branch. The first call returns early because the other optional is
    // still empty, so only the second call goes on.
    auto proceed = [this, keep, join] {
        if (!join->written || !join->signature)
            return;
        // In non-strict mode a failed write still goes on to the upload with whatever the scratch
        // file holds.
        if (!*join->written && m_options.strict) {
            removeHud();
            clear_pic();
            AlertView::show(QStringLiteral("上传失败"), QStringLiteral("请重新上传图片"), QStringLiteral("好的"));
            return;
        }
        signatureArrived(*join->signature);
    };
    const Tiers tiers = m_options.tiers;
    const QString path = file;
    Background::run<bool>(
        [image, tiers, path] {
            QByteArray bytes;
            // Original skips the tier step: the picked image is encoded once at quality 1.0.
            if (tiers == Tiers::Original) {
                bytes = JpegEncoder::encode(image, 1.0);
            } else {
                // One encoded or decoded copy at a time: the tier bytes go
                // once decoded, the decoded picture once re-encoded.
                QImage decoded = Images::fromData(tierData(image, tiers));
                bytes = JpegEncoder::encode(decoded, 1.0);
            }
            return writeScratchFile(path, bytes);
        },
        [join, proceed](bool written) {
            join->written = written;
            proceed();
        });
    // Started right after the worker is queued, so both run side by side and either may finish
    // first.
    requestSignature([join, proceed](const Signature &signature) {
        join->signature = signature;
        proceed();
    });
}

QByteArray ImageUpload::tierData(const QImage &image, Tiers tiers)
{
    // The quality-1.0 size picks the tier. For example, a full encode of 700000 bytes is redone at
    // 0.5 under Binding or Photos. A failed encode gives empty bytes, which writeScratchFile
    // rejects.
    const qint64 fullSize = JpegEncoder::encode(image, 1.0).size();
    if (fullSize == 0)
        return {};
    return JpegEncoder::encode(image, tierQuality(tiers, fullSize));
}

QByteArray ImageUpload::imageData(const QImage &image) const
{
    return tierData(image, m_options.tiers);
}

// Encodes at full quality and writes on the calling thread, with no worker and no join. It then
// goes straight to the signature step through pl.
void ImageUpload::saveImage(const QImage &image, const QString &name)
{
    const QString path = DocumentFiles::path(name);
    const bool written = writeScratchFile(path, JpegEncoder::encode(image, 1.0));
    file = path;
    // file already points at the named path, so a strict failure's clear_pic removes that file.
    if (!written && m_options.strict) {
        clear_pic();
        AlertView::show(QStringLiteral("上传失败"), QStringLiteral("请重新上传图片"), QStringLiteral("好的"));
        return;
    }
    pl();
}

// The same signature step as send but without the join; the file at file must already be written.
void ImageUpload::pl()
{
    removeHud();
    hud = Hud::showHUDAddedTo(m_screen->view(), true);
    auto keep = m_screen->shared_from_this();
    requestSignature([this, keep](const Signature &signature) { signatureArrived(signature); });
}

void ImageUpload::requestSignature(std::function<void(const Signature &)> done)
{
    auto keep = m_screen->shared_from_this();
    ScreenRequest(Endpoint::CommonController_saveFileSignature)
        .freshClient() // no X-Requested-With header
        .withoutReplyLog()
        .onReply([keep, done](const ReplyEnvelope &, const QJsonValue &reply) {
            const QJsonObject object = Json::object(reply);
            Signature s;
            s.policy = requiredText(object, QStringLiteral("policy"));
            s.signature = requiredText(object, QStringLiteral("signature"));
            s.answered = true;
            done(s);
        })
        .onFailure([keep, done](const HttpError &error) {
            Signature s;
            s.error = error.description();
            done(s);
        })
        .send();
}

void ImageUpload::signatureArrived(const Signature &signature)
{
    if (!signature.answered) {
        signatureFailed(signature.error);
        return;
    }
    // Non-strict treats an incomplete reply like a failed request: an alert is shown and the
    // scratch file is kept. Strict treats it as a failed upload, which also removes the scratch
    // file.
    if (signature.policy.isEmpty() || signature.signature.isEmpty()) {
        if (m_options.strict) {
            uploadFailed(QStringLiteral("signature reply without policy or signature"));
            return;
        }
        signatureFailed(QStringLiteral("signature reply without policy or signature"));
        return;
    }
    str1 = signature.policy;
    str2 = signature.signature;
    // Only the lengths are logged, never the policy or signature text.
    qCDebug(lcShop).noquote() << "policy" << str1.size() << "chars, signature" << str2.size() << "chars";
    tr();
}

void ImageUpload::signatureFailed(const QString &why)
{
    qCWarning(lcShop).noquote() << "----error ----" << why;
    removeHud();
    AlertView::show(QStringLiteral("提交失败"), QStringLiteral("网络繁忙或出错"), QStringLiteral("确定"));
}

void ImageUpload::tr()
{
    const QList<QPair<QString, QString>> fields{
        {QStringLiteral("policy"), str1},
        {QStringLiteral("signature"), str2},
    };
    // The multipart part reads its bytes from the scratch path at file, so that file must exist
    // until this post completes.
    HttpFilePart part;
    part.fieldName = QStringLiteral("file");
    part.fileName = uploadFileName(Clock::instance().now());
    part.contentType = QStringLiteral("image.jpg");
    part.path = file;
    qCInfo(lcShop) << "begin--";
    auto keep = m_screen->shared_from_this();
    HttpClient client;
    client.postMultipart(
        Settings::storageUploadUrl(), fields, part,
        [this, keep](const HttpRawReply &reply) {
            const QJsonObject object = QJsonDocument::fromJson(reply.body).object();
            const QString message = Json::text(object.value(QStringLiteral("message")));
            const QString url = requiredText(object, QStringLiteral("url"));
            // Both are required. For example, message "ok" with no url logs: storage answered
            // message "ok" without url.
            if (message != QLatin1String("ok") || url.isEmpty()) {
                uploadFailed(QStringLiteral("storage answered message \"%1\"%2")
                                 .arg(message, url.isEmpty() ? QStringLiteral(" without url") : QString()));
                return;
            }
            // The scratch file is removed as soon as storage confirms. The answered url is
            // appended to the public prefix.
            clear_pic();
            url_img = Settings::storagePublicPrefix() + url;
            qCInfo(lcShop).noquote() << "Url == " << url_img;
            // When removeHudBeforeContinuation is false, the HUD stays through the continuation
            // and goes right after. The second removeHud does nothing once hud is null.
            if (m_options.removeHudBeforeContinuation)
                removeHud();
            if (m_continuation)
                m_continuation(url_img);
            removeHud();
        },
        [this, keep](const HttpError &error) { uploadFailed(error.description()); });
}

void ImageUpload::uploadFailed(const QString &why)
{
    removeHud();
    // Removes the scratch file so that a failed upload leaves no stale picture for the next one.
    clear_pic();
    AlertView::show(QStringLiteral("上传失败"), QStringLiteral("请重新上传图片"), QStringLiteral("好的"));
    qCWarning(lcShop).noquote() << why;
}

void ImageUpload::clear_pic()
{
    // An empty file means no sequence has set a path yet, so there is nothing to remove.
    if (!file.isEmpty())
        QFile::remove(file);
}

void ImageUpload::removeHud()
{
    if (hud)
        hud->removeFromSuperview();
    // Nulled after removal so that repeated calls, including the destructor's, do nothing more.
    hud = nullptr;
}
