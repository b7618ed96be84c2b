/*
 * Shows one buyer-show item before it is reserved: a two-section table of its picture and its
 * details, under a floating back button. A bottom bar holds the commission and a button that
 * pushes BD_WWView with Task_id. Commission is read in viewDidLoad. imgUrl, searchTip, songLab and
 * shop_price are read each time a cell is built.
 */
#include "missions/buyershow/BuyJoinViewController.h"

#include "missions/buyershow/BD_WWView.h"
#include "missions/buyershow/BuyerShowRecords.h"
#include "missions/buyershow/FamilyChrome.h"
#include "missions/buyershow/SKCell.h"
#include "missions/buyershow/otherCell.h"
#include "platform/Controls.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"

namespace {
const QColor kBlue = ui::rgb(0, 0.48, 1.0);
}

void BuyJoinViewController::viewDidLoad()
{
    QWidget *v = view();
    ui::setBackgroundColor(v, Qt::white);
    const double w = v->width();
    const double h = v->height();

    // The table reaches under the status bar.
    tabView = new TableView(v, 0, -20, w, h + 20);
    tabView->setObjectName(QStringLiteral("tabView"));
    tabView->setSeparatorNone(true);
    tabView->numberOfSections = [] { return 2; };
    tabView->numberOfRows = [](int) { return 1; };
    // Section 0 is square, as tall as the view is wide; section 1 is 250 points.
    tabView->heightForRow = [w](IndexPath p) { return p.section == 0 ? w : 250.0; };
    // A new cell is built from its form on each call.
    tabView->cellForRow = [this](IndexPath p) { return cell(p.section); };
    tabView->reloadData();

    auto *back = new Button(v, 10, 28, 34, 34);
    back->setObjectName(QStringLiteral("back_btn"));
    // A 30% black ground keeps the icon visible over any picture; radius 17 on a 34-point button
    // makes it round.
    back->setBackgroundColor(QColor(0, 0, 0, int(0.3 * 255)));
    back->setCornerRadius(17);
    back->setImage(Images::named(QStringLiteral("试客返回2")));
    back->addAction([this] { back_btn(); });

    // The bottom bar: total commission and the reservation button.
    auto *bar = new QWidget(v);
    bar->setObjectName(QStringLiteral("bottomBar"));
    // 49 points high at the view's bottom, lying over the table's last part.
    ui::setFrame(bar, 0, h - 49, w, 49);
    ui::setBackgroundColor(bar, QColor(255, 255, 255, int(0.8 * 255)));
    auto *line = new QWidget(bar);
    ui::setFrame(line, 0, 0, w, 0.5);
    ui::setBackgroundColor(line, ui::rgb(0.8, 0.8, 0.8));
    auto *total = new Label(bar, 10, 10, 60, 29, QStringLiteral("总佣金"));
    total->setTextColor(kBlue);
    total->setFont(ui::font(QStringLiteral("Helvetica-BoldOblique"), 16));
    new ImageView(bar, 72, 15, 19, 19, Images::named(QStringLiteral("钱")));
    auto *commission = new Label(bar, 95, 10, 100, 29, Commission);
    commission->setObjectName(QStringLiteral("Commission"));
    commission->setTextColor(Qt::red);
    commission->setFont(ui::systemFont(13));
    auto *join = new Button(bar, w - 110, 7, 100, 35, QStringLiteral("预约任务"));
    join->setObjectName(QStringLiteral("newJoin"));
    join->setBackgroundColor(kBlue);
    join->setTitleColor(Qt::white);
    join->setCornerRadius(6);
    join->addAction([this] { newJoin(); });
    bar->raise();
}

QWidget *BuyJoinViewController::cell(int section)
{
    if (section == 0) {
        SKCell *c = SKCell::fromNib();
        // The literal placeholder name means the item has no picture. Any other value is loaded
        // through hallPicture, with the same image as its placeholder.
        if (imgUrl == QStringLiteral("默认图片"))
            c->SK_imge->setImage(Images::named(QStringLiteral("u26TT")));
        else
            ImageLoader::shared().setImage(c->SK_imge, buyershow::hallPicture(imgUrl),
                                           Images::named(QStringLiteral("u26TT")));
        return c;
    }
    otherCell *c = otherCell::fromNib();
    c->title->setText(searchTip);
    c->title->setTextColor(ui::rgb(0.52, 0.52, 0.52));
    // songLab is optional: without it, the form's own send-back text stays.
    if (songLab) {
        c->sendBack->setText(*songLab);
        c->sendBack->setTextColor(Qt::red);
    }
    c->shop_price->setText(shop_price + QStringLiteral("元"));
    return c;
}

void BuyJoinViewController::viewWillAppear(bool)
{
    familychrome::hideTabBar(*this);
    // Hidden on appear and shown again in viewWillDisappear, so screens pushed from here get the
    // bar back.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void BuyJoinViewController::viewDidAppear(bool)
{
    familychrome::hideTabBar(*this);
}

void BuyJoinViewController::viewWillDisappear(bool)
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
}

void BuyJoinViewController::newJoin()
{
    auto join = std::make_shared<BD_WWView>();
    join->sub_task_id = Task_id;
    if (auto *nav = navigationController())
        nav->pushViewController(join, true);
}

void BuyJoinViewController::back_btn()
{
    // Back returns to the root of the stack, not just to the screen before.
    if (auto *nav = navigationController())
        nav->popToRootViewController(true);
}
