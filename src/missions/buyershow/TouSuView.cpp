/*
 * Collects a complaint. The screen has a picker of task ids above a text box limited to kLimit
 * characters, and a submit button that sends the chosen id with the text. viewDidLoad puts a
 * prompt at the head of Task_idArr, so the ids passed in appear from row 1, and picking row 0
 * clears sub_Tb_id. subBack refuses to send without a chosen id or with empty text, and it shows
 * the server's message when a reply comes.
 */
#include "missions/buyershow/TouSuView.h"

#include "common/road/ScreenRequest.h"
#include "missions/buyershow/FamilyChrome.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/Log.h"
#include "platform/PickerView.h"
#include "platform/TabBarController.h"
#include "platform/TextView.h"

namespace {
const QColor kBlue = ui::rgb(0, 0.48, 1.0);
const QColor kGrey = ui::rgb(0.52, 0.52, 0.52);
const QString kLimitText = QStringLiteral("限240个字");
} // namespace

void TouSuView::viewDidLoad()
{
    QWidget *v = view();
    familychrome::whiteBackButton(*this);
    ui::setBackgroundColor(v, Qt::white);
    const double w = v->width();
    // Task_idArr must be filled before the view loads. The prompt is added once, here, ahead of
    // those ids.
    Task_idArr.prepend(QStringLiteral("选择投诉任务ID"));
    qCInfo(lcMissions) << "complaint ids" << Task_idArr;
    // The picker takes the top 200 points, and the text box starts right below it.
    pickerView();

    textF = new TextView(v, 0, 200, w, 80);
    textF->setObjectName(QStringLiteral("textF"));
    textF->setBorder(1, ui::rgb(0.59, 0.6, 0.62));
    textF->setBackgroundColor(Qt::white);
    textF->setFont(ui::font(QStringLiteral("Arial"), 16.5));
    textF->setTextColor(kGrey);
    textF->setPlaceholderText(QStringLiteral("请认真填写您的投诉理由"));
    // Returning false rejects the edit, so the text never grows past kLimit.
    textF->shouldChangeText = [this](TextView &view, int start, int length, const QString &replacement) {
        return shouldChangeText(view, start, length, replacement);
    };
    textF->didChange = [this](TextView &view) { textViewDidChange(view); };

    count = new Label(v, w - 90, 300, 80, 20, kLimitText);
    count->setObjectName(QStringLiteral("count"));
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count->setFont(ui::font(QStringLiteral("Arial"), 15));

    auto *submit = new Button(v, (w - 40) / 2, 350, 40, 40, QStringLiteral("提交"));
    submit->setObjectName(QStringLiteral("subBack"));
    submit->setBackgroundColor(Qt::white);
    submit->setTitleColor(kBlue);
    submit->addAction([this] { subBack(); });
}

PickerView *TouSuView::pickerView()
{
    const double w = view()->width();
    picView = new PickerView(view(), 0, 0, w, 200);
    picView->setObjectName(QStringLiteral("picView"));
    ui::setTag(picView, kPickerTag);
    picView->setBackgroundColor(Qt::white);
    picView->setShowsSelectionIndicator(false);
    picView->numberOfComponents = [] { return 1; };
    // The count includes the prompt row.
    picView->numberOfRows = [this](int) { return int(Task_idArr.size()); };
    picView->widthForComponent = [w](int) { return w; };
    picView->rowHeightForComponent = [](int) { return kRowHeight; };
    // A new label is built for each row on every call.
    picView->viewForRow = [this](int row, int) -> QWidget * {
        auto *label = new Label(picView);
        label->setText(Task_idArr.value(row));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(ui::systemFont(15));
        label->setTextColor(kBlue);
        return label;
    };
    picView->didSelectRow = [this](int row, int) {
        // Row 0 is the prompt and clears the choice, so subBack then refuses to send.
        if (row >= 1 && row < Task_idArr.size())
            sub_Tb_id = Task_idArr.at(row);
        else
            sub_Tb_id.reset();
    };
    picView->reloadAllComponents();
    picView->show();
    // The caption sits inside the picker at its left edge. raise keeps it over the picker's rows.
    auto *caption = new Label(picView, 5, 80, 80, 40, QStringLiteral("当前任务ID"));
    caption->setFont(ui::systemFont(14));
    caption->setTextColor(kGrey);
    caption->setBackgroundColor(Qt::white);
    caption->raise();
    return picView;
}

bool TouSuView::shouldChangeText(TextView &view, int, int length, const QString &replacement)
{
    // The return key closes the keyboard and adds nothing. An undo or redo
    // step that puts a line break back (one pasted with other text) is no
    // key press: like any other edit it only has to fit the limit.
    if (replacement == QLatin1String("\n") && !view.isUndoing() && !view.isRedoing()) {
        view.resignFirstResponder();
        return false;
    }
    // The length after the edit is the current length, minus the replaced span, plus the new text.
    // For a limit of 240: with 238 characters, typing 3 over a 1-character selection gives 238 - 1
    // + 3 = 240, which is accepted, while 4 gives 241 and is rejected.
    return view.length() - length + replacement.size() <= kLimit;
}

void TouSuView::textViewDidChange(TextView &view)
{
    const int len = view.length();
    // The counter shows what is left, for example 200 after 40 characters with a limit of 240.
    // Empty text shows the limit caption instead of the full count.
    count->setText(len == 0 ? kLimitText : QString::number(kLimit - len));
}

void TouSuView::viewWillAppear(bool)
{
    familychrome::hideTabBar(*this);
    familychrome::whiteBackButton(*this);
}

void TouSuView::viewDidAppear(bool)
{
    familychrome::hideTabBar(*this);
}

void TouSuView::viewWillDisappear(bool)
{
}

void TouSuView::subBack()
{
    // The keyboard closes first, so the alerts below are not hidden behind it.
    textF->resignFirstResponder();
    // The id is checked before the text, so with neither given only the id alert appears.
    if (!sub_Tb_id) {
        AlertView::show(QStringLiteral("请选择投诉任务 ID "), QString(), QStringLiteral("知道了"));
        return;
    }
    const QString text = textF->text();
    if (text.isEmpty()) {
        AlertView::show(QStringLiteral("请填写投诉理由"), QString(), QStringLiteral("知道了"));
        return;
    }
    // The HUD is removed on both reply and failure. A failure is only logged, so the member gets
    // no alert for it.
    hud = Hud::showHUDAddedTo(view(), true);
    // The server receives the reason as msg and the picked task id as id.
    QVariantMap params{{QStringLiteral("msg"), text}, {QStringLiteral("id"), *sub_Tb_id}};
    qCInfo(lcMissions) << "complaint id" << *sub_Tb_id;
    auto self = sharedAs<TouSuView>();
    ScreenRequest(Endpoint::BuyerShowMissionController_buyerComplain)
        .params(params)
        .from(self)
        .log(lcMissions, QStringLiteral("complaint"))
        .onReply([self](const ReplyEnvelope &reply) {
            if (self->hud)
                self->hud->removeFromSuperview();
            AlertView::show(QStringLiteral("您好"), reply.msg(), QStringLiteral("好的"));
        })
        .onFailure([self](const HttpError &error) {
            if (self->hud)
                self->hud->removeFromSuperview();
            qCInfo(lcMissions).noquote() << "buyerComplain error" << error.message;
        })
        .send();
}
