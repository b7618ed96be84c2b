#pragma once
// The ledger tab ("明细"). This is the start of that screen: it loads with
// the frame and reloads on "DetailedView"; the money-log tree comes with the
// wallet screens.
#include "platform/ViewController.h"

class DetailedViewController : public ViewController
{
    Q_OBJECT
public:
    void viewDidLoad() override;
    // Reloads the money log of the last 90 days.
    void DetailedView();
    int reloadCount() const { return m_reloads; }

private:
    int m_reloads = 0;
};
