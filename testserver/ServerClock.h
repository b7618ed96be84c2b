#pragma once
// The time the test server goes by: the wall clock, or the clock of an
// in-process test that moves time by hand (SMS code minutes, the day of a
// check-in and its ledger entry).
#include <QDateTime>

#include <functional>

namespace testserver {

void setClock(std::function<qint64()> nowMs);
qint64 nowMs();
QDateTime now();

} // namespace testserver
