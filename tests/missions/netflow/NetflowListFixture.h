#pragma once
// Screen tests of the tasks tab, the available list and the member's
// missions: the in-process test server with its seeded missions (or canned
// replies), a tab frame with one navigation stack, the screens pushed on it.
#include "support/ScreenHost.h"

#include "TestServer.h"
#include "missions/netflow/D0_task_View.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/ImageLoader.h"
#include "platform/NavigationController.h"
#include "platform/TableView.h"

namespace netflowlists {

const QString kCount = QStringLiteral("/NetflowMissionController/countMissions");
const QString kAvailable = QStringLiteral("/NetflowMissionController/availableMissions");
const QString kTake = QStringLiteral("/NetflowMissionController/takeMission");
const QString kMine = QStringLiteral("/NetflowMissionController/myMissions");
const QString kDefault = QStringLiteral("/TbAccountController/getDefault");
const QString kView = QStringLiteral("/NetflowMissionController/viewTakenMission");

} // namespace netflowlists

class NetflowListFixture : public ScreenHost
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        startServer(false);
        // The list asks the execution screen's load too; keep it quiet.
        server().setOverride(netflowlists::kView, CannedReply::json(R"({"isOk":0})"));
    }

    void TearDown() override
    {
        settle();
        ScreenHost::TearDown();
    }

    // Gives the demo member an approved default account; returns its id.
    int giveDefaultAccount(const QString &name = QStringLiteral("小鱼爱逛街"))
    {
        const int id = server().addAccount(name, 2);
        server().setDefaultAccount(id);
        return id;
    }

    // Until every request has been answered and handled.
    void answered()
    {
        settle();
        waitUntil([] { return HttpClient::pendingCount() == 0; });
        QCoreApplication::processEvents();
    }

    // Widgets taken off screen are deleted at the next turn of the loop.
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template<class T>
    std::shared_ptr<T> top()
    {
        return std::dynamic_pointer_cast<T>(nav().topViewController());
    }

    static QString textOf(QWidget *root, const char *name)
    {
        auto *label = root ? root->findChild<Label *>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
};
