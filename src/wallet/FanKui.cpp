/*
 * Builds the feedback page inside a scroll view: its own blue bar with the back button, the text
 * view prefilled with a prompt, and the submit button. The text view hands the return key to the
 * screen, which closes the keyboard instead of adding a line break; a tap on the page also closes
 * it. Submitting shows a spinner and sends the text, and the no-network, reply and failure
 * handlers each remove that spinner.
 */
#include "wallet/FanKui.h"

#include "common/AppFlow.h"
#include "common/road/ScreenRequest.h"
#include "common/views/TopBar.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/TabBarController.h"

#include <QKeyEvent>
#include <QMimeData>

FeedbackTextView::FeedbackTextView(QWidget *parent)
    : QTextEdit(parent)
{
}

void FeedbackTextView::keyPressEvent(QKeyEvent *e)
{
    // Only Return and Enter are checked; with no callback set, or when the callback allows the
    // change, the key goes to the normal editor handling. A refused key is accepted so it goes no
    // further.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && shouldChangeText
        && !shouldChangeText(QStringLiteral("\n"))) {
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

void FeedbackTextView::insertFromMimeData(const QMimeData *source)
{
    // Nothing copied: data of no format, on which this Qt's editor crashes.
    if (!source || source->formats().isEmpty())
        return;
    QTextEdit::insertFromMimeData(source);
}

void FanKui::viewWillAppear(bool)
{
    // Acts only while the tab bar is showing, so an already hidden bar is left as it is.
    if (TabBarController *tabs = tabBarController(); tabs && !tabs->isTabBarHidden())
        tabs->hideTabBarExtendingContent();
}

void FanKui::viewDidLoad()
{
    QWidget *v = view();
    ui::setBackgroundColor(v, Qt::white);
    // The page fills the view below the status strip (the strip is the
    // page's top inset).
    main_view = new ScrollView(v, 0, 20, v->width(), v->height() - 20);
    main_view->setObjectName(QStringLiteral("main_view"));
    main_view->setBackgroundColor(Qt::transparent);
    // Content is fixed at 600 high: a 667-high view gives a 647-high scroll view that does not
    // scroll, while any view under 620 high does.
    main_view->setContentSize(v->width(), 600);
    main_view->show();
    jiemian();
}

void FanKui::jiemian()
{
    QWidget *v = view();
    const double W = v->width();
    const double H = v->height();
    QWidget *page = main_view->contentView();
    const QColor blue = topbar::barBlue();

    // Built on the view itself, outside the scroll view, and raised above it so the scrolled page
    // passes under the strip.
    topbar::buildStatusBand(v)->raise();

    auto *bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("Navigation_bar"));
    ui::setFrame(bar, 0, 0, W, 40);
    ui::setBackgroundColor(bar, blue);
    new ImageView(bar, 2, 2, 35, 35, Images::named(QStringLiteral("icon_back_white")));
    // The leading spaces push the title right of the back icon, which lies under the button's left
    // end.
    auto *backButton = new Button(bar, 5, 0, 100, 40, QStringLiteral("    信息反馈"));
    backButton->setObjectName(QStringLiteral("back"));
    backButton->setFont(ui::font(QStringLiteral("Helvetica"), 17));
    backButton->setTitleColor(Qt::white);
    backButton->addAction([this] { back(); });
    bar->show();

    TextView = new FeedbackTextView(page);
    TextView->setObjectName(QStringLiteral("TextView"));
    // A sixth of the width on each side: on a 375-wide view x is 62.5 and the width 250; height is
    // half the view.
    ui::setFrame(TextView, W / 6, 80, 2 * W / 3, H / 2);
    TextView->setStyleSheet(QStringLiteral("QTextEdit { background: white; border: 3px solid black; "
                                           "border-radius: 8px; color: rgb(74, 186, 250); }"));
    TextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextView->setFont(ui::font(QStringLiteral("Arial"), 18));
    // With rich text refused, pasted content comes in as plain text.
    TextView->setAcceptRichText(false);
    TextView->setAlignment(Qt::AlignLeft);
    TextView->setPlainText(QStringLiteral("您好，您可以在这里写下对我们的建议"));
    TextView->shouldChangeText = [this](const QString &text) {
        return textView_shouldChangeTextInRange_replacementText(text);
    };
    TextView->show();

    // The text view ends at 80 + H/2, so the button sits 20 below it.
    auto *submit = new Button(page, 50, H / 2 + 100, W - 100, 40, QStringLiteral("确定"));
    submit->setObjectName(QStringLiteral("SUBMIT"));
    submit->setCornerRadius(10);
    submit->setBackgroundColor(blue);
    submit->setTitleColor(Qt::white);
    submit->addAction([this] { SUBMIT(); });
    submit->show();

    // The tap recogniser of the page.
    page->installEventFilter(this);
}

bool FanKui::eventFilter(QObject *watched, QEvent *event)
{
    // Only releases delivered to the page widget itself close the keyboard; the event still goes
    // on to the base filter.
    if (main_view && watched == main_view->contentView() && event->type() == QEvent::MouseButtonRelease)
        handleTapFrom();
    return ViewController::eventFilter(watched, event);
}

bool FanKui::textView_shouldChangeTextInRange_replacementText(const QString &text)
{
    if (text == QStringLiteral("\n")) {
        if (TextView)
            TextView->clearFocus();
        return false;
    }
    return true;
}

void FanKui::handleTapFrom()
{
    if (TextView)
        TextView->clearFocus();
}

void FanKui::SUBMIT()
{
    // The spinner is kept in hud so each request outcome can remove it.
    hud = Hud::showHUDAddedTo(view(), true);
    tijiao();
}

void FanKui::removeHud()
{
    // hud is a QPointer, so a spinner already deleted leaves it null and nothing is removed.
    if (hud)
        hud->removeFromSuperview();
}

void FanKui::tijiao()
{
    auto self = sharedAs<FanKui>();
    ScreenRequest(Endpoint::FeedbackController_feed)
        .params({{QStringLiteral("msg"), TextView ? TextView->toPlainText() : QString()},
                 {QStringLiteral("device"), QStringLiteral("IOS")}})
        .gate(NetGate::Alert)
        .onNoNetwork([self] { self->removeHud(); })
        .from(self)
        .loginWhenSessionEnds()
        .log(lcWallet, QStringLiteral("feed reply"))
        .failureAlert(QStringLiteral("网络繁忙"), QStringLiteral("请重新提交"))
        .onReply([self](const ReplyEnvelope &envelope) {
            self->removeHud();
            // isOk is compared with 1 and 0 separately; any other value only removes the spinner
            // and shows no alert.
            if (envelope.isOk() == 1)
                AlertView::show(QStringLiteral("提交成功"), QStringLiteral("感谢您的支持"), QStringLiteral("确定"));
            else if (envelope.isOk() == 0)
                AlertView::show(QStringLiteral("提交失败"), envelope.msg(), QStringLiteral("确定"));
        })
        .onFailure([self](const HttpError &error) {
            qCWarning(lcWallet) << "feed failed" << error.message;
            self->removeHud();
        })
        .send();
}

void FanKui::back()
{
    // Pops with animation; with no navigation controller the tap does nothing.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
