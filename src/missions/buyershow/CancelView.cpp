/*
 * Cancels a taken buyer-show mission from a two-column picker: the left column lists the
 * acceptance ids the caller put in Task_idArr, and the right column lists the reasons. A selection
 * becomes an id and a reason code, stored in sub_Tb_id and sub_CancelType. subBack checks both and
 * posts them to buyerCancelMission behind a HUD. Task_idArr must be filled before the view loads,
 * because viewDidLoad puts the prompt in front of it and builds the picker from it.
 */
#include "missions/buyershow/CancelView.h"

#include "common/road/ScreenRequest.h"
#include "missions/buyershow/FamilyChrome.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/Log.h"
#include "platform/PickerView.h"
#include "platform/TabBarController.h"

namespace {
const QColor kBlue = ui::rgb(0, 0.48, 1.0);
}

std::optional<QString> CancelView::codeOf(const QString &reason)
{
    // The prompt row "选择理由" maps to none, like any text not listed here.
    if (reason == QStringLiteral("卖家不在"))
        return QStringLiteral("2");
    if (reason == QStringLiteral("卖家qq设置加好友需要问题"))
        return QStringLiteral("8");
    if (reason == QStringLiteral("其他"))
        return QStringLiteral("32");
    return std::nullopt;
}

void CancelView::viewDidLoad()
{
    QWidget *v = view();
    familychrome::whiteBackButton(*this);
    ui::setBackgroundColor(v, Qt::white);
    // Row 0 of each column is a prompt, so the real choices start at row 1 in both columns.
    CancelArr = {QStringLiteral("选择理由"), QStringLiteral("卖家不在"), QStringLiteral("卖家qq设置加好友需要问题"),
                 QStringLiteral("其他")};
    // Prepending shifts each id down one row, matching the prompt at row 0 of the reason column.
    Task_idArr.prepend(QStringLiteral("选择任务ID"));
    qCInfo(lcMissions) << "cancel ids" << Task_idArr;
    pickerView();

    // Centred across the view at a fixed y of 350, below the 200-point picker.
    auto *submit = new Button(v, (v->width() - 40) / 2, 350, 40, 40, QStringLiteral("提交"));
    submit->setObjectName(QStringLiteral("subBack"));
    submit->setBackgroundColor(Qt::white);
    submit->setTitleColor(kBlue);
    submit->addAction([this] { subBack(); });
}

PickerView *CancelView::pickerView()
{
    const double w = view()->width();
    picView = new PickerView(view(), 0, 0, w, 200);
    picView->setObjectName(QStringLiteral("picView"));
    ui::setTag(picView, kPickerTag);
    picView->setBackgroundColor(Qt::white);
    picView->setShowsSelectionIndicator(false);
    picView->numberOfComponents = [] { return 2; };
    // Column 0 counts the ids including the prompt, and column 1 the four reason rows.
    picView->numberOfRows = [this](int c) { return int(c == 0 ? Task_idArr.size() : CancelArr.size()); };
    picView->widthForComponent = [w](int) { return w / 2; };
    picView->rowHeightForComponent = [](int) { return kRowHeight; };
    // Each label is 10 points narrower than its half-width column; a row past the list's end shows
    // an empty text.
    picView->viewForRow = [this, w](int row, int c) -> QWidget * {
        auto *label = new Label(picView, 0, 0, (w - 20) / 2, kRowHeight,
                                (c == 0 ? Task_idArr : CancelArr).value(row));
        label->setAlignment(Qt::AlignCenter);
        label->setNumberOfLines(0);
        label->setFont(ui::systemFont(15));
        return label;
    };
    picView->didSelectRow = [this](int row, int c) { didSelect(row, c); };
    picView->reloadAllComponents();
    picView->show();
    return picView;
}

void CancelView::didSelect(int row, int component)
{
    if (component == 0) {
        // Row 0, or a row out of range, clears the choice, so picking the prompt again makes
        // subBack refuse.
        if (row >= 1 && row < Task_idArr.size())
            sub_Tb_id = Task_idArr.at(row);
        else
            sub_Tb_id.reset();
    } else {
        // Row 0 clears the reason, and a later row gives the code of its text: row 3, "其他", gives
        // "32".
        sub_CancelType = row >= 1 ? codeOf(CancelArr.value(row)) : std::nullopt;
    }
}

void CancelView::viewWillAppear(bool)
{
    familychrome::hideTabBar(*this);
    familychrome::whiteBackButton(*this);
}

void CancelView::viewDidAppear(bool)
{
    familychrome::hideTabBar(*this);
}

void CancelView::viewWillDisappear(bool)
{
}

void CancelView::subBack()
{
    qCInfo(lcMissions) << "cancel" << sub_Tb_id.value_or(QString()) << sub_CancelType.value_or(QString());
    // The id is checked before the reason, so with neither chosen only the id alert shows.
    if (!sub_Tb_id) {
        AlertView::show(QStringLiteral("请选择取消任务 ID "), QString(), QStringLiteral("知道了"));
        return;
    }
    if (!sub_CancelType) {
        AlertView::show(QStringLiteral("请填写取消理由"), QString(), QStringLiteral("知道了"));
        return;
    }
    hud = Hud::showHUDAddedTo(view(), true);
    // The shared pointer keeps the screen alive until a callback runs, so hud can still be reached
    // after the member leaves.
    auto self = sharedAs<CancelView>();
    QVariantMap params{{QStringLiteral("cancelType"), *sub_CancelType}, {QStringLiteral("id"), *sub_Tb_id}};
    ScreenRequest(Endpoint::BuyerShowMissionController_buyerCancelMission)
        .params(params)
        .from(self)
        .log(lcMissions, QStringLiteral("cancellation"))
        .onReply([self](const ReplyEnvelope &reply) {
            if (self->hud)
                self->hud->removeFromSuperview();
            // The server's message is shown for any reply, acceptance or refusal, and the screen
            // stays open.
            AlertView::show(QStringLiteral("您好"), reply.msg(), QStringLiteral("好的"));
        })
        .onFailure([self](const HttpError &error) {
            if (self->hud)
                self->hud->removeFromSuperview();
            // On failure the HUD goes away and the error only reaches the log; no alert is shown.
            qCInfo(lcMissions).noquote() << "buyerCancelMission error" << error.message;
        })
        .send();
}
