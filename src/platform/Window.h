#pragma once
// The application window: a phone-sized top-level widget (375 x 667 points
// by default) that shows the root screen and, above it, the screens
// presented modally. Minimising or hiding it sends the app to the
// background.
#include <QImage>
#include <QSize>
#include <QWidget>
#include <memory>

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

protected:
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static void retire(ViewController *vc);
    std::shared_ptr<ViewController> m_root;
};
