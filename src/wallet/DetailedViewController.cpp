#include "wallet/DetailedViewController.h"

#include "platform/Controls.h"
#include "platform/NotificationCenter.h"

void DetailedViewController::viewDidLoad()
{
    auto *title = new Label(view(), 0, 20, view()->width(), 40, QStringLiteral("明细"));
    title->setAlignment(Qt::AlignCenter);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("DetailedView"),
                                                    [this](const Notification &) { DetailedView(); });
}

void DetailedViewController::DetailedView()
{
    // Not yet built: the money-log request belongs to the ledger screen.
    ++m_reloads;
}
