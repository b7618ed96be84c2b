#pragma once
// The photo-library picker. A screen creates one, sets its delegate
// callbacks and presents it modally; the member picks a picture (on the
// desktop through a file dialog for images, which opens in the folder of
// the last picture picked, kept in the user defaults across restarts, else
// in Pictures, else at home) or cancels, and the delegate
// hears of it while the picker is still presented. The delegate dismisses
// it; a picker without a delegate dismisses itself.
//
// Tests act as the member through the seam below: queue the next pick or
// cancel before the picker appears, or call pickImage()/cancel() on the
// presented picker; the library can be made unavailable.
#include "platform/ViewController.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;

class ImagePicker : public ViewController
{
    Q_OBJECT
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

    ImagePicker();
    ~ImagePicker() override;

    static bool isSourceTypeAvailable(SourceType type);
    // "public.image" for an available library, nothing otherwise.
    static QStringList availableMediaTypesForSourceType(SourceType type);

    void setSourceType(SourceType type) { m_sourceType = type; }
    SourceType sourceType() const { return m_sourceType; }
    void setMediaTypes(const QStringList &types) { m_mediaTypes = types; }
    QStringList mediaTypes() const { return m_mediaTypes; }
    void setAllowsEditing(bool on) { m_allowsEditing = on; }
    bool allowsEditing() const { return m_allowsEditing; }

    // The delegate (didFinishPickingImage / imagePickerControllerDidCancel).
    std::function<void(ImagePicker &picker, const QImage &image)> didFinishPickingImage;
    std::function<void(ImagePicker &picker)> didCancel;

    // The member's choice. Only the first one counts.
    void pickImage(const QImage &image);
    void cancel();
    bool isFinished() const { return m_finished; }

    void loadView() override;
    void viewDidAppear(bool animated) override;

    // --- test seam -------------------------------------------------------
    static void setLibraryAvailable(bool available);
    // Handed over by the next picker that appears (first in, first out).
    static void setNextPick(const QImage &image);
    static void setNextCancel();
    static int queuedResults();
    // false: never open a file dialog (the default on the offscreen
    // platform); the picker waits for the seam. true: the picker opens the
    // real file dialog, which works on the offscreen platform too.
    static void setInteractive(bool interactive);
    // The picker on screen (presented and not finished), if any.
    static ImagePicker *presentedPicker();
    static int presentedCount(); // pickers presented since the last reset
    static void resetForTesting();

private:
    void deliverQueued();
    void openFileDialog();
    void fileDialogFinished(int result);
    void closeFileDialog();
    void deliverFile(const QString &path);
    void finish(std::optional<QImage> image);

    SourceType m_sourceType = SourceType::PhotoLibrary;
    QStringList m_mediaTypes{QStringLiteral("public.image")};
    bool m_allowsEditing = false;
    bool m_finished = false;
    bool m_started = false;
    // The open file dialog. A window of its own over the phone window,
    // owned by this picker: it never holds the picker alive, and whichever
    // of the two ends first, the dialog goes exactly once.
    QPointer<QFileDialog> m_dialog;
};
