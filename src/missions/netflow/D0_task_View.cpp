/*
 * Shows one taken netflow mission under the status and navigation bars: a header cell for the
 * item, a seven-row step table, the picture slots, a member row and a submit bar. viewDidLoad
 * builds the bars and calls qingQiu_data. Its reply stores the copied fields, type and keyword,
 * then calls main_viewuu to build everything else. The three tables share cellForRow and
 * didSelectRow, which tell them apart by pointer and fill reused cells from model_view_dic and
 * Task_Curr_type. viewDidUnload keeps the slot list and the uploaded addresses so that the next
 * build can put them back.
 */
#include "missions/netflow/D0_task_View.h"

#include "common/road/ReplyEnvelope.h"
#include "common/road/ScreenRequest.h"
#include "common/views/MiViewCell.h"
#include "missions/netflow/D0_task_ViewParts.h"
#include "missions/netflow/Do_task_Cope_Cell.h"
#include "missions/netflow/NetflowMission.h"
#include "missions/netflow/NetflowMissionDetail.h"
#include "missions/netflow/RightCell.h"
#include "missions/netflow/Task_Detail_Cell.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/Pasteboard.h"
#include "platform/Settings.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"

using d0task::boldFont;
using d0task::isOneOf;
using d0task::text;

namespace {

// Undoes every change fillStep may make to a RightCell label, so a reused cell starts plain; a
// null label is ignored.
void resetLabel(Label *label, const QString &value, const QFont &font, const QColor &colour)
{
    if (!label)
        return;
    label->setText(value);
    label->setFont(font);
    label->setTextColor(colour);
    label->setNumberOfLines(1);
    label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    label->setVisible(true);
}

} // namespace

D0_task_View::D0_task_View() = default;

D0_task_View::~D0_task_View()
{
    removeHud();
}

QString D0_task_View::placeholderAddress()
{
    return QStringLiteral("http://") + Settings::value(SettingKey::WebHost);
}

// ---------------------------------------------------------------------------
// Load

void D0_task_View::viewDidLoad()
{
    PicUrlNew.clear();
    model_view_dic = {};
    ui::setBackgroundColor(view(), Qt::white);
    // The bars come first; the request's reply builds everything below them.
    Status_bar();
    Navigation_bar();
    qingQiu_data();
}

void D0_task_View::viewWillAppear(bool)
{
    TabBarController *tabs = tabBarController();
    // Only a visible tab bar is hidden. m_hidTabBar records that this screen hid it, so
    // viewWillDisappear restores only what was changed here.
    if (!tabs || tabs->isTabBarHidden())
        return;
    m_tabContentGrew = tabs->hideTabBarExtendingContent();
    m_hidTabBar = true;
}

void D0_task_View::viewWillDisappear(bool)
{
    if (!m_hidTabBar)
        return;
    m_hidTabBar = false;
    if (TabBarController *tabs = tabBarController())
        tabs->showTabBarRestoringContent(m_tabContentGrew);
}

void D0_task_View::qingQiu_data()
{
    PicUrlNew.clear();
    // An earlier HUD is removed before a new one is shown, so repeated loads keep a single HUD.
    removeHud();
    hud = Hud::showHUDAddedTo(view(), true);
    auto self = sharedAs<D0_task_View>();
    // Each request takes a new number, and the reply compares it with m_loads.
    const int load = ++m_loads;
    ScreenRequest(Endpoint::NetflowMissionController_viewTakenMission)
        .params({{QStringLiteral("id"), task_id}})
        .from(self)
        .log(lcMissions, QStringLiteral("responseObj  =="))
        .onReply([self, load](const ReplyEnvelope &envelope) {
            self->removeHud();
            // A view released while the request ran asks again when it is
            // built anew; only the reply to its own request builds it.
            if (!self->isViewLoaded() || load != self->m_loads)
                return;
            self->model_view_dic = NetflowMissionDetail::copyFields(envelope.res());
            const QString type = NetflowMissionDetail::typeText(Json::at(envelope.res(), QStringLiteral("type")));
            // An unknown type leaves both empty. The step rows then show nothing but the copy
            // row's default caption, and tapping the copy row does nothing.
            if (netflow::isKnownType(type)) {
                self->Task_Curr_type = type;
                self->board_str = Json::text(Json::at(envelope.res(), QStringLiteral("searchWord")));
            } else {
                self->Task_Curr_type.clear();
                self->board_str.clear();
            }
            self->main_viewuu();
        })
        // The screen keeps its bars; leaving and cancelling still work.
        .onFailure([self](const HttpError &) { self->removeHud(); })
        .send();
}

void D0_task_View::main_viewuu()
{
    QWidget *v = view();
    const double W = v->width();
    const double H = v->height();

    // Slot list and addresses; screenshots uploaded before a released view
    // come back into the same slots.
    Task_type = NetflowMissionDetail::slotList(Task_Curr_type, model_view_dic);
    PicUrlNew.clear();
    // Every slot first gets the placeholder address.
    for (int i = 0; i < Task_type.size(); ++i)
        PicUrlNew << placeholderAddress();
    // m_slotPictures survive only when the slot list matches the one kept by viewDidUnload.
    // m_keptSlots is cleared just below, so any other rebuild, a second reply included, starts
    // with empty pictures.
    if (m_slotPictures.size() != size_t(Task_type.size()) || m_keptSlots != Task_type)
        m_slotPictures.assign(size_t(Task_type.size()), QImage());
    // Kept addresses replace the placeholders only when the slot list is identical and the counts
    // match. An unload with three slots, followed by a reply with the same three, restores all
    // three addresses.
    if (!m_keptSlots.isEmpty() && m_keptSlots == Task_type && m_keptAddresses.size() == Task_type.size())
        PicUrlNew = m_keptAddresses;
    // The kept state is used at most once.
    m_keptSlots.clear();
    m_keptAddresses.clear();

    const qsizetype slotCount = Task_type.size();
    // Types 6, 7 and 9 get no header table, and the step table moves to the top.
    const bool noHeader = isOneOf(Task_Curr_type, {"6", "7", "9"});

    if (main_view)
        ui::removeFromSuperview(main_view);
    main_view = new ScrollView(v, 0, 60, W, H - 60);
    main_view->setObjectName(QStringLiteral("main_view"));
    main_view->setBackgroundColor(Qt::white);
    // Content height grows with the slot count: 900 for more than 8 slots, 780 for 5 to 8, 660 for
    // fewer.
    main_view->setContentSize(W, slotCount > 8 ? 900 : slotCount >= 5 ? 780 : 660);
    QWidget *content = main_view->contentView();

    auto makeTable = [content, W](const QString &name, double top, double height) {
        auto *table = new TableView(content, 0, top, W, height);
        table->setObjectName(name);
        table->setShowsScrollIndicators(false);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setSeparatorNone(false);
        return table;
    };

    if (!noHeader) {
        leftTableView = makeTable(QStringLiteral("leftTableView"), 0, 84);
        leftTableView->numberOfRows = [](int) { return 1; };
        leftTableView->heightForRow = [](IndexPath) { return 84.0; };
    }
    // The step table starts at 80, overlapping the 84-high header by 4, or at 0 without a header.
    // Its seven rows take 275 of its 285 height: six at 35 and row 4 at 65.
    rightTableView = makeTable(QStringLiteral("rightTableView"), noHeader ? 0 : 80, 285);
    rightTableView->numberOfRows = [](int) { return 7; };
    rightTableView->heightForRow = [](IndexPath p) { return p.row == 4 ? 65.0 : 35.0; };

    // The member row sits below the slots: 775 for more than 8, 655 for 5 to 8, 440 for type 9
    // with fewer, and 535 otherwise.
    double midTop = 535;
    if (slotCount > 8)
        midTop = 775;
    else if (slotCount >= 5)
        midTop = 655;
    else if (Task_Curr_type == QLatin1String("9"))
        midTop = 440;
    midTableView = makeTable(QStringLiteral("midTableView"), midTop, 97);
    midTableView->numberOfRows = [](int) { return 1; };
    midTableView->heightForRow = [](IndexPath) { return 97.0; };

    for (TableView *table : {leftTableView.data(), rightTableView.data(), midTableView.data()}) {
        if (!table)
            continue;
        // Each table's callbacks pass the table itself, so the shared handlers can tell the tables
        // apart by pointer.
        table->cellForRow = [this, table](IndexPath p) { return cellForRow(table, p); };
        table->didSelectRow = [this, table](IndexPath p) { didSelectRow(table, p); };
        table->reloadData();
    }

    pic_View();

    // The submit bar stays over the bottom while the content scrolls.
    auto *bar = new Label(v, 0, H - 49, W, 49);
    bar->setObjectName(QStringLiteral("submit_bar"));
    bar->setBackgroundColor(ui::rgb(0.15, 0.51, 0.80, 0.8));
    // Clicks on the bar are not propagated to the view behind it.
    bar->setAttribute(Qt::WA_NoMousePropagation);
    submitButton = new Button(bar, (W - 100) / 2, 2, 100, 35, QStringLiteral("提交任务"));
    submitButton->setObjectName(QStringLiteral("submit_btn"));
    submitButton->setBackgroundColor(Qt::transparent);
    submitButton->setCornerRadius(7);
    submitButton->setTitleColor(Qt::white);
    submitButton->addAction([this] { submit_btn_event(); });
    // The bar is raised over the content, then the HUD over the bar, so a running load still
    // covers everything.
    bar->raise();
    if (hud)
        hud->raise();

    New_me();
}

QWidget *D0_task_View::cellForRow(TableView *table, const IndexPath &path)
{
    // Each kind is reused under its own identifier; the fills set or clear
    // every field, so a reused row shows only its own step.
    if (table == leftTableView) {
        auto *cell = table->dequeueCell<Task_Detail_Cell>(QStringLiteral("Task_Detail_Cell"),
                                                          [] { return Task_Detail_Cell::fromNib(); });
        fillHeader(cell);
        return cell;
    }
    if (table == rightTableView) {
        // Row 1 of the step table is the copy row, with its own cell kind; every other row is a
        // RightCell.
        QWidget *cell = path.row == 1
                            ? static_cast<QWidget *>(table->dequeueCell<Do_task_Cope_Cell>(
                                  QStringLiteral("Do_task_Cope_Cell"), [] { return Do_task_Cope_Cell::fromNib(); }))
                            : static_cast<QWidget *>(table->dequeueCell<RightCell>(
                                  QStringLiteral("Rightcell"), [] { return RightCell::fromNib(); }));
        fillStep(cell, path.row);
        return cell;
    }
    auto *cell = table->dequeueCell<MiViewCell>(QStringLiteral("MiViewCell"), [] { return MiViewCell::fromNib(); });
    cell->UserName_Lable->setText(tbAccountName);
    return cell;
}

void D0_task_View::fillHeader(QWidget *widget)
{
    auto *cell = qobject_cast<Task_Detail_Cell *>(widget);
    // A cell of another kind is left as it is.
    if (!cell)
        return;
    const QJsonObject &m = model_view_dic;
    const QString &type = Task_Curr_type;
    // Every field is set or cleared, so a reused row shows only this mission.
    for (Label *l : {cell->itemTitle.data(), cell->itemPrice.data(), cell->shop_name.data(), cell->Two_title.data()})
        l->clear();
    for (Label *l : {cell->itemTitle.data(), cell->itemPrice.data()})
        l->setTextColor(Qt::white);
    for (Label *l : {cell->shop_name.data(), cell->Two_title.data(), cell->FuTitleLable.data(), cell->Shop_Lable.data()})
        l->setVisible(true);

    const QImage placeholder = Images::named(QStringLiteral("u26TT"));
    // Only types 1, 5 and 8 have a header. Any other type gets the placeholder picture, and its
    // texts stay cleared.
    if (!isOneOf(type, {"1", "5", "8"})) {
        ImageLoader::shared().setImage(cell->image_View, QString(), placeholder);
        return;
    }
    if (!m.contains(QStringLiteral("itemImgPath"))) {
        ImageLoader::shared().setImage(cell->image_View, QString(), placeholder);
    } else {
        const QString address = NetflowMissionDetail::pictureAddress(text(m, "itemImgPath"));
        // Type "1" keeps the placeholder until (or unless) the picture
        // arrives; "5" and "8" show none meanwhile.
        ImageLoader::shared().setImage(cell->image_View, address,
                                       type == QLatin1String("1") ? placeholder : QImage());
    }
    cell->itemTitle->setText(text(m, "itemTitle"));
    cell->itemPrice->setText(text(m, "itemPrice"));
    // Type 1 shows the shop name in Two_title and hides shop_name and FuTitleLable. Type 5 shows
    // the second title and the shop name. Type 8 hides the shop row and both captions.
    if (type == QLatin1String("1")) {
        cell->shop_name->setVisible(false);
        cell->FuTitleLable->setVisible(false);
        cell->Two_title->setText(text(m, "shopName"));
    } else if (type == QLatin1String("5")) {
        cell->shop_name->setText(text(m, "itemTitle2"));
        cell->Two_title->setText(text(m, "shopName"));
    } else {
        cell->shop_name->setVisible(false);
        cell->FuTitleLable->setVisible(false);
        cell->Shop_Lable->setVisible(false);
    }
}

void D0_task_View::fillStep(QWidget *widget, int row)
{
    const QJsonObject &m = model_view_dic;
    const QString &type = Task_Curr_type;
    const bool known = netflow::isKnownType(type);
    const bool keywordType = isOneOf(type, {"1", "5"});

    if (auto *cell = qobject_cast<Do_task_Cope_Cell *>(widget)) {
        // The copy row's caption depends on the type; types 1 and 5 and unknown types keep the
        // cell's default.
        QString caption = Do_task_Cope_Cell::defaultCaption();
        if (type == QLatin1String("6"))
            caption = QStringLiteral("淘口令");
        else if (type == QLatin1String("7"))
            caption = QStringLiteral("淘客链接");
        else if (type == QLatin1String("9"))
            caption = QStringLiteral("领券地址");
        else if (type == QLatin1String("8"))
            caption = QStringLiteral("宝贝类别");
        cell->Task_Word->setText(caption);
        // The keyword appears only for known types.
        cell->One_lab->setText(known ? text(m, "searchWord") : QString());
        cell->One_lab->setTextColor(Qt::black);
        return;
    }
    auto *cell = qobject_cast<RightCell *>(widget);
    if (!cell)
        return;
    const QFont normal = ui::systemFont(14);
    QString caption;
    QString value;
    // Both labels are reset first, so a reused RightCell carries nothing from its last row. Row 6
    // stays blank unless the type is 1 and it has a require field.
    resetLabel(cell->One_lal, {}, normal, Qt::black);
    resetLabel(cell->Two_lal, {}, normal, Qt::black);
    if (!known)
        return;

    switch (row) {
    case 0:
        // Row 0 is the reminder. Type 5 shows the hot-mark caption in red bold at 11 points, type
        // 8 a blue caption with no value, and other types the generic caption.
        value = QStringLiteral("找到宝贝(至少浏览2分钟)");
        if (type == QLatin1String("5")) {
            caption = QStringLiteral("宝贝主图带有hot标志");
            cell->One_lal->setFont(boldFont(QStringLiteral("Helvetica"), 11));
            cell->One_lal->setTextColor(Qt::red);
            cell->Two_lal->setFont(ui::systemFont(11));
        } else if (type == QLatin1String("8")) {
            caption = QStringLiteral("如何找到宝贝");
            value.clear();
            cell->One_lal->setTextColor(ui::rgb(0.02, 0.50, 0.85));
        } else {
            caption = QStringLiteral("任务提醒");
        }
        break;
    case 2:
        caption = QStringLiteral("排序方式");
        value = text(m, "sort");
        break;
    case 3:
        caption = QStringLiteral("发货地");
        // Location and filter values are shown only for the keyword types 1 and 5.
        value = keywordType ? text(m, "sellerLocation") : QString();
        break;
    case 4:
        caption = QStringLiteral("筛选分类");
        value = keywordType ? text(m, "discountMarkStr") : QString();
        // The filter value may wrap over several lines; row 4 is the 65-high row.
        cell->Two_lal->setNumberOfLines(0);
        cell->Two_lal->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
        cell->Two_lal->setTextColor(ui::rgb(0.5, 0.0, 0.5));
        cell->Two_lal->setFont(ui::systemFont(12));
        break;
    case 5: {
        caption = QStringLiteral("价格区间");
        const QString low = text(m, "startSearchPrice");
        const QString high = text(m, "endSearchPrice");
        // Type 5 always joins the two bounds, even when one is empty ("-100"). Type 1 joins them
        // only when both are present, and other types show no range.
        if (type == QLatin1String("5"))
            value = low + QLatin1Char('-') + high;
        else if (type == QLatin1String("1") && !low.isEmpty() && !high.isEmpty())
            value = low + QLatin1Char('-') + high;
        break;
    }
    case 6:
        if (type == QLatin1String("1") && m.contains(QStringLiteral("require"))) {
            caption = QStringLiteral("搜索列表");
            value = text(m, "require");
            cell->Two_lal->setFont(ui::systemFont(12));
        }
        break;
    default:
        break;
    }
    cell->One_lal->setText(caption);
    cell->Two_lal->setText(value);
}

void D0_task_View::didSelectRow(TableView *table, const IndexPath &path)
{
    // Only the copy row of the step table reacts.
    if (table != rightTableView || path.row != 1)
        return;
    // Without a keyword the member's clipboard stays as it is.
    if (board_str.isEmpty())
        return;
    Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    pasteboard.setString(board_str);
    // The clipboard is read back, and an empty result ends here without an alert.
    const QString copied = pasteboard.string();
    if (copied.isEmpty())
        return;
    auto self = sharedAs<D0_task_View>();
    auto handler = [self](AlertView &alert, int index) { self->alertView_clickedButtonAtIndex(alert, index); };
    // Types 6 and 7 ask before jumping, with their own tags so that alertView_clickedButtonAtIndex
    // can tell the two alerts apart. Other types just confirm the copy.
    if (Task_Curr_type == QLatin1String("6"))
        AlertView::show(QString(), QStringLiteral("现在跳转到淘宝首页"), QStringLiteral("稍后"),
                        {QStringLiteral("进入淘宝")}, handler, kTaoPasswordTag);
    else if (Task_Curr_type == QLatin1String("7"))
        AlertView::show(QString(), QStringLiteral("现在跳转到淘宝首页"), QStringLiteral("稍后"),
                        {QStringLiteral("进入淘宝")}, handler, kTaoLinkTag);
    else
        showAlert(QStringLiteral("复制成功"));
    qCDebug(lcMissions).noquote() << "-------复制-=--------" << copied;
}

void D0_task_View::removeHud()
{
    if (hud)
        hud->removeFromSuperview();
    // Cleared even when the HUD is already gone, so a later call does nothing.
    hud = nullptr;
}

// ---------------------------------------------------------------------------
// Memory

void D0_task_View::viewDidUnload()
{
    // Keep what the member uploaded; the next load puts it back.
    m_keptSlots = Task_type;
    m_keptAddresses = PicUrlNew;
    // The pointers are dropped, so the next load's build does not reach into the released widgets.
    hud = nullptr;
    main_view = nullptr;
    leftTableView = nullptr;
    rightTableView = nullptr;
    midTableView = nullptr;
    typeLine = nullptr;
    exampleButton = nullptr;
    submitButton = nullptr;
    nnn_bnt = nullptr;
    slotButtons.clear();
    aview = nullptr;
    lable = nullptr;
    // Cleared only after it has been copied into the kept fields, which main_viewuu reads on the
    // next build.
    PicUrlNew.clear();
    Task_type.clear();
}
