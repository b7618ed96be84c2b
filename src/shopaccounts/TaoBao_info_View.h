#pragma once
// "    绑定淘宝账号": the member submits one more Taobao buyer account for
// review, its nickname and an uploaded screenshot of its credit page. Every
// answer of the server is shown and announced with "tongzhi_bangding" so
// that the account list recounts.
#include "common/road/ImageUpload.h"
#include "common/road/ScreenRequest.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <memory>

class AlertView;
class Button;
class TextField;

class TaoBao_info_View : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kConfirmTag = 2016312;

    TaoBao_info_View();
    ~TaoBao_info_View() override;

    void viewDidLoad() override;

    void Btn_back();
    void exam();
    void pBnt();
    bool textFieldShouldReturn(TextField *field);
    void submit_event();
    void alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex);
    void final_sub();

    // The upload sequence and its state (file, str1, str2, url_img, hud).
    ImageUpload &upload() { return *m_upload; }
    QString url_img() const { return m_upload->url_img; }

    QPointer<TextField> taobao_name_text;
    QPointer<Button> btn_new;

private:
    void showStoredPicture(const QString &address);

    std::unique_ptr<ImageUpload> m_upload;
    // "提交审核" does nothing while the bind request is on its way.
    InFlight m_binding;
};
