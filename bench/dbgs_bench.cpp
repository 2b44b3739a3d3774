// The terrain generator: a whole generation run of the fixture field site (1500 x 1000 photo,
// 11 x 7 tiles of 128, the tile of the documented relief) timed per step with the real
// converter, and the generated site's fly-screen frame beside the Island's in one run of the
// real program in-process (run under xvfb-run -a -s "-screen 0 1280x720x24", pinned with
// taskset -c 0,1 for the reference figures).
//
// BM_GenerationRun: one run per iteration into a fresh folder; reported per step group: the
// tiles (step 7, all its frames), the mesh (step 9), the converter (step 11) and the whole run.
// BM_GeneratedSiteFrame: the trainer kept in flight (as the other frame benchmarks do) over the
// Island, then over the generated site loaded by the fly screen; 300 frames each after 30
// untimed. Reported: both medians and 95th percentiles and the ratio of the medians (the goal:
// at most 1.5).
#include "../tests/terraingen/FieldSite.h"
#include "app/App_Main.h"
#include "fly/P_ProcFly.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "support/BenchLaunch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
const std::string kSite = std::string(KORVANE_SOURCE_ROOT) + "tests/data/terraingen/site/";

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void BM_GenerationRun(benchmark::State& state)
{
    double tiles = 0, mesh = 0, converter = 0, total = 0;
    int runs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::string home = BenchFreshHome("korvane_dbgsbench_");
        state.ResumeTiming();
        const double t0 = Now();
        const gentest::TFieldSiteRun run =
            gentest::GenerateFieldSite(kSite, home + "/out", PLAT_ExeDir() + "/DBGS/", home + "/photos", Now);
        total += Now() - t0;
        state.PauseTiming();
        if (!run.ok)
        {
            state.SkipWithError("the generation failed");
            PLAT_RemoveTree(home.c_str());
            return;
        }
        tiles += run.stepSeconds[7];
        mesh += run.stepSeconds[9];
        converter += run.stepSeconds[11];
        ++runs;
        PLAT_RemoveTree(home.c_str());
        state.ResumeTiming();
    }
    state.counters["tiles_s"] = tiles / runs;
    state.counters["mesh_s"] = mesh / runs;
    state.counters["converter_s"] = converter / runs;
    state.counters["run_s"] = total / runs;
}
BENCHMARK(BM_GenerationRun)->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<double> TimeFrames(int n)
{
    std::vector<double> ms;
    for (int i = 0; i < 30 + n; ++i)
    {
        BenchKeepInFlight(false);
        const auto t0 = std::chrono::steady_clock::now();
        AppRunFrame();
        if (i >= 30)
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return ms;
}

void BM_GeneratedSiteFrame(benchmark::State& state)
{
    if (!BenchHasDisplay())
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    const std::string home = BenchStartInFlight("korvane_dbgsframe_");
    if (home.empty())
    {
        state.SkipWithError("the program did not start");
        return;
    }
    // The site generated into the running program's output folder, with its converter.
    const std::string output = PLAT_NativePath(g_DirTable[DIR_OUTPUT]);
    const gentest::TFieldSiteRun run =
        gentest::GenerateFieldSite(kSite, output, PLAT_ExeDir() + "/DBGS/", home + "/photos", Now);
    std::vector<double> island, generated;
    for (auto _ : state)
    {
        if (!run.ok)
        {
            state.SkipWithError("the generation failed");
            break;
        }
        island = TimeFrames(300);
        state.PauseTiming();
        g_pProcFly->LoadScenario("Field1", true);
        BenchKeepInFlight(true);
        state.ResumeTiming();
        generated = TimeFrames(300);
    }
    const double a = BenchPercentile(island, 0.5), b = BenchPercentile(generated, 0.5);
    state.counters["island_median_ms"] = a;
    state.counters["island_p95_ms"] = BenchPercentile(island, 0.95);
    state.counters["generated_median_ms"] = b;
    state.counters["generated_p95_ms"] = BenchPercentile(generated, 0.95);
    state.counters["ratio"] = a > 0 ? b / a : 0.0;
    state.counters["window_w"] = WIN_GetClientWidth();
    state.counters["window_h"] = WIN_GetClientHeight();
    BenchEndProgram();
    PLAT_RemoveTree(home.c_str());
}
BENCHMARK(BM_GeneratedSiteFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
