/*
 * Form screen for submitting an account for review, with a nickname field, an upload button that
 * opens the photo library, a link to the example screen and a submit button. The ImageUpload
 * object owns the upload and its resulting address (url_img) and calls showStoredPicture with that
 * address. submit_event requires the address and asks for confirmation; the confirmation's second
 * button leads to final_sub, which posts the nickname and address. Every reply is shown in an
 * alert, and a failed request puts the upload button's placeholder picture back.
 */
#include "shopaccounts/TaoBao_info_View.h"

#include "common/road/ScreenRequest.h"
#include "common/views/TopBar.h"
#include "platform/AlertView.h"
#include "platform/Controls.h"
#include "platform/HttpClient.h"
#include "platform/ImageLoader.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "shopaccounts/TaoExam.h"

TaoBao_info_View::TaoBao_info_View()
    : m_upload(std::make_unique<ImageUpload>(
          this,
          ImageUpload::Options{ImageUpload::Tiers::Binding, ImageUpload::Picker::LibraryOnly, false},
          [this](const QString &address) { showStoredPicture(address); }))
{
}

TaoBao_info_View::~TaoBao_info_View() = default;

void TaoBao_info_View::viewDidLoad()
{
    QWidget *v = view();
    // Positions are fixed points, except widths derived from the view's width. With W = 375, the
    // label spans 10 to 103.75 and the field starts at 113.75 and is 221.25 wide, ending 40 points
    // before the right edge. The example button sits flush right at 295.
    const double W = v->width();
    ui::setBackgroundColor(v, Qt::white);
    topbar::buildTopBar(v, QStringLiteral("    绑定淘宝账号"), [this] { Btn_back(); });

    auto *nameLabel = new Label(v, 10, 70, W / 4, 30, QStringLiteral("淘宝昵称"));
    nameLabel->setAlignment(Qt::AlignCenter);

    taobao_name_text = new TextField(v, W / 4 + 20, 70, 3 * W / 4 - 60, 30);
    taobao_name_text->setObjectName(QStringLiteral("taobao_name_text"));
    taobao_name_text->setBorderStyle(TextField::Border::RoundedRect);
    taobao_name_text->setPlaceholder(QStringLiteral("请输入淘宝账号"));
    taobao_name_text->setShouldReturn([this](TextField *f) { return textFieldShouldReturn(f); });

    auto *uploadLabel = new Label(v, 10, 110, 160, 20, QStringLiteral("上传信誉和认证截图"));
    uploadLabel->setTextColor(ui::rgb(0.5, 0.0, 0.5));
    uploadLabel->setFont(ui::boldSystemFont(12));

    auto *examButton = new Button(v, W - 80, 110, 80, 20, QStringLiteral("截图示例"));
    examButton->setObjectName(QStringLiteral("exam"));
    examButton->setTitleColor(Qt::red);
    examButton->setFont(ui::systemFont(14));
    examButton->addAction([this] { exam(); });

    // btn_new is a QPointer, so it becomes null if the view is released; the later callbacks check
    // for that.
    btn_new = new Button(v, 20, 150, 70, 70);
    btn_new->setObjectName(QStringLiteral("btn_new"));
    btn_new->setImage(Images::named(QStringLiteral("添加2")));
    btn_new->addAction([this] { pBnt(); });

    auto *levelLabel = new Label(v, 10, 240, 90, 20, QStringLiteral("信誉等级截图"));
    levelLabel->setFont(ui::font(QStringLiteral("Arial"), 14));

    new ImageView(v, 5, 315, 20, 20, Images::named(QStringLiteral("u30000")));
    auto *rules = new Label(v, 30, 310, W - 40, 50,
                            QStringLiteral("您绑定的淘宝账号需满足注册时间一个月、完成实名认证、信誉2心以上等条件；"
                                           "账号提交后平台将在1个工作日内完成审核。"));
    rules->setNumberOfLines(0);
    rules->setTextColor(ui::rgb(0.52, 0.52, 0.52));
    rules->setFont(ui::font(QStringLiteral("Arial"), 14));

    // A full-width bar under the rules text, which occupies 310 to 360.
    auto *submit = new Button(v, 0, 380, W, 40, QStringLiteral("提交审核"));
    submit->setObjectName(QStringLiteral("submit_event"));
    submit->setBackgroundColor(ui::rgb(0.15, 0.51, 0.80));
    submit->setTitleColor(Qt::white);
    submit->addAction([this] { submit_event(); });
}

void TaoBao_info_View::Btn_back()
{
    // Does nothing when the screen is not inside a navigation controller; the same holds for exam.
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void TaoBao_info_View::exam()
{
    if (auto *nav = navigationController())
        nav->pushViewController(std::make_shared<TaoExam>(), true);
}

void TaoBao_info_View::pBnt()
{
    m_upload->presentPicker();
}

bool TaoBao_info_View::textFieldShouldReturn(TextField *field)
{
    if (field)
        field->resignFirstResponder();
    // Always returns true after dropping the keyboard focus.
    return true;
}

void TaoBao_info_View::showStoredPicture(const QString &address)
{
    // The member sees the copy the storage serves back. The HUD goes right
    // after this call, without waiting for the download.
    auto self = sharedAs<TaoBao_info_View>();
    // self keeps the screen alive until the download answers.
    ImageLoader::shared().load(address, [self](const QImage &image) {
        // A failed download leaves the button without a picture.
        if (self->btn_new)
            self->btn_new->setImage(image);
    });
}

void TaoBao_info_View::submit_event()
{
    // A second tap while the bind request is pending is ignored; final_sub ties m_binding to that
    // request.
    if (m_binding.active())
        return;
    // The server needs the screenshot's address; without one nothing is sent.
    if (m_upload->url_img.isEmpty()) {
        AlertView::show(QStringLiteral("提示"), QStringLiteral("请先上传信誉截图"), QStringLiteral("确定"));
        return;
    }
    // The alert's first button cancels and its second (index 1) confirms. self keeps the screen
    // alive while the alert is up.
    auto self = sharedAs<TaoBao_info_View>();
    AlertView::show(
        QStringLiteral("温馨提示"), QStringLiteral("现在提交"), QStringLiteral("取消"), {QStringLiteral("确定")},
        [self](AlertView &alert, int index) { self->alertView_clickedButtonAtIndex(alert, index); },
        kConfirmTag);
}

void TaoBao_info_View::alertView_clickedButtonAtIndex(AlertView &alert, int buttonIndex)
{
    // The tag check ties the answer to this screen's confirmation alert. Any other index,
    // including cancel at 0, does nothing.
    if (alert.tag() == kConfirmTag && buttonIndex == 1)
        final_sub();
}

void TaoBao_info_View::final_sub()
{
    // If the view has been released, the field is gone and an empty name is sent. url_img is
    // whatever the last successful upload left.
    const QVariantMap params{
        {QStringLiteral("name"), taobao_name_text ? taobao_name_text->text() : QString()},
        {QStringLiteral("imgPath"), m_upload->url_img},
    };
    auto self = sharedAs<TaoBao_info_View>();
    ScreenRequest(Endpoint::TbAccountController_bindAccount)
        .params(params)
        .freshClient() // no X-Requested-With header
        .inFlight(m_binding)
        .from(self)
        .withoutReplyLog()
        .failureAlert(QStringLiteral("网络繁忙或出错"), QStringLiteral("请刷新后操作"))
        .onReply([](const ReplyEnvelope &envelope) {
            // The reply handler captures nothing from the screen, so it behaves the same if the
            // screen has gone. It runs whether or not isOk is true.
            qCInfo(lcShop).noquote() << "=========00000====" << "isOk" << envelope.isOk();
            AlertView::show(QStringLiteral("您好"), envelope.msg(), QStringLiteral("确定"));
            NotificationCenter::defaultCenter().post(QStringLiteral("tongzhi_bangding"));
        })
        .onFailure([self](const HttpError &error) {
            // url_img is not cleared here: only the button's picture returns to the placeholder,
            // so a later submit sends the same address again.
            qCWarning(lcShop).noquote() << "----error ----" << error.description();
            if (self->btn_new)
                self->btn_new->setImage(Images::named(QStringLiteral("添加图片-8")));
        })
        .send();
}
