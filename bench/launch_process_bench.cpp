// Whole-process launch: the client started with --exit-after-first-frame
// (from exec to exit right after its first painted frame, less the launch's
// half-second pause) against bare_window, a Qt-Widgets-only process that
// sleeps the same pause,
// builds the same widgets as the login screen and exits after its first
// frame. The same data folder serves every client run, as on a relaunch.
// Rounds alternate which process starts first. Also the CPU time and the
// peak memory (max resident set) of both processes. Prints three RESULT
// lines; not a test.
#include "AbBench.h"
#include "LoginItems.h"

#include "platform/Keychain.h"
#include "platform/Paths.h"
#include "platform/Window.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

namespace {

struct Run
{
    double ms = 0;    // wall time from spawn to exit
    double cpuMs = 0; // user + system time of the process
    double peakMb = 0;
};

std::optional<Run> spawnAndWait(const QStringList &argv)
{
    std::vector<QByteArray> bytes;
    for (const QString &a : argv)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> args;
    for (QByteArray &b : bytes)
        args.push_back(b.data());
    args.push_back(nullptr);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return std::nullopt;
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    Run r;
    r.ms = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
    r.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
              + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    r.peakMb = usage.ru_maxrss / 1024.0;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "taskapp.*=false;qt.*=false");
    QApplication app(argc, argv);
    const int rounds = ab::roundsArgument(app.arguments(), 21);
    QTemporaryDir dir;
    Paths::setDataRoot(dir.filePath(QStringLiteral("bench")));
    Keychain::useInMemoryBackend(true);
    const QString itemsFile = dir.filePath(QStringLiteral("login.items"));
    if (!writeLoginItems(itemsFile, Window::screenSize(), loginItems())) {
        std::fprintf(stderr, "launch process bench: cannot write %s\n", qPrintable(itemsFile));
        return 1;
    }
    const QString home = dir.filePath(QStringLiteral("home"));
    const QStringList clientArgs{QStringLiteral(TASKAPP_CLIENT_PATH), QStringLiteral("--home"), home,
                                 QStringLiteral("--no-open-urls"), QStringLiteral("--exit-after-first-frame")};
    // The bare window sleeps the same pause at the same point (see bare_window).
    const QStringList bareArgs{QStringLiteral(BARE_WINDOW_PATH), itemsFile, QStringLiteral("500")};

    // Both sleep the half-second launch pause; that is taken off both.
    constexpr double kPauseMs = 500;
    std::vector<double> clientPeak, barePeak, clientCpu, bareCpu;
    const ab::Side client = [&]() -> std::optional<double> {
        const std::optional<Run> r = spawnAndWait(clientArgs);
        if (!r)
            return std::nullopt;
        clientPeak.push_back(r->peakMb);
        clientCpu.push_back(r->cpuMs);
        return r->ms - kPauseMs;
    };
    const ab::Side bare = [&]() -> std::optional<double> {
        const std::optional<Run> r = spawnAndWait(bareArgs);
        if (!r)
            return std::nullopt;
        barePeak.push_back(r->peakMb);
        bareCpu.push_back(r->cpuMs);
        return r->ms - kPauseMs;
    };

    const int warmup = 2;
    const ab::Stats s = ab::run(rounds, warmup, client, bare);
    const QString name = QStringLiteral("launch whole process to the first frame (vs a bare Qt window process)");
    const QString memory = QStringLiteral("peak memory of that process (vs the bare window process)");
    if (s.failed) {
        ab::printFailure(name, QStringLiteral("a process failed"));
        ab::printFailure(memory, QStringLiteral("a process failed"));
        return 2;
    }
    ab::printResult(name, s, "ms", 1.10);

    // The same rounds read as CPU time (user + system; the pause sleeps and
    // costs none): steadier than wall time when the machine is loaded.
    auto paired = [warmup](const std::vector<double> &a, const std::vector<double> &b) {
        ab::Stats p;
        p.client.assign(a.begin() + warmup, a.end());
        p.baseline.assign(b.begin() + warmup, b.end());
        for (size_t i = 0; i < p.client.size(); ++i)
            p.ratios.push_back(p.client[i] / std::max(1e-9, p.baseline[i]));
        return p;
    };
    ab::printResult(QStringLiteral("launch whole process, CPU time (vs a bare Qt window process)"),
                    paired(clientCpu, bareCpu), "ms", 1.10);
    ab::printExtraResult(memory, paired(clientPeak, barePeak), "MB", 10.0);
    return 0;
}
