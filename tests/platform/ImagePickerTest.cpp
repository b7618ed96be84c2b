// The photo picker through the real file dialog: the member picks a
// picture with the dialog's own widgets, or leaves it, while the screen
// that presented the picker, the window or a memory warning may end things
// in any order. Every road leaves exactly one outcome (or none, when the
// screen went first) and the dialog deleted once.
#include "support/FileDialogs.h"
#include "support/ScreenHost.h"

#include "platform/Application.h"
#include "platform/ImagePicker.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>

namespace {

// A screen with one picture slot, built like the app's uploading screens:
// a tap presents the picker; the delegate keeps the screen alive and
// dismisses the picker on either outcome.
class PhotoSlotScreen : public ViewController
{
public:
    QList<QImage> picked;
    int cancels = 0;
    // Weak, so a test can check that dismissing the picker really releases it; a strong pointer
    // here would keep it alive.
    std::weak_ptr<ImagePicker> picker;

    // A new picker is built on every call. Both callbacks capture the screen through a shared_ptr,
    // so the screen stays alive while the picker holds them. Each callback dismisses the picker
    // itself, which is why the tests expect no presented controller afterwards. The screen must
    // already be owned by a shared_ptr (push gives that), or shared_from_this cannot work.
    void choose()
    {
        auto p = std::make_shared<ImagePicker>();
        auto self = std::static_pointer_cast<PhotoSlotScreen>(shared_from_this());
        p->didFinishPickingImage = [self](ImagePicker &pk, const QImage &image) {
            self->picked.append(image);
            pk.dismissViewController(true);
        };
        p->didCancel = [self](ImagePicker &pk) {
            ++self->cancels;
            pk.dismissViewController(true);
        };
        picker = p;
        presentViewController(p, true);
    }
    // Counts every callback heard, picks and cancels together. The tests wait for it to rise above
    // zero and then expect exactly one per opened dialog.
    int outcomes() const { return int(picked.size()) + cancels; }
};

// Counts every QFileDialog widget that still exists, shown or hidden. Dialogs scheduled with
// deleteLater still count until deleteLaterNow has run.
int fileDialogObjects()
{
    int count = 0;
    for (QWidget *w : QApplication::allWidgets())
        count += qobject_cast<QFileDialog *>(w) != nullptr;
    return count;
}

// Flushes pending DeferredDelete events at once, so objects given to deleteLater are really gone
// before the next count.
void deleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every test picture is a 30x20 block of one colour. The pick test checks that size and samples
// the middle pixel (15, 10).
bool writePicture(const QString &path, const QColor &colour, const char *format)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, format);
}

// True only when the whole text was written. Used for the files whose content is no picture,
// whatever their suffix.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// Points the member's home (and so the Pictures folder) at `home` for the
// life of the guard.
class HomeGuard
{
public:
    // HOME and XDG_CONFIG_HOME are saved before the override. m_hadConfig tells an unset variable
    // from an empty one, so the destructor can unset it again rather than leave it empty.
    explicit HomeGuard(const QString &home)
        : m_home(qgetenv("HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
        , m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    }
    ~HomeGuard()
    {
        qputenv("HOME", m_home);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    QByteArray m_home, m_config;
    bool m_hadConfig;
};

} // namespace

// Each test starts with one PhotoSlotScreen pushed, without animation, and a temporary folder
// holding two real pictures, a text file and a .png holding text.
class ImagePickerTest : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        ASSERT_TRUE(m_files.isValid());
        ASSERT_TRUE(writePicture(file("shot.png"), QColor(200, 30, 30), "PNG"));
        ASSERT_TRUE(writePicture(file("IMG_0001.JPG"), QColor(20, 160, 40), "JPG"));
        ASSERT_TRUE(writeText(file("notes.txt"), "not a picture"));
        ASSERT_TRUE(writeText(file("broken.png"), "not a picture either"));
        // Interactive mode, so that the picker goes through the real file dialog whose widgets
        // these tests drive.
        ImagePicker::setInteractive(true);
        m_screen = push(std::make_shared<PhotoSlotScreen>(), false);
    }
    void TearDown() override
    {
        // The screen is dropped before the host tears down. Deferred deletes are then flushed, so
        // the count below sees only dialogs that were truly leaked.
        m_screen.reset();
        ScreenHost::TearDown();
        deleteLaterNow();
        EXPECT_EQ(fileDialogObjects(), 0) << "no file dialog outlives its test";
    }

    QString file(const QString &name) const { return m_files.filePath(name); }

    // The member taps the slot; the dialog comes up over the window.
    QFileDialog *openDialog()
    {
        m_screen->choose();
        return waitForFileDialog();
    }

    // The picker and its dialog are gone, and nothing is left to hear.
    void expectAllClosed()
    {
        // Waits up to 2000 ms for the dialog to hide, before checking that no picker is presented
        // and no dialog object is left.
        EXPECT_TRUE(waitUntil([] { return !fileDialogShown(); }, 2000));
        EXPECT_EQ(ImagePicker::presentedPicker(), nullptr);
        deleteLaterNow();
        EXPECT_EQ(fileDialogObjects(), 0) << "the dialog is deleted";
    }

    QTemporaryDir m_files;
    std::shared_ptr<PhotoSlotScreen> m_screen;
};

TEST_F(ImagePickerTest, PicksAPictureThroughTheDialogsOwnWidgets)
{
    struct Case {
        const char *name;
        bool (*pick)(const QString &);
        QString file;
        QColor colour; // invalid: the file is no picture, the pick counts as a cancel
    } cases[] = {
        {"typed name and Return", pickThroughFileDialog, "shot.png", QColor(200, 30, 30)},
        {"clicked in the list, open button", pickThroughFileList, "shot.png", QColor(200, 30, 30)},
        {"a camera's upper-case suffix, from the list", pickThroughFileList, "IMG_0001.JPG", QColor(20, 160, 40)},
        {"a text file typed by name", pickThroughFileDialog, "notes.txt", QColor()},
        {"a picture suffix on no picture", pickThroughFileDialog, "broken.png", QColor()},
    };
    // One screen serves every case, so its counters are cleared before each pass.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_screen->picked.clear();
        m_screen->cancels = 0;
        ASSERT_TRUE(openDialog());
        EXPECT_EQ(m_screen->outcomes(), 0) << "nothing is heard while the dialog is up";
        // The helper gets the full path, either typing it into the dialog or selecting the file in
        // its list.
        ASSERT_TRUE(c.pick(file(c.file)));
        ASSERT_TRUE(waitUntil([&] { return m_screen->outcomes() > 0; }));
        settle();
        if (c.colour.isValid()) {
            ASSERT_EQ(m_screen->picked.size(), 1);
            EXPECT_EQ(m_screen->cancels, 0);
            EXPECT_EQ(m_screen->picked[0].size(), QSize(30, 20));
            const QColor got = m_screen->picked[0].pixelColor(15, 10);
            // A summed red and green difference of up to 12 allows for JPEG loss. For example,
            // (20,160,40) read back as (22,155,41) differs by 2+5 = 7 and passes.
            EXPECT_LE(std::abs(got.red() - c.colour.red()) + std::abs(got.green() - c.colour.green()), 12);
        } else {
            EXPECT_TRUE(m_screen->picked.isEmpty());
            EXPECT_EQ(m_screen->cancels, 1);
        }
        // The delegate's own dismissal must have taken the picker off the navigation stack.
        EXPECT_EQ(nav().presentedViewController(), nullptr) << "the delegate dismissed the picker";
        expectAllClosed();
        EXPECT_TRUE(m_screen->picker.expired()) << "the dismissed picker is released";
    }
}

TEST_F(ImagePickerTest, DialogEndsWithoutAPickInAnyOrder)
{
    enum class Heard { Cancel, Nothing };
    struct Case {
        const char *name;
        std::function<void()> act;
        Heard heard;
    } cases[] = {
        {"cancel button", [] { ASSERT_TRUE(cancelFileDialog()); }, Heard::Cancel},
        {"Escape", [] { ASSERT_TRUE(escapeFileDialog()); }, Heard::Cancel},
        {"the dialog's window closed", [] { waitForFileDialog()->close(); }, Heard::Cancel},
        {"the picker's own cancel under the dialog", [] { ImagePicker::presentedPicker()->cancel(); }, Heard::Cancel},
        {"the screen dismisses the picker", [this] { m_screen->dismissViewController(false); }, Heard::Nothing},
        {"the screens close (the window's root goes)", [this] { closeHost(); }, Heard::Nothing},
        {"the window closes, then everything goes",
         [this] {
             window()->close();
             closeHost();
         },
         Heard::Nothing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case reset the screen and closed the host, so a fresh screen is pushed
        // here.
        if (!m_screen)
            m_screen = push(std::make_shared<PhotoSlotScreen>(), false);
        ASSERT_TRUE(openDialog());
        c.act();
        // Whatever was going to be heard has been by now.
        waitUntil([&] { return m_screen->outcomes() > 0; }, c.heard == Heard::Cancel ? 5000 : 300);
        settle();
        EXPECT_TRUE(m_screen->picked.isEmpty());
        EXPECT_EQ(m_screen->cancels, c.heard == Heard::Cancel ? 1 : 0);
        expectAllClosed();
        EXPECT_TRUE(m_screen->picker.expired()) << "the picker is released";
        // Dropping the screen and closing the host makes every case start from an empty window.
        m_screen.reset();
        closeHost();
    }
}

TEST_F(ImagePickerTest, MemoryWarningWhileTheDialogIsUp)
{
    ASSERT_TRUE(openDialog());
    Application::shared().memoryWarning();
    // Any deleteLater the warning triggered is carried out now, so the checks below see whether
    // the dialog really survived it.
    deleteLaterNow();
    ASSERT_TRUE(fileDialogShown()) << "the dialog stays for the member";
    ASSERT_TRUE(ImagePicker::presentedPicker());
    ASSERT_TRUE(pickThroughFileDialog(file("shot.png")));
    ASSERT_TRUE(waitUntil([&] { return m_screen->outcomes() > 0; }));
    ASSERT_EQ(m_screen->picked.size(), 1);
    EXPECT_EQ(m_screen->picked[0].size(), QSize(30, 20));
    expectAllClosed();
}

TEST_F(ImagePickerTest, OpensInPicturesAtThePhoneWidthInChinese)
{
    ASSERT_TRUE(Application::installQtTranslations()) << "Debian's qt6-translations-l10n";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    HomeGuard guard(home.path());
    ASSERT_TRUE(QDir(home.path()).mkpath("Pictures"));
    const QString pictures = home.filePath("Pictures");
    ASSERT_TRUE(writePicture(pictures + "/beach.png", Qt::blue, "PNG"));
    ASSERT_TRUE(writePicture(pictures + "/cat.jpeg", Qt::gray, "JPG"));
    ASSERT_TRUE(writeText(pictures + "/list.txt", "groceries"));

    // Each phone size gets a fresh host and a fresh screen, so each pass ends with exactly one
    // cancel on its own screen.
    const QSize phones[] = {QSize(375, 667), QSize(320, 568)};
    for (const QSize &phone : phones) {
        SCOPED_TRACE(phone.width());
        closeHost();
        Window::setScreenSize(phone);
        m_screen = push(std::make_shared<PhotoSlotScreen>(), false);
        QFileDialog *dialog = openDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(pictures).canonicalPath());
        EXPECT_LE(dialog->width(), window()->width()) << "never wider than the phone window";
        EXPECT_LE(dialog->height(), window()->height());
        EXPECT_GE(dialog->width(), dialog->minimumSizeHint().width()) << "its controls are not squeezed";
        EXPECT_TRUE(dialog->isModal());

        auto *list = dialog->findChild<QListView *>("listView");
        ASSERT_TRUE(list);
        QStringList listed;
        // The dialog fills its list asynchronously, so the rows are read again until at least two
        // appear. After settling, only the two pictures may be listed; list.txt must not be.
        ASSERT_TRUE(waitUntil([&] {
            listed.clear();
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
                listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
            return listed.size() >= 2;
        }));
        settle();
        listed.sort();
        EXPECT_EQ(listed, (QStringList{"beach.png", "cat.jpeg"})) << "picture files only";

        auto *box = dialog->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(box);
        // Qt's own Chinese translations label the buttons; the check fails if they were not
        // installed.
        EXPECT_EQ(box->button(QDialogButtonBox::Open)->text(), "打开(&O)");
        EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), "取消");
        ASSERT_TRUE(cancelFileDialog());
        ASSERT_TRUE(waitUntil([&] { return m_screen->cancels == 1; }));
    }

    // Without a Pictures folder, the dialog opens at home.
    ASSERT_TRUE(QDir(pictures).removeRecursively());
    // m_screen is still the second phone's screen, which has one cancel already, so the cancel
    // here brings it to 2.
    QFileDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(home.path()).canonicalPath());
    ASSERT_TRUE(cancelFileDialog());
    ASSERT_TRUE(waitUntil([&] { return m_screen->cancels == 2; }));
    expectAllClosed();
}

// The next slot's dialog opens where the member last picked a picture, on
// this run and the next; a cancel or a file that is no picture leaves it
// there, and a folder that has gone since counts as none.
TEST_F(ImagePickerTest, OpensWhereTheLastPickWas)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    HomeGuard guard(home.path());
    const QDir root(home.path());
    for (const char *folder : {"Pictures", "shots", "camera"})
        ASSERT_TRUE(root.mkpath(folder));
    const QString pictures = root.filePath("Pictures");
    const QString shots = root.filePath("shots");
    const QString camera = root.filePath("camera");
    ASSERT_TRUE(writePicture(shots + "/order.png", Qt::red, "PNG"));
    ASSERT_TRUE(writePicture(shots + "/chat.png", Qt::green, "PNG"));
    ASSERT_TRUE(writePicture(camera + "/IMG_0002.JPG", Qt::blue, "JPG"));
    ASSERT_TRUE(writeText(camera + "/readme.txt", "no picture"));

    // One slot each: the folder the dialog opens in, then what the member
    // does in it and whether the screen got a picture.
    struct Step {
        const char *name;
        std::function<bool()> act;
        QString opensIn;
        bool picked;
    };
    // The steps run in order, and each one's opensIn follows from the steps before it. Only a
    // successful pick moves the remembered folder. A cancel, Escape or a text file leaves it where
    // it was. The typed camera picture moves it to camera, and the later list pick moves it back
    // to shots.
    const Step steps[] = {
        {"first Pictures; a pick from the list", [&] { return pickThroughFileList(shots + "/order.png"); }, pictures,
         true},
        {"then its folder; the cancel button", cancelFileDialog, shots, false},
        {"the same after a cancel; Escape", escapeFileDialog, shots, false},
        {"the same after Escape; a typed text file", [&] { return pickThroughFileDialog(camera + "/readme.txt"); },
         shots, false},
        {"the same after no picture; a typed picture path",
         [&] { return pickThroughFileDialog(camera + "/IMG_0002.JPG"); }, shots, true},
        {"the typed file's folder; a pick from the list", [&] { return pickThroughFileList(shots + "/chat.png"); },
         camera, true},
        {"that pick's folder; the cancel button", cancelFileDialog, shots, false},
    };
    // Running totals over all steps. A typed file that is no picture counts as a cancel, because
    // the screen hears didCancel for it.
    int picks = 0, cancels = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        QFileDialog *dialog = openDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(step.opensIn).canonicalPath());
        ASSERT_TRUE(step.act());
        (step.picked ? picks : cancels) += 1;
        // Each step adds exactly one outcome, so the total must match the sum after that step.
        ASSERT_TRUE(waitUntil([&] { return m_screen->outcomes() == picks + cancels; }));
        EXPECT_EQ(m_screen->picked.size(), picks);
        expectAllClosed();
    }

    // A restart: the defaults are read again from the data folder.
    UserDefaults::standard().reset();
    QFileDialog *dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(shots).canonicalPath()) << "after a restart";
    ASSERT_TRUE(cancelFileDialog());
    ++cancels;
    ASSERT_TRUE(waitUntil([&] { return m_screen->cancels == cancels; }));
    expectAllClosed();

    // The folder has gone: Pictures again, and a later pick is remembered.
    ASSERT_TRUE(QDir(shots).removeRecursively());
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(pictures).canonicalPath()) << "the folder went";
    ASSERT_TRUE(pickThroughFileList(camera + "/IMG_0002.JPG"));
    ASSERT_TRUE(waitUntil([&] { return m_screen->picked.size() == picks + 1; }));
    expectAllClosed();
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(camera).canonicalPath());
    ASSERT_TRUE(cancelFileDialog());
    ASSERT_TRUE(waitUntil([&] { return m_screen->cancels == cancels + 1; }));
    expectAllClosed();
}
