/*
 * Runs the reservation screen in a fixed order. viewDidLoad builds the picker with only the prompt
 * rows, and TBHao loads the accounts. QqHao loads the QQ numbers only from the accounts reply, so
 * the binding alert sees both counts. The picker reads Tb_name_arr and Qq_arr through its
 * callbacks, and didSelect turns a picked row into sub_Tb_id or sub_qq. btnAction sends those two
 * values with sub_task_id. Row 0 of each column is the prompt, and an empty optional means nothing
 * is chosen.
 */
#include "missions/buyershow/BD_WWView.h"

#include "common/road/ScreenRequest.h"
#include "missions/buyershow/FamilyChrome.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/PickerView.h"
#include "platform/TabBarController.h"
#include "shopaccounts/ZPView.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
const QString kAccountPrompt = QStringLiteral("请选择淘宝账号");
const QString kQQPrompt = QStringLiteral("请选择 QQ 号");
} // namespace

void BD_WWView::viewDidLoad()
{
    QWidget *v = view();
    ui::setBackgroundColor(v, Qt::white);
    // Counts of real choices only; the prompt rows never count.
    test_QQ_num = 0;
    test_Tb_num = 0;
    Tb_name_arr = {kAccountPrompt};
    Qq_arr = {kQQPrompt};

    // Built before any request, so the picker first shows just the two prompts.
    pickerView();

    sub_btn = new Button(v, (v->width() - 100) / 2, 300, 100, 40, QStringLiteral("提交"));
    sub_btn->setObjectName(QStringLiteral("sub_btn"));
    QFont f = ui::systemFont(20);
    sub_btn->setFont(f);
    sub_btn->addAction([this] { btnAction(); });

    TBHao();
}

PickerView *BD_WWView::pickerView()
{
    const double w = view()->width();
    picView = new PickerView(view(), 0, 80, w, 200);
    picView->setObjectName(QStringLiteral("picView"));
    picView->setBackgroundColor(Qt::white);
    picView->setShowsSelectionIndicator(false);
    // Column 0 holds account names and column 1 holds QQ numbers.
    picView->numberOfComponents = [] { return 2; };
    picView->numberOfRows = [this](int component) {
        return int(component == 0 ? Tb_name_arr.size() : Qq_arr.size());
    };
    picView->widthForComponent = [w](int) { return (w - 20) / 2; };
    picView->rowHeightForComponent = [](int) { return kRowHeight; };
    // Rows are built on each call from the current lists; value() yields an empty text for a row
    // past the list's end.
    picView->viewForRow = [this, w](int row, int component) -> QWidget * {
        const QStringList &rows = component == 0 ? Tb_name_arr : Qq_arr;
        auto *label = new Label(picView, 0, 0, (w - 20) / 2, kRowHeight, rows.value(row));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(ui::systemFont(14));
        return label;
    };
    picView->didSelectRow = [this](int row, int component) { didSelect(row, component); };
    picView->reloadAllComponents();
    picView->show();
    return picView;
}

void BD_WWView::viewWillAppear(bool)
{
    familychrome::hideTabBar(*this);
    navigationItem().title.clear();
    familychrome::whiteBackButton(*this);
}

void BD_WWView::viewDidAppear(bool)
{
    familychrome::hideTabBar(*this);
}

void BD_WWView::viewWillDisappear(bool)
{
}

void BD_WWView::TBHao()
{
    auto self = sharedAs<BD_WWView>();
    ScreenRequest(Endpoint::TbAccountController_allAccount)
        .from(self)
        .log(lcMissions, QStringLiteral("accounts"))
        .onReply([self](const ReplyEnvelope &reply) {
            // Each reply rebuilds the list from scratch, so a second reply does not add to the
            // first.
            self->accounts.clear();
            self->test_Tb_num = 0;
            for (const QJsonValue &element : Json::array(reply.res())) {
                // Approved: the status's decimal text is "2", a number or a text.
                if (Json::text(Json::at(element, QStringLiteral("status"))) != QLatin1String("2"))
                    continue;
                const QString id = Json::idText(Json::at(element, QStringLiteral("id")));
                if (id.isEmpty())
                    continue; // nothing to reserve with
                // Example: the elements {status 2, id 7, name A} and {status 1, id 8} give
                // accounts [A/7], Tb_name_arr [prompt, A] and a count of 1.
                self->accounts.append({Json::text(Json::at(element, QStringLiteral("name"))), id});
                ++self->test_Tb_num;
            }
            self->Tb_name_arr = {kAccountPrompt};
            for (const Account &a : std::as_const(self->accounts))
                self->Tb_name_arr << a.name;
            // A choice of the earlier list stands for nothing now.
            self->sub_Tb_id.reset();
            if (self->picView) {
                self->picView->reloadComponent(0);
                // Puts column 0 back on its prompt, matching the choice just reset.
                self->picView->selectRow(0, 0);
            }
            // QQ numbers are asked for only here: if the accounts request fails, they are never
            // loaded and no binding alert shows.
            self->QqHao();
        })
        .onFailure([](const HttpError &error) { qCInfo(lcMissions).noquote() << "allAccount error" << error.message; })
        .send();
}

void BD_WWView::QqHao()
{
    auto self = sharedAs<BD_WWView>();
    ScreenRequest(Endpoint::ContactController_listQQ)
        .from(self)
        .log(lcMissions, QStringLiteral("QQ numbers"))
        .onReply([self](const ReplyEnvelope &reply) {
            const QJsonArray numbers = Json::array(reply.res());
            self->Qq_arr = {kQQPrompt};
            for (const QJsonValue &n : numbers) {
                // Every digit of a long number, never an exponent.
                const QString qq = Json::idText(n);
                if (!qq.isEmpty())
                    self->Qq_arr << qq;
            }
            // Minus one for the prompt row: three numbers, one of which has an empty idText, give
            // a Qq_arr of 3 rows and a count of 2.
            self->test_QQ_num = int(self->Qq_arr.size()) - 1;
            self->sub_qq.reset();
            if (self->picView) {
                self->picView->reloadComponent(1);
                self->picView->selectRow(0, 1);
            }
            // Either count at 0 leaves nothing to reserve with. The alert is the only notice, and
            // btnAction's own checks still stop a submit.
            if (self->test_Tb_num == 0 || self->test_QQ_num == 0)
                AlertView::show(QStringLiteral("您没有绑定 QQ 或 淘宝账号"),
                                QStringLiteral("请进入该App 我 的界面,进行相关绑定 "), QStringLiteral("知道了"));
        })
        .onFailure([](const HttpError &error) { qCInfo(lcMissions).noquote() << "listQQ error" << error.message; })
        .send();
}

void BD_WWView::didSelect(int row, int component)
{
    if (component == 0) {
        // Account rows are offset by the prompt, so row 3 picks accounts[2]; row 0 or a row past
        // the list clears the choice.
        if (row >= 1 && row - 1 < accounts.size())
            sub_Tb_id = accounts.at(row - 1).id;
        else
            sub_Tb_id.reset();
    } else {
        // QQ rows index Qq_arr directly, since that list keeps the prompt at index 0.
        if (row >= 1 && row < Qq_arr.size())
            sub_qq = Qq_arr.at(row);
        else
            sub_qq.reset();
    }
}

void BD_WWView::btnAction()
{
    // The QQ number is checked first, so with neither chosen only the QQ alert shows.
    if (!sub_qq) {
        AlertView::show(QStringLiteral("请选择 QQ 号"), QString(), QStringLiteral("知道了"));
        return;
    }
    if (!sub_Tb_id) {
        AlertView::show(QStringLiteral("请选择 淘宝 账号"), QString(), QStringLiteral("知道了"));
        return;
    }
    // The HUD is removed in both the reply handler and the failure handler.
    hud = Hud::showHUDAddedTo(view(), true);
    auto self = sharedAs<BD_WWView>();
    QVariantMap params{{QStringLiteral("buyerQQ"), *sub_qq},
                       {QStringLiteral("id"), sub_task_id},
                       {QStringLiteral("accountId"), *sub_Tb_id}};
    ScreenRequest(Endpoint::BuyerShowMissionController_joinMission)
        .params(params)
        .from(self)
        .log(lcMissions, QStringLiteral("reservation"))
        .onReply([self](const ReplyEnvelope &reply) {
            if (self->hud)
                self->hud->removeFromSuperview();
            qCInfo(lcMissions) << "joinMission ok" << reply.ok();
            // The outcome is told by errorCode alone; a missing one reads as 0.
            const int code = reply.errorCode();
            // errorCode 1 offers the upload alert tagged kPhotoAlertTag, and 0 shows the server's
            // message. Any other code shows nothing.
            if (code == 1) {
                AlertView::show(QStringLiteral("提醒"), reply.msg(), QStringLiteral("稍后上传"),
                                {QStringLiteral("现在去上传照片")},
                                [self](AlertView &alert, int index) {
                                    self->alertView_clickedButtonAtIndex(alert, index);
                                },
                                kPhotoAlertTag);
            } else if (code == 0) {
                AlertView::show(QStringLiteral("提醒"), reply.msg(), QStringLiteral("好的"));
            }
        })
        .onFailure([self](const HttpError &error) {
            if (self->hud)
                self->hud->removeFromSuperview();
            qCInfo(lcMissions).noquote() << "joinMission error" << error.message;
        })
        .send();
}

void BD_WWView::alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex)
{
    // Index 1 is the first button after the cancel button, the upload choice. The tag keeps clicks
    // on other alerts out.
    if (alert.tag() != kPhotoAlertTag || buttonIndex != 1)
        return;
    auto photos = std::make_shared<ZPView>();
    photos->sip = QStringLiteral("1");
    if (auto *nav = navigationController())
        nav->pushViewController(photos, true);
}
