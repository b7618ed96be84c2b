// Launch to the first painted frame of the login screen, in this process
// (less the launch's half-second pause), against a bare Qt window holding
// the same widgets. Rounds alternate the two after warm-up rounds on both
// (the first frames of a process pay for font and style caches); the
// whole-process launch and the memory are in launch_process_bench. Prints
// one RESULT line; not a test.
#include "AbBench.h"
#include "LoginItems.h"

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

bool waitForPaint(PaintWatch &w)
{
    QElapsedTimer t;
    t.start();
    while (!w.painted && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return w.painted;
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

    // Baseline: a bare Qt window holding plain Qt widgets of the same kinds,
    // frames, texts and pictures as the login screen, without our layer.
    const std::vector<LoginItem> items = loginItems();
    const int rounds = ab::roundsArgument(app.arguments(), 31);

    const ab::Side bare = [&]() -> std::optional<double> {
        QElapsedTimer t;
        t.start();
        auto *w = new QWidget;
        w->resize(Window::screenSize());
        PaintWatch watch;
        for (const LoginItem &it : items) {
            QWidget *c = nullptr;
            switch (it.kind) {
            case LoginItem::Text: c = new QLabel(it.text, w); break;
            case LoginItem::Field: { auto *e = new QLineEdit(w); e->setPlaceholderText(it.text); c = e; break; }
            case LoginItem::Push: { auto *b = new QPushButton(it.text, w); b->setIcon(QPixmap::fromImage(it.image)); c = b; break; }
            case LoginItem::Picture: { auto *l = new QLabel(w); l->setPixmap(QPixmap::fromImage(it.image)); c = l; break; }
            }
            c->setFont(it.font);
            c->setGeometry(it.frame);
            c->installEventFilter(&watch);
        }
        w->show();
        const bool painted = waitForPaint(watch);
        const double ms = t.nsecsElapsed() / 1e6;
        w->hide();
        w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return painted ? std::optional<double>(ms) : std::nullopt;
    };

    // The launch's half-second pause runs on the manual clock here, so it
    // costs no time and needs no subtraction.
    Clock::instance().useManual(QDateTime::currentDateTime());
    const ab::Side client = [&]() -> std::optional<double> {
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
        const bool painted = waitForPaint(watch);
        const double ms = t.nsecsElapsed() / 1e6;
        Application::shared().resetForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return painted ? std::optional<double>(ms) : std::nullopt;
    };

    const ab::Stats s = ab::run(rounds, 3, client, bare);
    const QString name = QStringLiteral("launch in process to the first frame of the login screen (vs the same widgets in a bare window)");
    if (s.failed) {
        ab::printFailure(name, QStringLiteral("no frame painted"));
        return 2;
    }
    ab::printResult(name, s, "ms", 1.5);
    return 0;
}
