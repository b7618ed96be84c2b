#include "platform/ImagePicker.h"

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLayout>
#include <QPointer>
#include <QStandardPaths>
#include <deque>

namespace {

struct PickerState {
    bool libraryAvailable = true;
    std::optional<bool> interactive; // unset: decided by the platform plugin
    std::deque<std::optional<QImage>> queue; // nullopt = cancel
    QList<QPointer<ImagePicker>> presented;
    int presentedCount = 0;
};

PickerState &state()
{
    static PickerState s;
    return s;
}

bool interactive()
{
    if (state().interactive)
        return *state().interactive;
    return QGuiApplication::platformName() != QLatin1String("offscreen")
           && QGuiApplication::platformName() != QLatin1String("minimal");
}

// The folder of the member's last pick, kept in the user defaults so that
// the dialog opens there after a restart too.
const QString kLastFolderKey = QStringLiteral("ImagePickerLastFolder");

// Where the dialog opens: the folder of the last pick while it is there,
// else the member's pictures: the Pictures folder when there is one, else
// home.
QString startFolder()
{
    const QString last = UserDefaults::standard().string(kLastFolderKey);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir())
        return pictures;
    return QDir::homePath();
}

// Picture files this build can decode; the dialog matches the suffixes in
// either case (a camera's "IMG_0001.JPG" too).
QString pictureFilter()
{
    static const char *const kPictureFormats[] = {"png", "jpg", "jpeg", "gif", "bmp", "webp", "heic"};
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    QStringList patterns;
    for (const char *format : kPictureFormats) {
        if (readable.contains(QByteArray(format)))
            patterns.append(QStringLiteral("*.") + QLatin1String(format));
    }
    return QStringLiteral("图片 (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

ImagePicker::ImagePicker() = default;

ImagePicker::~ImagePicker()
{
    // The picker goes while its dialog is still up (the screen that
    // presented it, or the window, went first): the dialog goes with it and
    // nobody hears of it.
    closeFileDialog();
    state().presented.removeAll(QPointer<ImagePicker>(this));
    state().presented.removeAll(QPointer<ImagePicker>());
}

bool ImagePicker::isSourceTypeAvailable(SourceType type)
{
    // The desktop has a photo library (the file system) and no camera.
    return type != SourceType::Camera && state().libraryAvailable;
}

QStringList ImagePicker::availableMediaTypesForSourceType(SourceType type)
{
    if (!isSourceTypeAvailable(type))
        return {};
    return {QStringLiteral("public.image")};
}

void ImagePicker::loadView()
{
    ViewController::loadView();
    QWidget *v = view();
    ui::setBackgroundColor(v, ui::rgb(0.97, 0.97, 0.97));
    auto *bar = new Label(v, 0, 0, v->width(), 64);
    bar->setBackgroundColor(ui::rgb(0.97, 0.97, 0.97));
    auto *title = new Label(v, 0, 20, v->width(), 44, QStringLiteral("照片"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(ui::boldSystemFont(17));
    auto *cancelButton = new Button(v, v->width() - 70, 20, 60, 44, QStringLiteral("取消"));
    cancelButton->setObjectName(QStringLiteral("cancel"));
    cancelButton->addAction([this] { cancel(); });
    auto *note = new Label(v, 20, 200, v->width() - 40, 60,
                           isSourceTypeAvailable(m_sourceType) ? QStringLiteral("选择一张图片")
                                                              : QStringLiteral("无法访问照片"));
    note->setAlignment(Qt::AlignCenter);
    note->setTextColor(ui::rgb(0.5, 0.5, 0.5));
}

void ImagePicker::viewDidAppear(bool)
{
    if (m_started || m_finished)
        return;
    m_started = true;
    state().presented.removeAll(QPointer<ImagePicker>());
    state().presented.append(this);
    ++state().presentedCount;
    // The member acts after the picker is on screen, never inside the
    // presentation itself.
    auto self = sharedAs<ImagePicker>();
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self->m_finished)
                return;
            if (!state().queue.empty())
                self->deliverQueued();
            else if (interactive() && isSourceTypeAvailable(self->m_sourceType))
                self->openFileDialog();
        },
        Qt::QueuedConnection);
}

void ImagePicker::deliverQueued()
{
    auto next = state().queue.front();
    state().queue.pop_front();
    finish(next);
}

void ImagePicker::openFileDialog()
{
    // A window of its own over the phone window (never a child of the
    // picker's view, which may go first), modal to it, at most its size.
    Window *window = qobject_cast<Window *>(view()->window());
    if (!window)
        window = Application::shared().keyWindow();
    const QSize phone = window ? window->size() : Window::screenSize();

    auto *dialog = new QFileDialog(window, QStringLiteral("照片"));
    m_dialog = dialog;
    // Qt's own dialog on every desktop, so that it is the same dialog in
    // Chinese at the phone's width everywhere (a desktop's native one
    // takes neither).
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Picking a picture creates, renames or deletes nothing.
    dialog->setOption(QFileDialog::ReadOnly);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setViewMode(QFileDialog::List);
    dialog->setNameFilter(pictureFilter());
    dialog->setDirectory(startFolder());
    // Narrow margins let the dialog's controls fit a 320-point phone; its
    // own minimum never makes it wider than the phone window.
    if (QLayout *layout = dialog->layout()) {
        layout->setContentsMargins(6, 6, 6, 6);
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    }
    dialog->setMinimumSize(dialog->minimumSizeHint().boundedTo(phone));
    dialog->setMaximumSize(phone);
    dialog->resize(phone.width(), qMax(dialog->minimumHeight(), phone.height() * 4 / 5));
    QObject::connect(dialog, &QDialog::finished, this, &ImagePicker::fileDialogFinished);
    dialog->open();
}

void ImagePicker::closeFileDialog()
{
    QFileDialog *dialog = m_dialog;
    m_dialog = nullptr;
    if (!dialog)
        return;
    dialog->disconnect(this);
    dialog->hide();
    // On a later turn: the dialog may be in the middle of an event of its own.
    dialog->deleteLater();
}

void ImagePicker::fileDialogFinished(int result)
{
    QPointer<QFileDialog> dialog = m_dialog;
    m_dialog = nullptr;
    if (!dialog)
        return;
    const QString path = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
    dialog->disconnect(this);
    // The dialog is still inside its own done(); it goes once that returns.
    dialog->deleteLater();
    // The delegate hears of the choice on the next turn, after the dialog is
    // through with itself. The call is posted to the application, not to
    // the picker, so the delegate may release the picker; a picker that has
    // gone by then hears nothing.
    std::weak_ptr<ViewController> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, path] {
            if (auto self = std::static_pointer_cast<ImagePicker>(weak.lock()))
                self->deliverFile(path);
        },
        Qt::QueuedConnection);
}

void ImagePicker::deliverFile(const QString &path)
{
    if (path.isEmpty()) {
        cancel();
        return;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcPlatform) << "picked file is not a picture:" << reader.errorString();
        cancel();
        return;
    }
    // Only a picture handed to the screen moves the dialog's folder; a
    // cancel or a file that is no picture leaves it where it was.
    if (!m_finished) {
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setValue(kLastFolderKey, QFileInfo(path).absolutePath());
        defaults.synchronize();
    }
    pickImage(image);
}

void ImagePicker::pickImage(const QImage &image)
{
    finish(image);
}

void ImagePicker::cancel()
{
    finish(std::nullopt);
}

void ImagePicker::finish(std::optional<QImage> image)
{
    if (m_finished)
        return;
    m_finished = true;
    state().presented.removeAll(QPointer<ImagePicker>(this));
    // A choice made on the picker itself ends the dialog too.
    closeFileDialog();
    auto self = sharedAs<ImagePicker>(); // alive while the delegate runs
    if (image) {
        if (didFinishPickingImage)
            didFinishPickingImage(*this, *image);
        else
            dismissViewController(true);
    } else {
        if (didCancel)
            didCancel(*this);
        else
            dismissViewController(true);
    }
}

void ImagePicker::setLibraryAvailable(bool available)
{
    state().libraryAvailable = available;
}

void ImagePicker::setNextPick(const QImage &image)
{
    state().queue.emplace_back(image);
}

void ImagePicker::setNextCancel()
{
    state().queue.emplace_back(std::nullopt);
}

int ImagePicker::queuedResults()
{
    return int(state().queue.size());
}

void ImagePicker::setInteractive(bool on)
{
    state().interactive = on;
}

ImagePicker *ImagePicker::presentedPicker()
{
    for (auto it = state().presented.crbegin(); it != state().presented.crend(); ++it)
        if (*it && !(*it)->m_finished)
            return *it;
    return nullptr;
}

int ImagePicker::presentedCount()
{
    return state().presentedCount;
}

void ImagePicker::resetForTesting()
{
    auto &s = state();
    s.libraryAvailable = true;
    s.interactive.reset();
    s.queue.clear();
    s.presented.clear();
    s.presentedCount = 0;
}
