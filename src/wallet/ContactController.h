#pragma once
// The contact screen ("联系方式"): a button that opens the QQ-group link the
// server hands out, and the WeChat group's QR picture with the instruction
// to save it and open it in WeChat.
#include "platform/ViewController.h"

#include <QString>
#include <optional>

class ContactController : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void Status_bar();
    void Navigation_bar();
    // Asks the server for the QQ-group link.
    void net_qq();
    // "一键加QQ群": opens the link once it has arrived; does nothing before.
    void QQ();
    void back_main();

    std::optional<QString> QQUrl; // the QQ-group link; unset until a reply carries one
};
