/*
 * Implements the three login-ending steps as free functions that share no state with each other.
 * Each one reaches its own singleton on its own: the app delegate and its window, the
 * property-list file in Documents, or the shared HTTP tools.
 */
#include "accounts/LoginSuccess.h"

#include "app/AppDelegate.h"
#include "app/HWTabBarViewController.h"
#include "common/KTHttpTools.h"
#include "common/ReplyEnvelope.h"
#include "common/UM.h"
#include "common/Url.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Window.h"

namespace LoginSuccess {

void showFrame()
{
    AppDelegate *delegate = AppDelegate::shared();
    // Without a delegate or a window it only warns and returns, so the current root and its login
    // screen stay in place.
    if (!delegate || !delegate->window()) {
        qCWarning(lcAccounts) << "No window to show the tab frame in";
        return;
    }
    delegate->window()->setRootViewController(std::make_shared<HWTabBarViewController>());
}

void markLoggedIn()
{
    const QString path = Paths::documentFile(QStringLiteral("data2.plist"));
    const QString sta = QStringLiteral("sta");
    // A missing or unreadable file gives an empty map, so the file is then written holding only
    // sta.
    QVariantMap dict = PropertyList::readDictionary(path).value_or(QVariantMap());
    dict.remove(sta);
    dict.insert(sta, QStringLiteral("yes"));
    if (!PropertyList::writeDictionary(path, dict))
        qCWarning(lcAccounts) << "Could not write the login marker";
}

void reportDevice()
{
    // Nothing waits on this upload: both callbacks only log, so the call returns at once and no
    // screen depends on the reply.
    KTHttpTools::sharedManager().post(
        Url::sharedManager().main_url() + QStringLiteral("/NetworkInfoController/uploadInfo"),
        QVariantMap{{QStringLiteral("appid"), UM::getUUID()}},
        [](const QJsonValue &json) {
            const ReplyEnvelope reply(json);
            qCDebug(lcAccounts).noquote() << "uploadInfo reply: isOk" << reply.isOk() << "msg" << reply.msg();
        },
        [](const HttpError &error) {
            qCInfo(lcAccounts).noquote() << "uploadInfo failed:" << error.description();
        });
}

} // namespace LoginSuccess
