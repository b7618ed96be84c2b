/*
 * Finds the visible file dialog among top-level widgets and works its child widgets by their
 * object names. Each public call first waits, bounded, for a dialog to appear. It then either
 * types into the name field or clicks a listed file and the Open button, or it cancels or escapes.
 * Every step checks that the widget it needs exists, is visible or is enabled, and returns false
 * otherwise.
 */
#include "support/FileDialogs.h"

#include "support/Wait.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace {

QFileDialog *shownDialog()
{
    QFileDialog *found = nullptr;
    // If several dialogs are visible, the last one in topLevelWidgets order is returned; hidden
    // dialogs are skipped.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible())
            found = dialog;
    }
    return found;
}

// The field the member types a name or a folder into.
QLineEdit *fileNameField(QFileDialog *dialog)
{
    // Null when the dialog has no child with this name; typeAndReturn then returns false.
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

QPushButton *dialogButton(QFileDialog *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

// Selects what the field holds and types `text` over it, then Return.
bool typeAndReturn(QFileDialog *dialog, const QString &text)
{
    QLineEdit *field = fileNameField(dialog);
    if (!field)
        return false;
    // Ctrl+A selects the field's current text, so the typed text replaces it rather than being
    // appended.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    return true;
}

} // namespace

QFileDialog *waitForFileDialog(int limitMs)
{
    waitUntil([] { return shownDialog() != nullptr; }, limitMs);
    return shownDialog();
}

bool fileDialogShown()
{
    return shownDialog() != nullptr;
}

bool pickThroughFileDialog(const QString &path)
{
    QFileDialog *dialog = waitForFileDialog();
    // The path is made absolute against the process's working directory, not the folder the dialog
    // shows.
    return dialog && typeAndReturn(dialog, QFileInfo(path).absoluteFilePath());
}

bool pickThroughFileList(const QString &path)
{
    QFileDialog *dialog = waitForFileDialog();
    if (!dialog)
        return false;
    const QFileInfo picture(path);
    // Return on a folder path moves the dialog into that folder rather than accepting it.
    if (!typeAndReturn(dialog, picture.absolutePath()))
        return false;
    auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
    // A hidden list view, for example in the detail view mode, cannot take the click below.
    if (!list || !list->isVisible())
        return false;
    // The folder is read on a thread of the dialog's own: wait until the
    // picture is listed.
    QModelIndex item;
    const bool listed = waitUntil([&] {
        QAbstractItemModel *model = list->model();
        const QModelIndex folder = list->rootIndex();
        // The model and the root index are read afresh on each poll, since both can change while
        // the folder loads. A null model counts as not listed yet.
        for (int row = 0; model && row < model->rowCount(folder); ++row) {
            const QModelIndex index = model->index(row, 0, folder);
            if (index.data().toString() == picture.fileName()) {
                item = index;
                return true;
            }
        }
        return false;
    });
    if (!listed)
        return false;
    // Scrolling first puts the item's visual rect inside the viewport, so the click lands on it.
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    QPushButton *open = dialogButton(dialog, QDialogButtonBox::Open);
    // Open stays disabled until the click has selected the file; false here means the selection
    // did not take.
    if (!open || !open->isEnabled())
        return false;
    QTest::mouseClick(open, Qt::LeftButton);
    return true;
}

bool cancelFileDialog()
{
    QFileDialog *dialog = waitForFileDialog();
    QPushButton *cancel = dialog ? dialogButton(dialog, QDialogButtonBox::Cancel) : nullptr;
    if (!cancel)
        return false;
    QTest::mouseClick(cancel, Qt::LeftButton);
    return true;
}

bool escapeFileDialog()
{
    QFileDialog *dialog = waitForFileDialog();
    if (!dialog)
        return false;
    QWidget *focus = QApplication::focusWidget();
    // The key goes to the focused widget inside the dialog, as a real key press would; otherwise
    // it goes to the dialog itself.
    QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog, Qt::Key_Escape);
    return true;
}
