#pragma once
// Tabs of screens with a 49-point tab bar at the bottom. A member's tap on a
// tab item asks shouldSelectViewController() first, also on a re-tap of the
// tab already shown; selecting a tab in code does not ask.
#include "platform/ViewController.h"

class QAbstractButton;

class TabBarController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kTabBarHeight = 49;

    TabBarController() = default;

    void setViewControllers(const std::vector<std::shared_ptr<ViewController>> &controllers);
    void appendViewController(const std::shared_ptr<ViewController> &controller);
    std::vector<std::shared_ptr<ViewController>> viewControllers() const { return m_tabs; }

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;

    // The member's tap on tab item `index`.
    void tapTabBarItem(int index);

    // The delegate hook (this controller is its own delegate by default).
    virtual bool shouldSelectViewController(ViewController *) { return true; }

    QWidget *tabBar();
    // The view that holds the selected tab's screen (the first subview).
    QWidget *contentView();
    void setTabBarHidden(bool hidden);
    bool isTabBarHidden() const;
    // For screens shown without the bar: hides it and, when it was shown
    // and the content view stopped above it, stretches the content view
    // over the bar's place (views are clipped to their parents). True when
    // the content grew.
    bool hideTabBarExtendingContent();
    // Shows the bar again; when `contentGrew` (the answer of
    // hideTabBarExtendingContent), first gives the bar's place back.
    void showTabBarRestoringContent(bool contentGrew);

    void loadView() override;

protected:
    std::vector<ViewController *> visibleChildren() const override;

private:
    void rebuildBar();
    void showSelected();

    std::vector<std::shared_ptr<ViewController>> m_tabs;
    int m_selected = 0;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_bar;
    std::vector<QPointer<QAbstractButton>> m_buttons;
};
