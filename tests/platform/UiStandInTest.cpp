// The stand-in UI layer: lazy views, appearance callbacks through
// navigation and presentation, memory warnings, alerts and the manual clock.
#include "support/AppFixture.h"

#include "platform/AlertView.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/Window.h"

#include <QFile>

namespace {
// A screen that records its lifecycle.
class Probe : public ViewController
{
public:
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

class UiStandInTest : public AppFixture
{
};

TEST_F(UiStandInTest, ViewLoadsLazilyOnce)
{
    QStringList log;
    auto p = std::make_shared<Probe>("a", &log);
    EXPECT_FALSE(p->isViewLoaded());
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
    window.makeKeyAndVisible();
    EXPECT_EQ(log, (QStringList{"a:load", "a:willAppear", "a:didAppear"}));

    log.clear();
    auto b = std::make_shared<Probe>("b", &log);
    nav->pushViewController(b, true);
    EXPECT_EQ(log, (QStringList{"b:load", "b:willAppear", "a:willDisappear", "b:didAppear", "a:didDisappear"}));
    EXPECT_EQ(b->navigationController(), nav.get());

    log.clear();
    auto c = std::make_shared<Probe>("c", &log);
    bool completed = false;
    b->presentViewController(c, true, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(nav->presentedViewController(), c);
    EXPECT_EQ(c->presentingViewController(), nav.get());
    EXPECT_TRUE(log.contains("c:didAppear"));
    EXPECT_TRUE(log.contains("b:didDisappear"));

    log.clear();
    completed = false;
    c->dismissViewController(true, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_TRUE(log.contains("c:didDisappear"));
    EXPECT_TRUE(log.contains("b:didAppear"));

    log.clear();
    std::weak_ptr<ViewController> weakB = b;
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
    AlertView::show("提示", "您没有设置默认账号", "稍后", {"前去设置"},
                    [&](AlertView &a, int i) { tapped = i; tagSeen = a.tag(); }, 2916312);
    AlertView *a = AlertView::topAlert();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->buttonTitles(), (QStringList{"稍后", "前去设置"}));
    a->tapButton(1);
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(tagSeen, 2916312);
    EXPECT_EQ(AlertView::topAlert(), nullptr);
}

TEST_F(UiStandInTest, ManualClockFiresTimersInDeadlineOrder)
{
    QStringList fired;
    Clock &clock = Clock::instance();
    clock.schedule(500, [&] { fired << "half"; });
    const auto rep = clock.schedule(200, [&] { fired << "tick"; }, true);
    auto *context = new QObject;
    clock.schedule(300, [&] { fired << "context"; }, false, context);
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
    EXPECT_EQ(PropertyList::readDictionary(path), dict);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("<?xml")) << "real XML property lists";
    f.close();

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
    EXPECT_EQ(covered->heard, 1);
}
