#pragma once
// The member's trial applications, second tab ("我的参与") of the free-trial two-tab bar.
// This is the start of that screen: it loads inside its navigation
// controller and its back button closes the whole two-tab bar; the applications by status come with the free-trial work.
#include "platform/ViewController.h"

class NewNowSkView : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    // Dismisses the presented two-tab bar, then sets the light status bar.
    void backAction();
};
