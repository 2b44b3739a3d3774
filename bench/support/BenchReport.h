// What the frame benchmarks report of two series of frame times taken in one run: each one's
// median and 95th percentile, the ratio of the medians and the window's size.
#pragma once

#include "graphics/Win_Window.h"
#include "BenchLaunch.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Counters "<name>_median_ms" and "<name>_p95_ms" of both series (milliseconds), "ratio" (the
// second's median over the first's, 0 without a first) and "window_w" / "window_h".
inline void BenchReportFramePair(benchmark::State& state, const std::string& firstName, const std::vector<double>& first,
                                 const std::string& secondName, const std::vector<double>& second)
{
    const double a = BenchPercentile(first, 0.5), b = BenchPercentile(second, 0.5);
    state.counters[firstName + "_median_ms"] = a;
    state.counters[firstName + "_p95_ms"] = BenchPercentile(first, 0.95);
    state.counters[secondName + "_median_ms"] = b;
    state.counters[secondName + "_p95_ms"] = BenchPercentile(second, 0.95);
    state.counters["ratio"] = a > 0 ? b / a : 0.0;
    state.counters["window_w"] = WIN_GetClientWidth();
    state.counters["window_h"] = WIN_GetClientHeight();
}
