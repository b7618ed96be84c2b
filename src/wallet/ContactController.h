#pragma once
// The contact screen ("联系方式"). This is the start of that screen: it
// loads, shows its top bar and goes back with its back button; the QQ-group
// button and the WeChat group's picture come with the wallet work.
#include "platform/ViewController.h"

class ContactController : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    void Status_bar();
    void Navigation_bar();
    void back_main();
};
