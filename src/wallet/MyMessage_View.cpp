/*
 * Loads the member's notices and shows them in a table under a blue back bar. viewDidLoad sends
 * the request before it builds the scroll area and bar. The reply either stores the list and
 * builds the table in mm, or shows a short-lived tip through updataWindows. Selecting a row stores
 * its index in the static message_index and opens an alert. Choosing "删除" calls remove_msg, which
 * sends the delete and, on success, removes the notice with the same id from MesArr and reloads
 * the table. mm builds on one's content view without checking one.
 */
#include "wallet/MyMessage_View.h"

#include "common/AppFlow.h"
#include "common/road/Check_net.h"
#include "common/road/ScreenRequest.h"
#include "common/views/TopBar.h"
#include "platform/AlertView.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/Window.h"
#include "wallet/My_message_cell.h"

#include <QJsonDocument>

// The index is shared by every instance and starts at row 0.
int MyMessage_View::message_index = 0;

namespace {
} // namespace

void MyMessage_View::viewWillAppear(bool)
{
    // Shown without the frame's tab bar; the me tab gives it back.
    TabBarController *tabs = tabBarController();
    // Only a visible bar is hidden, so the content grows once, and the me tab's viewWillAppear
    // takes that growth back.
    if (tabs && !tabs->isTabBarHidden())
        tabs->hideTabBarExtendingContent();
}

void MyMessage_View::viewDidLoad()
{
    // The request goes out first; its reply comes later and builds on the scroll area made below.
    message();
    one = new ScrollView(view(), 0, 0, view()->width(), view()->height());
    one->setObjectName(QStringLiteral("one"));
    one->setBackgroundColor(ui::rgb(0.95, 0.95, 0.95));
    // The content size equals the frame, so the area does not scroll past its height.
    one->setContentSize(view()->width(), view()->height());
    one->setShowsScrollIndicators(false);
    Ding_lan();
}

void MyMessage_View::Ding_lan()
{
    QWidget *host = one->contentView();
    // The 20-point strip and the 40-point bar sit inside the scroll content, at y 0 and 20.
    auto *status = new Label(host, 0, 0, view()->width(), 20);
    status->setObjectName(QStringLiteral("status_bar"));
    status->setBackgroundColor(ui::rgb(0, 0.48, 1));
    auto *bar = new Label(host, 0, 20, view()->width(), 40);
    bar->setObjectName(QStringLiteral("Ding_lan"));
    bar->setBackgroundColor(ui::rgb(0, 0.48, 1));
    new ImageView(bar, 2, 2, 35, 35, Images::named(QStringLiteral("icon_back_white")));
    // The back button lies over the arrow icon, so a tap on either pops the screen.
    auto *back = new Button(bar, 5, 0, 100, 40, QStringLiteral("返回"));
    back->setObjectName(QStringLiteral("Btn_back"));
    back->setTitleColor(Qt::white);
    back->addAction([this] { Btn_back(); });
}

void MyMessage_View::message()
{
    auto self = sharedAs<MyMessage_View>();
    ScreenRequest(Endpoint::NoticeController_listNotice)
        .params({{QStringLiteral("pn"), QStringLiteral("1")}, {QStringLiteral("ps"), QStringLiteral("1")}})
        .from(self)
        .loginWhenSessionEnds()
        .log(lcWallet, QStringLiteral("消息列表"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请刷新后操作"))
        .onReply([self](const ReplyEnvelope &reply) {
            const QJsonArray list = Json::array(reply.res());
            if (!list.isEmpty()) {
                self->MesArr = list;
                self->mm();
            } else {
                // With an empty list no table is built and MesArr keeps its previous contents.
                self->updataWindows();
            }
        })
        .onFailure([](const HttpError &error) {
            qCInfo(lcWallet).noquote() << "消息列表错误" << error.description();
        })
        .send();
}

void MyMessage_View::mm()
{
    // The table starts at y = 60, just under the bar.
    message_tabView = new TableView(one->contentView(), 0, 60, view()->width(), view()->height());
    message_tabView->setObjectName(QStringLiteral("message_tabView"));
    message_tabView->setShowsScrollIndicators(false);
    message_tabView->setTableFooterView(new QWidget); // no separator lines below the last row
    // The row count reads MesArr each time, so a reload after a removal shows the shorter list.
    message_tabView->numberOfRows = [this](int) { return int(MesArr.size()); };
    message_tabView->heightForRow = [](IndexPath) { return My_message_cell::kHeight; };
    message_tabView->cellForRow = [this](IndexPath path) -> QWidget * {
        // Reuses a cell queued under "message", or builds one with fromNib.
        auto *cell = message_tabView->dequeueCell<My_message_cell>(QStringLiteral("message"),
                                                                   [] { return My_message_cell::fromNib(); });
        const QJsonValue notice = MesArr.at(path.row);
        cell->Message_lab->setText(Json::text(Json::at(notice, QStringLiteral("title"))));
        // Only the first 10 characters of createTsStr are shown.
        cell->Year_lab->setText(Json::text(Json::at(notice, QStringLiteral("createTsStr"))).left(10));
        return cell;
    };
    message_tabView->didSelectRow = [this](IndexPath path) {
        // The row is stored statically, so the alert and the delete read it later.
        message_index = path.row;
        showAlertWithTwoButtons();
    };
    message_tabView->reloadData();
    message_tabView->show();
}

void MyMessage_View::showAlertWithTwoButtons()
{
    // An index that no longer points into this list opens nothing.
    if (message_index < 0 || message_index >= MesArr.size())
        return;
    const QString text = Json::text(Json::at(MesArr.at(message_index), QStringLiteral("msg")));
    auto self = sharedAs<MyMessage_View>();
    AlertView::show(QStringLiteral("消息通知"), text, QStringLiteral("返回"), {QStringLiteral("删除")},
                    [self](AlertView &, int index) {
                        if (index == 1)
                            self->remove_msg();
                    });
}

void MyMessage_View::remove_msg()
{
    // Without a network the alert is shown and no request is sent.
    if (!Check_net::sharedManager().check_net()) {
        showNoNetworkAlert();
        return;
    }
    // The index is shared by every notices screen; act only on a row this
    // list still holds.
    const int index = message_index;
    if (index < 0 || index >= MesArr.size())
        return;
    // The id is kept so the reply can find the same notice again.
    const QJsonValue id = Json::at(MesArr.at(index), QStringLiteral("id"));
    auto self = sharedAs<MyMessage_View>();
    ScreenRequest(Endpoint::NoticeController_deleteOne)
        .params({{QStringLiteral("id"), Json::idText(id)}})
        .from(self)
        .log(lcWallet, QStringLiteral("删除消息"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请稍后操作"))
        .onReply([self, id](const ReplyEnvelope &reply) {
            // When the server does not answer 1, its message is logged and the list stays as it
            // was.
            if (reply.isOk() != 1) {
                qCInfo(lcWallet).noquote() << reply.msg();
                return;
            }
            // Remove the notice that was deleted, found by its id: the list
            // may have changed while the request was out.
            for (qsizetype i = 0; i < self->MesArr.size(); ++i) {
                if (Json::at(self->MesArr.at(i), QStringLiteral("id")) == id) {
                    // Only the first notice with a matching id is removed.
                    self->MesArr.removeAt(i);
                    break;
                }
            }
            if (self->message_tabView)
                self->message_tabView->reloadData();
        })
        .onFailure([](const HttpError &error) {
            qCInfo(lcWallet).noquote() << "删除消息错误" << error.description();
        })
        .send();
}

void MyMessage_View::updataWindows()
{
    // The tip sits 120 above the screen's bottom, 100 in from each side and 40 tall. On a 375-wide
    // screen it is 175 wide.
    const QSize screen = Window::screenSize();
    aview = new QWidget(view());
    aview->setObjectName(QStringLiteral("aview"));
    ui::setFrame(aview, 100, screen.height() - 120, screen.width() - 200, 40);
    ui::setBackgroundColor(aview, Qt::black);
    ui::setCornerRadius(aview, 8);
    lable = new Label(aview, 0, 0, screen.width() - 200, 40, QStringLiteral("没有消息记录"));
    lable->setObjectName(QStringLiteral("lable"));
    lable->setBackgroundColor(ui::rgb(0.75, 0.75, 0.75));
    lable->setTextColor(Qt::white);
    lable->setAlignment(Qt::AlignCenter);
    lable->setNumberOfLines(0);
    aview->show();
    aview->raise();
    // A weak pointer lets the timer skip a tip that was already removed.
    QPointer<QWidget> tip = aview;
    Clock::singleShot(
        kTipMs,
        [tip] {
            if (tip)
                ui::removeFromSuperview(tip);
        },
        this);
}

void MyMessage_View::Btn_back()
{
    // Pops this screen with animation and does nothing without a navigation controller.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
