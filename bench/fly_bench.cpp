// The fly screen's frame time, the simulator's performance goal (run under
// xvfb-run -a -s "-screen 0 1280x720x24", pinned with taskset -c 0,1 for the reference figures).
//
// BM_FlyScreenFrame_InFlight runs the real program in-process: the Island with the trainer in
// flight (lifted to 150 m at 20 m/s and lifted again whenever it sinks below 40 m), the frame
// limiter off and swap interval 0; every frame is timed on its own and the median and the 95th
// percentile are reported.
//
// BM_FrameAtRestOnTheRow_KorvaneRC and BM_FrameAtRestOnTheRow_CRRCsim measure both programs the
// same way from the outside: started fresh with the swap logger preloaded (bench/shim, no
// pictures; vblank off; both windows as large as the screen, CRRCsim's through its settings
// file, Korvane-RC's site's intro flight skipped), left at their first screen with the model at
// rest at its start for 15 s (ended then, or earlier on a failure, and reported); every frame
// after the first 5 s is timed from swap to swap, giving the median and the 95th percentile.
// BM_FragmentWork_KorvaneRC and BM_FragmentWork_CRRCsim count, the same way for 10 s, the
// fragments a frame covers and those it keeps.
#include "app/App_Main.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"
#include "support/BenchLaunch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char kCrrcsim[] = "/usr/games/crrcsim";

void BM_FlyScreenFrame_InFlight(benchmark::State& state)
{
    if (!BenchHasDisplay())
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    const std::string home = BenchStartInFlight("korvane_flybench_");
    if (home.empty())
    {
        state.SkipWithError("the program did not start");
        return;
    }
    std::vector<double> frames;
    double renderSum = 0.0;
    for (auto _ : state)
    {
        BenchKeepInFlight(false);
        const auto t0 = std::chrono::steady_clock::now();
        AppRunFrame();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        renderSum += g_RenderTime;
    }
    state.counters["median_ms"] = BenchPercentile(frames, 0.5);
    state.counters["p95_ms"] = BenchPercentile(frames, 0.95);
    state.counters["render+swap_ms"] = renderSum * 1000.0 / (double)state.iterations();
    state.counters["window_w"] = WIN_GetClientWidth();
    state.counters["window_h"] = WIN_GetClientHeight();
    BenchEndProgram();
    PLAT_RemoveTree(home.c_str());
}
BENCHMARK(BM_FlyScreenFrame_InFlight)->Unit(benchmark::kMillisecond)->Iterations(600);

// The values Mesa's counter `file` wrote into `folder`, after the first `skip` periods.
std::vector<double> HudValues(const std::string& folder, const char* file, size_t skip)
{
    std::vector<double> out;
    std::ifstream in(folder + "/" + file);
    double v;
    size_t n = 0;
    while (in >> v)
        if (n++ >= skip && v > 0.0)
            out.push_back(v);
    return out;
}

// Runs `exe` fresh for `seconds` at its first screen with Mesa's counters `hud` dumped every
// 0.1 s, and gathers each of `files` after the first 5 s into `values` (one list per file).
// Returns the run's length in seconds; the peak resident memory goes to `peakSum`.
// With `frameTimes` the swap logger is preloaded in place of the counters, and the time of each
// frame after the first 5 s (ms, swap to swap) is added to it.
double RunWithHud(const std::string& exe, const std::vector<std::string>& args, const char* hud, double seconds,
                  const std::vector<const char*>& files, std::vector<std::vector<double>>& values, double& peakSum,
                  std::vector<double>* frameTimes = nullptr)
{
    const std::string home = BenchFreshHome("korvane_flybench_");
    const std::string dump = home + "/hud";
    const std::string swapLog = home + "/swaps.txt";
    PLAT_MakeDir(dump.c_str());
    BenchSkipIntro(home);          // Korvane-RC's settings; CRRCsim has no intro
    BenchCrrcsimSettings(home);    // its window as large as the screen, as Korvane-RC's
    std::vector<std::string> env = BenchUserEnv(home);
    env.push_back("vblank_mode=0");
    if (frameTimes)
        for (const std::string& e : BenchSwapLogEnv(swapLog))
            env.push_back(e);
    else
    {
        env.push_back("GALLIUM_HUD_PERIOD=0.1");
        env.push_back(std::string("GALLIUM_HUD=") + hud);
        env.push_back("GALLIUM_HUD_DUMP_DIR=" + dump);
    }
    CBenchChild child(exe, args, env, -1, home);
    while (child.Running() && child.SecondsSinceStart() < seconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double ran = child.SecondsSinceStart();
    const bool ended = !child.Running();
    peakSum += child.End();
    if (ended)
        fprintf(stderr, "%s ended before %.0f s of frames\n", exe.c_str(), seconds);
    values.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        const std::vector<double> v = HudValues(dump, files[i], 50);
        values[i].insert(values[i].end(), v.begin(), v.end());
    }
    if (frameTimes)
    {
        const std::vector<TBenchSwap> swaps = BenchReadSwapLog(swapLog);
        for (size_t i = 1; i < swaps.size(); ++i)
            if (swaps[i - 1].seconds >= swaps[0].seconds + 5.0)
                frameTimes->push_back((swaps[i].seconds - swaps[i - 1].seconds) * 1000.0);
    }
    PLAT_RemoveTree(home.c_str());
    return ran;
}

void FrameAtRestOnTheRow(benchmark::State& state, const std::string& exe)
{
    if (!BenchHasDisplay() || !PLAT_IsFile(exe.c_str()))
    {
        state.SkipWithError("needs an X display and the program");
        return;
    }
    std::vector<std::vector<double>> values;
    std::vector<double> frames;
    double peakSum = 0.0;
    for (auto _ : state)
        state.SetIterationTime(RunWithHud(exe, {}, "", 15.0, {}, values, peakSum, &frames));
    if (frames.empty())
    {
        state.SkipWithError("no swaps were logged");
        return;
    }
    state.counters["median_ms"] = BenchPercentile(frames, 0.5);
    state.counters["p95_ms"] = BenchPercentile(frames, 0.95);
    state.counters["frames"] = (double)frames.size();
    state.counters["peak_rss_MiB"] = peakSum / double(state.iterations());
}

void BM_FrameAtRestOnTheRow_KorvaneRC(benchmark::State& state)
{
    FrameAtRestOnTheRow(state, PLAT_ExeDir() + "/Korvane-RC");
}
BENCHMARK(BM_FrameAtRestOnTheRow_KorvaneRC)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FrameAtRestOnTheRow_CRRCsim(benchmark::State& state) { FrameAtRestOnTheRow(state, kCrrcsim); }
BENCHMARK(BM_FrameAtRestOnTheRow_CRRCsim)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The fragment work of a frame, which a software rasteriser pays for pixel by pixel: Mesa's
// counts of fragments run through the fragment stage (every one a triangle covers, those the
// depth test then turns away included) and of fragments passing the depth test, per frame, as
// multiples of the screen's pixels.
// Counts, not times: they hold on a loaded machine, and a change to the drawing shows in them.
void FragmentWork(benchmark::State& state, const std::string& exe)
{
    int w = 0, h = 0;
    if (!BenchHasDisplay() || !PLAT_IsFile(exe.c_str()) || !BenchScreenSize(&w, &h))
    {
        state.SkipWithError("needs an X display and the program");
        return;
    }
    std::vector<std::vector<double>> values;
    double peakSum = 0.0;
    for (auto _ : state)
        state.SetIterationTime(
            RunWithHud(exe, {}, "ps-invocations,samples-passed", 10.0, {"ps_invocations", "samples_passed"}, values, peakSum));
    if (values.size() < 2 || values[0].empty() || values[1].empty())
    {
        state.SkipWithError("no fragment counts were written");
        return;
    }
    const double pixels = double(w) * double(h);
    state.counters["fragments_per_pixel"] = BenchPercentile(values[0], 0.5) / pixels;
    state.counters["passed_per_pixel"] = BenchPercentile(values[1], 0.5) / pixels;
    state.counters["window_w"] = w;
    state.counters["window_h"] = h;
}

void BM_FragmentWork_KorvaneRC(benchmark::State& state) { FragmentWork(state, PLAT_ExeDir() + "/Korvane-RC"); }
BENCHMARK(BM_FragmentWork_KorvaneRC)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FragmentWork_CRRCsim(benchmark::State& state) { FragmentWork(state, kCrrcsim); }
BENCHMARK(BM_FragmentWork_CRRCsim)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
