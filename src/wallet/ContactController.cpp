/*
 * Builds the contact screen's controls when its view loads and asks the server for the QQ-group
 * link at once. The reply stores the link in QQUrl, and the "一键加QQ群" button reads QQUrl on each
 * tap, so the button only works once a reply has arrived. viewWillAppear hides the tab bar, and
 * back_main pops this screen off the navigation stack. The request's handlers work through a
 * shared handle from sharedAs rather than through this.
 */
#include "wallet/ContactController.h"

#include "common/ServerLink.h"
#include "common/road/ScreenRequest.h"
#include "common/road/ReplyEnvelope.h"
#include "common/views/TopBar.h"
#include "platform/AlertView.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/TabBarController.h"

void ContactController::viewWillAppear(bool)
{
    // Runs each time the screen is about to show, so the tab bar is hidden again after any other
    // screen showed it.
    if (TabBarController *tabs = tabBarController())
        tabs->setTabBarHidden(true);
}

void ContactController::viewDidLoad()
{
    Status_bar();
    Navigation_bar();
    QWidget *v = view();
    ui::setBackgroundColor(v, Qt::white);
    const double W = v->width();

    // Centred horizontally: x is (W - 200) / 2, so on a 375-wide view the 200-wide button starts
    // at 87.5.
    auto *qq = new Button(v, (W - 200) / 2, 80, 200, 40, QStringLiteral("一键加QQ群"));
    qq->setObjectName(QStringLiteral("QQ"));
    qq->setCornerRadius(7);
    qq->setBackgroundColor(topbar::barBlue());
    qq->setTitleColor(Qt::white);
    qq->addAction([this] { QQ(); });
    qq->show();

    // A caption for the picture; it has no action.
    auto *caption = new Button(v, (W - 200) / 2, 160, 200, 40, QStringLiteral("微信群二维码"));
    caption->setObjectName(QStringLiteral("weixinCaption"));
    caption->setCornerRadius(7);
    caption->setBackgroundColor(topbar::barBlue());
    caption->setTitleColor(Qt::white);
    caption->show();

    // The 300-high picture spans y 220 to 520, and the hint below starts exactly at 520.
    auto *picture = new ImageView(v, (W - 300) / 2, 220, 300, 300, Images::named(QStringLiteral("weixin")));
    picture->setObjectName(QStringLiteral("weixin"));
    picture->show();

    auto *hint = new Label(v, (W - 300) / 2, 520, 300, 60, QStringLiteral("保存二维码到相册，然后用微信打开二维码识别"));
    hint->setObjectName(QStringLiteral("hint"));
    hint->setTextColor(topbar::barBlue());
    hint->setNumberOfLines(0);
    hint->show();

    // Sent only after every control exists; until the reply sets QQUrl, a tap on the QQ button
    // reaches QQ() and returns there.
    net_qq();
}

void ContactController::Status_bar()
{
    topbar::buildStatusBand(view());
}

// The title is a button without an action; the tap area over the top-left
// corner is the back button.
void ContactController::Navigation_bar()
{
    // The 140×60 tap area covers the whole 140×40 title frame and reaches 20 below it, so a tap
    // anywhere on the title goes back.
    topbar::buildNavigationBar(view(), QStringLiteral("联系方式"), [this] { back_main(); },
                               {.barObjectName = QStringLiteral("Navigation_bar"),
                                .titleFrame = {0, 0, 140, 40},
                                .titleObjectName = QStringLiteral("title"),
                                .titleFont = false,
                                .titleRunsBack = false,
                                .tapAreaFrame = {0, 0, 140, 60},
                                .tapAreaObjectName = QStringLiteral("back_main"),
                                .raiseTapArea = true});
}

void ContactController::net_qq()
{
    // The reply handler captures this shared handle, not the raw this pointer, and writes QQUrl
    // through it.
    auto self = sharedAs<ContactController>();
    ScreenRequest(Endpoint::CommonController_qqGroup)
        .from(self)
        .log(lcWallet, QStringLiteral("qqGroup reply"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新操作"))
        .onReply([self](const ReplyEnvelope &reply) {
            // The link arms the button whatever isOk says. Only a text is a
            // link; any other value leaves the button without effect.
            const QJsonValue res = reply.res();
            // A reply whose res is not a string leaves any earlier link in place; a later reply
            // with a string replaces it.
            if (res.isString())
                self->QQUrl = res.toString();
        })
        .onFailure([](const HttpError &error) { qCWarning(lcWallet) << "qqGroup failed" << error.message; })
        .send();
}

void ContactController::QQ()
{
    if (!QQUrl)
        return;
    // The link comes from the server: a web page, or QQ's own app link.
    ServerLink::open(*QQUrl, ServerLink::webSchemes() << QStringLiteral("mqqapi"));
}

void ContactController::back_main()
{
    // Pops with animation; with no navigation controller the tap does nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
