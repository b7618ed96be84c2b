#pragma once
// An alert without buttons that closes itself, without animation, once,
// a fixed time after it is shown (through the platform clock).
#include <QString>

class AlertView;

namespace selfclosing {

AlertView *show(const QString &title, const QString &message, qint64 closeAfterMs);

} // namespace selfclosing
