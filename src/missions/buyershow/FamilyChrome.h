#pragma once
// The navigation bar of the buyer-show two-tab bar's stacks: the blue bar
// with a white title, the family's back arrow that only its first screen
// shows, the white standard back button of pushed screens, and a screen's
// own right-hand bar button.
#include <QString>
#include <functional>

class Button;
class ViewController;

namespace familychrome {

// Blue bar (0, 0.48, 1.0) with white title text, no back arrow.
void paintBar(ViewController &screen);
// Shows or hides the family's back arrow ("backAction") on the bar.
void setFamilyArrowVisible(ViewController &screen, bool visible);
// The standard back button's title turns white.
void whiteBackButton(ViewController &screen);
// A plain button with a white title at the right end of the bar, named
// `objectName`; it belongs to the bar, and the screen shows or hides it as
// it appears and disappears.
Button *rightBarButton(ViewController &screen, const QString &title, const QString &objectName,
                       std::function<void()> action);

// The family's tab bar: the first screens of its two stacks show it, every
// screen pushed above them hides it, its content then reaching the bottom
// edge. Pushed screens hide it as they appear and again once they have
// appeared, so that the screen they cover, whose disappearance comes later,
// cannot bring it back over them.
void showTabBar(ViewController &screen);
void hideTabBar(ViewController &screen);

} // namespace familychrome
