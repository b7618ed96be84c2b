// Quitting while pictures load: a picture delivery that is the last owner of
// a screen must not carry that screen into the application's teardown. Run
// in a child process, since it ends with the application itself.
#include "platform/ImageLoader.h"
#include "platform/ViewController.h"

#include <QApplication>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A screen whose view has an event waiting in the main loop, as a freshly
// laid out view does.
std::shared_ptr<ViewController> screenWithPendingEvents()
{
    auto screen = std::make_shared<ViewController>();
    QWidget *view = screen->view();
    QCoreApplication::postEvent(view, new QEvent(QEvent::LayoutRequest));
    QCoreApplication::postEvent(screen.get(), new QEvent(QEvent::User));
    return screen;
}

} // namespace

TEST(QuitWhilePicturesLoad, DISABLED_ChildSide)
{
    {
        // Delivered on the next turn of the loop, which never comes.
        auto screen = screenWithPendingEvents();
        ImageLoader::shared().load(QStringLiteral("not a web address"), [screen](const QImage &) {});
    }
    {
        // A download to a port that never answers.
        auto screen = screenWithPendingEvents();
        ImageLoader::shared().load(QStringLiteral("http://127.0.0.1:9/p.png"), [screen](const QImage &) {});
    }
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    SUCCEED();
}

TEST(QuitWhilePicturesLoad, TheProcessExits)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=QuitWhilePicturesLoad.DISABLED_ChildSide"});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(30000);
    const QString output = QString::fromUtf8(child.readAll());
    if (!finished)
        child.kill();
    ASSERT_TRUE(finished) << "hung at quit\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
