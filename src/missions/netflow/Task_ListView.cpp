#include "missions/netflow/Task_ListView.h"

#include "common/KTHttpTools.h"
#include "common/ReplyEnvelope.h"
#include "common/Url.h"
#include "platform/Controls.h"
#include "platform/Images.h"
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
    auto *strip = new Label(view(), 0, 0, view()->width(), 20);
    strip->setBackgroundColor(ui::rgb(0, 0.48, 1.0));
}

void Task_ListView::Navigation_bar()
{
    auto *bar = new ScrollView(view(), 0, 20, view()->width(), 40);
    bar->setObjectName(QStringLiteral("Navigation_bar"));
    bar->setBackgroundColor(ui::rgb(0, 0.48, 1.0));
    bar->setShowsScrollIndicators(false);
    bar->setContentSize(view()->width(), 40);
    new ImageView(bar->contentView(), 2, 2, 35, 35, Images::named(QStringLiteral("icon_back_white")));
    auto *title = new Button(bar->contentView(), 5, 5, 120, 30, QStringLiteral("游戏任务"));
    title->setObjectName(QStringLiteral("title"));
    title->setTitleColor(Qt::white);
    // Over the top-left corner: the back button.
    auto *backButton = new Button(view(), 0, 0, 120, 60);
    backButton->setObjectName(QStringLiteral("back"));
    backButton->addAction([this] { back(); });
    backButton->raise();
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
