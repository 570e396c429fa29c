// The import of a large CSV file by tessavo-db, in a process of its own: its time and the most
// memory it held, beside a dry run of the same file (read and checked, nothing stored).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <exception>
#include <stdexcept>
#include <string>

#include "bench/BenchData.h"
#include "bench/ChildProcess.h"
#include "tests/support/TempAppDir.h"

namespace {

using tessavo::bench::cachedImportFile;

// The most memory the tool held, as GNU time, its parent, noted it (in kilobytes) into `noted`.
// The peak the bench's own wait reports is no good here: a process started from the bench takes
// the bench's own peak with it through the start, and after the large listings the bench's peak
// is above the tool's.
double peakMegabytesNotedIn(const QString& noted) {
    QFile file(noted);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("GNU time noted no peak");
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    bool number = false;
    const double kilobytes = lines.last().trimmed().toDouble(&number);
    if (!number) throw std::runtime_error("GNU time noted no peak: " + lines.last().toStdString());
    return kilobytes / 1024.0;
}

void importChild(benchmark::State& state, bool dryRun) {
    try {
        const std::string file = cachedImportFile(static_cast<int>(state.range(0))).toStdString();
        double peak = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const tessavo::test::TempAppDir app;  // an initial _.udb, as `tessavo-db init` makes it
            const QString noted = app.path() + QStringLiteral("peak.txt");
            std::vector<std::string> arguments{"-f",
                                               "%M",
                                               "-o",
                                               noted.toStdString(),
                                               tessavo::bench::transferTool(),
                                               "import",
                                               app.path().toStdString(),
                                               file};
            if (dryRun) arguments.push_back("--dry-run");
            state.ResumeTiming();
            const auto report = tessavo::bench::runChild("/usr/bin/time", arguments);
            state.SetIterationTime(report.secondsToFirstLine);
            peak = peakMegabytesNotedIn(noted);
        }
        state.counters["rss_mb"] = peak;
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void import_csv(benchmark::State& state) { importChild(state, false); }
void import_csv_dry_run(benchmark::State& state) { importChild(state, true); }
void import_csv_peak_rss(benchmark::State& state) { importChild(state, false); }
void import_csv_dry_run_peak_rss(benchmark::State& state) { importChild(state, true); }

}  // namespace

BENCHMARK(import_csv)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(import_csv_dry_run)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(import_csv_peak_rss)->Arg(1000000)->UseManualTime()->Iterations(1);
BENCHMARK(import_csv_dry_run_peak_rss)->Arg(1000000)->UseManualTime()->Iterations(1);
