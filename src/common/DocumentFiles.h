#pragma once
// The client's own files in the Documents folder and the keys inside them,
// in one table, and the login marker that launch, login and logout share.
#include <QString>

namespace DocumentFiles {

// Remembered login: "USERNAME" (and the stored password's keychain entry).
inline QString data() { return QStringLiteral("data.plist"); }
// Personal information of the me tab's "个人信息" screen.
inline QString data1() { return QStringLiteral("data1.plist"); }
// The login marker "sta" beside the login screen's "IME_BOOL".
inline QString data2() { return QStringLiteral("data2.plist"); }
// The new-mission alert switch "state" ("YES" / "NO").
inline QString taskTo() { return QStringLiteral("TaskTo.plist"); }
// One-time tips of the netflow execution screen, already shown.
inline QString newTip() { return QStringLiteral("new.plist"); }
inline QString hotTip() { return QStringLiteral("hot.plist"); }
// Scratch copy of the image being uploaded.
inline QString uploadScratch() { return QStringLiteral("123"); }
// The persistent store, written at termination.
inline QString store() { return QStringLiteral("Kappa.sqlite"); }

namespace Key {
inline QString sta() { return QStringLiteral("sta"); }
inline QString imeBool() { return QStringLiteral("IME_BOOL"); }
inline QString userName() { return QStringLiteral("USERNAME"); }
// A clear-text password earlier versions kept in data.plist (moved to the
// keychain at launch).
inline QString password() { return QStringLiteral("PASSWORD"); }
inline QString state() { return QStringLiteral("state"); }
} // namespace Key

// The full path of a Documents file.
QString path(const QString &name);

} // namespace DocumentFiles

// "sta" in Documents/data2.plist: present (whatever its value) means a
// member is logged in, and launch opens the tab frame.
namespace LoginMarker {

bool isSet();
// "sta" = "yes"; the file's other keys are kept; an unreadable file is
// replaced by one holding only the marker.
void set();
// Removes "sta" and keeps the other keys; an unreadable or missing file is
// left as it is.
void clear();

} // namespace LoginMarker
