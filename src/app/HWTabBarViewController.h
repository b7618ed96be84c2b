#pragma once
// The frame of the logged-in client: four tabs ("主页", "任务", "明细", "我"),
// each screen in a navigation controller with a hidden bar. A member's tap
// on the first three tabs posts "main_View", "TASK_View01" or
// "DetailedView" before the switch, also on a re-tap.
#include "platform/TabBarController.h"

class HWTabBarViewController : public TabBarController
{
    Q_OBJECT
public:
    HWTabBarViewController() = default;

    void viewDidLoad() override;
    bool shouldSelectViewController(ViewController *vc) override;

    void addChildVc(const std::shared_ptr<ViewController> &vc, const QString &title, const QString &image,
                    const QString &selectedImage);
};
