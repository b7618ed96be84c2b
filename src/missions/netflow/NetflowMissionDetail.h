#pragma once
// The taken netflow mission as viewTakenMission returns it (the `res`
// object), and what the execution screen derives from it: the fields its
// type needs, the masked title, the picture address, the screenshot slots,
// and the Taobao hand-off address. The type codes, their labels and the
// type line are the netflow records' (NetflowMission.h).
//
// Every reader accepts any JSON: a missing key, a null or a wrong type reads
// as no value (empty text, 0), never as a crash.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace NetflowMissionDetail {

// The text form of a type value ("%@"): the number 5 and the text "5" both
// give "5".
QString typeText(const QJsonValue &type);
// The fields of `res` that a mission of its type shows, under the record's
// own names: `type` as its text form, `itemTitle` masked for "1" and "5".
// Empty for an unknown type (or a `res` that is no object).
QJsonObject copyFields(const QJsonValue &res);

// The title as the member sees it. Type "1" hides the n/4 code units from
// position n/4 wherever they occur ("****"); type "5" hides the (up to) six
// code units from position 4 wherever they occur ("******"); a title with
// nothing to hide, and every other type, keep the title.
QString maskTitle(const QString &title, const QString &type);

// The item picture's address: itemImgPath up to and including its last
// ".jpg"; empty when it holds none.
QString pictureAddress(const QString &itemImgPath);

// The names of the required screenshots, in slot order, for the type and
// the fields copied by copyFields (viewTypeStr, compare).
QStringList slotList(const QString &type, const QJsonObject &fields);

// The link after its first "//", or the whole link when it has none.
QString HandlePicType(const QString &link);
// The address that hands the mission over to the Taobao app, or empty when
// the type hands nothing over: "taobao://" for "6", "taobao://" + the
// link after its "//" for "7".
QString taobaoAddress(const QString &type, const QString &searchWord);

} // namespace NetflowMissionDetail
