// The fill's latency on each path the keys take to the focused program (X11, a wlroots
// compositor, the desktop portal): from the start of `tessavo --fill password` to the last key
// event of the password at a receiver, each beside its path's baseline (bench/FillPaths.h).
#include <benchmark/benchmark.h>

#include <exception>
#include <functional>
#include <string>

#include "bench/FillPaths.h"

namespace tessavo::bench {
namespace {

// Runs the fill or the baseline once per iteration; a path that cannot be made, or a password
// that does not arrive, ends the figure with its reason in the table.
void measureFill(benchmark::State& state, const char* path, FillPassword password, FillRun (FillPath::*run)()) {
    double cpuSeconds = 0;
    try {
        FillPath& fills = fillPath(path, password);
        for (auto _ : state) {
            const FillRun one = (fills.*run)();
            state.SetIterationTime(one.seconds);
            cpuSeconds += one.cpuSeconds;
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void fill_x11(benchmark::State& state) { measureFill(state, "x11", FillPassword::Ascii, &FillPath::fill); }
void fill_x11_lacking(benchmark::State& state) { measureFill(state, "x11", FillPassword::Lacking, &FillPath::fill); }
void xdotool_type(benchmark::State& state) { measureFill(state, "x11", FillPassword::Ascii, &FillPath::baseline); }
void xdotool_type_lacking(benchmark::State& state) {
    measureFill(state, "x11", FillPassword::Lacking, &FillPath::baseline);
}
void fill_wlroots(benchmark::State& state) { measureFill(state, "wlroots", FillPassword::Ascii, &FillPath::fill); }
void fill_wlroots_lacking(benchmark::State& state) {
    measureFill(state, "wlroots", FillPassword::Lacking, &FillPath::fill);
}
void wtype(benchmark::State& state) { measureFill(state, "wlroots", FillPassword::Ascii, &FillPath::baseline); }
void wtype_lacking(benchmark::State& state) {
    measureFill(state, "wlroots", FillPassword::Lacking, &FillPath::baseline);
}
void fill_portal(benchmark::State& state) { measureFill(state, "portal", FillPassword::Ascii, &FillPath::fill); }
void fill_portal_lacking(benchmark::State& state) {
    measureFill(state, "portal", FillPassword::Lacking, &FillPath::fill);
}
void fill_command_round_trip(benchmark::State& state) {
    measureFill(state, "portal", FillPassword::Ascii, &FillPath::baseline);
}

// Each figure and baseline: a few fills in each of the repetitions, which the bench interleaves
// with every other figure's; the table shows the median repetition. The size is the password's
// length in characters.
void fillFigure(benchmark::internal::Benchmark* figure) {
    figure->Arg(16)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5);
}

}  // namespace

BENCHMARK(fill_x11)->Apply(fillFigure);
BENCHMARK(xdotool_type)->Apply(fillFigure);
BENCHMARK(fill_x11_lacking)->Apply(fillFigure);
BENCHMARK(xdotool_type_lacking)->Apply(fillFigure);
BENCHMARK(fill_wlroots)->Apply(fillFigure);
BENCHMARK(wtype)->Apply(fillFigure);
BENCHMARK(fill_wlroots_lacking)->Apply(fillFigure);
BENCHMARK(wtype_lacking)->Apply(fillFigure);
BENCHMARK(fill_portal)->Apply(fillFigure);
BENCHMARK(fill_portal_lacking)->Apply(fillFigure);
BENCHMARK(fill_command_round_trip)->Apply(fillFigure);

}  // namespace tessavo::bench
