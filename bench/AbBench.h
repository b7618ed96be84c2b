#pragma once
// The A/B loop and the result line every benchmark prints.
//
// A bench measures one figure on the client side (A) and on a bare Qt
// baseline doing the same work (B). ab::run interleaves them: each round
// runs both sides once, the client first in even rounds and the baseline
// first in odd ones, so neither side always inherits the other's warm caches
// or leftover work. The ratio is taken per round (client / baseline), so a
// burst of load on the machine moves both figures of that round together.
//
// ab::printResult prints one line:
//   RESULT <name> | <client> | <baseline> | <ratio min/median/max> | <aim> | meets|misses
// with the median of each side, the spread of the per-round ratios and the
// verdict on the median ratio. bench/run collects these lines into a table.
//
// Header only, Qt Core and the standard library only, so that any bench
// (and any bench target) can include it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace ab {

struct Stats
{
    std::vector<double> client;   // per round, in the bench's unit
    std::vector<double> baseline; // per round
    std::vector<double> ratios;   // per round: client / baseline
    bool failed = false;          // a side reported a failure

    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double clientMedian() const { return median(client); }
    double baselineMedian() const { return median(baseline); }
    double ratioMin() const { return ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end()); }
    double ratioMedian() const { return median(ratios); }
    double ratioMax() const { return ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end()); }
};

// One side of a round: returns its measure (time in ms, bytes...), or
// std::nullopt when the work failed (the bench then stops and says so).
using Side = std::function<std::optional<double>()>;

// warmup rounds (both sides, same alternation, not recorded), then rounds
// recorded rounds.
inline Stats run(int rounds, int warmup, const Side &client, const Side &baseline)
{
    Stats s;
    for (int i = 0; i < warmup + rounds; ++i) {
        std::optional<double> a, b;
        if (i % 2 == 0) {
            a = client();
            b = a ? baseline() : std::nullopt;
        } else {
            b = baseline();
            a = b ? client() : std::nullopt;
        }
        if (!a || !b) {
            s.failed = true;
            return s;
        }
        if (i < warmup)
            continue;
        s.client.push_back(*a);
        s.baseline.push_back(*b);
        s.ratios.push_back(*a / std::max(1e-9, *b));
    }
    return s;
}

// How a figure is written in the client and baseline columns.
inline QString figure(double value, const char *unit)
{
    const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : value >= 1 ? 2 : 3;
    return QString::number(value, 'f', decimals) + QLatin1Char(' ') + QLatin1String(unit);
}

// Prints the RESULT line for a ratio aim ("<= 1.10"): meets when the median
// ratio is at most maxRatio. Returns the verdict.
inline bool printResult(const QString &name, const Stats &s, const char *unit, double maxRatio)
{
    const bool meets = !s.failed && s.ratioMedian() <= maxRatio;
    std::printf("RESULT %s | %s | %s | %.2f/%.2f/%.2f | <= %.2fx | %s\n", qPrintable(name),
                qPrintable(figure(s.clientMedian(), unit)), qPrintable(figure(s.baselineMedian(), unit)),
                s.ratioMin(), s.ratioMedian(), s.ratioMax(), maxRatio, meets ? "meets" : "misses");
    std::fflush(stdout);
    return meets;
}

// Prints the RESULT line for an additive aim ("<= +10 MB above the
// baseline"): meets when the median of the per-round differences is at most
// maxExtra. The ratio column still shows the per-round ratios.
inline bool printExtraResult(const QString &name, const Stats &s, const char *unit, double maxExtra)
{
    std::vector<double> extra;
    for (size_t i = 0; i < s.client.size(); ++i)
        extra.push_back(s.client[i] - s.baseline[i]);
    const double medianExtra = Stats::median(extra);
    const bool meets = !s.failed && medianExtra <= maxExtra;
    std::printf("RESULT %s | %s (+%s) | %s | %.2f/%.2f/%.2f | <= +%s | %s\n", qPrintable(name),
                qPrintable(figure(s.clientMedian(), unit)), qPrintable(figure(medianExtra, unit)),
                qPrintable(figure(s.baselineMedian(), unit)), s.ratioMin(), s.ratioMedian(), s.ratioMax(),
                qPrintable(figure(maxExtra, unit)), meets ? "meets" : "misses");
    std::fflush(stdout);
    return meets;
}

// Prints a RESULT line saying the bench could not measure (a side failed).
inline void printFailure(const QString &name, const QString &why)
{
    std::printf("RESULT %s | - | - | - | - | misses (%s)\n", qPrintable(name), qPrintable(why));
    std::fflush(stdout);
}

// "--rounds N" from the command line, or the bench's default.
inline int roundsArgument(const QStringList &args, int fallback)
{
    const qsizetype at = args.indexOf(QStringLiteral("--rounds"));
    if (at < 0 || at + 1 >= args.size())
        return fallback;
    return std::max(1, args.at(at + 1).toInt());
}

} // namespace ab
