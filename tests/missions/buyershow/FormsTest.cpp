// The cancellation and complaint forms: their pickers and checks, the
// reason codes, the 240-unit limit of the complaint and the server's answer.
#include "BuyerShowFixture.h"
#include "support/Hand.h"

#include "missions/buyershow/CancelView.h"
#include "missions/buyershow/TouSuView.h"
#include "platform/Hud.h"
#include "platform/Pasteboard.h"
#include "platform/PickerView.h"
#include "platform/TextView.h"
#include "platform/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>

class FormsTest : public BuyerShowFixture
{
protected:
    // Gives the form a one-entry id list and pushes it without animation. settle() lets the
    // pickers and labels lay out before any check reads them.
    template<class T>
    std::shared_ptr<T> open(const QString &id = "81200")
    {
        auto form = std::make_shared<T>();
        form->Task_idArr = {id};
        push(form, false);
        settle();
        return form;
    }
    // Checks a validation alert: a title only, an empty message and one button. Tapping the button
    // dismisses it, so the next topAlert() finds the next alert rather than this one.
    static void expectTitleAlert(const QString &title)
    {
        AlertView *alert = AlertView::topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), title);
        EXPECT_EQ(alert->message(), "");
        EXPECT_EQ(alert->buttonTitles(), QStringList{"知道了"});
        alert->tapButton(0);
    }
    // Finds the submit button by its object name "subBack"; every submission in these tests goes
    // through it.
    static void submit(ViewController &form) { form.view()->findChild<Button *>("subBack")->tap(); }
};

TEST_F(FormsTest, CancellationChecksAndReasonCodes)
{
    server().setOverride(bp::buyerCancelMission, CannedReply::json(R"({"isOk":1,"msg":"任务已取消"})"), -1);
    auto form = open<CancelView>();
    // The form hides the tab bar while it is shown.
    EXPECT_TRUE(tabs().isTabBarHidden());
    PickerView *p = form->picView;
    // Row 0 of each picker column is a prompt. Column 0 then lists the ids, and column 1 has four
    // rows: the prompt and three reasons.
    EXPECT_EQ(p->rowText(0, 0), "选择任务ID");
    EXPECT_EQ(p->rowText(1, 0), "81200");
    EXPECT_EQ(p->rowCount(1), 4);
    EXPECT_EQ(p->rowText(2, 1), "卖家qq设置加好友需要问题");
    saveShot("buyershow-cancel");

    // The checks run in order: the id first, then the reason. Moving the id back to its prompt
    // after choosing a reason brings the id alert back.
    submit(*form);
    expectTitleAlert("请选择取消任务 ID ");
    p->turnTo(1, 0);
    submit(*form);
    expectTitleAlert("请填写取消理由");
    p->turnTo(0, 0);
    p->turnTo(1, 1);
    submit(*form);
    expectTitleAlert("请选择取消任务 ID ");
    // settle() lets any stray request reach the server before checking that the failed checks sent
    // none.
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
        // The HUD covers the form while the request is pending.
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
        // The success alert leaves the form on top; dismissing it does not pop the form.
        EXPECT_EQ(nav().topViewController(), form);
    }
}

namespace {
// Where the dark ink of text lies in `area` of `shot`: its left and right
// ends, and the lines it makes (runs of rows with ink, told apart by rows
// without).
struct Ink {
    // -1 means no ink has been found yet, for both left and right.
    int left = -1;
    int right = -1;
    int lines = 0;
};
// Pixels with a gray value under 128 count as ink. A line is counted at each inked row that
// follows a row without ink. For example, inked rows 3–9 and 14–20 give two lines.
Ink inkIn(const QImage &shot, const QRect &area)
{
    Ink ink;
    bool lastRowInked = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool inked = false;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(shot.pixel(x, y)) >= 128)
                continue;
            inked = true;
            // The first inked pixel sets left; later ones can only move it further left.
            ink.left = ink.left < 0 ? x : qMin(ink.left, x);
            ink.right = qMax(ink.right, x);
        }
        if (inked && !lastRowInked)
            ++ink.lines;
        lastRowInked = inked;
    }
    return ink;
}
} // namespace

// The long reason on a phone-wide and a narrow window: its label keeps its
// own frame in its half, the text wraps onto two lines inside it, and a
// click on it chooses it.
TEST_F(FormsTest, TheLongReasonWrapsInsideItsHalfAndAClickChoosesIt)
{
    server().setOverride(bp::buyerCancelMission, CannedReply::json(R"({"isOk":1,"msg":"任务已取消"})"), -1);
    int sent = 0;
    // The host is closed and the screen resized before each opening, so the form lays out from
    // scratch at that width.
    for (const int width : {375, 320}) {
        SCOPED_TRACE(width);
        closeHost();
        Window::setScreenSize(QSize(width, 667));
        auto form = open<CancelView>();
        PickerView *p = form->picView;
        ASSERT_EQ(window()->width(), width);

        // Both columns turned one row by a click on the row under the prompt.
        clickThroughWindow(p->rowView(1, 0));
        clickThroughWindow(p->rowView(1, 1));
        ASSERT_EQ(p->selectedRowInComponent(0), 1);
        ASSERT_EQ(p->selectedRowInComponent(1), 1);
        // Choosing the first reason row sets the cancel code to "2".
        EXPECT_EQ(form->sub_CancelType, "2");

        auto *reason = qobject_cast<Label *>(p->rowView(2, 1));
        ASSERT_TRUE(reason);
        ASSERT_EQ(reason->text(), "卖家qq设置加好友需要问题");
        ASSERT_TRUE(reason->isVisibleTo(window()));
        const QRect box = inWindow(reason);
        // The label is half of the width less 20, rounded: 178 × 60 at 375, and 150 × 60 at 320.
        EXPECT_EQ(box.size(), QSize(qRound((width - 20) / 2.0), 60)) << "the label's own frame";
        // The left edge is at or past the window's middle: 187 at 375, 160 at 320.
        EXPECT_GE(box.left(), width / 2) << "in the right half";
        EXPECT_LT(box.right(), width) << "inside the window";

        // The lines as the label lays them out: two, each within the label.
        const QFontMetrics fm(reason->font());
        // Asks the font how the text wraps in the label's contents rect with its alignment. More
        // than one line height but no more than two line spacings means exactly two lines.
        const QRect laidOut =
            fm.boundingRect(reason->contentsRect(), int(reason->alignment()) | Qt::TextWordWrap, reason->text());
        EXPECT_GT(laidOut.height(), fm.height()) << "more than one line";
        EXPECT_LE(laidOut.height(), 2 * fm.lineSpacing());
        EXPECT_TRUE(reason->contentsRect().contains(laidOut)) << laidOut.width() << " wide";

        // What the window shows: two lines of ink inside the label and
        // clear of the window's right edge.
        const QImage shot = window()->grab().toImage();
        // The shot must be one pixel per point, so the label's frame coordinates can index its
        // pixels directly.
        ASSERT_EQ(shot.width(), width) << "one pixel a point";
        // The scanned area is the right half of the window over the label's rows, which is x from
        // 187 and 188 wide at 375.
        const Ink ink = inkIn(shot, QRect(width / 2, box.top(), width - width / 2, box.height()));
        EXPECT_EQ(ink.lines, 2);
        EXPECT_GE(ink.left, box.left());
        EXPECT_LE(ink.right, box.right());
        // The ink must end at least two pixels before the edge, so the last glyph is not clipped
        // by the window.
        EXPECT_LT(ink.right, width - 2) << "not cut at the window's edge";
        saveShot(QStringLiteral("buyershow-cancel-reason-%1").arg(width));

        // A click on the reason's text chooses it; the submission sends its code.
        clickThroughWindow(reason);
        EXPECT_EQ(p->selectedRowInComponent(1), 2);
        EXPECT_EQ(form->sub_CancelType, "8");
        clickThroughWindow(form->view()->findChild<Button *>("subBack"));
        ASSERT_TRUE(waitForRequests(bp::buyerCancelMission, ++sent));
        EXPECT_EQ(last(bp::buyerCancelMission).form,
                  (QList<QPair<QString, QString>>{{"cancelType", "8"}, {"id", "81200"}}));
        AlertView *alert = waitForAlert();
        ASSERT_TRUE(alert);
        alert->tapButton(0);
    }
}

TEST_F(FormsTest, AnswersAreShownWhateverTheyAre)
{
    // A body of none makes the server answer with a 500 status page. A message of none means no
    // alert is expected.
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
    // Both forms are made ready to submit. The complaint form is pushed last, so it is on top for
    // the first loop.
    auto cancel = open<CancelView>();
    cancel->picView->turnTo(1, 0);
    cancel->picView->turnTo(1, 1);
    auto complaint = open<TouSuView>();
    complaint->picView->turnTo(1, 0);
    complaint->textF->typeText("卖家不确认");
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Both paths get the same answer for each case, set again before every submission.
        for (const QString &path : {bp::buyerComplain, bp::buyerCancelMission}) {
            server().setOverride(path, c.body ? CannedReply::json(*c.body) : CannedReply::statusPage(500), 1);
        }
        submit(*complaint);
        ASSERT_TRUE(waitForRequests(bp::buyerComplain, ++sent));
        settle();
        // The HUD is removed whatever the answer, a transport failure included.
        EXPECT_FALSE(Hud::hudOver(complaint->view()));
        AlertView *alert = AlertView::topAlert();
        // A reply without msg, or one that is not an object, still shows an alert with an empty
        // message. Only a transport failure shows none.
        EXPECT_EQ(alert != nullptr, c.message.has_value());
        if (alert) {
            EXPECT_EQ(alert->title(), "您好");
            EXPECT_EQ(alert->message(), *c.message);
            alert->tapButton(0);
        }
    }
    // Popping the complaint form puts the cancel form back on top. Its requests are counted from
    // one, since the first loop sent none to its path.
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
    // The counter shows a prompt text while the field is empty and the number of units left once
    // it has text.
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
    // Seven characters typed leave 240 − 7 = 233.
    EXPECT_EQ(counter->text(), "233");
    text->setFocus();
    ASSERT_TRUE(waitUntil([&] { return text->hasFocus(); }, 2000));
    // A typed line break is refused and takes the focus away; the text stays unchanged.
    EXPECT_FALSE(text->typeText("\n"));
    EXPECT_FALSE(text->hasFocus()) << "the return key closes the keyboard";
    EXPECT_EQ(text->text(), "卖家不确认收货");
    // Deleting back to empty brings the counter's prompt text back.
    while (text->length() > 0)
        text->deleteBackward();
    EXPECT_EQ(counter->text(), "限240个字");

    // The limit, counted in UTF-16 units.
    const QString full(240, QChar(u'字'));
    EXPECT_TRUE(text->typeText(full));
    EXPECT_EQ(counter->text(), "0");
    // At the limit, an insertion is refused wherever the cursor is.
    text->setCursorPosition(100);
    EXPECT_FALSE(text->typeText("a")) << "refused in the middle";
    text->setCursorPosition(240);
    EXPECT_FALSE(text->typeText("a")) << "and at the end";
    EXPECT_TRUE(text->deleteBackward());
    EXPECT_EQ(counter->text(), "1");
    // One unit is left after deleting one, but the emoji takes two UTF-16 units, so it is refused.
    EXPECT_FALSE(text->typeText(QStringLiteral("😀"))) << "two units do not fit in one";
    text->setText(QString(235, QChar(u'字')));
    text->setCursorPosition(235);
    // 235 + 10 = 245 is over the limit, so nothing of the paste is kept; 5 fits exactly and leaves
    // 0.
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
        // The form carries exactly two fields, msg and id.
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

namespace {
// The member's hands on the complaint field: real key, menu and input
// method events delivered to the widget.
void key(TextView *t, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    // Sends a key press and release straight to the field, as a real keyboard would.
    QTest::keyClick(t, k, m);
}
// Opens the field's context menu and clicks the entry named `name`
// ("edit-delete", "edit-undo", ...).
void menuEntry(TextView *t, const QString &name)
{
    // Opens the menu at point (5, 5) of the viewport. The entry is found by its action object name
    // and clicked at its centre.
    QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5), t->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(t->viewport(), &open);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QAction *entry = nullptr;
    for (QAction *a : menu->actions())
        if (a->objectName() == name)
            entry = a;
    ASSERT_TRUE(entry && entry->isEnabled()) << name.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    // The offscreen platform hands activation back to no window when a
    // popup closes; the desktop gives it back to the field's window.
    t->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(t->window()));
}
// replaceFrom is counted from the cursor. For example, (-2, 2) at the end of 240 units replaces
// the last two, leaving 238 + 1 = 239 units and a counter of 1.
void commit(TextView *t, const QString &text, int replaceFrom = 0, int replaceLength = 0)
{
    QInputMethodEvent e;
    e.setCommitString(text, replaceFrom, replaceLength);
    QApplication::sendEvent(t, &e);
}
} // namespace

TEST_F(FormsTest, EveryEditOfTheComplaintKeepsTheLimitAndTheCounter)
{
    const QString full(240, QChar(u'字'));
    const struct {
        const char *title;
        QString before; // typed by the member first; the cursor then at its end
        std::function<void(TextView *)> act;
        QString after;
        const char *counter;
    } cases[] = {
        {"Tab at the limit", full, [](TextView *t) { key(t, Qt::Key_Tab); }, full, "0"},
        {"Tab under the limit", "ab", [](TextView *t) { key(t, Qt::Key_Tab); }, "ab\t", "237"},
        {"the return key", "ab", [](TextView *t) { key(t, Qt::Key_Return); }, "ab", "238"},
        {"Shift+Return", "ab", [](TextView *t) { key(t, Qt::Key_Return, Qt::ShiftModifier); }, "ab", "238"},
        {"forward Delete", full,
         [](TextView *t) {
             key(t, Qt::Key_Home, Qt::ControlModifier);
             key(t, Qt::Key_Delete);
         },
         QString(239, QChar(u'字')), "1"},
        {"Ctrl+X of everything", full,
         [](TextView *t) {
             key(t, Qt::Key_A, Qt::ControlModifier);
             key(t, Qt::Key_X, Qt::ControlModifier);
         },
         "", "限240个字"},
        {"Ctrl+X then Ctrl+Z", full,
         [](TextView *t) {
             key(t, Qt::Key_A, Qt::ControlModifier);
             key(t, Qt::Key_X, Qt::ControlModifier);
             key(t, Qt::Key_Z, Qt::ControlModifier);
         },
         full, "0"},
        {"Delete from the context menu", "卖家不发货",
         [](TextView *t) {
             key(t, Qt::Key_A, Qt::ControlModifier);
             menuEntry(t, "edit-delete");
         },
         "", "限240个字"},
        {"Ctrl+Z of what was typed", "",
         [](TextView *t) {
             QTest::keyClicks(t, "abc");
             key(t, Qt::Key_Z, Qt::ControlModifier);
         },
         "", "限240个字"},
        {"Ctrl+Shift+Z redoes it", "",
         [](TextView *t) {
             QTest::keyClicks(t, "abc");
             key(t, Qt::Key_Z, Qt::ControlModifier);
             key(t, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
         },
         "abc", "237"},
        {"Ctrl+Y redoes it", "ab",
         [](TextView *t) {
             key(t, Qt::Key_Backspace);
             key(t, Qt::Key_Z, Qt::ControlModifier);
             key(t, Qt::Key_Y, Qt::ControlModifier);
         },
         "a", "239"},
        {"Undo and Redo from the context menu", "ab",
         [](TextView *t) {
             key(t, Qt::Key_Home, Qt::ControlModifier);
             key(t, Qt::Key_Tab);
             menuEntry(t, "edit-undo");
             menuEntry(t, "edit-redo");
             menuEntry(t, "edit-undo");
         },
         "ab", "238"},
        {"a paste too long is refused whole", QString(235, QChar(u'字')),
         [](TextView *t) {
             Pasteboard::generalPasteboard().setString(QString(10, QChar(u'x')));
             key(t, Qt::Key_V, Qt::ControlModifier);
         },
         QString(235, QChar(u'字')), "5"},
        {"Ctrl+V with nothing copied", "ab",
         [](TextView *t) {
             QApplication::clipboard()->setMimeData(new QMimeData);
             key(t, Qt::Key_V, Qt::ControlModifier);
         },
         "ab", "238"},
        {"a paste that fits", QString(235, QChar(u'字')),
         [](TextView *t) {
             Pasteboard::generalPasteboard().setString(QString(5, QChar(u'x')));
             key(t, Qt::Key_V, Qt::ControlModifier);
         },
         QString(235, QChar(u'字')) + QString(5, QChar(u'x')), "0"},
        {"an input-method commit too long", QString(238, QChar(u'字')), [](TextView *t) { commit(t, "投诉理由"); },
         QString(238, QChar(u'字')), "2"},
        {"an input-method commit over the last units", full, [](TextView *t) { commit(t, "好", -2, 2); },
         QString(238, QChar(u'字')) + "好", "1"},
    };
    // Each case runs on a fresh form that is popped afterwards, so no undo history or text carries
    // over.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        auto form = open<TouSuView>();
        TextView *text = form->textF;
        text->setFocus();
        // Every before text fits, so typing it must succeed.
        ASSERT_TRUE(text->typeText(c.before));
        c.act(text);
        settle();
        EXPECT_EQ(text->text(), c.after);
        EXPECT_EQ(form->count->text(), c.counter);
        EXPECT_LE(text->length(), 240);
        nav().popViewController(false);
    }

    // What the member sees is what is sent: Tab at the limit adds nothing.
    auto form = open<TouSuView>();
    form->picView->turnTo(1, 0);
    form->textF->typeText(full);
    key(form->textF, Qt::Key_Tab);
    // Checks that Tab kept the focus in the field, so the focus loss after Return is caused by
    // Return.
    ASSERT_TRUE(waitUntil([&] { return form->textF->hasFocus(); }, 2000));
    key(form->textF, Qt::Key_Return);
    EXPECT_FALSE(form->textF->hasFocus()) << "the return key closes the keyboard";
    submit(*form);
    ASSERT_TRUE(waitForRequests(bp::buyerComplain));
    // The sent text is exactly the 240 units shown, with no tab added.
    EXPECT_EQ(last(bp::buyerComplain).formValue("msg"), full);
}

// A line break pasted with other text, deleted with Backspace and brought
// back with undo: the steps are no return key, so they neither close the
// keyboard nor are refused; the typed return key still does both.
TEST_F(FormsTest, UndoAndRedoOfALineBreakKeepTheKeyboard)
{
    // The pasted text is 5 + 1 + 4 = 10 units, leaving 230; joined it is 9 units, leaving 231.
    const QString pasted = QStringLiteral("卖家不发货\n已催三次");
    const QString joined = QStringLiteral("卖家不发货已催三次");
    const struct {
        const char *title;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } redoKeys[] = {
        {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
    };
    for (const auto &redo : redoKeys) {
        SCOPED_TRACE(redo.title);
        auto form = open<TouSuView>();
        TextView *text = form->textF;
        text->setFocus();
        ASSERT_TRUE(waitUntil([&] { return text->hasFocus(); }, 2000));
        Pasteboard::generalPasteboard().setString(pasted);
        key(text, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(text->text(), pasted);
        EXPECT_EQ(form->count->text(), "230");

        // Backspace at the start of the second line joins the lines.
        key(text, Qt::Key_End, Qt::ControlModifier);
        key(text, Qt::Key_Home);
        key(text, Qt::Key_Backspace);
        ASSERT_EQ(text->text(), joined);
        EXPECT_EQ(form->count->text(), "231");

        // Undo brings the line break back without counting as a typed return, so the focus stays.
        key(text, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(text->text(), pasted) << "undo puts the line break back";
        EXPECT_EQ(form->count->text(), "230");
        EXPECT_TRUE(text->hasFocus()) << "undo keeps the keyboard";

        key(text, redo.key, redo.modifiers);
        EXPECT_EQ(text->text(), joined) << "redo takes it away again";
        EXPECT_EQ(form->count->text(), "231");
        EXPECT_TRUE(text->hasFocus());

        key(text, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(text->text(), pasted);
        EXPECT_TRUE(text->hasFocus());

        // The return key is still refused and still takes the focus, even right after an undo.
        key(text, Qt::Key_Return);
        EXPECT_EQ(text->text(), pasted) << "the return key adds no line break";
        EXPECT_FALSE(text->hasFocus()) << "the return key closes the keyboard";
        nav().popViewController(false);
    }
}
