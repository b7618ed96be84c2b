// The Taobao account binding screen: its form, the example screen, the
// confirmation and the bind request with its notification.
#include "ShopFixture.h"

#include "platform/Controls.h"
#include "platform/NotificationCenter.h"
#include "shopaccounts/TaoBao_info_View.h"
#include "shopaccounts/TaoExam.h"

namespace {
// The bind request path whose form fields `name` and `imgPath` the tests read.
const QString kBind = QStringLiteral("/TbAccountController/bindAccount");
// The notification the screen posts after a bind reply. Tests count posts to tell a server answer
// from a transport failure.
const QString kNote = QStringLiteral("tongzhi_bangding");
} // namespace

class TaoBaoInfoViewTest : public ShopFixture
{
protected:
    // Setting the address through `upload()` stands in for a finished upload, so the bind tests
    // skip the picture sequence. `view()` runs first so the form exists.
    std::shared_ptr<TaoBao_info_View> openWithPicture(const QString &address)
    {
        auto screen = open<TaoBao_info_View>();
        screen->view();
        screen->upload().url_img = address;
        return screen;
    }

    // Calls `submit_event` directly and checks the confirmation carries `kConfirmTag`. Returns
    // null when the alert is missing so callers' ASSERTs can stop the test.
    AlertView *confirm(TaoBao_info_View &screen)
    {
        screen.submit_event();
        AlertView *alert = expectAlert(QStringLiteral("温馨提示"), QStringLiteral("现在提交"),
                                       {QStringLiteral("取消"), QStringLiteral("确定")});
        if (alert) {
            EXPECT_EQ(alert->tag(), TaoBao_info_View::kConfirmTag);
        }
        return alert;
    }
};

TEST_F(TaoBaoInfoViewTest, FormLayout)
{
    auto screen = open<TaoBao_info_View>();
    QWidget *v = screen->view();
    ASSERT_TRUE(screen->taobao_name_text);
    // Computed from a width of 375: x is 113.75 and width 221.25 before rounding, so after
    // `toRect` the expected frame is 114, 70, 221, 30.
    EXPECT_EQ(ui::frame(screen->taobao_name_text), QRectF(QRectF(375 / 4.0 + 20, 70, 3 * 375 / 4.0 - 60, 30).toRect()));
    EXPECT_EQ(screen->taobao_name_text->placeholderText(), QStringLiteral("请输入淘宝账号"));
    EXPECT_EQ(ui::frame(screen->btn_new), QRectF(20, 150, 70, 70));
    EXPECT_EQ(screen->btn_new->imageName(), QStringLiteral("添加2"));
    auto *submit = child<Button>(v, QStringLiteral("submit_event"));
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(submit->title(), QStringLiteral("提交审核"));
    // The submit bar spans the full 375 width at y 380.
    EXPECT_EQ(ui::frame(submit), QRectF(0, 380, 375, 40));
    auto *title = child<Button>(v, QStringLiteral("Btn_back"));
    ASSERT_NE(title, nullptr);
    // The back button's title starts with four spaces, and the comparison includes them.
    EXPECT_EQ(title->title(), QStringLiteral("    绑定淘宝账号"));
    saveShot(QStringLiteral("shop_binding_form"));
}

TEST_F(TaoBaoInfoViewTest, SubmitWithoutStoredPictureSendsNothing)
{
    auto screen = open<TaoBao_info_View>();
    screen->view();
    screen->taobao_name_text->typeText(QStringLiteral("tb_buyer"));
    child<Button>(screen->view(), QStringLiteral("submit_event"))->tap();
    // Without a stored address, submitting only prompts for the screenshot and sends no bind
    // request.
    AlertView *alert = expectAlert(QStringLiteral("提示"), QStringLiteral("请先上传信誉截图"), {QStringLiteral("确定")});
    ASSERT_NE(alert, nullptr);
    alert->tapButton(0);
    settle();
    EXPECT_TRUE(server().requestsTo(kBind).isEmpty());
}

TEST_F(TaoBaoInfoViewTest, CancelSendsNothingAndConfirmSendsNameAndAddress)
{
    // The address is sent back exactly as stored, including its doubled slash.
    const QString address = QStringLiteral("http://127.0.0.1:1//uploads/20261214/a.jpg");
    auto screen = openWithPicture(address);
    // A name with a space, Chinese text and "+" checks that the form body reaches the server
    // unchanged.
    screen->taobao_name_text->typeText(QStringLiteral("小明 的店+1"));

    confirm(*screen)->tapButton(QStringLiteral("取消"));
    settle();
    EXPECT_TRUE(server().requestsTo(kBind).isEmpty());

    confirm(*screen)->tapButton(QStringLiteral("确定"));
    // Confirming shows no spinner over the screen for the bind request.
    EXPECT_EQ(Hud::hudOver(screen->view()), nullptr);
    ASSERT_TRUE(waitForRequests(kBind));
    const auto rq = server().requestsTo(kBind).first();
    EXPECT_EQ(rq.formValue(QStringLiteral("name")), QStringLiteral("小明 的店+1"));
    EXPECT_EQ(rq.formValue(QStringLiteral("imgPath")), address);
    EXPECT_FALSE(rq.hasHeader("X-Requested-With"));

    AlertView *reply = expectAlert(QStringLiteral("您好"), QStringLiteral("提交成功，请等待审核"), {QStringLiteral("确定")});
    ASSERT_NE(reply, nullptr);
    // A successful reply posts the notification once and leaves the binding screen on top.
    EXPECT_EQ(NotificationCenter::defaultCenter().postedCount(kNote), 1);
    EXPECT_EQ(nav().topViewController(), screen);
    saveShot(QStringLiteral("shop_binding_submitted"));
}

TEST_F(TaoBaoInfoViewTest, RefusalIsShownAndStillAnnounced)
{
    auto screen = openWithPicture(QStringLiteral("http://127.0.0.1:1/x.jpg"));
    // An empty nickname goes out as empty text; the server refuses it.
    confirm(*screen)->tapButton(QStringLiteral("确定"));
    ASSERT_TRUE(waitForRequests(kBind));
    EXPECT_EQ(server().requestsTo(kBind).first().formValue(QStringLiteral("name")), QString(""));
    // A refusal comes back in the same "您好" alert carrying the server's message, and the
    // notification is still posted.
    ASSERT_NE(expectAlert(QStringLiteral("您好"), QStringLiteral("请输入淘宝账号"), {QStringLiteral("确定")}), nullptr);
    EXPECT_EQ(NotificationCenter::defaultCenter().postedCount(kNote), 1);
}

TEST_F(TaoBaoInfoViewTest, TransportFailureShowsPlaceholderAndRetrySendsTheSameAddress)
{
    const QString address = QStringLiteral("http://127.0.0.1:1//uploads/b.jpg");
    auto screen = openWithPicture(address);
    screen->taobao_name_text->typeText(QStringLiteral("tb_buyer"));
    // Only the first bind request is dropped, so the retry below reaches the server normally.
    server().setOverride(kBind, CannedReply::dropped(), 1);
    confirm(*screen)->tapButton(QStringLiteral("确定"));
    AlertView *alert = expectAlert(QStringLiteral("网络繁忙或出错"), QStringLiteral("请刷新后操作"), {QStringLiteral("确定")});
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(server().requestsTo(kBind).size(), 1);
    // A transport failure swaps the button image, posts nothing and keeps the stored address for
    // the retry.
    EXPECT_EQ(screen->btn_new->imageName(), QStringLiteral("添加图片-8"));
    EXPECT_EQ(NotificationCenter::defaultCenter().postedCount(kNote), 0);
    EXPECT_EQ(screen->url_img(), address);
    alert->tapButton(0);

    server().clearOverrides();
    server().clearLog();
    // The retry after clearing sends the same address. The post count of one shows that the failed
    // attempt posted nothing.
    confirm(*screen)->tapButton(QStringLiteral("确定"));
    ASSERT_TRUE(waitForRequests(kBind));
    EXPECT_EQ(server().requestsTo(kBind).first().formValue(QStringLiteral("imgPath")), address);
    ASSERT_NE(expectAlert(QStringLiteral("您好"), QStringLiteral("提交成功，请等待审核"), {QStringLiteral("确定")}), nullptr);
    EXPECT_EQ(NotificationCenter::defaultCenter().postedCount(kNote), 1);
}

TEST_F(TaoBaoInfoViewTest, ExampleScreenAndBackKeepTheTypedName)
{
    auto screen = open<TaoBao_info_View>();
    screen->view();
    screen->taobao_name_text->typeText(QStringLiteral("tb_buyer"));
    child<Button>(screen->view(), QStringLiteral("exam"))->tap();
    auto exam = std::dynamic_pointer_cast<TaoExam>(nav().topViewController());
    ASSERT_TRUE(exam);
    // The example screen is given a single picture name, shown at a fixed frame below the bar.
    EXPECT_EQ(exam->imageArr, QStringList{QStringLiteral("tb_sample")});
    auto *picture = child<ImageView>(exam->view(), QStringLiteral("examplePicture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->imageName(), QStringLiteral("tb_sample"));
    EXPECT_EQ(ui::frame(picture), QRectF(5, 40, 365, 600));
    saveShot(QStringLiteral("shop_binding_example"));

    // Returning from the example keeps the screen instance, and with it the typed name.
    child<Button>(exam->view(), QStringLiteral("Btn_back"))->tap();
    EXPECT_EQ(nav().topViewController(), screen);
    EXPECT_EQ(screen->taobao_name_text->text(), QStringLiteral("tb_buyer"));

    // The back area pops the binding screen, leaving the fixture's blank root screen on top.
    child<Button>(screen->view(), QStringLiteral("Btn_back_area"))->tap();
    EXPECT_EQ(nav().topViewController(), m_base);
}

TEST_F(TaoBaoInfoViewTest, MemoryWarningWhileCoveredRebuildsTheFormButKeepsTheAddress)
{
    const QString address = QStringLiteral("http://127.0.0.1:1/c.jpg");
    auto screen = openWithPicture(address);
    screen->taobao_name_text->typeText(QStringLiteral("tb_buyer"));
    child<Button>(screen->view(), QStringLiteral("exam"))->tap();
    // The memory warning arrives while the example screen covers the form. On return the form is
    // rebuilt empty with its placeholder image, but the address set through `upload()` survives.
    Application::shared().memoryWarning();
    nav().popViewController(false);
    EXPECT_EQ(screen->taobao_name_text->text(), QString());
    EXPECT_EQ(screen->btn_new->imageName(), QStringLiteral("添加2"));
    EXPECT_EQ(screen->url_img(), address);
}
