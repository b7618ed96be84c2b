// The execution screen's frame and ways out: the top bar, the one-time
// tips, the hand-off to the Taobao app, cancelling the mission, leaving the
// screen, the submit confirmation and the handler of the tagged alerts.
#include "missions/netflow/D0_task_View.h"

#include "common/DocumentFiles.h"
#include "common/road/ReplyEnvelope.h"
#include "common/road/ScreenRequest.h"
#include "common/views/TopBar.h"
#include "common/views/previewPic.h"
#include "missions/netflow/NetflowMissionDetail.h"
#include "platform/AlertView.h"
#include "platform/Application.h"
#include "platform/ContentPresenter.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/ImagePicker.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/SelfClosingAlert.h"
#include "platform/Window.h"

#include <QFile>
#include <QUrl>

namespace {

// Each tip is shown once. Its marker file in Documents is written when the tip is first shown, and
// the file being there is what stops the tip from showing again.
const QString kNewTip = DocumentFiles::newTip();
const QString kHotTip = DocumentFiles::hotTip();

// How long the self-closing alert of showAlert stays up: 1.5 s.
constexpr qint64 kSelfClosingMs = 1500;

} // namespace

// ---------------------------------------------------------------------------
// Top bar, tips, leaving, cancelling

void D0_task_View::Status_bar()
{
    topbar::buildStatusBand(view());
}

// The title area taps through to back_main. The cancel icon and button are laid out from the right
// edge (W - 100 and W - 82) in the bar's content view. A tap on the button only asks for
// confirmation through To_stop; nothing is cancelled until the alert is answered.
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

// The marker is written before the Tip01 card shows. If the write fails, the file stays missing
// and the card shows again on the next visit. Type "5" also goes through hot(), which keeps its
// own one-time marker, so the two tips are tracked apart.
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
    // A screen 320 points wide gets the 200 × 250 card; every other width gets 300 × 375.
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
    // The marker is checked before the alert, so the hot tip appears at most once unless the write
    // fails.
    const QString hotTip = DocumentFiles::path(kHotTip);
    if (QFile::exists(hotTip))
        return;
    if (!PropertyList::writeArray(hotTip, {QStringLiteral("有")}))
        qCWarning(lcMissions) << "tip marker not written:" << kHotTip;
    AlertView::show(QStringLiteral("温馨提示"), QStringLiteral("当前是直通车任务,留意宝贝带有 hot 标志"),
                    QStringLiteral("好的"));
}

// Both a successful cancel and a successful submission leave through here too. A screen opened
// with "A" posts its notice before the pop, and one opened with "B" just pops.
void D0_task_View::back_main()
{
    if (notice_AB == QLatin1String("A"))
        NotificationCenter::defaultCenter().post(QStringLiteral("tongzhi_task_A"));
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void D0_task_View::To_stop()
{
    // The alert's callback holds a shared pointer, so the screen stays alive until the alert is
    // answered.
    auto self = sharedAs<D0_task_View>();
    AlertView::show(QStringLiteral("温馨提示"), QStringLiteral("确定取消当前任务"), QStringLiteral("继续保留任务"),
                    {QStringLiteral("确定取消任务")},
                    [self](AlertView &alert, int index) { self->alertView_clickedButtonAtIndex(alert, index); },
                    kCancelTag);
}

// Any HUD already up is replaced first. The new HUD is removed on every outcome: no network, a
// reply or a failure. Only a reply with isOk equal to 1 leaves the screen; any other reply shows
// the server's message and the mission stays taken.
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

// Index 0 is the alert's cancel button, and the other buttons count from 1. For the submit alert,
// 1 is confirm. For the cancel alert, any non-zero index cancels. For the slot alert, 1 previews
// and 2 replaces the picture.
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
        // The slot comes from the button's tag (tag 113 is slot 3), and it is -1 once the button
        // is gone. A preview only opens for a slot that has an entry in PicUrlNew.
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
    // The address is handed over as a tolerant parse keeps it: a space or a
    // "|" in an affiliate link's query is escaped, not refused. Only the
    // Taobao app is ever opened from here, and an address that does not
    // parse at all opens nothing.
    const QUrl url(NetflowMissionDetail::taobaoAddress(Task_Curr_type, board_str), QUrl::TolerantMode);
    if (!url.isValid() || !url.toString(QUrl::FullyEncoded).startsWith(QLatin1String("taobao://"))) {
        qCWarning(lcMissions) << "not handed over: not a taobao:// address";
        return;
    }
    Application::shared().openURL(url);
}

// Shows a titled message that closes by itself after kSelfClosingMs.
void D0_task_View::showAlert(const QString &message)
{
    selfclosing::show(QStringLiteral("提示:"), message, kSelfClosingMs);
}

