/*
 * Example screen: under a top bar, a scroll view holds a caption and one picture named by
 * imageArr's first entry, and the back button pops the screen off the navigation stack.
 */
#include "shopaccounts/TaoExam.h"

#include "common/views/TopBar.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"

TaoExam::TaoExam()
    : imageArr{QStringLiteral("tb_sample")}
{
}

void TaoExam::viewDidLoad()
{
    QWidget *v = view();
    const double W = v->width();
    const double H = v->height();
    ui::setBackgroundColor(v, Qt::white);
    topbar::buildTopBar(v, QStringLiteral("返回"), [this] { Btn_back(); });

    auto *scroll = new ScrollView(v, 0, 60, W, H - 60);
    scroll->setObjectName(QStringLiteral("exampleScroll"));
    scroll->setBackgroundColor(ui::rgb(0.77, 0.91, 1.0));
    // The content height of 640 is the picture's top at 40 plus its 600 height. On a 667-point
    // screen the scroll view is 607 high, so the content scrolls by 33 points.
    scroll->setContentSize(W, 640);

    auto *caption = new Label(scroll->contentView(), 10, 5, W - 10, 20, QStringLiteral("上传淘宝账号截图示例"));
    caption->setNumberOfLines(0);
    caption->setFont(ui::font(QStringLiteral("Helvetica"), 15));

    auto *picture = new ImageView(scroll->contentView(), 5, 40, W - 10, 600,
                                  Images::named(imageArr.value(0)));
    picture->setObjectName(QStringLiteral("examplePicture"));
    picture->setCornerRadius(15);
}

void TaoExam::Btn_back()
{
    // Nothing happens outside a navigation controller.
    if (auto *nav = navigationController())
        nav->popViewController(true);
}
