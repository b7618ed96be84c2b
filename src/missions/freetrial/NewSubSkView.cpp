/*
 * Shows one free-trial application and collects its proof. viewDidLoad builds a two-section table,
 * a bottom bar with the submit button, and an upload helper; getData then asks for the application
 * by task_id, which must be set before the view loads. The reply fills dataTaskDic, sets loaded
 * and the stage in picType, and copies proof addresses already stored into imageUrlArr; the rows,
 * slots and button title all follow that stage. A tapped slot opens the picker, and slotStored
 * files the address under the slot it was picked for. The button confirms, checks the stage's
 * pictures and order number, then submits.
 */
#include "missions/freetrial/NewSubSkView.h"

#include "common/Money.h"
#include "common/road/ImageUpload.h"
#include "common/road/ScreenRequest.h"
#include "common/views/BuySubCell.h"
#include "common/views/SubHeadCell.h"
#include "common/views/example_pic_view.h"
#include "missions/freetrial/FollowSize.h"
#include "missions/freetrial/FreeTrialCells.h"
#include "platform/AlertView.h"
#include "platform/AttributedText.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/TextMeasure.h"
#include "platform/Window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <utility>

using namespace freetrial;

namespace {
const QColor kGrey = ui::rgb(0.52, 0.52, 0.52);
const QColor kRed = QColor(255, 0, 0);
const QColor kBlue = ui::rgb(0, 0.48, 1.0);
// How long the buttonless notice of showAlert stays up.
constexpr qint64 kNoticeMs = 1500;
constexpr double kNavigationBarHeight = 64;
constexpr double kBottomBarHeight = 49;
// A heading row's separator starts beyond any phone screen: no line.
constexpr double kHeadingSeparatorInset = 600;
// Each text is used twice, in its row and in that row's measured height, so the two always agree.
const QString kFlowText = QStringLiteral("1.从购物车或者收藏里面,打开宝贝付款\n2.本金会在任务结束后返回到你的账号");
const QString kOrderReminder = QStringLiteral("一定要从购物车或者收藏里面,打开宝贝付款");

double screenWidth()
{
    return Window::screenSize().width();
}

// The measured height of a text in the system font of `size`, across the screen.
double measured(const QString &text, double size)
{
    // Measured against the full screen width rather than the label's own width.
    return ui::measuredTextHeight(text, ui::systemFont(size), screenWidth(), 1000);
}

BuySubCell *heading(const QString &title)
{
    auto *cell = BuySubCell::fromNib();
    cell->one_lab->setText(title);
    cell->one_lab->setFont(ui::font(QStringLiteral("Helvetica-Bold"), 15));
    // The value label is hidden here; row 11 of the order stage shows it again.
    cell->two_lab->hide();
    TableView::setCellSeparatorInset(cell, QMarginsF(kHeadingSeparatorInset, 0, 0, 0));
    return cell;
}

// The title gets the width its text needs (at least the form's); a value
// beside a wider title starts after it, at the form's gap, and keeps its
// right edge.
void finishRow(BuySubCell *cell)
{
    Label *title = cell->one_lab;
    Label *value = cell->two_lab;
    const QRect t = title->geometry();
    const int needed = title->sizeHint().width();
    if (needed <= t.width())
        return;
    QRect v = value->geometry();
    // Example: the title sits at x 0, 80 wide (right 79), and the value starts at x 100, so the
    // gap is 20. A title needing 120 grows to 120 and the value moves to x 140. The value keeps
    // its right edge unless that edge is now left of 140, in which case it collapses to its left
    // edge.
    const int gap = v.left() - t.right() - 1;
    title->setGeometry(t.x(), t.y(), needed, t.height());
    const int right = v.right();
    v.setLeft(t.x() + needed + gap);
    v.setRight(qMax(v.left(), right));
    value->setGeometry(v);
}

// Keep leaves the value's alignment as the form set it.
enum class Align { Left, Right, Keep };

BuySubCell *field(const QString &title, const QString &value, const QColor &valueColor, Align align,
                  double valueSize)
{
    auto *cell = BuySubCell::fromNib();
    cell->one_lab->setFont(ui::font(QStringLiteral("Helvetica-Bold"), 15));
    cell->one_lab->setTextColor(kGrey);
    cell->one_lab->setText(title);
    cell->two_lab->setText(value);
    cell->two_lab->setTextColor(valueColor);
    // A valueSize of 0 keeps the form's font for the value.
    if (valueSize > 0)
        cell->two_lab->setFont(ui::systemFont(valueSize));
    if (align == Align::Left)
        cell->two_lab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    else if (align == Align::Right)
        cell->two_lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

// "  订单号(点击填写)" with the action words red.
AttributedText orderNumberTitle(const QString &action)
{
    AttributedText t(QStringLiteral("  订单号(") + action + QStringLiteral(")"));
    t.setColor(0, t.text().size(), kGrey);
    // Only the first occurrence of the action words turns red; the rest stays grey.
    t.colorFirst(action, kRed);
    return t;
}
} // namespace

NewSubSkView::NewSubSkView() = default;
NewSubSkView::~NewSubSkView() = default;

void NewSubSkView::viewDidLoad()
{
    ui::setBackgroundColor(view(), Qt::white);
    // Slot names: seven for browsing and two for the later stages. They are listed in the slot
    // order used by slotCount, slotName and Skfinal_sub.
    NewOrderName = {QStringLiteral("关键字截图"), QStringLiteral("入店截图"), QStringLiteral("宝贝底部截图"),
                    QStringLiteral("收藏宝贝截图"), QStringLiteral("收藏店铺截图"), QStringLiteral("加购物车截图"),
                    QStringLiteral("淘宝账号截图")};
    NewFinOrderName = {QStringLiteral("订单截图"), QStringLiteral("五星好评截图")};
    indexPic = 100;
    imageArr.clear();
    imageUrlArr.clear();
    // Every slot starts with the "添加2" picture and an empty address. An empty address is what
    // marks a slot as unfilled everywhere below.
    for (int i = 0; i < kSlotCount; ++i) {
        imageArr.append(Images::named(QStringLiteral("添加2")));
        imageUrlArr.append(QString());
    }
    ImageUpload::Options options;
    options.tiers = ImageUpload::Tiers::Original;
    options.picker = ImageUpload::Picker::LibraryOrNothing;
    options.strict = true;
    // Each stored picture reaches slotStored with its address.
    upload = std::make_unique<ImageUpload>(this, options, [this](const QString &address) { slotStored(address); });

    const double w = view()->width();
    const double h = view()->height();
    tabview = new TableView(view(), 0, 0, w, h);
    tabview->setObjectName(QStringLiteral("tabview"));
    // Section 0 is the item header; section 1 holds the stage's rows.
    tabview->numberOfSections = [] { return 2; };
    tabview->numberOfRows = [this](int section) { return rowCount(section); };
    tabview->heightForRow = [this](IndexPath p) { return rowHeight(p.section, p.row); };
    tabview->cellForRow = [this](IndexPath p) { return rowCell(p.section, p.row); };
    tabview->didSelectRow = [this](IndexPath p) { didSelectRow(p.section, p.row); };
    // No empty ruled rows under the last one. The table keeps its end clear
    // of the bottom bar laid over it, so the footer needs no height.
    tabview->setTableFooterView(new QWidget);
    tabview->reloadData();

    // The bar is made interactive so that the button inside it receives taps.
    auto *bar = new ImageView(view(), 0, h - kBottomBarHeight, w, kBottomBarHeight);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setBackgroundColor(ui::rgb(0, 0.48, 1, 0.8));
    bar->setUserInteractionEnabled(true);
    btn = new Button(bar, (w - 100) / 2, 2, 100, 35);
    btn->setObjectName(QStringLiteral("btn"));
    btn->setCornerRadius(7);
    btn->setTitleColor(Qt::white);
    btn->addAction([this] { submit_btn_event(); });
    // Inactive until the detail has opened a stage.
    btn->setEnabled(false);
    // Under the navigation bar; the bottom bar covers the table's last 49 points.
    FollowSize::install(view(), [this, bar](double vw, double vh) {
        ui::setFrame(tabview, 0, kNavigationBarHeight, vw, qMax(0.0, vh - kNavigationBarHeight));
        ui::setFrame(bar, 0, vh - kBottomBarHeight, vw, kBottomBarHeight);
        ui::setFrame(btn, (vw - 100) / 2, 2, 100, 35);
    });

    // getData runs last because its reply reaches updateUI and reloadData, which need the button
    // and table built above.
    getData();
}

void NewSubSkView::viewWillAppear(bool)
{
    // White bar buttons on the family's blue bar.
    if (NavigationController *nav = navigationController()) {
        if (auto *back = nav->navigationBar()->findChild<Button *>(QStringLiteral("navigationBackButton")))
            back->setTitleColor(Qt::white);
    }
    // The result of hideTabBarExtendingContent is kept so that viewWillDisappear can hand the same
    // value back when restoring, then clear it.
    if (TabBarController *tabs = tabBarController())
        m_contentGrew = tabs->hideTabBarExtendingContent();
}

void NewSubSkView::viewWillDisappear(bool)
{
    if (TabBarController *tabs = tabBarController())
        tabs->showTabBarRestoringContent(m_contentGrew);
    m_contentGrew = false;
}

void NewSubSkView::getData()
{
    auto self = sharedAs<NewSubSkView>();
    // The upload's spinner is the upload's own: this reply leaves it alone.
    ScreenRequest(Endpoint::FreeTrialController_showApplyOrderDetail)
        .params({{QStringLiteral("orderId"), task_id}})
        .freshClient()
        .from(self)
        .log(lcMissions, QStringLiteral("------试客订单------"))
        .onReply([self](const ReplyEnvelope &reply) {
            // A refused load leaves loaded false, so the button stays disabled and the grid has no
            // slots.
            if (reply.isOk() != 1) {
                AlertView::show(QStringLiteral("您好"), reply.msg(), QStringLiteral("确定"));
                return;
            }
            self->dataTaskDic = TrialOrderDetail::from(reply.res());
            self->loaded = true;
            self->picType = self->dataTaskDic.stage();
            self->updateUI();
            // Server addresses fill the slots by position. An empty server entry leaves the slot
            // as it was.
            for (int i = 0; i < self->dataTaskDic.imgList.size(); ++i) {
                if (!self->dataTaskDic.imgList.at(i).isEmpty())
                    self->imageUrlArr[i] = self->dataTaskDic.imgList.at(i);
            }
            // A review picture list of exactly one non-empty address fills slot 1.
            if (self->dataTaskDic.commentImgList && self->dataTaskDic.commentImgList->size() == 1 &&
                !self->dataTaskDic.commentImgList->first().isEmpty())
                self->imageUrlArr[1] = self->dataTaskDic.commentImgList->first();
            // The reload rebuilds every row, including a new proof grid built from the updated
            // slots.
            if (self->tabview)
                self->tabview->reloadData();
        })
        .onFailure(
            [](const HttpError &error) { qCInfo(lcMissions).noquote() << "----error ----" << error.description(); })
        .send();
}

void NewSubSkView::updateUI()
{
    if (!btn)
        return;
    // Stage::None leaves the title as it was and the button disabled.
    switch (picType) {
    case Stage::Browse: btn->setTitle(QStringLiteral("提交任务")); break;
    case Stage::Order: btn->setTitle(QStringLiteral("提交订单")); break;
    case Stage::Review: btn->setTitle(QStringLiteral("提交好评")); break;
    case Stage::None: break;
    }
    btn->setEnabled(loaded && picType != Stage::None);
}

// ---- rows

int NewSubSkView::rowCount(int section) const
{
    if (section == 0)
        return 1;
    // There are 13 rows when isOrderStage() holds and 11 otherwise. browseRow and orderRow build
    // each layout row by row.
    if (section == 1)
        return isOrderStage() ? 13 : 11;
    return 0;
}

double NewSubSkView::rowHeight(int section, int row) const
{
    // The header row is 90 points high; any other section has no rows.
    if (section == 0)
        return 90;
    if (section != 1)
        return 0;
    // On a 375-point screen the grid row is (375 − 20) / 4 × 3 = 266.25 points high.
    const double gridHeight = (screenWidth() - 20) / 4 * 3;
    // Text rows get their measured height plus 20 points of padding. The filter and account rows
    // drop to 0 when their text measures 0 high; otherwise they get their height plus 20.
    const auto plusTwentyUnlessEmpty = [](double h) { return h > 0 ? h + 20 : 0; };
    if (!isOrderStage()) {
        switch (row) {
        case 2: return measured(dataTaskDic.startSearchPrice.value_or(QString()), 15) + 20;
        case 6: return measured(dataTaskDic.searchTip, 11) + 20;
        case 7: return plusTwentyUnlessEmpty(measured(dataTaskDic.discountMarkStr, 15));
        case 8: return plusTwentyUnlessEmpty(measured(dataTaskDic.wangwang, 13));
        case 10: return gridHeight;
        default: return kRowHeight;
        }
    }
    switch (row) {
    case 1: return measured(kFlowText, 15) + 20;
    case 2: return measured(kOrderReminder, 17) + 20;
    case 7: return measured(dataTaskDic.searchTip, 11) + 20;
    case 8: return plusTwentyUnlessEmpty(measured(dataTaskDic.wangwang, 13));
    case 11: return 20;
    case 12: return gridHeight;
    default: return kRowHeight;
    }
}

QWidget *NewSubSkView::rowCell(int section, int row)
{
    if (section == 0)
        return headerCell();
    if (section == 1) {
        QWidget *cell = isOrderStage() ? orderRow(row) : browseRow(row);
        // Every field row gets its title widened to fit after it is built. The grid row is a plain
        // widget and is left as it is.
        if (auto *fields = qobject_cast<BuySubCell *>(cell))
            finishRow(fields);
        return cell;
    }
    return BuySubCell::fromNib();
}

QWidget *NewSubSkView::headerCell()
{
    auto *cell = SubHeadCell::fromNib();
    const QImage placeholder = Images::named(QStringLiteral("u26TT"));
    // Without an image path the fixed picture is shown. The name and price are set only when the
    // detail has them.
    if (dataTaskDic.itemImgPath)
        ImageLoader::shared().setImage(cell->img, zePic(*dataTaskDic.itemImgPath), placeholder);
    else
        cell->img->setImage(placeholder);
    if (dataTaskDic.itemTitle) {
        cell->name->setText(*dataTaskDic.itemTitle);
        cell->name->setTextColor(kGrey);
    }
    if (dataTaskDic.itemPrice) {
        cell->price->setText(yuanText(*dataTaskDic.itemPrice) + QStringLiteral(" （含邮费)"));
        cell->price->setTextColor(kGrey);
    }
    return cell;
}

QWidget *NewSubSkView::browseRow(int row)
{
    const TrialOrderDetail &d = dataTaskDic;
    switch (row) {
    case 0: return heading(QStringLiteral("搜索宝贝和卖家信息"));
    case 1: {
        // The value is the search word; tapping this row copies it.
        auto *cell = field(QString(), d.searchWord, kGrey, Align::Left, 0);
        AttributedText title(QStringLiteral("  搜索关键词(复制)"));
        title.colorFirst(QStringLiteral("复制"), kRed);
        ui::setAttributedText(cell->one_lab, title);
        return cell;
    }
    case 2: {
        auto *cell = field(QStringLiteral("  价格区间"), QString(), kGrey, Align::Right, 0);
        // The range is shown only when both bounds are present and non-empty, as "start-end", for
        // example "10-20".
        if (d.startSearchPrice && d.endSearchPrice) {
            const bool both = !d.startSearchPrice->isEmpty() && !d.endSearchPrice->isEmpty();
            cell->two_lab->setText(both ? *d.startSearchPrice + QLatin1Char('-') + *d.endSearchPrice : QString());
        }
        return cell;
    }
    case 3: return field(QStringLiteral("  店铺名字"), d.shopName, kGrey, Align::Right, 13);
    case 4: return field(QStringLiteral("  卖家QQ"), d.sellerContactQQ.value_or(QString()), kGrey, Align::Right, 13);
    case 5: return field(QStringLiteral("  规格"), d.sku, kGrey, Align::Right, 13);
    case 6: return field(QStringLiteral("  任务要求"), d.searchTip, kGrey, Align::Keep, 11);
    case 7: {
        auto *cell = field(QStringLiteral("  筛选分类"), d.discountMarkStr, kGrey, Align::Left, 11);
        cell->two_lab->setNumberOfLines(0);
        return cell;
    }
    case 8: return field(QStringLiteral("  当前淘宝账号"), d.wangwang, kRed, Align::Right, 13);
    case 9: return heading(QStringLiteral("查看示例截图"));
    case 10: return slotRow();
    default: return BuySubCell::fromNib();
    }
}

QWidget *NewSubSkView::slotRow()
{
    // A fresh grid is made each time this row is built and wrapped in a plain white widget;
    // conllectionView then points to the newest grid.
    auto *cell = new QWidget;
    ui::setBackgroundColor(cell, Qt::white);
    QWidget *grid = setCollectionView();
    grid->setParent(cell);
    grid->show();
    TableView::setCellSeparatorInset(cell, QMarginsF(0, 0, 0, 0));
    return cell;
}

QWidget *NewSubSkView::orderRow(int row)
{
    const TrialOrderDetail &d = dataTaskDic;
    switch (row) {
    case 0: return heading(QStringLiteral("任务简介"));
    case 1: {
        auto *cell = field(QStringLiteral("  任务流程"), kFlowText, kGrey, Align::Keep, 12);
        cell->two_lab->setNumberOfLines(0);
        // A separator inset as wide as the screen hides the line under this row.
        TableView::setCellSeparatorInset(cell, QMarginsF(screenWidth(), 0, 0, 0));
        return cell;
    }
    case 2: {
        auto *cell = field(QStringLiteral("  下单提醒"), kOrderReminder, kRed, Align::Left, 12);
        cell->one_lab->setTextColor(kRed);
        cell->two_lab->setNumberOfLines(0);
        return cell;
    }
    case 3: return heading(QStringLiteral("卖家信息"));
    case 4: return field(QStringLiteral("  店铺名字"), d.shopName, kGrey, Align::Right, 13);
    case 5: return field(QStringLiteral("  卖家QQ"), d.sellerContactQQ.value_or(QString()), kGrey, Align::Right, 13);
    case 6: return field(QStringLiteral("  规格"), d.sku, kGrey, Align::Right, 13);
    case 7: return field(QStringLiteral("  任务要求"), d.searchTip, kGrey, Align::Keep, 11);
    case 8: return field(QStringLiteral("  当前淘宝账号"), d.wangwang, kRed, Align::Right, 13);
    case 9: return heading(QStringLiteral("提交订单号"));
    case 10: {
        auto *cell = BuySubCell::fromNib();
        cell->one_lab->setFont(ui::font(QStringLiteral("Helvetica-Bold"), 15));
        // The title reads "点击修改" when a non-empty number is stored and "点击填写" otherwise.
        const bool stored = d.tbOrderNo && !d.tbOrderNo->isEmpty();
        ui::setAttributedText(cell->one_lab, orderNumberTitle(stored ? QStringLiteral("点击修改") : QStringLiteral("点击填写")));
        if (d.tbOrderNo && d.tbOrderNo->isEmpty()) {
            // Confirmed empty: the whole title turns red.
            AttributedText red(QStringLiteral("  订单号(点击填写)"));
            red.setColor(0, red.text().size(), kRed);
            ui::setAttributedText(cell->one_lab, red);
        }
        // The value shows only a stored, non-empty number.
        cell->two_lab->setText(stored ? *d.tbOrderNo : QString());
        ui::setBorder(cell->two_lab, 0.5, QColor(Qt::gray));
        ui::setCornerRadius(cell->two_lab, 8);
        cell->two_lab->setTextColor(kRed);
        cell->two_lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cell->two_lab->setFont(ui::systemFont(14));
        TableView::setCellSeparatorInset(cell, QMarginsF(screenWidth(), 0, 0, 0));
        return cell;
    }
    case 11: {
        auto *cell = heading(QStringLiteral("提交截图"));
        cell->two_lab->show();
        // The value label hidden by heading() is shown again here, as the way into the example
        // screenshots.
        cell->two_lab->setText(QStringLiteral("查看示例截图"));
        cell->two_lab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cell->two_lab->setFont(ui::font(QStringLiteral("Helvetica-Bold"), 15));
        return cell;
    }
    case 12: return slotRow();
    default: return BuySubCell::fromNib();
    }
}

void NewSubSkView::didSelectRow(int section, int row)
{
    if (section != 1)
        return;
    // Example screenshots are chosen by a type string: browsing opens "9" and the order layout
    // opens "10".
    const auto openExamples = [this](const QString &type) {
        auto examples = std::make_shared<example_pic_view>();
        examples->Task_type = type;
        if (NavigationController *nav = navigationController())
            nav->pushViewController(examples, true);
    };
    if (!isOrderStage()) {
        // Row 1 is the search-word row; row 9 is the examples heading.
        if (row == 1) {
            // Nothing to copy: the member's clipboard stays as it is.
            if (dataTaskDic.searchWord.isEmpty())
                return;
            QGuiApplication::clipboard()->setText(dataTaskDic.searchWord);
            showAlert(QStringLiteral("复制成功"));
        } else if (row == 9) {
            openExamples(QStringLiteral("9"));
        }
        return;
    }
    // Row 10 is the order-number row; row 11 is the screenshot heading that also offers the
    // examples.
    if (row == 10)
        enterOrderNumber();
    else if (row == 11)
        openExamples(QStringLiteral("10"));
}

// ---- order number

void NewSubSkView::enterOrderNumber()
{
    auto self = sharedAs<NewSubSkView>();
    // The callback runs for either button. Whatever was typed is kept as a draft even on cancel,
    // and only "确认" (index 1) applies it.
    auto *alert = new AlertView(QStringLiteral("请填写订单号"), QString(), QStringLiteral("取消"), {QStringLiteral("确认")},
                                [self](AlertView &a, int index) {
                                    // With no text field, an empty string is taken.
                                    const QString text = a.textField() ? a.textField()->text() : QString();
                                    self->typedOrderNumber = text;
                                    if (index == 1)
                                        self->orderNumberConfirmed(text);
                                });
    alert->setTextInput(true);
    TextField *input = alert->textField();
    input->setPlaceholder(QStringLiteral("订单号"));
    const bool stored = dataTaskDic.tbOrderNo && !dataTaskDic.tbOrderNo->isEmpty();
    // The field is prefilled with the stored number, or else with the last draft.
    input->setText(stored ? *dataTaskDic.tbOrderNo : typedOrderNumber);
    input->setSecureTextEntry(false);
    input->setAlignment(Qt::AlignCenter);
    alert->setTag(kOrderNumberTag);
    alert->present();
}

void NewSubSkView::orderNumberConfirmed(const QString &text)
{
    // Once a number exists, an empty entry is ignored. Before that, any entry is taken, so
    // confirming an empty field stores an empty number and row 10's title turns all red. The
    // number is only kept locally until a submission sends it as tbOrder.
    if (dataTaskDic.tbOrderNo) {
        // An empty entry keeps the number already stored.
        if (text.isEmpty())
            return;
        dataTaskDic.tbOrderNo = text;
    } else {
        dataTaskDic.tbOrderNo = text;
    }
    if (tabview)
        tabview->reloadData();
}

// ---- proof slots

QWidget *NewSubSkView::setCollectionView()
{
    const double W = screenWidth();
    const double vw = view()->width();
    // The grid sits 10 points into its row and is as wide as the screen. Its height matches the
    // grid row's height from rowHeight.
    auto *grid = new CollectionView(nullptr, 10, 10, W, (W - 20) / 4 * 3);
    grid->setObjectName(QStringLiteral("conllectionView"));
    grid->setBackgroundColor(Qt::white);
    // Item size follows the view's width: on a 375-point view each slot is 78.75 wide and 108.75
    // high, 30 points of which hold the name.
    grid->itemSize = QSizeF((vw - 60) / 4, (vw - 60) / 4 + 30);
    grid->sectionInset = QMarginsF(1, 15, 15, 0);
    grid->minimumInteritemSpacing = 0;
    grid->minimumLineSpacing = 1;
    grid->setAlwaysBounceVertical(true);
    grid->registerCell(QStringLiteral("CELL_ID"), [] { return SkCollectionViewCell::fromNib(); });
    grid->numberOfItems = [this](int) { return slotCount(); };
    grid->cellForItem = [this, grid](IndexPath p) -> QWidget * {
        auto *cell = static_cast<SkCollectionViewCell *>(grid->dequeueReusableCell(QStringLiteral("CELL_ID"), p));
        const int i = p.row;
        // An index outside the slot arrays gets the reused cell unchanged. Otherwise an empty
        // address shows the slot's local picture, and an address is loaded with that picture as
        // placeholder.
        if (i < 0 || i >= kSlotCount)
            return cell;
        // Both fields again: a reused cell showed another slot.
        if (imageUrlArr.at(i).isEmpty())
            ImageLoader::showImage(cell->image, imageArr.at(i));
        else
            ImageLoader::shared().setImage(cell->image, imageUrlArr.at(i), imageArr.at(i));
        cell->name->setText(slotName(i));
        return cell;
    };
    grid->didSelectItem = [this](IndexPath p) { didSelectSlot(p.row); };
    grid->reloadData();
    conllectionView = grid;
    return grid;
}

int NewSubSkView::slotCount() const
{
    // No slot before a detail has opened a stage (nor after a failed load):
    // a picture taken then could land in a slot of another stage.
    if (!loaded)
        return 0;
    // Browsing offers 7 slots, the order stage 1 (only "订单截图"), and the review 2.
    switch (picType) {
    case Stage::Browse: return int(NewOrderName.size());
    case Stage::Order: return int(NewFinOrderName.size()) - 1;
    case Stage::Review: return int(NewFinOrderName.size());
    case Stage::None: return 0;
    }
    return 0;
}

QString NewSubSkView::slotName(int slot) const
{
    const QStringList &names = isOrderStage() ? NewFinOrderName : NewOrderName;
    // An index past the names gives an empty name.
    return slot >= 0 && slot < names.size() ? names.at(slot) : QString();
}

void NewSubSkView::didSelectSlot(int slot)
{
    if (slot < 0 || slot >= slotCount())
        return;
    // One picture on its way at a time: a tap while it is refused, so that
    // no second pick can take its slot or its scratch file.
    if (uploading())
        return;
    // The slot and its stage are remembered until the upload reports back.
    indexPic = slot;
    // The picker is modal: the picture picked next belongs to this slot.
    m_upload = PendingUpload{slot, picType};
    getImageFromIpc();
}

bool NewSubSkView::uploading() const
{
    // The upload's spinner is up from the pick to the upload's end, and
    // only the upload takes it away.
    return upload && upload->hud;
}

void NewSubSkView::getImageFromIpc()
{
    upload->presentPicker();
}

void NewSubSkView::slotStored(const QString &address)
{
    // The slot the picture was picked for, whatever was tapped since.
    const std::optional<PendingUpload> pending = std::exchange(m_upload, std::nullopt);
    // std::exchange clears the pending upload, so a second report without a new pick is ignored. A
    // report for a stage no longer shown, or for an out-of-range slot, is dropped.
    if (!pending || pending->stage != picType || pending->slot < 0 || pending->slot >= kSlotCount)
        return;
    imageUrlArr[pending->slot] = address;
    // The picked picture becomes the slot's local image, shown while its address loads.
    imageArr[pending->slot] = upload->picked;
    // Only the grid is reloaded; the table rows don't depend on the slots.
    if (conllectionView)
        conllectionView->reloadData();
}

// ---- submission

void NewSubSkView::submit_btn_event()
{
    // A tap while a submission is in flight, or while the button is off, does nothing.
    if (m_submission.active() || !btn || !btn->isEnabled())
        return;
    auto self = sharedAs<NewSubSkView>();
    AlertView::show(QStringLiteral("提示"), QStringLiteral("是否现在提交"), QStringLiteral("暂不提交"),
                    {QStringLiteral("我要提交")},
                    [self](AlertView &, int index) {
                        // Index 1 is "我要提交"; "暂不提交" closes the alert without sending.
                        if (index == 1)
                            self->Skfinal_sub();
                    },
                    kSubmitTag);
}

void NewSubSkView::Skfinal_sub()
{
    if (!loaded || picType == Stage::None)
        return;
    const auto refuse = [](const QString &message) {
        AlertView::show(QStringLiteral("您好"), message, QStringLiteral("好的"));
    };
    // A slot counts as filled once it has an address, whether that address came from the server or
    // from an upload.
    const auto filled = [this](int slot) { return !imageUrlArr.at(slot).isEmpty(); };
    QVariantMap params{{QStringLiteral("orderId"), task_id}};
    // Browsing needs every one of the kSlotCount slots filled. It sends the addresses joined by
    // commas with a trailing comma, such as "a,b,c,", and the first empty slot stops it with one
    // alert.
    if (picType == Stage::Browse) {
        QString imgs;
        for (int i = 0; i < kSlotCount; ++i) {
            if (!filled(i)) {
                refuse(QStringLiteral("请补全任务截图"));
                return;
            }
            imgs += imageUrlArr.at(i) + QLatin1Char(',');
        }
        params.insert(QStringLiteral("imgs"), imgs);
        sendSubmission(Endpoint::FreeTrialController_uploadViewImgs, params);
        return;
    }
    // The order and the review: only the stage's own slots, by position.
    if (!filled(0)) {
        refuse(picType == Stage::Order ? QStringLiteral("您的截图不足 1 张,请补全任务截图")
                                       : QStringLiteral("请上传任务截图"));
        return;
    }
    // The order stage sends its one picture with a trailing comma ("a,"). The review sends slot 0
    // without one, and adds slot 1 as commentImgs only when that slot is filled.
    if (picType == Stage::Order) {
        params.insert(QStringLiteral("imgs"), imageUrlArr.at(0) + QLatin1Char(','));
    } else {
        params.insert(QStringLiteral("imgs"), imageUrlArr.at(0));
        if (filled(1))
            params.insert(QStringLiteral("commentImgs"), imageUrlArr.at(1));
    }
    params.insert(QStringLiteral("version"), QStringLiteral("1"));
    // The order number is checked after the pictures, so missing pictures are reported first. An
    // empty stored number counts as missing.
    if (!dataTaskDic.tbOrderNo || dataTaskDic.tbOrderNo->isEmpty()) {
        refuse(QStringLiteral("请在任务页面,填写订单号"));
        return;
    }
    params.insert(QStringLiteral("tbOrder"), *dataTaskDic.tbOrderNo);
    sendSubmission(Endpoint::FreeTrialController_uploadPrizeImgs, params);
}

void NewSubSkView::sendSubmission(Endpoint endpoint, const QVariantMap &params)
{
    // m_submission is marked in flight while the request runs, and submit_btn_event checks it. The
    // server's message is shown whatever it says, and a transport failure is only logged.
    auto self = sharedAs<NewSubSkView>();
    // The upload's spinner is the upload's own: this reply leaves it alone.
    ScreenRequest(endpoint)
        .params(params)
        .freshClient()
        .inFlight(m_submission)
        .from(self)
        .log(lcMissions, QStringLiteral("------试客提交------"))
        .onReply([](const ReplyEnvelope &reply) {
            AlertView::show(QStringLiteral("您好"), reply.msg(), QStringLiteral("确定"));
        })
        .onFailure(
            [](const HttpError &error) { qCInfo(lcMissions).noquote() << "----error ----" << error.description(); })
        .send();
}

void NewSubSkView::showAlert(const QString &message)
{
    // A notice without buttons, closed by the timer unless it is already gone.
    auto *alert = new AlertView(QStringLiteral("提示:"), message, QString());
    alert->present();
    QPointer<AlertView> shown = alert;
    Clock::singleShot(kNoticeMs, [shown] {
        if (shown)
            shown->dismissWithClickedButtonIndex(0, false);
    });
}
