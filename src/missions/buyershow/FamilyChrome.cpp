/*
 * Helpers that the buyer-show screens call from their load and appearance steps to dress the
 * shared navigation bar and tab bar. Each one works on the screen's own navigation controller or
 * tab bar controller. Each does nothing when the screen has none, so a screen shown outside a
 * stack is left alone.
 */
#include "missions/buyershow/FamilyChrome.h"

#include "platform/Controls.h"
#include "platform/NavigationController.h"
#include "platform/TabBarController.h"

namespace familychrome {

void paintBar(ViewController &screen)
{
    NavigationController *nav = screen.navigationController();
    if (!nav)
        return;
    nav->paintBarBlue();
}

void setFamilyArrowVisible(ViewController &screen, bool visible)
{
    NavigationController *nav = screen.navigationController();
    if (!nav)
        return;
    // Found by object name among the bar's children; if no arrow has that name, the bar is left
    // unchanged.
    if (auto *arrow = nav->navigationBar()->findChild<Button *>(QStringLiteral("backAction")))
        arrow->setVisible(visible);
}

void whiteBackButton(ViewController &screen)
{
    NavigationController *nav = screen.navigationController();
    if (!nav)
        return;
    // Finds the back button by its object name as well; if it is not found, the title colour stays
    // as it was.
    if (auto *back = nav->navigationBar()->findChild<Button *>(QStringLiteral("navigationBackButton")))
        back->setTitleColor(Qt::white);
}

Button *rightBarButton(ViewController &screen, const QString &title, const QString &objectName,
                       std::function<void()> action)
{
    NavigationController *nav = screen.navigationController();
    if (!nav)
        return nullptr;
    QWidget *bar = nav->navigationBar();
    // Placed 90 points in from the bar's right edge and 20 down, using the bar's width at
    // creation; a later resize does not move it.
    auto *button = new Button(bar, bar->width() - 90, 20, 80, 44, title);
    button->setObjectName(objectName);
    button->setTitleColor(Qt::white);
    button->addAction(std::move(action));
    // Created hidden; the caller shows it.
    button->hide();
    return button;
}

void showTabBar(ViewController &screen)
{
    if (TabBarController *tabs = screen.tabBarController())
        if (tabs->isTabBarHidden())
            tabs->showTabBarRestoringContent(true);
}

void hideTabBar(ViewController &screen)
{
    if (TabBarController *tabs = screen.tabBarController())
        tabs->hideTabBarExtendingContent();
}

} // namespace familychrome
