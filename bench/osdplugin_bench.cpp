// The on-screen-display plug-in's costs.
//
// BM_OsdRun: the plug-in's Run over 5000 scripted Runs (100 s of flight at 50 Runs a second:
// the splash, the GPS finding satellites and home, then a climbing 300 m circle with the
// trainer's battery and engine), each timed alone. Reported: the median and the 99th
// percentile in microseconds, the round robin's cost spread showing in the percentile.
//
// BM_FlyScreenFrame_Veltrix27_vs_BuiltInOsd: the real program in-process on the fly screen with
// the trainer in flight (run under xvfb-run -a -s "-screen 0 1280x720x24", pinned with taskset
// -c 0,1 for the reference figures), the frame limiter off and swap interval 0. In the same run
// blocks of frames alternate between the built-in navigation display (display mode 4) and
// VELTRIX27 loaded by display mode 7 (past its splash before timing); every frame is timed on
// its own. Reported: each display's median frame time and the plug-in's as a percentage of
// the built-in's (goal: at most 110 %).
#include "OSD_State.h"

#include "app/App_Main.h"
#include "fly/FLY_OsdOverlay.h"
#include "fly/P_ProcFly.h"
#include "platform/Plat_FS.h"
#include "plugin/PluginLoaderDLL.h"
#include "support/BenchLaunch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

void BM_OsdRun(benchmark::State& state)
{
    std::vector<uint8_t> pixels(512 * 512 * 4, 0);
    TPluginInit init{};
    const std::string folder = KORVANE_OSD_PLUGIN_DIR;
    init.szPluginFolder = folder.c_str();
    init.szOutputFolder = folder.c_str();
    std::vector<double> times;
    for (auto _ : state)
    {
        osd::SeedRandom(7);
        osd::Init(&init);
        TDataFromKorvaneRC from{};
        TDataToKorvaneRC to{};
        from.pOsdBuffer = pixels.data();
        from.fBatteryVoltage = 11.8f, from.fBatteryCapacity = 2.2f;
        times.clear();
        for (int run = 0; run < 5000; run++)
        {
            const double t = run / 50.0, a = t * 0.1;   // 300 m circle at 30 m/s
            from.fPosX = (float)(300.0 * std::sin(a)), from.fPosY = (float)(300.0 * (1.0 - std::cos(a)));
            from.fPosZ = (float)std::min(50.0, t);
            from.fVelX = (float)(30.0 * std::cos(a)), from.fVelY = (float)(30.0 * std::sin(a));
            from.fHeading = (float)std::fmod(M_PI / 2 - a + 4 * M_PI, 2 * M_PI);
            from.fRoll = 0.4f, from.fPitch = 0.05f;
            from.dLatitude = 36.1 + from.fPosY / 111000.0, from.dLongitude = -115.2 + from.fPosX / 90000.0;
            from.afEngineRPM[0] = 9000.0f, from.fBatteryCurrent = 12.0f, from.fBatteryConsumedCharge = (float)(t / 3600.0);
            std::memset(&to, 0, sizeof to);
            const auto t0 = std::chrono::steady_clock::now();
            osd::Run(&from, &to);
            times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[times.size() * 99 / 100];
}
BENCHMARK(BM_OsdRun)->Unit(benchmark::kMillisecond)->Iterations(5);

// `frames` frames of the program, each timed alone into `times` when given.
void RunFrames(int frames, std::vector<double>* times)
{
    for (int i = 0; i < frames; i++)
    {
        BenchKeepInFlight(false);
        const auto t0 = std::chrono::steady_clock::now();
        AppRunFrame();
        if (times)
            times->push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
}

void BM_FlyScreenFrame_Veltrix27_vs_BuiltInOsd(benchmark::State& state)
{
    if (!BenchHasDisplay())
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    const std::string home = BenchStartInFlight("korvane_osdbench_");
    if (home.empty() || !g_pProcFly)
    {
        state.SkipWithError("the program did not start");
        return;
    }
    constexpr int kBlocks = 4, kTimed = 250;
    // The splash is drawn for 99 Runs; the display's round robin after it is what a flight sees.
    constexpr int kPluginWarmUp = 150, kBuiltInWarmUp = 30;
    std::vector<double> builtIn, plugin;
    bool loaded = true;
    for (auto _ : state)
        for (int block = 0; block < kBlocks && loaded; block++)
        {
            g_pProcFly->SetOsdMode(OSD_MODE_NAV);   // unloads the plug-in display mode 7 loaded
            RunFrames(kBuiltInWarmUp, nullptr);
            RunFrames(kTimed, &builtIn);
            g_pProcFly->SetOsdMode(OSD_MODE_PLUGIN_ZUR);
            loaded = g_pPluginLoaderDLL && g_pPluginLoaderDLL->IsLoaded() &&
                     std::string(g_pPluginLoaderDLL->GetFolder()) == "VELTRIX27";
            RunFrames(kPluginWarmUp, nullptr);
            RunFrames(kTimed, &plugin);
        }
    g_pProcFly->SetOsdMode(OSD_MODE_HIDE);
    BenchEndProgram();
    PLAT_RemoveTree(home.c_str());
    if (!loaded)
    {
        state.SkipWithError("display mode 7 did not load Plugin/VELTRIX27");
        return;
    }
    const double b = BenchPercentile(builtIn, 0.5), p = BenchPercentile(plugin, 0.5);
    state.counters["builtin_median_ms"] = b;
    state.counters["veltrix27_median_ms"] = p;
    state.counters["veltrix27_pct_of_builtin"] = b > 0.0 ? 100.0 * p / b : 0.0;
}
BENCHMARK(BM_FlyScreenFrame_Veltrix27_vs_BuiltInOsd)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
