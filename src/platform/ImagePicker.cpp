#include "platform/ImagePicker.h"

#include "platform/Controls.h"
#include "platform/Log.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>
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

} // namespace

ImagePicker::ImagePicker() = default;

ImagePicker::~ImagePicker()
{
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
    auto *dialog = new QFileDialog(view(), QStringLiteral("照片"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    auto self = sharedAs<ImagePicker>();
    QObject::connect(dialog, &QFileDialog::fileSelected, this, [self](const QString &path) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            qCWarning(lcPlatform) << "picked file is not a picture:" << reader.errorString();
            self->cancel();
            return;
        }
        self->pickImage(image);
    });
    QObject::connect(dialog, &QFileDialog::rejected, this, [self] { self->cancel(); });
    dialog->open();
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
