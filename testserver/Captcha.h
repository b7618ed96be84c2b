#pragma once

#include <QByteArray>
#include <QString>

namespace testserver {

// A fresh 4-character code of digits and upper-case letters (0/O and 1/I left out).
QString makeCaptchaCode();

// The code drawn on a 120 x 39 PNG. Text needs a QGuiApplication (fonts);
// without one the picture carries only its noise.
QByteArray renderCaptchaPng(const QString &code);

} // namespace testserver
