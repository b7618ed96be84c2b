#pragma once
// The application window: a phone-sized top-level widget (375 x 667 points
// by default) that shows the root screen and, above it, the screens
// presented modally. Minimising or hiding it sends the app to the
// background.
#include <QImage>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class ViewController;

class Window : public QWidget
{
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    static QSize screenSize();
    static void setScreenSize(const QSize &size);

    void setRootViewController(const std::shared_ptr<ViewController> &root);
    std::shared_ptr<ViewController> rootViewController() const { return m_root; }

    void makeKeyAndVisible();

    // The top-most screen: the last one presented, or the root.
    ViewController *topPresentedController() const;

    QImage snapshot();
    bool saveSnapshot(const QString &path);

    // Places a presented screen's view over everything else.
    void showPresentedView(QWidget *view);

    // Runs `work` on a later turn of the main loop once the first frame of
    // this window has been painted (on the next turn when it already has).
    // Launch work the first frame does not need waits here, so that the
    // member sees the first screen sooner. Works run in the order given.
    void afterFirstFrame(std::function<void()> work);
    // True once the first frame has been painted and the work waiting for
    // it has run.
    bool firstFrameDone() const { return m_firstFramePainted && m_afterFirstFrame.empty(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static void retire(ViewController *vc);
    void runAfterFirstFrame();

    std::shared_ptr<ViewController> m_root;
    std::vector<std::function<void()>> m_afterFirstFrame;
    bool m_watchingPaint = false;
    bool m_firstFramePainted = false;
    bool m_runPosted = false;
};
