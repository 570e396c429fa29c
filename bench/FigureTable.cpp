/*
 * Collects Google Benchmark runs into a table of figures, each compared with a baseline and
 * checked against a target. ReportRuns keeps runs whose name, before the "/size", is a figure or a
 * baseline in values_, keyed by name and size. A median aggregate outranks plain repetitions, and
 * other aggregates are dropped. print then writes one row per figure and size: value, baseline,
 * ratio, target and whether it was met. Explanation lines follow each row, and print returns the
 * number of missed targets.
 */
#include "bench/FigureTable.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>

namespace tessavo::bench {
namespace {

// FillMilliseconds: a fill's latency, whose size is the password's length and which the table
// calls "not measured" when its desktop could not be made.
enum class Measure { Milliseconds, NanosecondsPer8Bytes, Megabytes, KeyMilliseconds, FillMilliseconds };

// name and baseline are benchmark names matched against the runs; text and baselineText are only
// the table's cells.
struct Figure {
    const char* name;
    const char* text;
    const char* baseline;
    const char* baselineText;
    Measure measure;
};

// The figures in the order of the table, each with the baseline it is divided by.
const std::vector<Figure>& figures() {
    static const std::vector<Figure> all = {
        {"start_to_login_window", "process start to login window shown", "bare_qt_window_start",
         "bare Qt process, Pass read, window", Measure::Milliseconds},
        {"login_to_filled_grid", "login to filled grid (categories+refresh)", "raw_select_all",
         "raw select all (refresh statement)", Measure::Milliseconds},
        {"refresh", "refresh", "raw_select_all", "raw select all (refresh statement)", Measure::Milliseconds},
        {"search", "search, few hits (title)", "raw_like_select", "raw LIKE select (same statement)",
         Measure::Milliseconds},
        {"search_broad", "search, every row a hit (address)", "raw_like_select_broad",
         "raw LIKE select (same statement)", Measure::Milliseconds},
        {"cell_click", "cell click (2 decrypts, counter update)", "raw_use_count_update", "raw counter update",
         Measure::Milliseconds},
        {"add", "add (insert, box, reset, refresh)", "raw_insert", "raw insert after a whole read",
         Measure::Milliseconds},
        {"modify", "modify (update, reset, box, refresh)", "raw_modify", "raw update (7 lines) after a whole read",
         Measure::Milliseconds},
        {"compaction", "compaction (button Button11)", "raw_sqlcipher_export", "sqlcipher_export alone",
         Measure::Milliseconds},
        {"rss_after_login", "resident memory after login", "bare_qt_window_rss", "bare Qt process, one window",
         Measure::Megabytes},
        {"encrypt_hex_per_8_bytes", "DesEncryptToHex per 8 bytes", "des_blocks_per_8_bytes",
         "key schedule + DES blocks alone", Measure::NanosecondsPer8Bytes},
        {"decrypt_hex_per_8_bytes", "DesDecryptFromHex per 8 bytes", "des_blocks_per_8_bytes",
         "key schedule + DES blocks alone", Measure::NanosecondsPer8Bytes},
        {"import_csv", "tessavo-db import of a CSV file (rows)", "import_csv_dry_run",
         "dry run of the same file (read, checked)", Measure::Milliseconds},
        {"import_csv_peak_rss", "tessavo-db import, peak resident memory", "import_csv_dry_run_peak_rss",
         "dry run of the same file", Measure::Megabytes},
        {"file_key_argon2id", "protected file key: Argon2id t=6, p=1", "fixed_password_open",
         "open under the fixed password (PBKDF2 64 000)", Measure::KeyMilliseconds},
        {"fill_x11", "fill: X11 (XTest), 16 ASCII", "xdotool_type", "xdotool type --delay 0, same text",
         Measure::FillMilliseconds},
        {"fill_x11_lacking", "fill: X11, 2 lacking (spare keys lent)", "xdotool_type_lacking",
         "xdotool type --delay 0, same text", Measure::FillMilliseconds},
        {"fill_wlroots", "fill: sway virtual keyboard, 16 ASCII", "wtype", "wtype, same text",
         Measure::FillMilliseconds},
        {"fill_wlroots_lacking", "fill: sway, 2 lacking (spare keys lent)", "wtype_lacking", "wtype, same text",
         Measure::FillMilliseconds},
        {"fill_portal", "fill: portal (fake), 16 ASCII", "fill_command_round_trip", "tessavo --fill with no program",
         Measure::FillMilliseconds},
        {"fill_portal_lacking", "fill: portal, 2 lacking (keysyms)", "fill_command_round_trip",
         "tessavo --fill with no program", Measure::FillMilliseconds},
    };
    return all;
}

// Baselines match too, so their runs get stored. The first figure in table order wins, and its
// measure is used for the baseline's value. For example, "des_blocks_per_8_bytes" resolves to the
// encrypt figure and is read in nanoseconds per 8 bytes.
const Figure* figureNamed(const std::string& name) {
    for (const Figure& figure : figures())
        if (name == figure.name || name == figure.baseline) return &figure;
    return nullptr;
}

// A ratio is met in elapsed and in processor time alike where both are measured; where the
// figure timed its baseline's statement in its own iterations, the ratio is the median
// iteration's over that statement (marked "*"). A figure with `withinFigure` is met when it takes
// no longer than that figure plus its own baseline's statement, both measured in its own
// iterations: the median iteration took nothing beyond the two.
struct Target {
    const char* figure;
    long size;
    std::optional<double> maxValue;
    std::optional<double> maxRatio;
    const char* withinFigure = nullptr;
};

// Each row gives a figure, a size, then the value bound, the ratio bound and the figure to stay
// within. For example, cell_click at 100000 records is met at 20 ms or less.
const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"login_to_filled_grid", 100000, 1000.0, 1.15},
        {"refresh", 100000, std::nullopt, 1.15},
        {"search", 100000, std::nullopt, 2.0},
        {"search_broad", 100000, std::nullopt, 2.0},
        {"cell_click", 100000, 20.0, std::nullopt},
        {"add", 100000, std::nullopt, std::nullopt, "refresh"},
        {"modify", 100000, std::nullopt, std::nullopt, "refresh"},
        {"rss_after_login", 100000, 60.0, std::nullopt},
        {"import_csv_peak_rss", 1000000, 100.0, std::nullopt},
    };
    return all;
}

// Both name and size must match; a figure measured at another size has no target.
const Target* targetOf(const std::string& figure, long size) {
    for (const Target& target : targets())
        if (figure == target.figure && size == target.size) return &target;
    return nullptr;
}

// Converts the run's time unit into nanoseconds.
double nanosecondsPerUnit(benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return 1;
        case benchmark::kMicrosecond:
            return 1e3;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kSecond:
            return 1e9;
    }
    return 1;
}

std::optional<double> counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
    const auto found = run.counters.find(name);
    if (found == run.counters.end()) return std::nullopt;
    return found->second.value;
}

// The counters `elapsed` and `cpu` of a run, where it has the first.
std::optional<FigureTable::Value::Times> timesOf(const benchmark::BenchmarkReporter::Run& run, const char* elapsed,
                                                 const char* cpu) {
    // cpu may be absent; the elapsed counter alone decides whether there is a value.
    const std::optional<double> value = counter(run, elapsed);
    if (!value) return std::nullopt;
    return FigureTable::Value::Times{*value, counter(run, cpu)};
}

// The figure's value in its own measure.
std::optional<double> valueOf(const benchmark::BenchmarkReporter::Run& run, Measure measure) {
    // The adjusted real time is per iteration, in the run's own unit. For example, 2.5 in
    // milliseconds becomes 2.5e6 ns, which becomes 2.5 again.
    const double nanoseconds = run.GetAdjustedRealTime() * nanosecondsPerUnit(run.time_unit);
    switch (measure) {
        case Measure::Milliseconds:
        case Measure::KeyMilliseconds:
        case Measure::FillMilliseconds:
            return nanoseconds / 1e6;
        case Measure::NanosecondsPer8Bytes: {
            // Pure computation on one thread: its processor time, which a busy machine disturbs less.
            const auto blocks = counter(run, "blocks");
            // With no "blocks" counter or a count of zero there is no value, and the cell then
            // reads as not measured.
            if (!blocks || *blocks <= 0) return std::nullopt;
            return run.GetAdjustedCPUTime() * nanosecondsPerUnit(run.time_unit) / *blocks;
        }
        case Measure::Megabytes:
            // Memory comes from the "rss_mb" counter, not from the run's time.
            return counter(run, "rss_mb");
    }
    return std::nullopt;
}

const char* unitText(Measure measure) {
    switch (measure) {
        case Measure::Milliseconds:
        case Measure::KeyMilliseconds:
        case Measure::FillMilliseconds:
            return "ms";
        case Measure::NanosecondsPer8Bytes:
            return "ns cpu";
        case Measure::Megabytes:
            return "MB";
    }
    return "";
}

// "<figure>/<size>" into its parts; the size is 0 when the name has none.
std::pair<std::string, long> splitName(const std::string& name) {
    // strtol stops at the first non-digit, so anything after the size is ignored, and a size with
    // no digits becomes 0. For example, "refresh/100000" splits into "refresh" and 100000.
    const auto slash = name.find('/');
    if (slash == std::string::npos) return {name, 0};
    const std::string size = name.substr(slash + 1);
    return {name.substr(0, slash), std::strtol(size.c_str(), nullptr, 10)};
}

std::string numberText(double value) {
    char text[32];
    // Three significant places or more. For example, 123.4 becomes "123", 12.34 becomes "12.3" and
    // 1.234 becomes "1.23".
    std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : value >= 10 ? "%.1f" : "%.2f", value);
    return text;
}

std::string sizeText(Measure measure, long size) {
    // The key figure's size is the derivation's memory, and a fill's size is the password length.
    if (measure == Measure::KeyMilliseconds) return std::to_string(size) + " MiB";  // the derivation's memory
    if (measure == Measure::FillMilliseconds) return std::to_string(size) + " chars";
    return std::to_string(size) + (measure == Measure::NanosecondsPer8Bytes ? " B" : " rec");
}

std::string targetText(const Target& target, Measure measure) {
    // For example, login_to_filled_grid gives "<= 1000 ms, ratio <= 1.15", and add gives "<=
    // refresh* + baseline".
    std::string text = target.withinFigure ? std::string("<= ") + target.withinFigure + "* + baseline" : "";
    if (target.maxValue)
        text += (text.empty() ? "<= " : ", <= ") + numberText(*target.maxValue) + " " + unitText(measure);
    if (target.maxRatio) text += std::string(text.empty() ? "" : ", ") + "ratio <= " + numberText(*target.maxRatio);
    return text;
}

void printRow(std::ostream& out, const std::vector<std::string>& cells) {
    // One width per column, up to eight cells. Value, baseline value and ratio are right-aligned,
    // and every cell is followed by two spaces. A longer cell is not cut; it pushes the later
    // columns right.
    static const int widths[] = {41, 10, 30, 34, 30, 15, 26, 3};
    char line[512];
    int used = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int width = widths[i];
        const bool rightAligned = i == 2 || i == 4 || i == 5;
        used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used),
                              rightAligned ? "%*s  " : "%-*s  ", width, cells[i].c_str());
    }
    out << line << '\n';
}

// No longer than the figure it is compared with and its baseline's statement together, in elapsed
// and in processor time: the median iteration took nothing beyond the two, timed in it.
bool nothingBeyond(const FigureTable::Value& value) {
    // Needs the beyond counter. Zero or less counts as nothing beyond, and a missing cpu time does
    // not fail the check.
    return value.beyond && value.beyond->elapsed <= 0 && (!value.beyond->cpu || *value.beyond->cpu <= 0);
}

// "12.5 ms (cpu 12.1)"
std::string millisecondsText(const FigureTable::Value::Times& times) {
    std::string text = numberText(times.elapsed) + " ms";
    if (times.cpu) text += " (cpu " + numberText(*times.cpu) + ")";
    return text;
}

// The line under a figure measured in pairs with `other`: the pair, and what the figure took
// beyond it and beyond the raw statement of the same iterations.
void printPairs(std::ostream& out, const char* other, const FigureTable::Value& value) {
    // Only present counters are printed, each as elapsed time with cpu in brackets.
    out << "    * " << other << " around the same iterations: " << millisecondsText(*value.paired);
    if (value.excess) out << "; beyond it, the median iteration: " << millisecondsText(*value.excess);
    if (value.statement) out << "; the raw statement in the same iterations: " << millisecondsText(*value.statement);
    if (value.beyond) out << "; beyond both: " << millisecondsText(*value.beyond);
    out << '\n';
}

// A fill figure whose desktop could not be made is not measured; any other figure failed.
const char* notMeasured(const Figure& figure) {
    // Also used for the per-row error lines, so a fill's error reads as "not measured: ..." there
    // too.
    return figure.measure == Measure::FillMilliseconds ? "not measured" : "error";
}

}  // namespace

// Prints nothing about the machine and reports success.
bool FigureTable::ReportContext(const Context&) { return true; }

void FigureTable::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        const auto [name, size] = splitName(run.benchmark_name());
        const Figure* figure = figureNamed(name);
        if (figure == nullptr) continue;
        // Only the median aggregate is used; mean, deviation and other aggregates are skipped.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median) continue;
        Value& value = values_[{name, size}];
        // Once a median is stored, later plain repetitions cannot replace it, while a median
        // always replaces the repetitions stored before it.
        if (value.fromMedian && !median) continue;
        value.fromMedian = median;
        // An error drops the number, so the cell shows notMeasured and the target counts as
        // missed.
        if (run.error_occurred) {
            value.error = run.error_message;
            value.number.reset();
        } else {
            value.number = valueOf(run, figure->measure);
            value.cpuMilliseconds = counter(run, "cpu_ms");
            value.faults = counter(run, "faults");
            value.paired = timesOf(run, "paired_ms", "paired_cpu_ms");
            value.excess = timesOf(run, "excess_ms", "excess_cpu_ms");
            value.statement = timesOf(run, "statement_ms", "statement_cpu_ms");
            value.beyond = timesOf(run, "beyond_ms", "beyond_cpu_ms");
            value.ratioToStatement = timesOf(run, "ratio", "cpu_ratio");
        }
        // Progress goes to standard error, keeping the table's stream apart.
        std::cerr << "  measured " << run.benchmark_name() << '\n';
    }
}

const FigureTable::Value* FigureTable::find(const std::string& figure, long size) const {
    const auto found = values_.find({figure, size});
    return found == values_.end() ? nullptr : &found->second;
}

int FigureTable::print(std::ostream& out) const {
    out << "Times are elapsed (wall-clock) times, the median repetition where a figure has several; \"cpu\" is the "
           "processor time of the same work.\n";
    // The fill explanation appears only when a stored name starts with "fill_", which includes
    // fill_command_round_trip.
    const bool fills = std::any_of(values_.begin(), values_.end(),
                                   [](const auto& entry) { return entry.first.first.rfind("fill_", 0) == 0; });
    if (fills) {
        out << "Fill rows: from the start of `tessavo --fill password` to the last key event of the password at the "
               "receiver (an X window; on sway one through Xwayland; the fake portal's own record), 16 characters, "
               "\"2 lacking\" with e-acute and a CJK character the US layout lacks; cpu: the fill command's and the "
               "running program's. Baselines: the path's plain tool typing the same text into the same receiver (as "
               "many keys); on the portal the fill command's own round trip, where no program runs.\n";
    }
    printRow(out, {"Figure", "Size", "Value", "Baseline", "Baseline value", "Ratio", "Target", "Met"});
    int missed = 0;
    for (const Figure& figure : figures()) {
        // Sizes come from the figure's own runs. A baseline measured without its figure gives no
        // row.
        std::set<long> sizes;
        for (const auto& [key, value] : values_)
            if (key.first == figure.name) sizes.insert(key.second);
        for (const long size : sizes) {
            const Value* value = find(figure.name, size);
            const Value* baseline = find(figure.baseline, size);
            const auto text = [&](const Value* v) {
                if (v == nullptr) return std::string("-");
                if (!v->number) return std::string(notMeasured(figure));
                std::string cell = numberText(*v->number) + " " + unitText(figure.measure);
                if (v->cpuMilliseconds) cell += " (cpu " + numberText(*v->cpuMilliseconds) + ")";
                if (v->faults) cell.append(" ").append(numberText(*v->faults)).append(" pf");
                return cell;
            };
            // No ratio when either side is missing or the baseline is zero or less.
            const auto ratioOf = [](const std::optional<double>& a, const std::optional<double>& b) {
                return a && b && *b > 0 ? std::optional<double>(*a / *b) : std::nullopt;
            };
            std::optional<double> ratio, cpuRatio;
            // Ratios timed inside the figure's own iterations take precedence over dividing by the
            // separately run baseline, and are marked "*".
            const bool sameIteration = value && value->ratioToStatement;
            if (sameIteration) {
                ratio = value->ratioToStatement->elapsed;
                cpuRatio = value->ratioToStatement->cpu;
            } else if (value && baseline) {
                ratio = ratioOf(value->number, baseline->number);
                cpuRatio = ratioOf(value->cpuMilliseconds, baseline->cpuMilliseconds);
            }
            std::string ratioCell = ratio ? numberText(*ratio) + (sameIteration ? "*" : "") : "-";
            if (cpuRatio) ratioCell += " (cpu " + numberText(*cpuRatio) + ")";
            std::string targetCell, met;
            // Every bound the target has must hold. For example, refresh at 110 ms over a 100 ms
            // raw select gives 1.10, which is within 1.15 and so "yes" if cpu is within too.
            if (const Target* target = targetOf(figure.name, size)) {
                targetCell = targetText(*target, figure.measure);
                bool ok = value && value->number.has_value();
                if (ok && target->maxValue) ok = *value->number <= *target->maxValue;
                if (ok && target->maxRatio)
                    ok = ratio && *ratio <= *target->maxRatio && (!cpuRatio || *cpuRatio <= *target->maxRatio);
                if (ok && target->withinFigure) ok = nothingBeyond(*value);
                met = ok ? "yes" : "NO";
                missed += ok ? 0 : 1;
            }
            printRow(out, {figure.text, sizeText(figure.measure, size), text(value), figure.baselineText,
                           text(baseline), ratioCell, targetCell, met});
            const Target* target = targetOf(figure.name, size);
            // The pair line follows the within-figure targets. Otherwise, for a same-iteration
            // ratio, a line gives the raw statement's time; sameIteration already implies value is
            // present.
            if (target != nullptr && target->withinFigure && value != nullptr && value->paired)
                printPairs(out, target->withinFigure, *value);
            else if (sameIteration && value->statement)
                out << "    * ratio: the median iteration over the raw statement timed right after it in the same "
                       "session: "
                    << millisecondsText(*value->statement) << '\n';
            // Errors of the figure and its baseline each get their own line under the row.
            for (const Value* v : {value, baseline})
                if (v != nullptr && !v->error.empty()) out << "    " << notMeasured(figure) << ": " << v->error << '\n';
        }
    }
    // Targets with no stored run are counted apart and are not added to the missed count returned.
    std::size_t unmeasured = 0;
    for (const Target& target : targets())
        if (find(target.figure, target.size) == nullptr) ++unmeasured;
    if (unmeasured > 0) out << unmeasured << " target(s) not measured in this run.\n";
    return missed;
}

}  // namespace tessavo::bench
