#include "missions/netflow/D0_task_View.h"

#include "common/ServerLink.h"
#include "common/views/MiViewCell.h"
#include "common/road/ReplyEnvelope.h"
#include "common/road/ScreenRequest.h"
#include "common/views/TopBar.h"
#include "common/road/Url.h"
#include "common/views/example_pic_view.h"
#include "common/views/previewPic.h"
#include "missions/netflow/Do_task_Cope_Cell.h"
#include "missions/netflow/NetflowMission.h"
#include "missions/netflow/NetflowMissionDetail.h"
#include "missions/netflow/NetflowUpload.h"
#include "missions/netflow/RightCell.h"
#include "missions/netflow/Task_Detail_Cell.h"
#include "platform/AlertView.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ContentPresenter.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/Hud.h"
#include "platform/ImageLoader.h"
#include "platform/ImagePicker.h"
#include "platform/Images.h"
#include "platform/Background.h"
#include "platform/JpegEncoder.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Pasteboard.h"
#include "common/DocumentFiles.h"
#include "platform/PropertyList.h"
#include "platform/SelfClosingAlert.h"
#include "platform/Settings.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/UrlConnection.h"
#include "platform/Window.h"

#include <QFile>
#include <QJsonDocument>
#include <QUrl>

namespace {

const QString kNewTip = DocumentFiles::newTip();
const QString kHotTip = DocumentFiles::hotTip();

constexpr qint64 kSelfClosingMs = 1500;
constexpr qint64 kTipBoxMs = 2000;

QString text(const QJsonObject &o, const char *key)
{
    return Json::text(o.value(QLatin1String(key)));
}

QFont boldFont(const QString &family, double size)
{
    QFont f = ui::font(family, size);
    f.setBold(true);
    return f;
}

bool isOneOf(const QString &type, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (type == QLatin1String(c))
            return true;
    return false;
}

// A non-empty text value, or nothing.
QString requiredText(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    return v.isString() ? v.toString() : QString();
}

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
    Status_bar();
    Navigation_bar();
    qingQiu_data();
}

void D0_task_View::viewWillAppear(bool)
{
    TabBarController *tabs = tabBarController();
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
    removeHud();
    hud = Hud::showHUDAddedTo(view(), true);
    auto self = sharedAs<D0_task_View>();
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
    for (int i = 0; i < Task_type.size(); ++i)
        PicUrlNew << placeholderAddress();
    if (m_slotPictures.size() != size_t(Task_type.size()) || m_keptSlots != Task_type)
        m_slotPictures.assign(size_t(Task_type.size()), QImage());
    if (!m_keptSlots.isEmpty() && m_keptSlots == Task_type && m_keptAddresses.size() == Task_type.size())
        PicUrlNew = m_keptAddresses;
    m_keptSlots.clear();
    m_keptAddresses.clear();

    const qsizetype slotCount = Task_type.size();
    const bool noHeader = isOneOf(Task_Curr_type, {"6", "7", "9"});

    if (main_view)
        ui::removeFromSuperview(main_view);
    main_view = new ScrollView(v, 0, 60, W, H - 60);
    main_view->setObjectName(QStringLiteral("main_view"));
    main_view->setBackgroundColor(Qt::white);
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
    rightTableView = makeTable(QStringLiteral("rightTableView"), noHeader ? 0 : 80, 285);
    rightTableView->numberOfRows = [](int) { return 7; };
    rightTableView->heightForRow = [](IndexPath p) { return p.row == 4 ? 65.0 : 35.0; };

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
        table->cellForRow = [this, table](IndexPath p) { return cellForRow(table, p); };
        table->didSelectRow = [this, table](IndexPath p) { didSelectRow(table, p); };
        table->reloadData();
    }

    pic_View();

    // The submit bar stays over the bottom while the content scrolls.
    auto *bar = new Label(v, 0, H - 49, W, 49);
    bar->setObjectName(QStringLiteral("submit_bar"));
    bar->setBackgroundColor(ui::rgb(0.15, 0.51, 0.80, 0.8));
    bar->setAttribute(Qt::WA_NoMousePropagation);
    submitButton = new Button(bar, (W - 100) / 2, 2, 100, 35, QStringLiteral("提交任务"));
    submitButton->setObjectName(QStringLiteral("submit_btn"));
    submitButton->setBackgroundColor(Qt::transparent);
    submitButton->setCornerRadius(7);
    submitButton->setTitleColor(Qt::white);
    submitButton->addAction([this] { submit_btn_event(); });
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
    resetLabel(cell->One_lal, {}, normal, Qt::black);
    resetLabel(cell->Two_lal, {}, normal, Qt::black);
    if (!known)
        return;

    switch (row) {
    case 0:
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
        value = keywordType ? text(m, "sellerLocation") : QString();
        break;
    case 4:
        caption = QStringLiteral("筛选分类");
        value = keywordType ? text(m, "discountMarkStr") : QString();
        cell->Two_lal->setNumberOfLines(0);
        cell->Two_lal->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
        cell->Two_lal->setTextColor(ui::rgb(0.5, 0.0, 0.5));
        cell->Two_lal->setFont(ui::systemFont(12));
        break;
    case 5: {
        caption = QStringLiteral("价格区间");
        const QString low = text(m, "startSearchPrice");
        const QString high = text(m, "endSearchPrice");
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
    if (table != rightTableView || path.row != 1)
        return;
    // Without a keyword the member's clipboard stays as it is.
    if (board_str.isEmpty())
        return;
    Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    pasteboard.setString(board_str);
    const QString copied = pasteboard.string();
    if (copied.isEmpty())
        return;
    auto self = sharedAs<D0_task_View>();
    auto handler = [self](AlertView &alert, int index) { self->alertView_clickedButtonAtIndex(alert, index); };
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

// ---------------------------------------------------------------------------
// Slots

void D0_task_View::pic_View()
{
    QWidget *content = main_view->contentView();
    const double W = view()->width();
    double d = 0;
    if (isOneOf(Task_Curr_type, {"6", "7", "9"}))
        d = -80;
    else if (isOneOf(Task_Curr_type, {"1", "5"}))
        d = 35;

    typeLine = new Label(content, 10, 322 + d, W, 40,
                         netflow::typeLine(Task_Curr_type, text(model_view_dic, "viewTypeStr")));
    typeLine->setObjectName(QStringLiteral("typeLine"));
    typeLine->setFont(ui::font(QStringLiteral("Helvetica"), 14));
    typeLine->setNumberOfLines(0);

    exampleButton = new Button(content, W - 120, 350 + d, 100, 40, QStringLiteral("任务截图示例"));
    exampleButton->setObjectName(QStringLiteral("example_pic_event"));
    exampleButton->setTitleColor(Qt::red);
    exampleButton->setFont(boldFont(QStringLiteral("Helvetica"), 14));
    exampleButton->addAction([this] { example_pic_event(); });

    slotButtons.clear();
    for (int i = 0; i < Task_type.size(); ++i) {
        const int r = i < 4 ? 0 : i < 8 ? 1 : 2;
        const int k = i - 4 * r;
        auto *button = new Button(content, (W - 200) / 5 * (k + 1) + 50 * k, 400 + 120 * r + d, 50, 50);
        button->setObjectName(QStringLiteral("slot_%1").arg(i));
        ui::setTag(button, kSlotTagBase + i);
        button->setBackgroundImage(Images::named(QStringLiteral("添加2")));
        button->addAction([this, button] { pBnt(button); });
        if (size_t(i) < m_slotPictures.size() && !m_slotPictures[size_t(i)].isNull())
            button->setImage(m_slotPictures[size_t(i)]);
        slotButtons.push_back(button);

        auto *name = new Label(content, (W - 320) / 5 * (k + 1) + 80 * k, 450 + 120 * r + d, 80, 30, Task_type[i]);
        name->setObjectName(QStringLiteral("slot_name_%1").arg(i));
        name->setAlignment(Qt::AlignCenter);
        name->setNumberOfLines(0);
        name->setFont(ui::font(QStringLiteral("Helvetica"), 13));
    }
}

bool D0_task_View::slotIsEmpty(int slot) const
{
    return slot < 0 || slot >= PicUrlNew.size() || PicUrlNew[slot] == placeholderAddress();
}

void D0_task_View::pBnt(Button *button)
{
    nnn_bnt = button;
    const int slot = ui::tag(button) - kSlotTagBase;
    if (slotIsEmpty(slot)) {
        if (!ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary)) {
            AlertView::show(QStringLiteral("error"), QStringLiteral("no"), QStringLiteral("OK"));
            return;
        }
        presentPicker();
        return;
    }
    auto self = sharedAs<D0_task_View>();
    AlertView::show(
        QString(), QString(), QStringLiteral("返回"), {QStringLiteral("预览图片"), QStringLiteral("更换图片")},
        [self](AlertView &alert, int index) { self->alertView_clickedButtonAtIndex(alert, index); }, kSlotTag);
}

void D0_task_View::presentPicker()
{
    auto picker = std::make_shared<ImagePicker>();
    picker->setSourceType(ImagePicker::SourceType::PhotoLibrary);
    auto self = sharedAs<D0_task_View>();
    picker->didFinishPickingImage = [self](ImagePicker &p, const QImage &image) {
        self->didFinishPickingImage(p, image);
    };
    // A cancelled pick changes nothing.
    picker->didCancel = [](ImagePicker &p) { p.dismissViewController(true); };
    presentViewController(picker, true);
}

void D0_task_View::didFinishPickingImage(ImagePicker &picker, const QImage &image)
{
    tempPic = image;
    picker.dismissViewController(true);
    Application::shared().setStatusBarStyle(StatusBarStyle::LightContent);
    postLogin();
}

void D0_task_View::example_pic_event()
{
    auto examples = std::make_shared<example_pic_view>();
    examples->Task_type = Task_Curr_type == QLatin1String("9") ? QStringLiteral("99") : Task_Curr_type;
    if (auto *nav = navigationController())
        nav->pushViewController(examples, true);
}

void D0_task_View::showSlotPicture(int slot, const QImage &image)
{
    if (slot < 0)
        return;
    if (size_t(slot) >= m_slotPictures.size())
        m_slotPictures.resize(size_t(slot) + 1);
    m_slotPictures[size_t(slot)] = image;
    if (size_t(slot) < slotButtons.size() && slotButtons[size_t(slot)])
        slotButtons[size_t(slot)]->setImage(image);
}

// ---------------------------------------------------------------------------
// Top bar, tips, leaving, cancelling

void D0_task_View::Status_bar()
{
    topbar::buildStatusBand(view());
}

void D0_task_View::Navigation_bar()
{
    QWidget *v = view();
    const double W = v->width();
    auto self = this;
    topbar::TopBar top = topbar::buildNavigationBar(
        v, QStringLiteral(" 做任务"), [self] { self->back_main(); },
        {.barObjectName = QStringLiteral("Navigation_bar"),
         .titleFrame = {30, 0, 80, 40},
         .titleObjectName = QStringLiteral("Btn_back"),
         .tapAreaFrame = {0, 0, 120, 60},
         .tapAreaObjectName = QStringLiteral("Btn_back_area"),
         .raiseTapArea = true});
    auto *bar = static_cast<ScrollView *>(top.bar);
    new ImageView(bar->contentView(), W - 100, 11, 18, 18, Images::named(QStringLiteral("取消")));
    auto *cancel = new Button(bar->contentView(), W - 82, 5, 76, 30, QStringLiteral("取消任务"));
    cancel->setObjectName(QStringLiteral("To_stop"));
    cancel->setTitleColor(Qt::white);
    cancel->setFont(ui::systemFont(15));
    cancel->addAction([self] { self->To_stop(); });
}

void D0_task_View::New_me()
{
    const QVariantList marker{QStringLiteral("有")};
    const QString newTip = DocumentFiles::path(kNewTip);
    if (!QFile::exists(newTip)) {
        if (!PropertyList::writeArray(newTip, marker))
            qCWarning(lcMissions) << "tip marker not written:" << kNewTip;
        qiandao();
    }
    if (Task_Curr_type == QLatin1String("5"))
        hot();
}

void D0_task_View::qiandao()
{
    const bool narrow = Window::screenSize().width() == 320;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("Tip01"));
    content->resize(narrow ? 200 : 300, narrow ? 250 : 375);
    auto *image = new ImageView(content, 0, 0, content->width(), content->height(), Images::named(QStringLiteral("Tip01")));
    image->setObjectName(QStringLiteral("Tip01_image"));
    ContentPresenter::shared().showWithContentView(content, true);
}

void D0_task_View::hot()
{
    const QString hotTip = DocumentFiles::path(kHotTip);
    if (QFile::exists(hotTip))
        return;
    if (!PropertyList::writeArray(hotTip, {QStringLiteral("有")}))
        qCWarning(lcMissions) << "tip marker not written:" << kHotTip;
    AlertView::show(QStringLiteral("温馨提示"), QStringLiteral("当前是直通车任务,留意宝贝带有 hot 标志"),
                    QStringLiteral("好的"));
}

void D0_task_View::back_main()
{
    if (notice_AB == QLatin1String("A"))
        NotificationCenter::defaultCenter().post(QStringLiteral("tongzhi_task_A"));
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void D0_task_View::To_stop()
{
    auto self = sharedAs<D0_task_View>();
    AlertView::show(QStringLiteral("温馨提示"), QStringLiteral("确定取消当前任务"), QStringLiteral("继续保留任务"),
                    {QStringLiteral("确定取消任务")},
                    [self](AlertView &alert, int index) { self->alertView_clickedButtonAtIndex(alert, index); },
                    kCancelTag);
}

void D0_task_View::cancelGo()
{
    removeHud();
    hud = Hud::showHUDAddedTo(view(), true);
    auto self = sharedAs<D0_task_View>();
    ScreenRequest(Endpoint::NetflowMissionController_cancelAccept)
        .params({{QStringLiteral("id"), task_id}})
        .gate(NetGate::Alert)
        .onNoNetwork([self] { self->removeHud(); })
        .from(self)
        .log(lcMissions, QStringLiteral("-------流量取消返回信息  response------"))
        .failureAlert(QStringLiteral("网络繁忙或出错"), QStringLiteral("请重新登陆"))
        .onReply([self](const ReplyEnvelope &envelope) {
            self->removeHud();
            if (envelope.isOk() == 1)
                self->back_main();
            else
                AlertView::show(QStringLiteral("温馨提示"), envelope.msg(), QStringLiteral("确定"));
        })
        .onFailure([self](const HttpError &error) {
            qCWarning(lcMissions).noquote() << "----流量取消返回错误  error ----" << error.description();
            self->removeHud();
        })
        .send();
}

void D0_task_View::submit_btn_event()
{
    auto self = sharedAs<D0_task_View>();
    AlertView::show(QStringLiteral("温馨提示"), QStringLiteral("认真检查截图，确认提交"), QStringLiteral("取消"),
                    {QStringLiteral("确定")},
                    [self](AlertView &alert, int index) { self->alertView_clickedButtonAtIndex(alert, index); },
                    kSubmitTag);
}

void D0_task_View::alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex)
{
    switch (alert.tag()) {
    case kSubmitTag:
        if (buttonIndex == 1) {
            qCInfo(lcMissions) << "提交";
            removeHud();
            hud = Hud::showHUDAddedTo(view(), true);
            send_pic();
        }
        break;
    case kCancelTag:
        if (buttonIndex != 0)
            cancelGo();
        break;
    case kTaoPasswordTag:
    case kTaoLinkTag:
        if (buttonIndex == 1)
            openTaobao();
        break;
    case kSlotTag: {
        const int slot = nnn_bnt ? ui::tag(nnn_bnt) - kSlotTagBase : -1;
        if (buttonIndex == 1 && slot >= 0 && slot < PicUrlNew.size()) {
            auto preview = std::make_shared<previewPic>();
            preview->urlstr = PicUrlNew[slot];
            if (auto *nav = navigationController())
                nav->pushViewController(preview, true);
        } else if (buttonIndex == 2
                   && ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary)) {
            presentPicker();
        }
        break;
    }
    default:
        break;
    }
}

void D0_task_View::openTaobao()
{
    // Only the Taobao app is ever opened from here.
    const QString address = NetflowMissionDetail::taobaoAddress(Task_Curr_type, board_str);
    if (!address.startsWith(QLatin1String("taobao://"))
        || !ServerLink::open(address, {QStringLiteral("taobao")}))
        qCWarning(lcMissions) << "not handed over: not a taobao:// address";
}

void D0_task_View::showAlert(const QString &message)
{
    selfclosing::show(QStringLiteral("提示:"), message, kSelfClosingMs);
}

void D0_task_View::removeHud()
{
    if (hud)
        hud->removeFromSuperview();
    hud = nullptr;
}

// ---------------------------------------------------------------------------
// Upload

void D0_task_View::postLogin()
{
    m_uploadSlot = nnn_bnt ? ui::tag(nnn_bnt) - kSlotTagBase : -1;
    removeHud();
    hud = Hud::showHUDAddedTo(view(), true);
    auto self = sharedAs<D0_task_View>();
    auto pending = std::make_shared<PendingJpeg>();
    m_pendingJpeg = pending;
    std::weak_ptr<D0_task_View> weak = self;
    Background::run<QByteArray>([image = tempPic] { return JpegEncoder::encode(image, 1.0); },
                                [weak, pending](QByteArray data) {
                                    pending->data = std::move(data);
                                    auto screen = weak.lock();
                                    if (screen && pending->signatureIn && screen->m_pendingJpeg == pending)
                                        screen->mm123_num();
                                });
    ScreenRequest(Endpoint::CommonController_saveFileSignature)
        .freshClient()
        .from(self)
        .onReply([self, pending](const ReplyEnvelope &reply) {
            const QString policy = requiredText(reply.object(), QStringLiteral("policy"));
            const QString signature = requiredText(reply.object(), QStringLiteral("signature"));
            // The storage refuses a form without both; nothing is sent.
            if (policy.isEmpty() || signature.isEmpty()) {
                self->signatureFailed(QStringLiteral("signature reply without policy or signature"));
                return;
            }
            self->str1 = policy;
            self->str2 = signature;
            pending->signatureIn = true;
            if (pending->data && self->m_pendingJpeg == pending)
                self->mm123_num();
        })
        .onFailure([self](const HttpError &error) { self->signatureFailed(error.description()); })
        .send();
}

void D0_task_View::signatureFailed(const QString &why)
{
    qCWarning(lcMissions).noquote() << "signature failed:" << why;
    removeHud();
    AlertView::show(QStringLiteral("提交失败"), QStringLiteral("请重新提交"), QStringLiteral("确定"));
}

void D0_task_View::mm123_num()
{
    const QByteArray data = m_pendingJpeg && m_pendingJpeg->data ? *m_pendingJpeg->data
                                                                  : JpegEncoder::encode(tempPic, 1.0);
    m_pendingJpeg.reset();
    const QString stamp = NetflowUpload::timestamp(Clock::instance().now());
    const QList<QPair<QString, QString>> fields{
        {QStringLiteral("filename"), stamp},
        {QStringLiteral("policy"), str1},
        {QStringLiteral("signature"), str2},
    };
    yibuupload(QStringLiteral("file"), stamp + QStringLiteral(".png"), QStringLiteral("image/png"), data, fields);
}

void D0_task_View::yibuupload(const QString &fieldName, const QString &fileName, const QString &mimeType,
                              const QByteArray &data, const QList<QPair<QString, QString>> &parmas)
{
    const NetflowUpload::Form form = NetflowUpload::build(fieldName, fileName, mimeType, data, parmas);
    receivedata.clear();
    auto self = sharedAs<D0_task_View>();
    UrlConnection::Delegate delegate;
    delegate.didReceiveResponse = [self](const UrlResponse &response) {
        // Only the body after the last response head counts.
        self->receivedata.clear();
        if (!response.headers.isEmpty())
            qCDebug(lcMissions) << "storage response" << response.status << response.headers;
    };
    delegate.didReceiveData = [self](const QByteArray &piece) { self->receivedata += piece; };
    delegate.didFinishLoading = [self] { self->storageReplyComplete(); };
    delegate.didFailWithError = [self](const HttpError &error) { self->storageFailed(error); };
    if (!UrlConnection::connectionWithRequest(NetflowUpload::request(Settings::storageUploadUrl(), form),
                                              std::move(delegate)))
        removeHud();
}

void D0_task_View::storageReplyComplete()
{
    removeHud();
    const QJsonObject object = QJsonDocument::fromJson(receivedata).object();
    const QString url = requiredText(object, QStringLiteral("url"));
    if (Json::text(object.value(QStringLiteral("message"))) != QLatin1String("ok") || url.isEmpty()) {
        qCWarning(lcMissions) << "storage did not store the screenshot";
        info_tip_str = QStringLiteral("图片上传失败，重新上传");
        updataWindows();
        return;
    }
    const int slot = m_uploadSlot;
    const QString address = NetflowUpload::publicAddress(url);
    if (slot >= 0 && slot < PicUrlNew.size())
        PicUrlNew[slot] = address;
    else if (slot >= 0 && slot < m_keptAddresses.size())
        m_keptAddresses[slot] = address; // the view was released meanwhile
    auto self = sharedAs<D0_task_View>();
    // The slot shows the copy the storage serves; none when it cannot be read.
    ImageLoader::shared().load(address, [self, slot](const QImage &image) { self->showSlotPicture(slot, image); });
}

void D0_task_View::storageFailed(const HttpError &error)
{
    qCWarning(lcMissions).noquote() << "upload failed:" << error.description();
    removeHud();
    AlertView::show(QStringLiteral("上传失败"), QStringLiteral("请重新选择图片"), QStringLiteral("确定"));
}

void D0_task_View::updataWindows()
{
    QWidget *v = view();
    const double W = v->width();
    const double H = v->height();
    auto *box = new QWidget(v);
    box->setObjectName(QStringLiteral("tip_box"));
    ui::setFrame(box, 40, H - 120, W - 80, 40);
    ui::setBackgroundColor(box, Qt::black);
    ui::setCornerRadius(box, 8);
    auto *label = new Label(box, 0, 0, W - 80, 40, info_tip_str);
    label->setBackgroundColor(ui::rgb(0.75, 0.75, 0.75));
    label->setTextColor(Qt::white);
    label->setAlignment(Qt::AlignCenter);
    label->setNumberOfLines(0);
    box->show();
    box->raise();
    aview = box;
    lable = label;
    // Each box goes 2 s after it was shown.
    QPointer<QWidget> guard(box);
    Clock::singleShot(
        kTipBoxMs,
        [guard] {
            if (guard)
                ui::removeFromSuperview(guard);
        },
        box);
}

// ---------------------------------------------------------------------------
// Submission

void D0_task_View::send_pic()
{
    QStringList imgs;
    for (const QString &address : std::as_const(PicUrlNew))
        if (address != placeholderAddress())
            imgs << address;
    auto self = sharedAs<D0_task_View>();
    ScreenRequest(Endpoint::NetflowMissionController_submitMission)
        .params({{QStringLiteral("id"), task_id}, {QStringLiteral("imgs"), imgs}})
        .gate(NetGate::Alert)
        .onNoNetwork([self] { self->removeHud(); })
        .freshClient()
        .from(self)
        .log(lcMissions, QStringLiteral("submitMission reply"))
        .failureAlert(QStringLiteral("提交失败"), QStringLiteral("请重新提交"))
        .onReply([self](const ReplyEnvelope &envelope) {
            self->removeHud();
            // The controller's flag is isOk; an older reply may carry ok.
            const bool done = envelope.has(QStringLiteral("isOk")) ? envelope.isOk() == 1 : envelope.ok() == 1;
            if (done) {
                self->back_main();
                return;
            }
            const QString msg = envelope.msg();
            AlertView::show(QStringLiteral("您好"), msg.isEmpty() ? QStringLiteral("提交失败") : msg,
                            QStringLiteral("确定"));
        })
        .onFailure([self](const HttpError &error) {
            qCWarning(lcMissions).noquote() << "submission failed:" << error.description();
            self->removeHud();
        })
        .send();
}

// ---------------------------------------------------------------------------
// Memory

void D0_task_View::viewDidUnload()
{
    // Keep what the member uploaded; the next load puts it back.
    m_keptSlots = Task_type;
    m_keptAddresses = PicUrlNew;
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
    PicUrlNew.clear();
    Task_type.clear();
}
