#include "home/YaoQing_View.h"

#include "common/road/ScreenRequest.h"
#include "common/views/QRCodeImage.h"
#include "common/road/ReplyEnvelope.h"
#include "common/views/TopBar.h"
#include "platform/AlertView.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Settings.h"
#include "platform/TabBarController.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {


QColor grey()
{
    return ui::rgb(0.52, 0.52, 0.52);
}

} // namespace

QString YaoQing_View::downloadUrl()
{
    return Settings::webPrefix() + QStringLiteral("/downloadMobile");
}

void YaoQing_View::viewDidLoad()
{
    pasteboard = QGuiApplication::clipboard();
    ui::setBackgroundColor(view(), Qt::white);
    Ding_lan();
    yongHU();
}

void YaoQing_View::viewWillAppear(bool)
{
    // The frame's tab bar gives its place to the content while this screen
    // is shown; the me tab gives it back when it reappears.
    TabBarController *tabs = tabBarController();
    if (!tabs || tabs->isTabBarHidden())
        return;
    if (QWidget *content = tabs->contentView()) {
        QRect r = content->geometry();
        r.setHeight(r.height() + TabBarController::kTabBarHeight);
        content->setGeometry(r);
    }
    tabs->setTabBarHidden(true);
}

void YaoQing_View::Ding_lan()
{
    QWidget *v = view();
    const double W = v->width();
    const double H = v->height();

    topbar::buildTopBar(v, QStringLiteral("返回"), [this] { Btn_back(); },
                        {.barObjectName = QStringLiteral("Navigation_bar"),
                         .titleFrame = {5, 0, 100, 40},
                         .tapAreaFrame = {}});

    auto *ruleTitle = new Label(v, 0, 60, W, 22, QStringLiteral(" 奖励规则 :"));
    ruleTitle->setObjectName(QStringLiteral("ruleTitle"));
    auto *rule = new Label(v, 0, 80, W, 35, QStringLiteral("        每邀请一位好友成功注册，您获得 1 元奖励;"));
    rule->setObjectName(QStringLiteral("rule"));
    for (Label *l : {ruleTitle, rule}) {
        l->setFont(ui::font(QStringLiteral("Helvetica"), 14));
        l->setTextColor(grey());
        l->setBackgroundColor(Qt::white);
        l->setNumberOfLines(0);
    }

    // The code box reaches past the bottom of the screen and does not scroll.
    auto *box = new ScrollView(v, 0, 140, W, H);
    box->setObjectName(QStringLiteral("codeBox"));
    box->setBackgroundColor(ui::rgb(0.95, 0.95, 0.95));
    box->setShowsScrollIndicators(false);
    box->setContentSize(W, H);
    QWidget *c = box->contentView();

    auto *caption = new Label(c, 10, 5, 60, 20, QStringLiteral("邀请码:"));
    caption->setTextColor(grey());

    copyButton = new Button(c, W - 120, 5, 100, 20, QStringLiteral("复制邀请码"));
    copyButton->setObjectName(QStringLiteral("bnn"));
    copyButton->setTitleColor(grey());
    copyButton->addAction([this] { bnn(); });

    // Lies over the left part of the copy button and lets touches through.
    lab_inviteCode = new Label(c, 70, 3, 230, 25);
    lab_inviteCode->setObjectName(QStringLiteral("lab_inviteCode"));
    lab_inviteCode->setTextColor(Qt::red);
    lab_inviteCode->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!str_inviteCode.isEmpty())
        lab_inviteCode->setText(str_inviteCode);

    // The 180-point view scales the code drawn at its own size.
    const QImage code = QRCodeImage::imageOfQRFromURL(downloadUrl(), kCodeSize, 0, 0, 0,
                                                      Images::named(QStringLiteral("picture")), kCodeRadius);
    qrView = new ImageView(c, (W - 180) / 2, 60, 180, 180, code);
    qrView->setObjectName(QStringLiteral("qrCode"));

    auto *hint = new Label(c, 10, W - 70, W - 50, 60, QStringLiteral("使用邀请码下载注册就算邀请成功"));
    hint->setObjectName(QStringLiteral("hint"));
    hint->setTextColor(grey());
    hint->setNumberOfLines(0);
}

void YaoQing_View::yongHU()
{
    auto self = sharedAs<YaoQing_View>();
    ScreenRequest(Endpoint::UserProfileController_getProfile)
        .params({})
        .gate(NetGate::Alert)
        .from(self)
        .withoutReplyLog()
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请刷新后操作"))
        .onReply([self](const ReplyEnvelope &envelope) {
            // The profile holds personal data: only its outline goes to the log.
            qCDebug(lcHome).noquote() << "-------用户_response------"
                                      << QStringLiteral("isOk=%1 res=%2").arg(envelope.isOk()).arg(envelope.hasRes());
            const QJsonValue code = Json::at(envelope.res(), QStringLiteral("inviteCode"));
            if (code.isUndefined() || code.isNull())
                return;
            self->str_inviteCode = Json::text(code);
            self->re_post();
        })
        .onFailure([](const HttpError &error) {
            qCInfo(lcHome).noquote() << "----用户_error ----" + error.description();
        })
        .send();
}

void YaoQing_View::re_post()
{
    if (lab_inviteCode)
        lab_inviteCode->setText(str_inviteCode);
}

void YaoQing_View::Btn_back()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void YaoQing_View::bnn()
{
    // Before the code has loaded there is nothing to copy; the member's
    // pasteboard is left as it was.
    if (!pasteboard || str_inviteCode.isEmpty())
        return;
    pasteboard->setText(str_inviteCode);
    if (pasteboard->text().isEmpty())
        return;
    alert = AlertView::show(QString(), QStringLiteral("复制成功"), QString());
    // Each tip's timer closes that tip, also when a newer one has come.
    QPointer<AlertView> tip = alert;
    auto self = sharedAs<YaoQing_View>();
    Clock::singleShot(kTipMs, [self, tip] { self->doTime(tip); });
}

void YaoQing_View::doTime(AlertView *tip)
{
    if (tip)
        tip->dismissWithClickedButtonIndex(0, true);
}
