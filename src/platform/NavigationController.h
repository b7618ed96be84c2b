#pragma once
// A stack of screens with an optional bar. Most screens draw their own top
// and keep the bar hidden; when shown, the bar has a back button titled
// with the previous screen's back-button title (or "返回").
#include "platform/ViewController.h"

class QLabel;
class Button;

class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(const std::shared_ptr<ViewController> &root);

    void pushViewController(const std::shared_ptr<ViewController> &vc, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    void popToRootViewController(bool animated);

    std::vector<std::shared_ptr<ViewController>> viewControllers() const { return m_stack; }
    std::shared_ptr<ViewController> topViewController() const;

    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isNavigationBarHidden() const { return m_barHidden; }
    QWidget *navigationBar();
    // The bar in the app's blue with white titles, as the mission families
    // and the picture preview show it.
    void paintBarBlue();

    // A navigation controller's tab item is that of its root screen.
    TabBarItem &tabBarItem() override;

    void loadView() override;

protected:
    std::vector<ViewController *> visibleChildren() const override;

private:
    void layoutTop();
    void updateBar();

    std::vector<std::shared_ptr<ViewController>> m_stack;
    bool m_barHidden = false;
    QPointer<QWidget> m_bar;
    QPointer<QLabel> m_barTitle;
    QPointer<Button> m_backButton;
};
