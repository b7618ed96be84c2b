/*
 * Shows one picture loaded from urlstr below a navigation bar painted blue, with a custom back
 * button placed in that bar. The button is built once a navigation controller is present and stays
 * hidden until viewDidAppear. viewWillDisappear hides it again together with the bar. styleBar
 * saves the bar's style sheet before painting it and restores it afterwards, and the destructor
 * takes the button out of the bar.
 */
#include "common/views/previewPic.h"

#include "common/VersionNumber.h"
#include "common/views/TitleInsetButton.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"

#include <QAbstractButton>

namespace {
const QString kPlaceholder = QStringLiteral("u26TT");
constexpr double kButtonSide = 44;
constexpr double kStatusBand = 20;
} // namespace

previewPic::~previewPic()
{
    // The back item lives in the navigation bar, which may outlive us.
    if (backButton)
        ui::removeFromSuperview(backButton);
}

void previewPic::viewDidLoad()
{
    QWidget *v = view();
    ui::setBackgroundColor(v, Qt::white);
    navigationItem().title.clear(); // no title

    const double W = v->width();
    // The picture is three quarters of the view's width and as tall as the full width. It is
    // centred with W / 8 on each side and starts at y 80.
    picture = new ImageView(v, W / 8, 80, 3 * W / 4, W);
    picture->setObjectName(QStringLiteral("picture"));
    // The placeholder shows at once and stays unless the loader replaces it with the downloaded
    // picture.
    ImageLoader::shared().setImage(picture, urlstr, Images::named(kPlaceholder));

    buildBackItem();
}

void previewPic::buildBackItem()
{
    // The button is built at most once. Without a navigation controller nothing is built, and
    // viewWillAppear calls this again.
    if (backButton)
        return;
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    QWidget *bar = nav->navigationBar();
    // Before OS 7 the item stands at the bar's margin; from 7 on, a fixed
    // space of -15 in front of it moves it towards the screen's edge.
    const bool fixedSpace = versionNumber(Application::shared().systemVersion()) >= 7.0;
    // x is 16 below version 7 and 16 - 15 = 1 from version 7 on.
    const double x = kBarItemMargin + (fixedSpace ? kBarItemShift : 0);
    auto *button = new TitleInsetButton(bar, x, kStatusBand, kButtonSide, kButtonSide, QStringLiteral("A"));
    button->setObjectName(QStringLiteral("backButton"));
    button->setImage(Images::named(QStringLiteral("icon_back_white")));
    // Insets of top -1 and left -55 make titleRect run from x -55 to 44 and from y -1 to 44. Only
    // the part over the button is painted.
    button->setTitleInsets(-1, -55, 0, 0);
    button->setFont(ui::boldSystemFont(14));
    button->setTitleColor(ui::rgb(0.9137, 0.8627, 0.8118));
    std::weak_ptr<ViewController> weak = weak_from_this();
    button->addAction([weak] {
        if (auto self = std::dynamic_pointer_cast<previewPic>(weak.lock()))
            self->popself();
    });
    // The button stays hidden until viewDidAppear shows it in place of the bar's own back button.
    button->hide();
    backButton = button;
}

void previewPic::styleBar(bool on)
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    QWidget *bar = nav->navigationBar();
    // The flag makes repeated calls harmless. The sheet is saved only on the first paint, and it
    // is restored only after a paint.
    if (on && !m_barStyled) {
        m_savedBarStyle = bar->styleSheet();
        // Bar tint: the app's blue; tint (texts and items): white.
        nav->paintBarBlue();
        m_barStyled = true;
    } else if (!on && m_barStyled) {
        bar->setStyleSheet(m_savedBarStyle);
        m_barStyled = false;
    }
}

void previewPic::viewWillAppear(bool)
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    buildBackItem();
    styleBar(true);
    nav->setNavigationBarHidden(false, true);
}

void previewPic::viewDidAppear(bool)
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The back item stands in place of the bar's own back button.
    if (auto *own = nav->navigationBar()->findChild<QAbstractButton *>(QStringLiteral("navigationBackButton")))
        own->hide();
    if (backButton) {
        backButton->show();
        backButton->raise();
    }
}

void previewPic::viewWillDisappear(bool)
{
    if (backButton)
        backButton->hide();
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The bar is hidden first and its saved style restored after.
    nav->setNavigationBarHidden(true, true);
    styleBar(false);
}

void previewPic::popself()
{
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
