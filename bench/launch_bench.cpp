// Launch to the first painted frame of the login screen (less the launch's
// half-second pause) against a bare Qt window, and the memory the client
// adds on top of that window. Prints ratios; not a test.
#include "app/AppDelegate.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/Paths.h"
#include "accounts/View_login.h"
#include "platform/Controls.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
    // Medians over many rounds, after warm-up rounds on both sides: the
    // first frames of a process pay for font and style caches.
    const int rounds = 15;
    const int warmup = 2;

    // Baseline: a bare Qt window holding plain Qt widgets of the same kinds,
    // frames, texts and pictures as the login screen, without our layer.
    struct Item {
        enum Kind { Text, Field, Push, Picture } kind;
        QRect frame;
        QString text;
        QImage image;
    };
    std::vector<Item> items;
    {
        auto login = std::make_shared<View_login>();
        for (QWidget *w : login->view()->findChildren<QWidget *>()) {
            if (auto *l = qobject_cast<QLabel *>(w))
                items.push_back({Item::Text, w->geometry(), l->text(), {}});
            else if (auto *f = qobject_cast<QLineEdit *>(w))
                items.push_back({Item::Field, w->geometry(), f->placeholderText(), {}});
            else if (auto *b = qobject_cast<Button *>(w))
                items.push_back({Item::Push, w->geometry(), b->text(), b->image()});
            else if (auto *iv = qobject_cast<ImageView *>(w))
                items.push_back({Item::Picture, w->geometry(), {}, iv->image()});
        }
    }
    std::vector<double> bare;
    for (int i = 0; i < rounds + warmup; ++i) {
        QElapsedTimer t;
        t.start();
        QWidget w;
        w.resize(Window::screenSize());
        PaintWatch watch;
        for (const Item &it : items) {
            QWidget *c = nullptr;
            switch (it.kind) {
            case Item::Text: c = new QLabel(it.text, &w); break;
            case Item::Field: { auto *e = new QLineEdit(&w); e->setPlaceholderText(it.text); c = e; break; }
            case Item::Push: { auto *b = new QPushButton(it.text, &w); b->setIcon(QPixmap::fromImage(it.image)); c = b; break; }
            case Item::Picture: { auto *l = new QLabel(&w); l->setPixmap(QPixmap::fromImage(it.image)); c = l; break; }
            }
            c->setGeometry(it.frame);
            c->installEventFilter(&watch);
        }
        w.show();
        waitForPaint(watch);
        if (i >= warmup)
            bare.push_back(t.nsecsElapsed() / 1e6);
    }
    const double bareMs = median(bare);
    const long bareRss = peakRssKb();

    // The launch's half-second pause runs on the manual clock here, so it
    // costs no time and needs no subtraction.
    Clock::instance().useManual(QDateTime::currentDateTime());
    std::vector<double> client;
    for (int i = 0; i < rounds + warmup; ++i) {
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
        if (i >= warmup)
            client.push_back(t.nsecsElapsed() / 1e6);
        Application::shared().resetForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double appMs = median(client);
    const long appRss = peakRssKb();

    std::printf("launch to first frame: client %.1f ms (median, less the 0.5 s pause), bare window %.1f ms, ratio %.2fx (aim <= 1.5x)\n",
                appMs, bareMs, appMs / qMax(0.001, bareMs));
    std::printf("peak memory: +%.1f MB above the bare window (aim <= 15 MB)\n", (appRss - bareRss) / 1024.0);
    return 0;
}
