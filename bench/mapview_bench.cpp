// The fly screen's frame with the map shown beside the main view and without it, in one run of
// the real program in-process (run under xvfb-run -a -s "-screen 0 1280x720x24", pinned with
// taskset -c 0,1 for the reference figures).
//
// BM_FlyScreenFrame_MapBeside: the Island with the trainer in flight (lifted to 150 m at 20 m/s
// and again whenever it sinks below 40 m), the frame limiter off and swap interval 0. The map is
// shown (F6 once: beside the main view) and hidden in turns, 75 frames at a time, so that both
// halves see the same load on the machine; the first 5 frames after each change are not counted.
// Every counted frame is timed on its own. Reported: the median and 95th percentile of both, and
// the ratio of the medians (the goal: at most 1.5).
#include "app/App_Main.h"
#include "fly/FLY_ViewConfig.h"
#include "fly/P_ProcFly.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_FS.h"
#include "support/BenchLaunch.h"
#include "support/BenchReport.h"
#include "views/V_ViewMap.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
const int kBlock = 75, kSettle = 5;

// F6 until the map is beside the main view (shown, not filling the screen), or hidden; a view
// shows at the next frame.
bool ShowMapBeside(bool show)
{
    CFlyViewConfig& vc = g_pProcFly->GetViewConfig();
    const CViewMap* map = vc.GetMapView();
    for (int i = 0; i < 4; ++i)
    {
        if (map->IsVisible() == show && (!show || !map->IsMaximized()))
            return true;
        vc.ToggleMapView();
        AppRunFrame();
    }
    return false;
}

void BM_FlyScreenFrame_MapBeside(benchmark::State& state)
{
    if (!BenchHasDisplay())
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    const std::string home = BenchStartInFlight("korvane_mapbench_");
    if (home.empty())
    {
        state.SkipWithError("the program did not start");
        return;
    }
    // Warm-up, untimed: the map's first frames set up its scene and sprites.
    for (bool show : {true, false})
    {
        if (!ShowMapBeside(show))
        {
            state.SkipWithError("F6 did not show the map beside the main view");
            BenchEndProgram();
            PLAT_RemoveTree(home.c_str());
            return;
        }
        for (int i = 0; i < 30; ++i)
        {
            BenchKeepInFlight(false);
            AppRunFrame();
        }
    }

    std::vector<double> with, without;
    int n = 0;
    bool shown = false;
    for (auto _ : state)
    {
        if (n % kBlock == 0)
        {
            state.PauseTiming();
            shown = !shown;
            ShowMapBeside(shown);
            state.ResumeTiming();
        }
        BenchKeepInFlight(false);
        const auto t0 = std::chrono::steady_clock::now();
        AppRunFrame();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (n % kBlock >= kSettle)
            (shown ? with : without).push_back(ms);
        ++n;
    }
    BenchReportFramePair(state, "no_map", without, "map", with);
    BenchEndProgram();
    PLAT_RemoveTree(home.c_str());
}
BENCHMARK(BM_FlyScreenFrame_MapBeside)->Unit(benchmark::kMillisecond)->Iterations(1200);
}  // namespace
