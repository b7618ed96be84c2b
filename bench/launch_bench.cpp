// Launch to the first painted frame of the login screen (less the launch's
// half-second pause) against a bare Qt window, and the memory the client
// adds on top of that window. Prints ratios; not a test.
#include "app/AppDelegate.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/Paths.h"
#include "platform/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {
class PaintWatch : public QObject
{
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void waitForPaint(PaintWatch &w)
{
    QElapsedTimer t;
    t.start();
    while (!w.painted && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "taskapp.*=false");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Paths::setDataRoot(dir.path());
    Keychain::useInMemoryBackend(true);
    const int rounds = 5;

    // Baseline: a bare window of the same size with one label.
    double bareMs = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        QWidget w;
        w.resize(Window::screenSize());
        QLabel label(QStringLiteral("用户登陆"), &w);
        PaintWatch watch;
        label.installEventFilter(&watch);
        w.show();
        waitForPaint(watch);
        bareMs += t.nsecsElapsed() / 1e6;
    }
    bareMs /= rounds;
    const long bareRss = peakRssKb();

    double appMs = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        auto delegate = std::make_shared<AppDelegate>();
        Application::shared().setDelegate(delegate);
        Application::shared().launch();
        Window *win = delegate->window();
        PaintWatch watch;
        win->rootViewController()->view()->installEventFilter(&watch);
        for (QWidget *c : win->rootViewController()->view()->findChildren<QWidget *>())
            c->installEventFilter(&watch);
        waitForPaint(watch);
        appMs += t.nsecsElapsed() / 1e6 - 500.0; // less the launch pause
        Application::shared().resetForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    appMs /= rounds;
    const long appRss = peakRssKb();

    std::printf("launch to first frame: client %.1f ms (less the 0.5 s pause), bare window %.1f ms, ratio %.2fx (aim <= 1.5x)\n",
                appMs, bareMs, appMs / qMax(0.001, bareMs));
    std::printf("peak memory: +%.1f MB above the bare window (aim <= 15 MB)\n", (appRss - bareRss) / 1024.0);
    return 0;
}
