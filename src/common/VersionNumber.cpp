/*
 * Reads the leading decimal number after optional white space and sign; "8.4.1" stops before the
 * second point.
 */
#include "common/VersionNumber.h"

#include <QRegularExpression>

double versionNumber(const QString &version)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(\\d+(\\.\\d*)?|\\.\\d+))"));
    const QRegularExpressionMatch m = leading.match(version);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}
