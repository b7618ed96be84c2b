#pragma once
// The list of free trials, first tab ("试客任务") of the free-trial two-tab bar.
// This is the start of that screen: it loads inside its navigation
// controller and its back button closes the whole two-tab bar; the grid of trials comes with the free-trial work.
#include "platform/ViewController.h"

class New_SK_View : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    // Dismisses the presented two-tab bar, then sets the light status bar.
    void backAction();
};
