#pragma once
// The version check shared by the home tab (at load and on each tap of its
// tab) and the settings screen: one request, and the rules that decide
// which alert, if any, a reply gets.
#include "common/road/ReplyEnvelope.h"
#include "common/road/ScreenRequest.h"
#include "platform/AlertView.h"
#include "platform/HttpClient.h"

#include <QString>
#include <functional>

namespace VersionCheck {

// The client's own version (the bundle version setting).
QString localVersion();

// POSTs /VersionController/checkUpdate with deviceType "IOS" through
// KTHttpTools; no spinner, no network gate. `action`: the tap's action,
// under way while the request is (a check of an action under way already
// sends nothing).
void send(std::function<void(const ReplyEnvelope &reply)> onReply,
          std::function<void(const HttpError &error)> onFailure = {}, const InFlight &action = {});

// The `res` of a reply, read leniently (missing keys are empty texts).
struct Info {
    QString version;
    QString downloadUrl;
    QString versionType;
    QString msg;
    bool hasDownloadUrl = false;
};
Info read(const ReplyEnvelope &reply);

enum class HomeVariant { AtLoad, OnTabSelect };
enum class HomeAlert { None, ForcedOpen, ForcedOk, Optional };

// Which alert the home tab shows for a reply (whole-text and part rules).
HomeAlert decideHome(HomeVariant variant, const QString &local, const Info &info);

// Shows the home tab's alert: title = info.msg, message
// "有最新版本号，马上去更新"; tags 2916310 (forced) and 2916311 (optional).
AlertView *showHomeAlert(HomeAlert alert, const QString &title, AlertView::Callback delegate);

// Whether the home tab's alert handler opens the download address for a
// tapped button (2916310 with button 0, 2916311 with button 1).
bool homeButtonOpensDownload(int tag, int buttonIndex);

// Opens a download address with the platform URL opener, only when it is an
// http or https URL. Returns whether it was handed over.
bool openDownloadUrl(const QString &url);

} // namespace VersionCheck
