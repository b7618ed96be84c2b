// Whatever keeps the mouse from a screen keeps the keyboard from it too: the
// spinner over a view, alerts, action sheets, the pay-password sheet, the
// content presenter and presented screens. A button the member has clicked
// keeps the keyboard focus; under a blocker, Space and Return on it, a
// shortcut of the screen and typing into its fields do nothing, and Tab
// does not lead back under the blocker. When the blocker goes, the focus is
// where it was and the keys work again.
#include "support/ScreenHost.h"

#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/Clock.h"
#include "platform/ContentPresenter.h"
#include "platform/Controls.h"
#include "platform/Hud.h"
#include "platform/PayPasswordSheet.h"

#include <QShortcut>
#include <QTest>
#include <QWindow>

#include <functional>
#include <ostream>

namespace {

struct Blocker {
    const char *name;
    // Puts the blocker over `screen`; returns what takes it away again.
    std::function<std::function<void()>(ViewController &screen)> raise;
};

const Blocker kBlockers[] = {
    {"Hud",
     [](ViewController &screen) -> std::function<void()> {
         QPointer<Hud> hud = Hud::showHUDAddedTo(screen.view());
         return [hud] {
             if (hud)
                 hud->removeFromSuperview();
         };
     }},
    {"Alert",
     [](ViewController &) -> std::function<void()> {
         AlertView *alert = AlertView::show(QStringLiteral("提示"), QStringLiteral("请稍候"), QStringLiteral("确定"));
         return [alert] { alert->tapButton(0); };
     }},
    {"ActionSheet",
     [](ViewController &screen) -> std::function<void()> {
         auto *sheet =
             new ActionSheet(QStringLiteral("确定要退出登陆吗"), QStringLiteral("取消"), QStringLiteral("确定"));
         sheet->showInView(screen.view());
         return [sheet] { sheet->tapButton(sheet->cancelButtonIndex()); };
     }},
    {"PayPasswordSheet",
     [](ViewController &screen) -> std::function<void()> {
         auto *sheet = new PayPasswordSheet();
         sheet->showInView(screen.view());
         return [sheet] { sheet->tapCancel(); };
     }},
    {"ContentPresenter",
     [](ViewController &) -> std::function<void()> {
         auto *content = new QWidget;
         content->resize(200, 200);
         ContentPresenter::shared().showWithContentView(content, false);
         return [] {
             ContentPresenter::shared().tapClose();
             Clock::instance().advance(200); // it fades out
         };
     }},
    {"PresentedScreen",
     [](ViewController &screen) -> std::function<void()> {
         auto presented = std::make_shared<ViewController>();
         screen.presentViewController(presented, false);
         return [presented] { presented->dismissViewController(false); };
     }},
};

bool inside(const QWidget *cover, const QWidget *w)
{
    return cover && w && (w == cover || cover->isAncestorOf(w));
}

void PrintTo(const Blocker &b, std::ostream *os)
{
    *os << b.name;
}

} // namespace

class KeyShieldTest : public ScreenHost, public ::testing::WithParamInterface<Blocker>
{
protected:
    void SetUp() override
    {
        ScreenHost::SetUp();
        screen = std::make_shared<ViewController>();
        push(screen, false);
        QWidget *v = screen->view();
        button = new Button(v, 20, 100, 200, 40, QStringLiteral("提交"));
        button->addAction([this] { ++taps; });
        field = new TextField(v, 20, 200, 200, 30);
        field->setObjectName(QStringLiteral("field"));
        shortcut = new QShortcut(QKeySequence(Qt::Key_F5), v);
        QObject::connect(shortcut, &QShortcut::activated, v, [this] { ++shortcuts; });
    }
    void TearDown() override
    {
        ActionSheet::dismissAll();
        for (PayPasswordSheet *s : PayPasswordSheet::visibleSheets())
            s->hideSheet();
        screen.reset();
        ScreenHost::TearDown();
    }

    QWindow *handle() { return window()->windowHandle(); }
    void key(Qt::Key k) { QTest::keyClick(handle(), k); }
    // Typing on the keyboard: each character to the window's focus.
    void typeKeys(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(handle(), *c);
    }
    void clickButton()
    {
        QTest::mouseClick(handle(), Qt::LeftButton, {}, button->mapTo(window(), button->rect().center()));
    }

    std::shared_ptr<ViewController> screen;
    QPointer<Button> button;
    QPointer<TextField> field;
    QPointer<QShortcut> shortcut;
    int taps = 0;
    int shortcuts = 0;
};

TEST_P(KeyShieldTest, KeysDoNothingUnderTheBlockerAndWorkAgainWhenItGoes)
{
    clickButton();
    ASSERT_EQ(taps, 1);
    ASSERT_EQ(window()->focusWidget(), button.data()) << "a clicked button keeps the focus";

    const auto takeAway = GetParam().raise(*screen);
    EXPECT_NE(window()->focusWidget(), button.data()) << "the focus leaves what the blocker covers";
    for (Qt::Key k : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Select, Qt::Key_F5})
        key(k);
    // Tab never leads back under the blocker.
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        EXPECT_NE(window()->focusWidget(), button.data());
        EXPECT_NE(window()->focusWidget(), field.data());
    }
    // The screen's own code moves the focus into its field: no typing gets in.
    field->setFocus();
    typeKeys("12");
    EXPECT_EQ(field->text(), QString());
    button->setFocus();
    key(Qt::Key_Space);
    EXPECT_EQ(taps, 1) << "Space, Return and Enter under the blocker";
    EXPECT_EQ(shortcuts, 0) << "the screen's shortcut under the blocker";

    takeAway();
    EXPECT_EQ(window()->focusWidget(), button.data()) << "the focus is back";
    key(Qt::Key_Space);
    key(Qt::Key_F5);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(shortcuts, 1);
}

INSTANTIATE_TEST_SUITE_P(Blockers, KeyShieldTest, ::testing::ValuesIn(kBlockers),
                         [](const ::testing::TestParamInfo<Blocker> &info) { return std::string(info.param.name); });

class KeyShieldStackTest : public KeyShieldTest
{
};

// What lies over a blocker is not under it: a widget raised above a spinner
// takes its keys; an alert's field takes typing and keeps Tab among the
// alert's controls. A spinner that goes while a reply's alert is up leaves
// the alert the focus, and the alert gives it back to the clicked button.
TEST_F(KeyShieldStackTest, WhatLiesAboveTheBlockerKeepsItsKeys)
{
    clickButton();
    QPointer<Hud> hud = Hud::showHUDAddedTo(screen->view());
    auto *alert = new AlertView(QStringLiteral("订单号"), QString(), QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setTextInput(true);
    alert->present();
    alert->textField()->setFocus();
    typeKeys("8866");
    EXPECT_EQ(alert->textField()->text(), QStringLiteral("8866"));
    key(Qt::Key_Tab);
    EXPECT_TRUE(alert->isAncestorOf(window()->focusWidget())) << "Tab stays in the alert";
    hud->removeFromSuperview();
    EXPECT_TRUE(alert->isAncestorOf(window()->focusWidget())) << "the spinner leaves the alert's focus alone";
    key(Qt::Key_Space);
    EXPECT_EQ(taps, 1);
    alert->tapButton(0);
    EXPECT_EQ(window()->focusWidget(), button.data()) << "the focus the spinner had taken goes back";

    hud = Hud::showHUDAddedTo(screen->view());
    auto *above = new Button(screen->view(), 20, 300, 200, 40, QStringLiteral("上面"));
    int aboveTaps = 0;
    above->addAction([&] { ++aboveTaps; });
    above->raise();
    above->setFocus();
    key(Qt::Key_Space);
    EXPECT_EQ(aboveTaps, 1);
    button->setFocus();
    key(Qt::Key_Space);
    EXPECT_EQ(taps, 1);
    hud->removeFromSuperview();
}

// A cover follows its own hide and destruction, whoever hides or deletes
// it: hidden by a plain hide() or deleted while it is shown, it gives the
// focus back to the button it took it from (not to wherever Qt would move
// it next) and the keys reach the screen again; shown again, it takes the
// focus and the keys once more.
TEST_F(KeyShieldStackTest, ACoverHiddenOrDeletedByItselfGivesTheFocusBack)
{
    const struct {
        const char *name;
        std::function<QWidget *(ViewController &screen)> show;
        std::function<void(QWidget *cover)> end;
        bool showAgain;
    } cases[] = {
        {"spinner hidden", [](ViewController &s) -> QWidget * { return Hud::showHUDAddedTo(s.view()); },
         [](QWidget *cover) { cover->hide(); }, true},
        {"spinner deleted while shown", [](ViewController &s) -> QWidget * { return Hud::showHUDAddedTo(s.view()); },
         [](QWidget *cover) { delete cover; }, false},
        {"alert deleted while shown",
         [](ViewController &) -> QWidget * {
             return AlertView::show(QStringLiteral("提示"), QStringLiteral("请稍候"), QStringLiteral("确定"));
         },
         [](QWidget *cover) { delete cover; }, false},
        {"presented screen hidden",
         [](ViewController &s) -> QWidget * {
             auto presented = std::make_shared<ViewController>();
             s.presentViewController(presented, false);
             return presented->view();
         },
         [](QWidget *cover) { cover->hide(); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clickButton();
        ASSERT_EQ(window()->focusWidget(), button.data());
        const int tapped = taps;
        QPointer<QWidget> cover = c.show(*screen);
        ASSERT_TRUE(cover);
        EXPECT_TRUE(inside(cover, window()->focusWidget())) << "the cover took the focus";

        c.end(cover);
        EXPECT_EQ(window()->focusWidget(), button.data()) << "the focus is back";
        key(Qt::Key_Space);
        EXPECT_EQ(taps, tapped + 1) << "Space reaches the button again";

        if (c.showAgain) {
            cover->show();
            cover->raise();
            EXPECT_TRUE(inside(cover, window()->focusWidget())) << "shown again, it takes the focus again";
            key(Qt::Key_Space);
            EXPECT_EQ(taps, tapped + 1) << "and keeps the keys from the button";
            c.end(cover);
            EXPECT_EQ(window()->focusWidget(), button.data());
        }
        if (screen->presentedViewController())
            screen->dismissViewController(false);
    }
}
