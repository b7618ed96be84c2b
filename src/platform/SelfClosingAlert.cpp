/*
 * Shows an alert with no buttons and schedules a single dismissal, without animation, on the
 * platform clock.
 */
#include "platform/SelfClosingAlert.h"

#include "platform/AlertView.h"
#include "platform/Clock.h"

#include <QPointer>

namespace selfclosing {

AlertView *show(const QString &title, const QString &message, qint64 closeAfterMs)
{
    AlertView *alert = AlertView::show(title, message, QString());
    // QPointer becomes null if the alert is destroyed first, so a late timer does nothing.
    QPointer<AlertView> guard(alert);
    Clock::singleShot(closeAfterMs, [guard] {
        if (guard)
            guard->dismissWithClickedButtonIndex(0, false);
    }, alert);
    return alert;
}

} // namespace selfclosing
