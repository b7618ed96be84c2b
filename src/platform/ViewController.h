#pragma once
// The screen base class of the stand-in UI layer. A screen builds its view
// lazily (viewDidLoad on first access to view()), gets appear/disappear
// callbacks, sits in navigation and tab containers and presents other
// screens modally. Screens are owned by std::shared_ptr: containers,
// presenters and pending requests hold them; widgets belong to the view.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class NavigationController;
class TabBarController;
class Window;

struct TabBarItem {
    QString title;
    QString imageName;
    QString selectedImageName;
};

struct NavigationItem {
    QString title;
    QString backButtonTitle; // title of the back button shown above the next screen
};

class ViewController : public QObject, public std::enable_shared_from_this<ViewController>
{
    Q_OBJECT
public:
    ViewController();
    ~ViewController() override;

    QWidget *view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    // True while the view is shown in a visible window.
    bool isViewInWindow() const;

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    // Default: a view that is loaded but not in a window is released and
    // built again, through viewDidLoad, the next time it is needed; the
    // screen's notification observers (registered in viewDidLoad) are
    // dropped with it.
    virtual void didReceiveMemoryWarning();

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    virtual TabBarItem &tabBarItem() { return m_tabBarItem; }
    NavigationItem &navigationItem() { return m_navigationItem; }

    ViewController *parentViewController() const { return m_parent; }
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;

    // Modal presentation over the whole window.
    void presentViewController(const std::shared_ptr<ViewController> &vc, bool animated,
                               std::function<void()> completion = {});
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }

    const std::vector<std::shared_ptr<ViewController>> &childViewControllers() const
    {
        return m_children;
    }

    template<class T>
    std::shared_ptr<T> sharedAs()
    {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

    // Appearance, driven by containers and the window.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool appearing, bool animated);
    bool hasAppeared() const { return m_appeared; }

    // Every live screen (memory warnings go to all of them).
    static std::vector<ViewController *> liveControllers();

protected:
    void addChild(const std::shared_ptr<ViewController> &child);
    void removeChild(ViewController *child);
    // The children whose views are on screen while this one is.
    virtual std::vector<ViewController *> visibleChildren() const { return {}; }
    // Called when the view has been released (memory warning).
    virtual void viewDidUnload() {}

private:
    friend class Window;
    ViewController *presentationRoot();

    QPointer<QWidget> m_view;
    QString m_title;
    TabBarItem m_tabBarItem;
    NavigationItem m_navigationItem;
    ViewController *m_parent = nullptr;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    ViewController *m_presenting = nullptr;
    bool m_appeared = false;
    bool m_loading = false;
};
