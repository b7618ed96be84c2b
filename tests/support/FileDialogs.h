#pragma once
// Drives the real file dialog that the photo picker opens (with
// ImagePicker::setInteractive(true)) through the dialog's own widgets, as
// the member does: keys into its file-name field, clicks in its file list
// and on its buttons. Each call waits (bounded, event loop) for the dialog
// to be on screen first and returns false when none came up or a widget it
// needs is missing.
#include <QString>

class QFileDialog;

// The file dialog on screen, waiting up to limitMs for one; null when none.
QFileDialog *waitForFileDialog(int limitMs = 5000);
// True while a file dialog is on screen.
bool fileDialogShown();

// Types the picture's full path into the file-name field and presses Return.
bool pickThroughFileDialog(const QString &path);
// Types the picture's folder into the file-name field and presses Return
// (the dialog goes there), clicks the picture in the file list once the
// folder is listed, then clicks the dialog's open button.
bool pickThroughFileList(const QString &path);
// Clicks the dialog's cancel button.
bool cancelFileDialog();
// Presses Escape in the dialog.
bool escapeFileDialog();
