// The panel's start-up beside an empty window. It starts the panel (wrenfield-panelstart) and an empty Qt main
// window (wrenfield-emptywindow) in turns, each as a fresh process under the
// offscreen platform, and reads from each the moment its window was first
// painted and its peak resident memory by then. It prints the medians side by
// side with their ratios, and where the panel's time goes.
//
// Wall time counts from just before the process is started; processor time
// (user and system of the started process) is printed beside it, as a busy
// machine stretches the wall time of both programs but not their processor
// time.

#include "support/firstpaint.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int defaultRuns = 15;
constexpr int childTimeoutMs = 60000;

// ---- The driver ----

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
    QMap<QByteArray, double> phasesMs;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Field>
double medianOf(const std::vector<Run> &runs, Field field)
{
    std::vector<double> values;
    for (const Run &run : runs)
        values.push_back(field(run));
    return median(values);
}

bool startOnce(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
               const QString &directory, Run *run)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(directory);
    process.setStandardErrorFile(QProcess::nullDevice());
    const qint64 started = monotonicNs();
    process.start(program, arguments);
    if (!process.waitForFinished(childTimeoutMs) || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_startup: %s did not report\n", qPrintable(program));
        return false;
    }
    QHash<QByteArray, qint64> values;
    for (const QByteArray &pair : process.readAllStandardOutput().trimmed().split(' ')) {
        const int equals = pair.indexOf('=');
        if (equals > 0)
            values.insert(pair.left(equals), pair.mid(equals + 1).toLongLong());
    }
    if (!values.contains("paint")) {
        std::fprintf(stderr, "bench_startup: no report from %s\n", qPrintable(program));
        return false;
    }
    run->wallMs = (values.value("paint") - started) / 1e6;
    run->cpuMs = values.value("cpu") / 1e6;
    run->peakMiB = values.value("maxrss") / 1024.0;
    // Each phase runs from the moment before it to its own.
    const char *order[] = {"main", "app", "substitutes", "window", "catalogue", "shown", "paint"};
    qint64 previous = started;
    for (const char *key : order) {
        if (!values.contains(key))
            continue;
        run->phasesMs.insert(key, (values.value(key) - previous) / 1e6);
        previous = values.value(key);
    }
    for (const char *key : {"charts", "style"})
        run->phasesMs.insert(key, values.value(key) / 1e6);
    run->phasesMs.insert("chartresizes", values.value("chartresizes"));
    return true;
}

int runDriver(int runs, const QStringList &panelPrograms)
{
    const QString emptyProgram = QStringLiteral(WRENFIELD_EMPTY_WINDOW_PROGRAM);
    const QStringList programs = QStringList{emptyProgram} + panelPrograms;

    // A directory of their own: no settings file (so the panel starts in
    // Chinese, as on a fresh install), also as their runtime and temporary
    // directory, where the single-instance socket cannot meet a panel started
    // by anyone else.
    QTemporaryDir directory;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
    environment.insert(QStringLiteral("TMPDIR"), directory.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), directory.path());

    // One unmeasured start of each fills the system's file cache; then the
    // programs take turns, so that a change in the machine's load falls on
    // all of them alike.
    std::vector<std::vector<Run>> results(size_t(programs.size()));
    for (int round = -1; round < runs; ++round) {
        for (int i = 0; i < programs.size(); ++i) {
            Run run;
            if (!startOnce(programs.at(i), {}, environment, directory.path(), &run))
                return 1;
            if (round >= 0)
                results[size_t(i)].push_back(run);
        }
    }
    const std::vector<Run> &empty = results.front();

    const auto wall = [](const Run &run) { return run.wallMs; };
    const auto cpu = [](const Run &run) { return run.cpuMs; };
    const auto peak = [](const Run &run) { return run.peakMiB; };
    std::printf("Start-up to the first painted window, medians of %d runs each\n", runs);
    for (int i = 1; i < programs.size(); ++i)
        std::printf("panel %d: %s\n", i, qPrintable(programs.at(i)));
    std::printf("\n%-28s %12s", "", "empty window");
    for (int i = 1; i < programs.size(); ++i)
        std::printf("      panel %d  ratio", i);
    std::printf("  goal\n");
    const struct {
        const char *name;
        double (*field)(const Run &);
        const char *goal;
    } rows[] = {
        {"wall time (ms)", +wall, "<= 2"},
        {"processor time (ms)", +cpu, ""},
        {"peak resident memory (MiB)", +peak, "<= 1.3"},
    };
    for (const auto &row : rows) {
        const double e = medianOf(empty, row.field);
        std::printf("%-28s %12.1f", row.name, e);
        for (size_t i = 1; i < results.size(); ++i) {
            const double p = medianOf(results[i], row.field);
            std::printf(" %12.1f %6.2f", p, e > 0 ? p / e : 0.0);
        }
        std::printf("  %s\n", row.goal);
    }

    std::printf("\nWhere the panel's wall time goes (medians, ms; the empty window takes %.1f ms to reach main)\n",
                medianOf(empty, [](const Run &run) { return run.phasesMs.value("main"); }));
    const struct {
        const char *key;
        const char *what;
    } phases[] = {
        {"main", "process start to main (loading, static objects)"},
        {"app", "application object and single-instance check"},
        {"substitutes", "font substitutes"},
        {"window", "main window: forms, store, icon font, first refresh"},
        {"catalogue", "settings file and catalogue"},
        {"shown", "show: polish, style sheets, layouts"},
        {"paint", "first paint and flush"},
        {"style", "  of all these, in polish and style-change events"},
        {"charts", "  of all these, in chart events"},
        {"chartresizes", "  chart resize events (count)"},
    };
    for (const auto &phase : phases) {
        const QByteArray key(phase.key);
        std::printf("  %-52s", phase.what);
        for (size_t i = 1; i < results.size(); ++i)
            std::printf(" %8.1f", medianOf(results[i], [&key](const Run &run) { return run.phasesMs.value(key); }));
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // --runs N; each --panel PROGRAM adds a build of wrenfield-panelstart (one
    // kept from before a change, say), measured in turns with this build's.
    int runs = defaultRuns;
    QStringList panelPrograms{QStringLiteral(WRENFIELD_PANEL_START_PROGRAM)};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--panel") == 0) {
            panelPrograms.prepend(QString::fromLocal8Bit(argv[i + 1]));
        } else {
            std::fprintf(stderr, "usage: bench_startup [--runs N] [--panel PROGRAM]\n");
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    return runDriver(runs, panelPrograms);
}
