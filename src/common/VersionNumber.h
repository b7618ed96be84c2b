#pragma once
#include <QString>

// A version text read as a number, as far as it reads as one: "10.3.1" is
// 10.3, "8.4.1" is 8.4, "9" is 9, a text without a leading number is 0.
double versionNumber(const QString &version);
