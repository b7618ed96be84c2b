#pragma once
// The image-upload sequence shared by the screens that upload a picture
// from the photo library: pick, re-encode by size, write the scratch file
// Documents/123, fetch a policy and signature from the task server, post
// the file to the cloud storage's form upload, and form the stored copy's
// public address.
//
// A screen owns one ImageUpload and tells it which re-encoding tiers it
// uses, how it presents the picker and what follows a stored upload (the
// continuation). The sequence keeps its screen alive while a request runs
// and covers the screen's view with the HUD from the signature request to
// the end of the upload, so at most one upload runs per screen; all screens
// share the one scratch file name on that ground.
#include <QImage>
#include <QPointer>
#include <QString>
#include <functional>

class Hud;
class ImagePicker;
class ViewController;

class ImageUpload
{
public:
    enum class Tiers {
        Binding, // above 2 MiB 0.1, above 1 MiB 0.3, above 512 KiB 0.5, else 0.9
        Photos,  // above 1 MiB 0.1, above 512 KiB 0.5, else 0.9
        Original, // the picked image as it is, JPEG of quality 1.0
    };
    enum class Picker {
        LibraryOnly, // the "error" alert when the photo library is not available
        AnyCase,     // presented in any case, library media types, editing off
        LibraryOrNothing, // nothing happens when the photo library is not available
    };
    struct Options {
        Tiers tiers = Tiers::Binding;
        Picker picker = Picker::LibraryOnly;
        // true: the HUD goes before the continuation runs; false: right after.
        bool removeHudBeforeContinuation = false;
        // true: an unwritten scratch file stops the sequence with "上传失败",
        // and a signature reply without policy or signature counts as a
        // failed upload ("上传失败", scratch file removed).
        bool strict = false;
    };
    // Runs after a stored upload with the public address (also in url_img).
    using Continuation = std::function<void(const QString &publicAddress)>;

    static constexpr const char *kScratchName = "123";

    ImageUpload(ViewController *screen, Options options, Continuation continuation);
    ~ImageUpload();

    // The quality the tiers choose for a quality-1.0 JPEG of byteCount bytes.
    static double tierQuality(Tiers tiers, qint64 byteCount);
    // The file name of the upload's file part for a moment: "yyyyMMddHHmmss.png".
    static QString uploadFileName(const QDateTime &when);

    // The steps, in calling order.
    void presentPicker();
    void didFinishPickingImage(ImagePicker &picker, const QImage &image);
    // What follows the pick: the HUD, then the re-encoding into the scratch
    // file (on a worker) and the signature request side by side, then the
    // upload of the scratch file.
    void send(const QImage &image);
    QByteArray imageData(const QImage &image) const;
    void saveImage(const QImage &image, const QString &name);
    void pl();
    void tr();
    void clear_pic();

    void removeHud();

    // State of the sequence (all empty until first written).
    QString file;    // full path of the scratch file
    QString str1;    // policy of the last signature reply
    QString str2;    // signature of the last signature reply
    QString url_img; // public address of the last stored picture
    QImage picked;   // the image last picked from the library
    QPointer<Hud> hud;

private:
    struct Signature {
        bool answered = false; // false: the request failed (error says why)
        QString policy;
        QString signature;
        QString error;
    };
    // The tier bytes of a picture: its quality-1.0 size picks the quality.
    static QByteArray tierData(const QImage &image, Tiers tiers);
    void requestSignature(std::function<void(const Signature &)> done);
    void signatureArrived(const Signature &signature);
    void signatureFailed(const QString &why);
    void uploadFailed(const QString &why);

    ViewController *m_screen;
    Options m_options;
    Continuation m_continuation;
};
