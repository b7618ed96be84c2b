// The cancellation and complaint forms: their pickers and checks, the
// reason codes, the 240-unit limit of the complaint and the server's answer.
#include "BuyerShowFixture.h"

#include "missions/buyershow/CancelView.h"
#include "missions/buyershow/TouSuView.h"
#include "platform/Hud.h"
#include "platform/PickerView.h"
#include "platform/TextView.h"

class FormsTest : public BuyerShowFixture
{
protected:
    template<class T>
    std::shared_ptr<T> open(const QString &id = "81200")
    {
        auto form = std::make_shared<T>();
        form->Task_idArr = {id};
        push(form, false);
        settle();
        return form;
    }
    static void expectTitleAlert(const QString &title)
    {
        AlertView *alert = AlertView::topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), title);
        EXPECT_EQ(alert->message(), "");
        EXPECT_EQ(alert->buttonTitles(), QStringList{"知道了"});
        alert->tapButton(0);
    }
    static void submit(ViewController &form) { form.view()->findChild<Button *>("subBack")->tap(); }
};

TEST_F(FormsTest, CancellationChecksAndReasonCodes)
{
    server().setOverride(bp::buyerCancelMission, CannedReply::json(R"({"isOk":1,"msg":"任务已取消"})"), -1);
    auto form = open<CancelView>();
    EXPECT_TRUE(tabs().isTabBarHidden());
    PickerView *p = form->picView;
    EXPECT_EQ(p->rowText(0, 0), "选择任务ID");
    EXPECT_EQ(p->rowText(1, 0), "81200");
    EXPECT_EQ(p->rowCount(1), 4);
    EXPECT_EQ(p->rowText(2, 1), "卖家qq设置加好友需要问题");
    saveShot("buyershow-cancel");

    submit(*form);
    expectTitleAlert("请选择取消任务 ID ");
    p->turnTo(1, 0);
    submit(*form);
    expectTitleAlert("请填写取消理由");
    p->turnTo(0, 0);
    p->turnTo(1, 1);
    submit(*form);
    expectTitleAlert("请选择取消任务 ID ");
    settle();
    EXPECT_EQ(count(bp::buyerCancelMission), 0);

    p->turnTo(1, 0);
    const struct {
        int row;
        const char *code;
    } reasons[] = {{1, "2"}, {2, "8"}, {3, "32"}, {3, "32"}};
    int sent = 0;
    for (const auto &r : reasons) {
        SCOPED_TRACE(r.code);
        p->turnTo(r.row, 1);
        submit(*form);
        EXPECT_TRUE(Hud::hudOver(form->view()));
        ASSERT_TRUE(waitForRequests(bp::buyerCancelMission, ++sent));
        EXPECT_EQ(last(bp::buyerCancelMission).form,
                  (QList<QPair<QString, QString>>{{"cancelType", r.code}, {"id", "81200"}}));
        AlertView *alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "您好");
        EXPECT_EQ(alert->message(), "任务已取消");
        EXPECT_EQ(alert->buttonTitles(), QStringList{"好的"});
        alert->tapButton(0);
        EXPECT_EQ(nav().topViewController(), form);
    }
}

TEST_F(FormsTest, AnswersAreShownWhateverTheyAre)
{
    const struct {
        const char *title;
        std::optional<QByteArray> body; // none: transport failure
        std::optional<QString> message; // none: no alert
    } cases[] = {
        {"refusal", R"({"isOk":0,"msg":"当前任务状态不能取消"})", QStringLiteral("当前任务状态不能取消")},
        {"no msg", R"({"isOk":1})", QString()},
        {"not an object", R"(["x"])", QString()},
        {"transport failure", std::nullopt, std::nullopt},
    };
    auto cancel = open<CancelView>();
    cancel->picView->turnTo(1, 0);
    cancel->picView->turnTo(1, 1);
    auto complaint = open<TouSuView>();
    complaint->picView->turnTo(1, 0);
    complaint->textF->typeText("卖家不确认");
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        for (const QString &path : {bp::buyerComplain, bp::buyerCancelMission}) {
            server().setOverride(path, c.body ? CannedReply::json(*c.body) : CannedReply::statusPage(500), 1);
        }
        submit(*complaint);
        ASSERT_TRUE(waitForRequests(bp::buyerComplain, ++sent));
        settle();
        EXPECT_FALSE(Hud::hudOver(complaint->view()));
        AlertView *alert = AlertView::topAlert();
        EXPECT_EQ(alert != nullptr, c.message.has_value());
        if (alert) {
            EXPECT_EQ(alert->title(), "您好");
            EXPECT_EQ(alert->message(), *c.message);
            alert->tapButton(0);
        }
    }
    nav().popViewController(false);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.title);
        server().setOverride(bp::buyerCancelMission, c.body ? CannedReply::json(*c.body) : CannedReply::statusPage(500), 1);
        submit(*cancel);
        ASSERT_TRUE(waitForRequests(bp::buyerCancelMission, i + 1));
        settle();
        EXPECT_FALSE(Hud::hudOver(cancel->view()));
        AlertView *alert = AlertView::topAlert();
        EXPECT_EQ(alert != nullptr, c.message.has_value());
        if (alert)
            alert->tapButton(0);
    }
}

TEST_F(FormsTest, ComplaintTextRulesAndSubmission)
{
    auto form = open<TouSuView>();
    TextView *text = form->textF;
    Label *counter = form->count;
    EXPECT_EQ(form->picView->rowText(0, 0), "选择投诉任务ID");
    EXPECT_EQ(form->picView->rowText(1, 0), "81200");
    EXPECT_EQ(text->text(), "") << "the opening text is a placeholder";
    EXPECT_EQ(text->placeholderText(), "请认真填写您的投诉理由");
    EXPECT_EQ(counter->text(), "限240个字");
    saveShot("buyershow-complaint");

    // Checks: the id first, then an empty text.
    submit(*form);
    expectTitleAlert("请选择投诉任务 ID ");
    form->picView->turnTo(1, 0);
    submit(*form);
    expectTitleAlert("请填写投诉理由");

    // Typing, the return key, deleting.
    EXPECT_TRUE(text->typeText("卖家不确认收货"));
    EXPECT_EQ(counter->text(), "233");
    text->setFocus();
    EXPECT_FALSE(text->typeText("\n"));
    EXPECT_FALSE(text->hasFocus()) << "the return key closes the keyboard";
    EXPECT_EQ(text->text(), "卖家不确认收货");
    while (text->length() > 0)
        text->deleteBackward();
    EXPECT_EQ(counter->text(), "限240个字");

    // The limit, counted in UTF-16 units.
    const QString full(240, QChar(u'字'));
    EXPECT_TRUE(text->typeText(full));
    EXPECT_EQ(counter->text(), "0");
    text->setCursorPosition(100);
    EXPECT_FALSE(text->typeText("a")) << "refused in the middle";
    text->setCursorPosition(240);
    EXPECT_FALSE(text->typeText("a")) << "and at the end";
    EXPECT_TRUE(text->deleteBackward());
    EXPECT_EQ(counter->text(), "1");
    EXPECT_FALSE(text->typeText(QStringLiteral("😀"))) << "two units do not fit in one";
    text->setText(QString(235, QChar(u'字')));
    text->setCursorPosition(235);
    EXPECT_FALSE(text->typeText(QString(10, QChar(u'x')))) << "a paste too long is refused whole";
    EXPECT_EQ(text->length(), 235);
    EXPECT_TRUE(text->typeText(QString(5, QChar(u'x'))));
    EXPECT_EQ(counter->text(), "0");

    // A text of spaces is sent as it is, twice when tapped twice.
    text->setText("   ");
    for (int n : {1, 2}) {
        submit(*form);
        ASSERT_TRUE(waitForRequests(bp::buyerComplain, n));
        EXPECT_EQ(last(bp::buyerComplain).formValue("msg"), "   ");
        EXPECT_EQ(last(bp::buyerComplain).formValue("id"), "81200");
        EXPECT_EQ(last(bp::buyerComplain).form.size(), 2);
        AlertView *alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "您好");
        EXPECT_EQ(alert->message(), "请填写投诉理由") << "the server's own refusal";
        EXPECT_EQ(alert->buttonTitles(), QStringList{"好的"});
        alert->tapButton(0);
    }
    EXPECT_EQ(nav().topViewController(), form);
}
