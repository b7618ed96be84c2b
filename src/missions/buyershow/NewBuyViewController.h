#pragma once
// The buyer-show mission hall, first tab ("任务大厅") of the buyer-show two-tab bar.
// This is the start of that screen: it loads inside its navigation
// controller and its back button closes the whole two-tab bar; the grid of missions comes with the buyer-show work.
#include "platform/ViewController.h"

class NewBuyViewController : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    // Dismisses the presented two-tab bar, then sets the light status bar.
    void backAction();
};
