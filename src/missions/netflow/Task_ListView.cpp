#include "missions/netflow/Task_ListView.h"

#include "common/road/KTHttpTools.h"
#include "common/road/ReplyEnvelope.h"
#include "common/views/TopBar.h"
#include "common/road/Url.h"
#include "platform/Controls.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"

#include <QJsonDocument>
#include <QJsonObject>

void Task_ListView::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    getDefault();
    Status_bar();
    Navigation_bar();
}

void Task_ListView::Status_bar()
{
    topbar::buildStatusBand(view());
}

// The title is a button without an action; the tap area over the top-left
// corner is the back button.
void Task_ListView::Navigation_bar()
{
    topbar::buildNavigationBar(view(), QStringLiteral("游戏任务"), [this] { back(); },
                               {.barObjectName = QStringLiteral("Navigation_bar"),
                                .titleFrame = {5, 5, 120, 30},
                                .titleObjectName = QStringLiteral("title"),
                                .titleFont = false,
                                .titleRunsBack = false,
                                .tapAreaFrame = {0, 0, 120, 60},
                                .tapAreaObjectName = QStringLiteral("back"),
                                .raiseTapArea = true});
}

void Task_ListView::getDefault()
{
    auto self = sharedAs<Task_ListView>();
    KTHttpTools::sharedManager().post(
        Url::sharedManager().main_url() + QStringLiteral("/TbAccountController/getDefault"), QVariantMap(),
        [self](const QJsonValue &reply) {
            qCDebug(lcMissions).noquote()
                << "----默认账号---" + QString::fromUtf8(QJsonDocument(reply.toObject()).toJson(QJsonDocument::Compact));
            const ReplyEnvelope envelope(reply);
            if (!envelope.hasRes())
                return;
            const QJsonObject res = Json::object(envelope.res());
            if (res.contains(QStringLiteral("id")))
                self->user_ID = res.value(QStringLiteral("id"));
            if (res.contains(QStringLiteral("name")))
                self->Use_name = Json::text(res.value(QStringLiteral("name")));
        },
        [](const HttpError &error) {
            qCInfo(lcMissions).noquote() << "----默认账号   error ----" + error.description();
        });
}

void Task_ListView::back()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
