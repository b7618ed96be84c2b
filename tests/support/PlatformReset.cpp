/*
 * Puts every process-wide seam of the platform and the client into a known state at the start of a
 * test and back at its end. clearShared holds the resets that start and finish share. start then
 * adds the test world: data root, a manual clock, Wi-Fi, an in-memory keychain, recorded
 * notifications and emptied stores. finish first releases screens while the manual clock still
 * runs, and only then restores the real clock and reachability.
 */
#include "support/PlatformReset.h"

#include "app/AppFlowHooks.h"
#include "common/identity/UM.h"
#include "common/road/Url.h"
#include "platform/AlertView.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ContentPresenter.h"
#include "platform/CookieStore.h"
#include "platform/Hud.h"
#include "platform/ImageLoader.h"
#include "platform/ImagePicker.h"
#include "platform/Keychain.h"
#include "platform/Kits.h"
#include "platform/LocalNotifications.h"
#include "platform/NotificationCenter.h"
#include "platform/Pasteboard.h"
#include "platform/Paths.h"
#include "platform/ProcessExit.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "platform/SystemSound.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QCoreApplication>

namespace PlatformReset {

namespace {

// The size the screen has again after every test, whatever size a test set.
constexpr QSize kDefaultScreen(375, 667);

// What start() and finish() both put back.
void clearShared()
{
    AlertView::dismissAll();
    for (Hud *h : Hud::visibleHuds())
        h->removeFromSuperview();
    Application::shared().resetForTesting(); // delegate, opened URLs, badge, registrations
    NotificationCenter::defaultCenter().reset();
    DeepSleepPreventer::shared().reset();
    ContentPresenter::shared().reset();
    ImagePicker::resetForTesting();
    ImageLoader::shared().clearCache();
    CookieStore::clearForTesting();
    Settings::clearOverrides();
    Url::resetForTesting();
    Window::setScreenSize(kDefaultScreen);
    ProcessExit::setHandlerForTesting({});
}

} // namespace

void start(const QString &dataRoot, const QDateTime &clockStart)
{
    // Set before anything else, so the resets that follow work under the test's data folder.
    Paths::setDataRoot(dataRoot);
    clearShared();
    // A server base URL that nothing is meant to answer, so a test that never starts a server gets
    // no real replies. The Url reset after it rereads that URL.
    Settings::setOverride(SettingKey::ServerBaseUrl, QStringLiteral("http://127.0.0.1:9"));
    Url::resetForTesting();
    Clock::instance().useManual(clockStart);
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    Keychain::useInMemoryBackend(true);
    Keychain::resetUnavailableNoticeForTesting();
    UM::forgetCachedUUIDForTesting();
    // From here on, posted notifications are kept so tests can inspect them.
    NotificationCenter::defaultCenter().recordPosted(true);
    UserDefaults::standard().reset();
    AnalyticsKit::shared().reset();
    ShareKit::shared().reset();
    SystemSound::reset();
    LocalNotifications::reset();
    Pasteboard::generalPasteboard().setString(QString());
    // Installed last, after every store it could read has been reset.
    AppFlowHooks::install();
}

void finish()
{
    AlertView::dismissAll();
    for (Hud *h : Hud::visibleHuds())
        h->removeFromSuperview();
    Application::shared().resetForTesting();
    // Screens released above go away now, while the manual clock still runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // A second pass removes objects that were scheduled for deletion while the first pass and
    // processEvents ran.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clearShared();
    Clock::instance().useReal();
    // nullopt removes the override set in start(), so the platform's own reachability answers
    // again.
    Reachability::setOverride(std::nullopt);
}

} // namespace PlatformReset
