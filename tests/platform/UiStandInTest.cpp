// The stand-in UI layer: lazy views, appearance callbacks through
// navigation and presentation, memory warnings, alerts and the manual clock.
#include "support/AppFixture.h"

#include "platform/AlertView.h"
#include "platform/Application.h"
#include "platform/AttributedText.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Window.h"
#include "support/PlainText.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTest>

namespace {
// A screen that records its lifecycle.
class Probe : public ViewController
{
public:
    // The log is owned by the test and only pointed to, so it must outlive the probe; each
    // callback appends "name:event" so tests can compare exact callback sequences.
    explicit Probe(QString name, QStringList *log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    void viewDidLoad() override { m_log->append(m_name + ":load"); }
    void viewWillAppear(bool) override { m_log->append(m_name + ":willAppear"); }
    void viewDidAppear(bool) override { m_log->append(m_name + ":didAppear"); }
    void viewWillDisappear(bool) override { m_log->append(m_name + ":willDisappear"); }
    void viewDidDisappear(bool) override { m_log->append(m_name + ":didDisappear"); }

private:
    QString m_name;
    QStringList *m_log;
};
} // namespace

// Adds nothing to AppFixture; each test uses its shared singletons.
class UiStandInTest : public AppFixture
{
};

TEST_F(UiStandInTest, ViewLoadsLazilyOnce)
{
    QStringList log;
    auto p = std::make_shared<Probe>("a", &log);
    EXPECT_FALSE(p->isViewLoaded());
    // Calling view() twice builds the view once: viewDidLoad runs on the first call only, and
    // isViewLoaded was false before it.
    p->view();
    p->view();
    EXPECT_EQ(log, QStringList{"a:load"});
}

TEST_F(UiStandInTest, NavigationAndPresentationDriveAppearance)
{
    QStringList log;
    Window window;
    auto a = std::make_shared<Probe>("a", &log);
    auto nav = std::make_shared<NavigationController>(a);
    window.setRootViewController(nav);
    // Making the window visible loads and shows the navigation controller's root screen: load,
    // willAppear, didAppear, in that order.
    window.makeKeyAndVisible();
    EXPECT_EQ(log, (QStringList{"a:load", "a:willAppear", "a:didAppear"}));

    log.clear();
    auto b = std::make_shared<Probe>("b", &log);
    nav->pushViewController(b, true);
    // On a push the incoming screen loads first, then the will-callbacks run incoming before
    // outgoing, and then the did-callbacks in the same order.
    EXPECT_EQ(log, (QStringList{"b:load", "b:willAppear", "a:willDisappear", "b:didAppear", "a:didDisappear"}));
    EXPECT_EQ(b->navigationController(), nav.get());

    log.clear();
    auto c = std::make_shared<Probe>("c", &log);
    bool completed = false;
    // The presentation is started from b, but it is recorded on the navigation controller: nav
    // holds the presented screen and is c's presenter. The completion has already run when present
    // returns.
    b->presentViewController(c, true, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(nav->presentedViewController(), c);
    EXPECT_EQ(c->presentingViewController(), nav.get());
    EXPECT_TRUE(log.contains("c:didAppear"));
    EXPECT_TRUE(log.contains("b:didDisappear"));

    log.clear();
    completed = false;
    // Dismissing from c itself clears nav's presented screen and brings b back into view.
    c->dismissViewController(true, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_TRUE(log.contains("c:didDisappear"));
    EXPECT_TRUE(log.contains("b:didAppear"));

    log.clear();
    std::weak_ptr<ViewController> weakB = b;
    // Once the test drops its own reference, the navigation stack holds the only one, so the pop
    // must release b. On a pop the outgoing screen gets willDisappear before the incoming screen
    // gets willAppear, and the did-callbacks follow in the same order.
    b.reset();
    nav->popViewController(true);
    EXPECT_TRUE(weakB.expired()) << "a popped screen is released";
    EXPECT_EQ(log, (QStringList{"b:willDisappear", "a:willAppear", "b:didDisappear", "a:didAppear"}));
}

TEST_F(UiStandInTest, MemoryWarningReleasesHiddenViewsOnly)
{
    QStringList log;
    Window window;
    auto a = std::make_shared<Probe>("a", &log);
    auto nav = std::make_shared<NavigationController>(a);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    auto b = std::make_shared<Probe>("b", &log);
    nav->pushViewController(b, false);
    log.clear();
    // The warning unloads the view of the covered screen a but not of the screen on top; popping
    // back rebuilds a's view, so viewDidLoad runs once more after the log was cleared.
    Application::shared().memoryWarning();
    EXPECT_FALSE(a->isViewLoaded()) << "covered screen drops its view";
    EXPECT_TRUE(b->isViewLoaded()) << "the shown screen keeps it";
    nav->popViewController(false);
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_EQ(log.count("a:load"), 1) << "the view is built again through viewDidLoad";
}

TEST_F(UiStandInTest, AlertButtonsIndexFromTheCancelButton)
{
    int tapped = -1;
    int tagSeen = 0;
    // The cancel title becomes button 0 and the other titles follow it; the last argument is the
    // tag, which the handler reads back from the alert it is given.
    AlertView::show("提示", "您没有设置默认账号", "稍后", {"前去设置"},
                    [&](AlertView &a, int i) { tapped = i; tagSeen = a.tag(); }, 2916312);
    AlertView *a = AlertView::topAlert();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->buttonTitles(), (QStringList{"稍后", "前去设置"}));
    // Index 1 is the first button after cancel; tapping a button also dismisses the alert, so none
    // is left on top.
    a->tapButton(1);
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(tagSeen, 2916312);
    EXPECT_EQ(AlertView::topAlert(), nullptr);
}

TEST_F(UiStandInTest, ManualClockFiresTimersInDeadlineOrder)
{
    QStringList fired;
    Clock &clock = Clock::instance();
    // Trace: by 450 the repeating 200 ms timer fires at 200 and 400, while the 500 ms one is not
    // yet due. At 600 the 500 ms call runs before the tick at 600, because calls run in deadline
    // order.
    clock.schedule(500, [&] { fired << "half"; });
    const auto rep = clock.schedule(200, [&] { fired << "tick"; }, true);
    auto *context = new QObject;
    clock.schedule(300, [&] { fired << "context"; }, false, context);
    // Deleting the context object before 300 ms drops its call, and the call cancelled next never
    // runs either.
    delete context; // dies with its object
    const auto cancelled = clock.schedule(100, [&] { fired << "cancelled"; });
    clock.cancel(cancelled);
    clock.advance(450);
    EXPECT_EQ(fired, (QStringList{"tick", "tick"}));
    clock.advance(150);
    EXPECT_EQ(fired, (QStringList{"tick", "tick", "half", "tick"}));
    clock.cancel(rep);
    clock.advance(1000);
    EXPECT_EQ(fired.size(), 4);
}

TEST_F(UiStandInTest, PropertyListsRoundTripAndRejectJunk)
{
    const QString path = documentFile("x.plist");
    const QVariantMap dict{{"sta", "yes"}, {"IME_BOOL", "1"}, {"名字", "中文"}};
    ASSERT_TRUE(PropertyList::writeDictionary(path, dict));
    // The round trip compares equal, keys and values with non-ASCII text included.
    EXPECT_EQ(PropertyList::readDictionary(path), dict);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("<?xml")) << "real XML property lists";
    f.close();

    // Empty data, text that is not XML, and a plist whose root is a string rather than a
    // dictionary each read back as an empty optional, as does a file that does not exist.
    for (const QByteArray &junk : {QByteArray(), QByteArray("not a plist"), QByteArray("<plist><string>x</string></plist>")}) {
        QFile w(path);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(junk);
        w.close();
        EXPECT_FALSE(PropertyList::readDictionary(path).has_value()) << junk.constData();
    }
    EXPECT_FALSE(PropertyList::readDictionary(documentFile("missing.plist")).has_value());
}

TEST_F(UiStandInTest, NotificationObserversAreWeak)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    int calls = 0;
    auto *observer = new QObject;
    center.addObserver(observer, "n", [&](const Notification &) { ++calls; });
    center.post("n");
    // Deleting the observer stops delivery and removes its entry, so the second post reaches no
    // one and the count for "n" is zero.
    delete observer;
    center.post("n");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount("n"), 0);
}

TEST_F(UiStandInTest, AReloadedViewObservesOnce)
{
    // A screen that observes from viewDidLoad, like every screen here.
    class Observing : public ViewController
    {
    public:
        int heard = 0;
        void viewDidLoad() override
        {
            // Registers with this as the observer on every load, so after an unload and a reload
            // it registers twice.
            NotificationCenter::defaultCenter().addObserver(this, "n", [this](const Notification &) { ++heard; });
        }
    };
    Window window;
    auto covered = std::make_shared<Observing>();
    auto nav = std::make_shared<NavigationController>(covered);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();
    nav->pushViewController(std::make_shared<ViewController>(), false);
    Application::shared().memoryWarning();
    ASSERT_FALSE(covered->isViewLoaded());
    nav->popViewController(false);
    ASSERT_TRUE(covered->isViewLoaded());
    NotificationCenter::defaultCenter().post("n");
    // Even though viewDidLoad has run twice, one post must reach the screen only once.
    EXPECT_EQ(covered->heard, 1);
}

// A server text of any size shows at most a screenful: cut at 300
// characters or 12 lines (titles at 60 or 2), marked with "…".
TEST_F(UiStandInTest, AlertsShowAScreenfulOfALongText)
{
    // 1 << 20 is 1048576 characters, far past the 300-character and 60-character limits.
    const QString megabyte(1 << 20, QChar(0x957F)); // 长
    const QString manyLines = QStringLiteral("行\n").repeated(100000);
    // The emoji takes two UTF-16 units at positions 299 and 300, so a cut at 300 would split it;
    // the expected text keeps only the 299 letters before the ellipsis.
    const QString emojiAtCut = QString(299, QLatin1Char('a')) + QString::fromUtf8("😀") + QStringLiteral("b");
    const struct {
        const char *name;
        QString title;
        QString message;
        QString shownTitle;
        QString shownMessage;
    } cases[] = {
        {"short texts as they are", "您好", "可提现金额不足\n请稍后再试", "您好", "可提现金额不足\n请稍后再试"},
        {"1 MB message", "您好", megabyte, "您好", megabyte.left(300) + QChar(0x2026)},
        {"1 MB title", megabyte, "x", megabyte.left(60) + QChar(0x2026), "x"},
        {"many lines", "您好", manyLines, "您好", QStringLiteral("行\n").repeated(11) + QStringLiteral("行…")},
        {"no half character at the cut", "", emojiAtCut, "", QString(299, QLatin1Char('a')) + QChar(0x2026)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AlertView::show(c.title, c.message, "确定");
        AlertView *a = AlertView::topAlert();
        ASSERT_TRUE(a);
        EXPECT_EQ(a->title(), c.shownTitle);
        EXPECT_EQ(a->message(), c.shownMessage);
        // grab() paints the alert offscreen, so the cut texts are also laid out and drawn.
        a->grab(); // paints without trouble
        a->tapButton(0);
        EXPECT_EQ(AlertView::topAlert(), nullptr);
    }
}

// Labels show what they are given, tags and all: a nickname in markup is
// not bold, an image tag loads nothing.
TEST_F(UiStandInTest, LabelsShowMarkupAsText)
{
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    // If a label loaded the image tag, red pixels from this picture would show, and red pixels
    // would also show if the font tag were rendered, so a count of zero covers both cases.
    const QString picture = QDir(Paths::dataRoot()).filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(picture));
    const QString texts[] = {
        QStringLiteral("<b>tb</b>_nick"),
        QStringLiteral("<img src=\"file://%1\">").arg(picture),
        QStringLiteral("<font color=red>13800138000</font>"),
        QStringLiteral("A&amp;B"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        Label label(nullptr, 0, 0, 300, 30, text);
        EXPECT_EQ(label.text(), text);
        // paintsLiterally compares what the label paints with shownText, so the tags have to
        // appear as plain characters.
        EXPECT_TRUE(paintsLiterally(label, label.shownText())) << "a long one ended with …";
        const QImage shown = label.grab().toImage();
        int redPixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                redPixels += shown.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
        EXPECT_EQ(redPixels, 0) << "no picture loaded";
    }
}

// A one-line label ends a text wider than itself with "…"; a text that fits,
// a label of several lines and styled text show as they are.
TEST_F(UiStandInTest, AOneLineLabelEndsATooWideTextWithAnEllipsis)
{
    const QString link = QStringLiteral("https://s.click.taobao.com/t?e=m%3D2%26s%3DAbCdEfGh");
    const struct {
        const char *title;
        QString text;
        int width;
        Qt::Alignment align;
        int lines; // numberOfLines
        bool elided;
    } cases[] = {
        {"too wide, left", link, 150, Qt::AlignLeft | Qt::AlignVCenter, 1, true},
        {"too wide, centred", QStringLiteral("卖家qq设置加好友需要问题"), 100, Qt::AlignCenter, 1, true},
        {"too wide, right", link, 150, Qt::AlignRight | Qt::AlignVCenter, 1, true},
        {"fits", QStringLiteral("￥AbCd￥"), 150, Qt::AlignLeft | Qt::AlignVCenter, 1, false},
        {"wraps instead", link, 150, Qt::AlignLeft | Qt::AlignVCenter, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // The arguments are the parent, x, y, width, height and text; only the width changes
        // between cases.
        Label label(nullptr, 0, 0, c.width, 30, c.text);
        label.setFont(ui::boldSystemFont(14));
        label.setAlignment(c.align);
        label.setNumberOfLines(c.lines);
        EXPECT_EQ(label.text(), c.text) << "the text itself stays whole";
        const QString shown = label.shownText();
        const QFontMetrics fm(label.font());
        if (c.elided) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // Without its trailing ellipsis, the shown text must be a prefix of the full text,
            // longer than four characters, and no wider than the label in the label's own bold
            // font.
            EXPECT_TRUE(c.text.startsWith(shown.chopped(1)));
            EXPECT_GT(shown.size(), 4) << "as much as fits";
            EXPECT_LE(fm.horizontalAdvance(shown), c.width);
        } else {
            // Setting the number of lines to 0 allows wrapping, so the same too-wide text is shown
            // whole.
            EXPECT_EQ(shown, c.text);
        }
        EXPECT_TRUE(paintsLiterally(label, shown)) << "what is painted is what shownText says";
    }
    // Styled text is not cut by the plain text's measure.
    Label styled(nullptr, 0, 0, 60, 30);
    ui::setAttributedText(&styled, AttributedText(link).setColor(0, 5, Qt::red));
    // Even 60 pixels wide, styled text comes back from shownText unchanged.
    EXPECT_EQ(styled.shownText(), styled.text());
}

// A press on a label goes on to what is under it, styled text included
// (the rows and cards that answer a tap); a label given selectable text
// keeps it.
TEST_F(UiStandInTest, ALabelLeavesThePressToWhatIsUnderIt)
{
    struct Row : QWidget {
        int releases = 0;
        // Accepting the press makes the row receive the release as well; releases counts whether
        // the click went through a label to the row.
        void mousePressEvent(QMouseEvent *e) override { e->accept(); }
        void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
    };
    Row row;
    row.resize(300, 60);
    auto *plain = new Label(&row, 0, 0, 100, 30, QStringLiteral("已申请3份"));
    auto *styled = new Label(&row, 100, 0, 100, 30);
    ui::setAttributedText(styled, AttributedText(QStringLiteral("限量10份")).setColor(2, 2, Qt::red));
    auto *selectable = new Label(&row, 200, 0, 100, 30);
    // The same styled setup as the middle label, but made selectable by mouse, so it keeps the
    // click and the row sees no release.
    ui::setAttributedText(selectable, AttributedText(QStringLiteral("13800138000")).setColor(0, 3, Qt::red));
    selectable->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    const struct {
        Label *label;
        int releases;
    } cases[] = {{plain, 1}, {styled, 1}, {selectable, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label->text().toStdString());
        row.releases = 0;
        const QPoint at = c.label->mapTo(&row, QPoint(15, 15));
        // The assertion makes sure the point (15, 15) inside each label really hits that label, so
        // a release count of 0 comes from the label and not from a missed click.
        ASSERT_EQ(row.childAt(at), c.label);
        QTest::mouseClick(row.windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_EQ(row.releases, c.releases);
    }
}
