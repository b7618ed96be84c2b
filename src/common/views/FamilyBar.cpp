/*
 * Puts the blue bar and the back arrow onto a screen's navigation controller and closes the
 * presented two-tab bar. install needs the screen to be inside a navigation controller already;
 * dismiss keeps a shared owner of the screen until the dismissal's completion has run.
 */
#include "common/views/FamilyBar.h"

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Images.h"
#include "platform/NavigationController.h"

namespace familybar {

void install(ViewController &screen, std::function<void()> back)
{
    NavigationController *nav = screen.navigationController();
    if (!nav)
        return;
    // Blue bar with a white title and the back arrow on its left.
    nav->paintBarBlue();
    QWidget *bar = nav->navigationBar();
    auto *button = new Button(bar, 8, 27, 30, 30);
    button->setObjectName(QStringLiteral("backAction"));
    button->setImage(Images::named(QStringLiteral("返回2")));
    button->addAction(std::move(back));
}

void dismiss(ViewController &screen)
{
    // shared_from_this requires the screen to be owned by a std::shared_ptr already; the copy
    // captured below keeps it alive until the status bar is set.
    std::shared_ptr<ViewController> self = screen.shared_from_this();
    screen.dismissViewController(true, [self] {
        Application::shared().setStatusBarStyle(StatusBarStyle::LightContent, false);
    });
}

} // namespace familybar
