#pragma once
// The withdrawal screen. This is the start of that screen: it loads,
// shows its top bar and goes back with its back button; withdrawal to Alipay behind the pay password
// come with the wallet work.
#include "platform/ViewController.h"

class Ti_Xian_View : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    void Status_bar();
    void Navigation_bar();
    void Btn_back();
};
