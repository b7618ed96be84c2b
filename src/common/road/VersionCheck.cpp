#include "common/road/VersionCheck.h"

#include "common/ServerLink.h"
#include "common/road/ScreenRequest.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Settings.h"

#include <QUrl>

namespace VersionCheck {

namespace {

constexpr int kForcedTag = 2916310;
constexpr int kOptionalTag = 2916311;

const QString &updateMessage()
{
    static const QString s = QStringLiteral("有最新版本号，马上去更新");
    return s;
}

// Part i of a version text split at "."; a version with fewer parts has the
// empty text there (so "1.2" and "1.2.0" differ in their third part).
QString part(const QStringList &parts, int i)
{
    return i < parts.size() ? parts.at(i) : QString();
}

} // namespace

QString localVersion()
{
    return Settings::value(SettingKey::BundleVersion);
}

void send(std::function<void(const ReplyEnvelope &reply)> onReply,
          std::function<void(const HttpError &error)> onFailure, const InFlight &action)
{
    ScreenRequest(Endpoint::VersionController_checkUpdate)
        .params({{QStringLiteral("deviceType"), QStringLiteral("IOS")}})
        .inFlight(action)
        .onReply([onReply = std::move(onReply)](const ReplyEnvelope &reply) {
            if (onReply)
                onReply(reply);
        })
        .onFailure([onFailure = std::move(onFailure)](const HttpError &error) {
            qCInfo(lcAccounts).noquote() << "version check failed:" << error.description();
            if (onFailure)
                onFailure(error);
        })
        .send();
}

Info read(const ReplyEnvelope &reply)
{
    const QJsonValue res = reply.res();
    Info info;
    info.version = Json::text(Json::at(res, QStringLiteral("version")));
    const QJsonValue url = Json::at(res, QStringLiteral("downloadUrl"));
    info.downloadUrl = Json::text(url);
    info.hasDownloadUrl = !url.isUndefined() && !url.isNull();
    info.versionType = Json::text(Json::at(res, QStringLiteral("versionType")));
    info.msg = Json::text(Json::at(res, QStringLiteral("msg")));
    return info;
}

HomeAlert decideHome(HomeVariant variant, const QString &local, const Info &info)
{
    // Whole texts first: nothing new, or a forced update by its kind.
    if (info.version.isEmpty() || info.version == local)
        return HomeAlert::None;
    if (info.versionType == QLatin1String("ImportantUpdate") || info.versionType == QLatin1String("BugFix"))
        return HomeAlert::ForcedOpen;

    // Then the first three parts, compared as texts for equality only.
    const QStringList mine = local.split(QLatin1Char('.'));
    const QStringList theirs = info.version.split(QLatin1Char('.'));
    const bool major = part(mine, 0) != part(theirs, 0);
    const bool minor = part(mine, 1) != part(theirs, 1);
    const bool patch = part(mine, 2) != part(theirs, 2);

    if (variant == HomeVariant::AtLoad) {
        if (major)
            return HomeAlert::ForcedOk;
        if (minor)
            return HomeAlert::ForcedOpen;
        if (patch)
            return HomeAlert::Optional;
        return HomeAlert::None;
    }
    // On a tap of the home tab the third part is not compared.
    if (major || minor)
        return HomeAlert::ForcedOpen;
    return HomeAlert::None;
}

AlertView *showHomeAlert(HomeAlert alert, const QString &title, AlertView::Callback delegate)
{
    switch (alert) {
    case HomeAlert::ForcedOpen:
        return AlertView::show(title, updateMessage(), QStringLiteral("打开下载链接"), {}, std::move(delegate),
                               kForcedTag);
    case HomeAlert::ForcedOk:
        return AlertView::show(title, updateMessage(), QStringLiteral("好的"), {}, std::move(delegate), kForcedTag);
    case HomeAlert::Optional:
        return AlertView::show(title, updateMessage(), QStringLiteral("取消"), {QStringLiteral("打开下载链接")},
                               std::move(delegate), kOptionalTag);
    case HomeAlert::None:
        break;
    }
    return nullptr;
}

bool homeButtonOpensDownload(int tag, int buttonIndex)
{
    return (tag == kForcedTag && buttonIndex == 0) || (tag == kOptionalTag && buttonIndex == 1);
}

bool openDownloadUrl(const QString &url)
{
    // The address comes from the server: only a web page is opened.
    return ServerLink::open(url, ServerLink::webSchemes());
}

} // namespace VersionCheck
