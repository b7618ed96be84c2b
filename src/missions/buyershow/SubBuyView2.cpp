/*
 * Shows one taken buyer-show mission as a four-section table filled from BuyModelDic, together
 * with a bottom bar whose button either submits the mission or opens a complaint. post_take_task
 * loads BuyModelDic once by Task_id. Section 0 holds the item's picture, title and price. Sections
 * 1 to 3 take their titles from rowTitles, with row 0 of each acting as the section header, and
 * their values from named fields of the record, so an absent field leaves the value blank.
 * Submitting goes through a confirmation alert whose tag routes the choice to sub_buy_task_do.
 * Cancelling and complaining push forms that carry the single Task_id.
 */
#include "missions/buyershow/SubBuyView2.h"

#include "common/Money.h"
#include "common/road/ScreenRequest.h"
#include "common/views/BuySubCell.h"
#include "common/views/SubHeadCell.h"
#include "missions/buyershow/CancelView.h"
#include "missions/buyershow/FamilyChrome.h"
#include "missions/buyershow/TouSuView.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Pasteboard.h"
#include "platform/SelfClosingAlert.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"

namespace {
const QColor kGrey = ui::rgb(0.52, 0.52, 0.52);
const QColor kBarBlue = ui::rgb(0.26, 0.43, 0.93);
const QString kFinished = QStringLiteral("买家已完成");
} // namespace

const QList<QStringList> &SubBuyView2::rowTitles()
{
    // Section 0 has no titles. Its single head row is counted apart, in numberOfRows.
    static const QList<QStringList> titles = {
        {},
        {QStringLiteral("搜索宝贝和卖家信息"), QStringLiteral("  搜索关键字"), QStringLiteral("  快速搜索"),
         QStringLiteral("  搜索宝贝要求"), QStringLiteral("  卖家联系QQ( 复制)"), QStringLiteral("  搜索价格区间")},
        {QStringLiteral("拍单浏览要求"), QStringLiteral("  货比"), QStringLiteral("  页面浏览时间"),
         QStringLiteral("  浏览副宝贝"), QStringLiteral("  假聊"), QStringLiteral("  商品寄还")},
        {QStringLiteral("任务佣金说明"), QStringLiteral("  任务起步佣金"), QStringLiteral("  当前任务账号")},
    };
    return titles;
}

SubBuyView2::~SubBuyView2()
{
    // The bar button lives on the shared navigation bar.
    delete cancelButton.data();
}

void SubBuyView2::viewDidLoad()
{
    QWidget *v = view();
    familychrome::whiteBackButton(*this);
    ui::setBackgroundColor(v, Qt::white);
    pasteboard = &Pasteboard::generalPasteboard();
    // The record starts empty, so cells drawn before the reply show titles only.
    BuyModelDic = {};

    const double w = v->width();
    const double h = v->height();
    // Under the navigation bar, as the phone insets it.
    tabView = new TableView(v, 0, 64, w, h - 64);
    tabView->setObjectName(QStringLiteral("tabView"));
    ui::setBackgroundColor(tabView, Qt::white);
    tabView->numberOfSections = [] { return 4; };
    // Rows per section: 1 for the head, otherwise the length of that section's title list (6, 6
    // and 3).
    tabView->numberOfRows = [](int section) { return section == 0 ? 1 : int(rowTitles().at(section).size()); };
    // Heights are 84 for the head and 86 for section 1 row 3, which holds the search tip in a
    // 10-point font; every other row is 40.
    tabView->heightForRow = [](IndexPath p) {
        if (p.section == 0)
            return 84.0;
        return p.section == 1 && p.row == 3 ? 86.0 : 40.0;
    };
    tabView->cellForRow = [this](IndexPath p) { return cell(p.section, p.row); };
    tabView->didSelectRow = [this](IndexPath p) { didSelectRow(p.section, p.row); };
    tabView->reloadData();

    // The bar reads Task_id and missionStatusStr only here. Both must be set before the view
    // loads; a later change shows in neither the id label nor the button title.
    buildBottomBar();
    post_take_task();

    // The button lives on the shared navigation bar, so viewWillAppear and viewWillDisappear show
    // and hide it.
    cancelButton = familychrome::rightBarButton(*this, QStringLiteral("取消任务"), QStringLiteral("cancelTask"),
                                                [this] { cancelTask(); });
    familychrome::whiteBackButton(*this);
}

void SubBuyView2::buildBottomBar()
{
    QWidget *v = view();
    const double w = v->width();
    // The bar covers the last 49 points of the view, over the table's bottom rows. raise keeps it
    // above the table.
    auto *bar = new ImageView(v, 0, v->height() - 49, w, 49);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setUserInteractionEnabled(true);
    // 80% opaque white, so rows beneath show faintly.
    bar->setBackgroundColor(QColor(255, 255, 255, int(0.8 * 255)));
    auto *caption = new Label(bar, 10, 10, 70, 29, QStringLiteral("任务ID"));
    caption->setFont(ui::font(QStringLiteral("Helvetica-BoldOblique"), 16));
    caption->setTextColor(kBarBlue);
    auto *line = new QWidget(bar);
    ui::setFrame(line, 5, 0, w - 5, 1);
    ui::setBackgroundColor(line, ui::rgb(0.78, 0.78, 0.78));
    auto *id = new Label(bar, 80, 10, w - 190, 29, Task_id);
    id->setObjectName(QStringLiteral("Task_id"));
    id->setFont(ui::systemFont(17));
    id->setTextColor(Qt::red);
    id->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    actionButton = new Button(bar, w - 100, 7, 80, 35,
                              missionStatusStr == kFinished ? QStringLiteral("我要投诉") : QStringLiteral("提交任务"));
    actionButton->setObjectName(QStringLiteral("sub_buy_task"));
    actionButton->setBackgroundColor(kBarBlue);
    actionButton->setTitleColor(Qt::white);
    actionButton->setCornerRadius(7);
    actionButton->addAction([this] { sub_buy_task(); });
    bar->show();
    bar->raise();
}

void SubBuyView2::viewWillAppear(bool)
{
    familychrome::hideTabBar(*this);
    // The QPointer is null before viewDidLoad has made the button.
    if (cancelButton)
        cancelButton->show();
    familychrome::whiteBackButton(*this);
}

void SubBuyView2::viewDidAppear(bool)
{
    familychrome::hideTabBar(*this);
}

void SubBuyView2::viewWillDisappear(bool)
{
    if (cancelButton)
        cancelButton->hide();
}

void SubBuyView2::post_take_task()
{
    auto self = sharedAs<SubBuyView2>();
    ScreenRequest(Endpoint::BuyerShowMissionController_getAccept)
        .params({{QStringLiteral("id"), Task_id}})
        .from(self)
        .log(lcMissions, QStringLiteral("taken mission"))
        .onReply([self](const ReplyEnvelope &reply) {
            // An empty record keeps the previous BuyModelDic. The table is reloaded either way. On
            // failure nothing is reloaded and the member sees titles only.
            const auto record = buyershow::BuyerShowMissionDetail::from(reply.res());
            if (!record.isEmpty())
                self->BuyModelDic = record;
            self->tabView->reloadData();
        })
        .onFailure([](const HttpError &error) {
            qCInfo(lcMissions).noquote() << "----买家秀任务已经接数据error ----" << error.message;
        })
        .send();
}

QWidget *SubBuyView2::cell(int section, int row)
{
    const auto &d = BuyModelDic;
    if (section == 0) {
        // Every call builds a new cell from its form; nothing is dequeued or reused.
        SubHeadCell *c = SubHeadCell::fromNib();
        const QImage placeholder = Images::named(QStringLiteral("u26TT"));
        // Without a picture path the placeholder is shown directly and no load is started.
        if (d.has(QStringLiteral("itemImgPath")))
            ImageLoader::shared().setImage(c->img, d.value(QStringLiteral("itemImgPath")), placeholder);
        else
            c->img->setImage(placeholder);
        c->name->setTextColor(kGrey);
        c->price->setTextColor(kGrey);
        if (d.has(QStringLiteral("itemTitle")))
            c->name->setText(d.value(QStringLiteral("itemTitle")));
        if (d.has(QStringLiteral("itemPrice")))
            c->price->setText(yuanText(d.fen(QStringLiteral("itemPrice"))));
        return c;
    }
    BuySubCell *c = BuySubCell::fromNib();
    // Both value() calls give an empty title for a section or row out of range, never a crash.
    const QString title = rowTitles().value(section).value(row);
    c->one_lab->setText(title);
    c->one_lab->setFont(ui::font(QStringLiteral("Helvetica-Bold"), 15));
    if (row == 0) {
        // A header spans the row; its separator is moved out of sight.
        c->one_lab->setGeometry(15, 0, int(view()->width()) - 30, 40);
        c->two_lab->hide();
        // The 600-point left inset pushes the header row's separator past the cell's width.
        TableView::setCellSeparatorInset(c, QMarginsF(600, 0, 0, 0));
        return c;
    }
    // Room for the longest title before the value.
    c->one_lab->setGeometry(15, 0, 150, 40);
    // The value label runs from x = 165 to 15 points short of the right edge.
    c->two_lab->setGeometry(165, 0, int(view()->width()) - 180, 40);
    c->one_lab->setTextColor(kGrey);
    Label *value = c->two_lab;
    // right only ever sets right alignment. A false keeps the alignment the form gave the label.
    auto show = [value](const QString &text, const QColor &colour, bool right) {
        value->setText(text);
        value->setTextColor(colour);
        if (right)
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    auto field = [](const char *key) { return QString::fromLatin1(key); };
    if (section == 1) {
        switch (row) {
        case 1:
            if (d.has(field("searchWord")))
                show(d.value(field("searchWord")), kGrey, false);
            break;
        case 2:
            // Row 2 shows a fixed red prompt instead of a field; tapping it copies searchWord in
            // didSelectRow.
            show(QStringLiteral("复制搜索关键字"), Qt::red, false);
            break;
        case 3:
            if (d.has(field("searchTip"))) {
                show(d.value(field("searchTip")), kGrey, false);
                value->setFont(ui::systemFont(10));
            }
            break;
        case 4:
            if (d.has(field("sellerQQ")))
                show(d.value(field("sellerQQ")), Qt::red, true);
            break;
        case 5:
            if (d.has(field("startSearchPrice")) && d.has(field("endSearchPrice")))
                show(d.value(field("startSearchPrice")) + QLatin1Char('-') + d.value(field("endSearchPrice")), kGrey,
                     true);
            break;
        }
    } else if (section == 2) {
        // Indexed by row. Row 0 returned above as a header, so the nullptr is never read, and rows
        // 1 to 5 match the five titles after the header.
        static const char *const fields[] = {nullptr, "compareItemNum", "viewTimeMinute", "viewOtherNum",
                                             "chattingType", "sendBack"};
        const QString key = field(fields[row]);
        if (d.has(key)) {
            value->setTextColor(kGrey);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // codeText turns a stored code into display text. When it yields nothing, setText is
            // skipped for that row.
            if (auto text = buyershow::codeText(key, d.value(key)))
                value->setText(*text);
        }
    } else if (section == 3) {
        if (row == 1 && d.has(field("basicBonus")))
            show(yuanText(d.fen(field("basicBonus"))) + QStringLiteral("元"), kGrey, true);
        if (row == 2 && d.has(field("buyerWangwang")))
            show(d.value(field("buyerWangwang")), Qt::red, true);
    }
    return c;
}

void SubBuyView2::didSelectRow(int section, int row)
{
    // Only two rows act on a tap: section 1 row 2 copies searchWord and row 4 copies sellerQQ.
    if (section != 1 || (row != 2 && row != 4))
        return;
    const QString key = row == 2 ? QStringLiteral("searchWord") : QStringLiteral("sellerQQ");
    const QString value = BuyModelDic.value(key);
    // Nothing to copy: the member's clipboard is left alone.
    if (value.isEmpty() || !pasteboard)
        return;
    pasteboard->setString(value);
    // The clipboard is read back, and "复制成功" shows only if the copy took.
    if (!pasteboard->string().isEmpty())
        showAlert(QStringLiteral("复制成功"));
}

void SubBuyView2::showAlert(const QString &message)
{
    // The notice closes itself after kNoticeMs (1500 ms).
    selfclosing::show(QStringLiteral("提示:"), message, kNoticeMs);
}

void SubBuyView2::sub_buy_task()
{
    // A finished mission can no longer be submitted, so the same button files a complaint.
    if (missionStatusStr == kFinished) {
        tousu();
        return;
    }
    auto self = sharedAs<SubBuyView2>();
    // The alert's tag lets alertView_clickedButtonAtIndex tell this confirmation apart from other
    // alerts.
    AlertView::show(QStringLiteral("提示"), QStringLiteral("您确定要提交任务"), QStringLiteral("暂不提交"),
                    {QStringLiteral("现在提交")},
                    [self](AlertView &alert, int index) { self->alertView_clickedButtonAtIndex(alert, index); },
                    kSubmitAlertTag);
}

void SubBuyView2::alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex)
{
    // Only index 1, "现在提交", proceeds. "暂不提交" and buttons of alerts with other tags do nothing.
    if (alert.tag() == kSubmitAlertTag && buttonIndex == 1)
        sub_buy_task_do();
}

void SubBuyView2::sub_buy_task_do()
{
    QVariantMap params{{QStringLiteral("id"), Task_id}};
    // The HUD is removed on both reply and failure. A failure is only logged, with no alert shown
    // to the member.
    hub = Hud::showHUDAddedTo(view(), true);
    auto self = sharedAs<SubBuyView2>();
    ScreenRequest(Endpoint::BuyerShowMissionController_finishMission)
        .params(params)
        .from(self)
        .log(lcMissions, QStringLiteral("submission"))
        .onReply([self](const ReplyEnvelope &reply) {
            if (self->hub)
                self->hub->removeFromSuperview();
            // The server's own message is shown, whatever the outcome it reports.
            AlertView::show(QStringLiteral("提示"), reply.msg(), QStringLiteral("好的"));
        })
        .onFailure([self](const HttpError &error) {
            if (self->hub)
                self->hub->removeFromSuperview();
            qCInfo(lcMissions).noquote() << "----提交买家秀任务已经接数据error ----" << error.message;
        })
        .send();
}

void SubBuyView2::cancelTask()
{
    auto form = std::make_shared<CancelView>();
    // The cancellation form gets a list holding just this mission's id.
    form->Task_idArr = {Task_id};
    if (auto *nav = navigationController())
        nav->pushViewController(form, true);
}

void SubBuyView2::tousu()
{
    auto form = std::make_shared<TouSuView>();
    // The complaint form puts its prompt row before this single id, so the id appears as picker
    // row 1.
    form->Task_idArr = {Task_id};
    if (auto *nav = navigationController())
        nav->pushViewController(form, true);
}
