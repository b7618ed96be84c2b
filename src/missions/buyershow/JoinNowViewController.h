#pragma once
// The member's taken buyer-show missions, second tab ("我的任务") of the buyer-show two-tab bar.
// This is the start of that screen: it loads inside its navigation
// controller and its back button closes the whole two-tab bar; the missions by status come with the buyer-show work.
#include "platform/ViewController.h"

class JoinNowViewController : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    // Dismisses the presented two-tab bar, then sets the light status bar.
    void backAction();
};
