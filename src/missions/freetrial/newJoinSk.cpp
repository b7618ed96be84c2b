/*
 * Shows one free trial as a four-section table: the cover picture, the facts cell, a heading, and
 * one row per description picture. A bottom bar holding the task id and the apply button sits over
 * it. viewDidLoad calls getD before it builds the table; the reply fills model and img_arr, sets
 * num_count and reloads, so section 3 has no rows until then. Row heights come from cached images,
 * and each missing picture is fetched once and reloads the table when it arrives. Applying goes
 * from buy_take through a confirmation to buy_take_task and applied, then optionally to
 * openApplication with the order id kept in TSId.
 */
#include "missions/freetrial/newJoinSk.h"

#include "common/Money.h"
#include "common/road/ScreenRequest.h"
#include "missions/freetrial/FollowSize.h"
#include "missions/freetrial/FreeTrialCells.h"
#include "missions/freetrial/NewSubSkView.h"
#include "platform/AlertView.h"
#include "platform/AttributedText.h"
#include "platform/Controls.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/ProgressView.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/Window.h"

using namespace freetrial;

namespace {
const QColor kBlue = ui::rgb(0, 0.48, 1.0);
const QColor kRed = QColor(255, 0, 0);
const QColor kLightGrey = ui::rgb(0.95, 0.95, 0.95);
} // namespace

void newJoinSk::viewDidLoad()
{
    // Reset before the request, so the table shows no description rows until the reply sets the
    // count.
    num_count = 0;
    // The reply handler checks tabview before reloading, so this call does not need the table
    // built yet.
    getD();

    ui::setBackgroundColor(view(), Qt::white);
    const QSize screen = Window::screenSize();
    const double w = view()->width();
    const double h = view()->height();
    tabview = new TableView(view(), 0, 0, w, h);
    tabview->setObjectName(QStringLiteral("tabview"));
    tabview->setSeparatorNone(true);
    tabview->setShowsScrollIndicators(false);
    tabview->numberOfSections = [] { return 4; };
    // Sections 0 to 2 have one row each; section 3 has num_count rows, which getD sets from the
    // description pictures.
    tabview->numberOfRows = [this](int section) { return section == 3 ? num_count : (section < 3 ? 1 : 0); };
    // Section 0 is as high as the width w captured here at load, even after FollowSize resizes the
    // view.
    tabview->heightForRow = [this, w](IndexPath p) -> double {
        switch (p.section) {
        case 0: return w;
        case 1: return kFactsHeight;
        case 2: return kHeaderHeight;
        case 3: return descriptionHeight(p.row);
        default: return 0;
        }
    };
    tabview->cellForRow = [this](IndexPath p) { return cellFor(p.section, p.row); };
    tabview->reloadData();

    auto *back = new Button(view(), 20, 30, 40, 40);
    back->setObjectName(QStringLiteral("back_btn"));
    back->setBackgroundColor(ui::rgb(0, 0, 0, 0.3));
    back->setCornerRadius(20);
    back->setImage(Images::named(QStringLiteral("试客返回2")));
    back->addAction([this] { back_btn(); });

    // The bar is laid over the bottom 49 points of the full-height table, so the last rows scroll
    // under it.
    auto *bar = new ImageView(view(), 0, h - 49, w, 49);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setBackgroundColor(ui::rgb(1, 1, 1, 0.8));
    bar->setUserInteractionEnabled(true);
    auto *line = new Label(bar, 5, 0, w, 1);
    line->setBackgroundColor(ui::rgb(0.78, 0.78, 0.78));
    auto *idTitle = new Label(bar, 10, 15, 50, 20, QStringLiteral("任务ID"));
    idTitle->setFont(ui::font(QStringLiteral("Helvetica-Bold"), 14));
    idTitle->setTextColor(kBlue);
    // Shows Task_id as it stands at load, so the creator must set it first; the label is not
    // updated later.
    auto *idText = new Label(bar, 63, 13, 100, 23, Task_id);
    idText->setObjectName(QStringLiteral("taskId"));
    idText->setFont(ui::systemFont(13));
    idText->setTextColor(kRed);
    auto *apply = new Button(bar, w - 100, 7, 80, 30, QStringLiteral("申请试用"));
    apply->setObjectName(QStringLiteral("buy_take"));
    apply->setBackgroundColor(kBlue);
    apply->setTitleColor(Qt::white);
    apply->setCornerRadius(7);
    apply->addAction([this] { buy_take(); });

    auto *up = new Button(view(), w - 70, h - 130, 50, 50);
    up->setObjectName(QStringLiteral("Up_btn"));
    up->setBackgroundColor(ui::rgb(0.5, 0.5, 0.5, 0.4));
    up->setCornerRadius(25);
    up->setImage(Images::named(QStringLiteral("上箭头")));
    up->addAction([this] { Up_btn(); });
    Q_UNUSED(screen);
    // Re-lays out the table, bar, bar line, apply button and up button whenever the view changes
    // size. The back button and the id labels keep their load-time frames.
    FollowSize::install(view(), [this, bar, apply, up, line](double vw, double vh) {
        ui::setFrame(tabview, 0, 0, vw, vh);
        ui::setFrame(bar, 0, vh - 49, vw, 49);
        ui::setFrame(line, 5, 0, vw, 1);
        ui::setFrame(apply, vw - 100, 7, 80, 30);
        ui::setFrame(up, vw - 70, vh - 130, 50, 50);
    });
}

void newJoinSk::viewWillAppear(bool)
{
    if (TabBarController *tabs = tabBarController()) {
        // Remembers whether hiding the tab bar grew the content, so viewWillDisappear can restore
        // it the same way.
        m_contentGrew = tabs->hideTabBarExtendingContent();
        ui::setBackgroundColor(tabs->view(), ui::rgb(0.5, 0.5, 0.5));
    }
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void newJoinSk::viewWillDisappear(bool)
{
    if (TabBarController *tabs = tabBarController())
        tabs->showTabBarRestoringContent(m_contentGrew);
    // Cleared after restoring, so a second disappearance with no appearance between restores
    // nothing more.
    m_contentGrew = false;
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false);
}

void newJoinSk::getD()
{
    // The old pictures and model are dropped first, but num_count keeps its value until the reply.
    // descriptionHeight and cellFor guard rows beyond img_arr in the meantime.
    img_arr.clear();
    model = TrialDetail();
    // The shared pointer captured by the reply handler keeps the screen alive until the handler
    // runs.
    auto self = sharedAs<newJoinSk>();
    ScreenRequest(Endpoint::FreeTrialController_showClientTrial)
        .params({{QStringLiteral("missionId"), Task_id}})
        .from(self)
        .log(lcMissions, QStringLiteral("------试客详情------"))
        .onReply([self](const ReplyEnvelope &reply) {
            self->model = TrialDetail::from(reply.res());
            self->img_arr = self->model.descImgList;
            self->num_count = int(self->img_arr.size());
            if (self->tabview)
                self->tabview->reloadData();
        })
        .onFailure(
            [](const HttpError &error) { qCInfo(lcMissions).noquote() << "----error ----" << error.description(); })
        .send();
}

double newJoinSk::descriptionHeight(int row)
{
    // A row outside the list, such as one left from a stale count, is 0 high.
    if (row < 0 || row >= img_arr.size())
        return 0;
    const QString url = img_arr.at(row);
    const QImage image = ImageLoader::shared().cachedImage(url);
    if (image.isNull()) {
        // m_requested makes each address be fetched at most once per screen, failed ones included,
        // and only addresses ImageLoader reports as fetchable are asked for.
        if (!m_requested.contains(url) && ImageLoader::isFetchableUrl(url)) {
            m_requested.insert(url);
            // The QPointer guard makes an arrival after the screen is destroyed do nothing.
            QPointer<newJoinSk> guard(this);
            ImageLoader::shared().load(url, [guard](const QImage &arrived) {
                // An empty result does not reload, so a failed download leaves the row at 0
                // height.
                if (guard && !arrived.isNull() && guard->tabview)
                    guard->tabview->reloadData();
            }, this);
        }
        return 0;
    }
    const double screenW = Window::screenSize().width();
    // A picture wider than the screen is scaled to the screen width with its aspect kept: 1000x500
    // on a 375-wide screen gives 375 * 500 / 1000 = 187.5. A narrower one keeps its own height.
    return image.width() > screenW ? image.height() * screenW / image.width() : image.height();
}

QWidget *newJoinSk::cellFor(int section, int row)
{
    const double w = view()->width();
    if (section == 1) {
        // The facts cell is made fresh from its nib on every call, not reused.
        auto *cell = SKJYCell::fromNib();
        // The price is struck through in red over its whole length; an absent price gives an empty
        // text.
        AttributedText price(model.itemPrice ? yuanText(*model.itemPrice) : QString());
        price.strikeThrough(0, price.text().size(), kRed);
        ui::setAttributedText(cell->money, price);
        if (model.nowApplyNum)
            cell->HavaPeo->setText(*model.nowApplyNum + QStringLiteral("人"));
        cell->title->setText(model.itemTitle);
        cell->title->setBackgroundColor(kLightGrey);
        // Progress is set only when both counts are known; otherwise the fresh cell keeps its
        // nib's state.
        if (const auto text = model.progressText()) {
            cell->progress->setProgress(model.progressFraction().value_or(0));
            cell->progressLab->setText(*text);
        }
        // The award line appears only for counts 0, 1 and 2. The amount comes from the plain
        // awardPoint and is coloured red where it first occurs.
        const QString opening = model.awardOpening();
        if (!opening.isEmpty()) {
            const QString amount = yuanText(model.awardPoint);
            AttributedText line(opening + QStringLiteral("未中奖也能获得") + amount + QStringLiteral("元奖励"));
            line.colorFirst(amount, kRed);
            ui::setAttributedText(cell->prize, line);
        }
        return cell;
    }
    // One plain kind for the picture, the heading and the description rows:
    // a reused one loses what it showed for its last row before it is filled.
    QWidget *cell = tabview->dequeueReusableCell(QStringLiteral("kk"));
    if (cell) {
        // Only direct children are deleted; the background is set again just below.
        qDeleteAll(cell->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    } else {
        cell = new QWidget;
        ReusingScrollView::setReuseIdentifier(cell, QStringLiteral("kk"));
    }
    ui::setBackgroundColor(cell, Qt::white);
    if (section == 0) {
        auto *picture = new ImageView(cell, 0, 0, w, w);
        picture->setObjectName(QStringLiteral("picture"));
        // The cover uses the creator's imgUrl, resized by zePic, with the placeholder until it
        // loads.
        ImageLoader::shared().setImage(picture, zePic(imgUrl), Images::named(QStringLiteral("u26TT")));
    } else if (section == 2) {
        ui::setBackgroundColor(cell, kLightGrey);
        new Label(cell, 5, 0, w - 10, 30, QStringLiteral("下拉图文详情"));
        auto *title = new Label(cell, 5, 30, w - 10, 60, model.itemTitle);
        title->setObjectName(QStringLiteral("detailTitle"));
        title->setNumberOfLines(0);
        title->setFont(ui::font(QStringLiteral("Helvetica-BoldOblique"), 16));
    } else if (section == 3 && row < img_arr.size()) {
        const QString url = img_arr.at(row);
        const QImage image = ImageLoader::shared().cachedImage(url);
        auto *picture = new ImageView(cell, 0, 0, w, w);
        picture->setObjectName(QStringLiteral("description"));
        // Without a cached image the view stays empty in a 0-high row, and the reload after the
        // download fills it.
        if (!image.isNull()) {
            const double screenW = Window::screenSize().width();
            if (image.width() > screenW)
                ui::setFrame(picture, 0, 0, screenW, image.height() * screenW / image.width());
            else
                ui::setFrame(picture, (screenW - image.width()) / 2, 0, image.width(), image.height());
            picture->setImage(image);
        }
    }
    return cell;
}

void newJoinSk::Up_btn()
{
    if (tabview)
        tabview->setContentOffset(QPointF(0, 0), true);
}

void newJoinSk::back_btn()
{
    // Back returns to the navigation root, not to the previous screen.
    if (NavigationController *nav = navigationController())
        nav->popToRootViewController(true);
}

void newJoinSk::buy_take()
{
    // While an application is under way the button asks nothing.
    if (applying.active())
        return;
    auto self = sharedAs<newJoinSk>();
    AlertView::show(QString(), QStringLiteral("现在提交申请"), QStringLiteral("暂不提交"), {QStringLiteral("马上提交")},
                    [self](AlertView &, int index) {
                        // Only button index 1 goes on to send the application.
                        if (index == 1)
                            self->buy_take_task();
                    },
                    kConfirmTag);
}

void newJoinSk::buy_take_task()
{
    // One application at a time: a second confirmation while one is under
    // way sends nothing.
    auto self = sharedAs<newJoinSk>();
    // The reply goes to applied. A failure is only logged, and the member sees no alert.
    ScreenRequest(Endpoint::FreeTrialController_applyTrial)
        .params({{QStringLiteral("missionId"), Task_id}})
        .inFlight(applying)
        .from(self)
        .log(lcMissions, QStringLiteral("------申请试用------"))
        .onReply([self](const ReplyEnvelope &reply) { self->applied(reply); })
        .onFailure(
            [](const HttpError &error) { qCInfo(lcMissions).noquote() << "----error ----" << error.description(); })
        .send();
}

void newJoinSk::applied(const ReplyEnvelope &reply)
{
    auto self = sharedAs<newJoinSk>();
    // Success and refusal both show the server's message; only success offers to go on to the
    // application.
    if (reply.isOk() == 1) {
        AlertView::show(QStringLiteral("提示"), reply.msg(), QStringLiteral("稍后等等"), {QStringLiteral("去做任务")},
                        [self](AlertView &, int index) {
                            if (index == 1)
                                self->openApplication();
                        },
                        kAcceptedTag);
    } else {
        AlertView::show(QStringLiteral("提示"), reply.msg(), QStringLiteral("好的"));
    }
    // Every digit of the new order's id; a reply without one opens nothing.
    TSId = applicationOrderId(reply.res());
}

void newJoinSk::openApplication()
{
    // Without an order id there is no application to open.
    if (TSId.isEmpty())
        return;
    // The new screen gets the order id as task_id before it is pushed.
    auto detail = std::make_shared<NewSubSkView>();
    detail->task_id = TSId;
    if (NavigationController *nav = navigationController())
        nav->pushViewController(detail, true);
}
