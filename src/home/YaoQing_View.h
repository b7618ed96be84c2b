#pragma once
// The invite screen: the member's invite code with a button that copies it,
// the reward rule, and the QR code of the client's download page for a
// friend to scan. The me tab pushes it; its back button pops it. It hides
// the frame's tab bar while it is shown (the me tab shows it again).
#include "platform/ViewController.h"

#include <QPointer>
#include <QString>

class AlertView;
class Button;
class ImageView;
class Label;
class QClipboard;

class YaoQing_View : public ViewController
{
    Q_OBJECT
public:
    // How long the "复制成功" tip stays.
    static constexpr int kTipMs = 1500;
    // The QR code's requested size, colour and centre-picture radius.
    static constexpr double kCodeSize = 160;
    static constexpr double kCodeRadius = 15;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Builds the whole layout.
    void Ding_lan();
    // Loads the invite code; re_post shows it.
    void yongHU();
    void re_post();
    // The back button.
    void Btn_back();
    // The copy button, and the end of one of its tips.
    void bnn();
    void doTime(AlertView *tip);

    // The download page the QR code leads to.
    static QString downloadUrl();

    QPointer<Label> lab_inviteCode;
    QString str_inviteCode; // empty until the profile has loaded
    QClipboard *pasteboard = nullptr;
    QPointer<AlertView> alert; // the last "复制成功" tip
    QPointer<Button> copyButton;
    QPointer<ImageView> qrView;
};
