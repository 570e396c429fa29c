#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tessavo::bench {

// Collects the runs of the benchmarks and prints them as one table: each figure beside its
// baseline of the same run, their ratio, and the targets met or missed. Benchmarks are named
// "<figure>/<size>"; a size is a record count, or a text length for the cipher figures.
class FigureTable : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

    // Prints the table; returns the number of targets missed or not measured.
    int print(std::ostream& out) const;

    struct Value {
        std::optional<double> number;
        std::optional<double> cpuMilliseconds;
        std::optional<double> faults;  // page faults per iteration
        // A figure in elapsed time and, where measured, in processor time.
        struct Times {
            double elapsed = 0;
            std::optional<double> cpu;
        };
        // Measured within the figure's own iterations (program_bench.cpp): the figure it is
        // compared with, timed around each iteration (the mean over them); then, the medians over
        // them, what an iteration took beyond that figure, the raw statement timed after it, what
        // it took beyond both, and an iteration over its raw statement.
        std::optional<Times> paired;
        std::optional<Times> excess;
        std::optional<Times> statement;
        std::optional<Times> beyond;
        std::optional<Times> ratioToStatement;
        std::string error;
        bool fromMedian = false;
    };

private:
    using Key = std::pair<std::string, long>;  // figure, size

    const Value* find(const std::string& figure, long size) const;

    std::map<Key, Value> values_;
};

}  // namespace tessavo::bench
