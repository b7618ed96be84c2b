#pragma once
// The screen that sets the withdrawal (pay) password by SMS code, opened
// from the settings row "修改提款密码". This is the start of that screen: it
// loads, shows its top bar titled "修改密码", and its back button pops it.
// The code request, the new password form and its reply come with the
// wallet screens.
#include "platform/ViewController.h"

class Change_mima : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    void back();
};
