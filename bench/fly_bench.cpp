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
// after the first 5 s is timed from swap to swap, giving the median and the 95th percentile, and
// the main thread's minor page faults a frame over the same frames.
//
// BM_FrameAtRestOnTheRowEachStart_KorvaneRC starts the program 8 times, each from fresh user
// folders, and lets each stand 6 s at rest on the start row once it has drawn for 4 s (loaded,
// past its first flying frame): per start the frames, the main thread's processor time and minor
// page faults a frame and the median frame are printed, and the slowest start's figures are the
// result, beside the fastest start's median and the spread between them. A start that chose a
// slow way for the whole run shows here, where one start's percentiles make it look like noise.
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

#include <algorithm>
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
// frame after the first 5 s (ms, swap to swap) is added to it; with `pStand` too, the figures
// of the main thread over the frames from 5 s after the start to its end.
double RunWithHud(const std::string& exe, const std::vector<std::string>& args, const char* hud, double seconds,
                  const std::vector<const char*>& files, std::vector<std::vector<double>>& values, double& peakSum,
                  std::vector<double>* frameTimes = nullptr, std::vector<TBenchStand>* pStand = nullptr)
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
    TBenchThreadSample from, to;
    bool sampled = false;
    while (child.Running() && child.SecondsSinceStart() < seconds)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!sampled && frameTimes && child.SecondsSinceStart() >= 5.0)
            sampled = BenchSampleMainThread(child.Pid(), &from);
    }
    const double ran = child.SecondsSinceStart();
    const bool ended = !child.Running();
    if (sampled && !BenchSampleMainThread(child.Pid(), &to))
        sampled = false;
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
        if (sampled && pStand)
            pStand->push_back(BenchStandFigures(from, to, swaps));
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
    std::vector<TBenchStand> stands;
    double peakSum = 0.0;
    for (auto _ : state)
        state.SetIterationTime(RunWithHud(exe, {}, "", 15.0, {}, values, peakSum, &frames, &stands));
    if (frames.empty())
    {
        state.SkipWithError("no swaps were logged");
        return;
    }
    state.counters["median_ms"] = BenchPercentile(frames, 0.5);
    state.counters["p95_ms"] = BenchPercentile(frames, 0.95);
    state.counters["frames"] = (double)frames.size();
    state.counters["peak_rss_MiB"] = peakSum / double(state.iterations());
    // The worst run's page faults: a run that faults every frame is not averaged away.
    double faults = 0.0;
    for (const TBenchStand& s : stands)
        faults = std::max(faults, s.faultsPerFrame);
    state.counters["main_faults_per_frame"] = faults;
}

void BM_FrameAtRestOnTheRow_KorvaneRC(benchmark::State& state)
{
    FrameAtRestOnTheRow(state, PLAT_ExeDir() + "/Korvane-RC");
}
BENCHMARK(BM_FrameAtRestOnTheRow_KorvaneRC)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FrameAtRestOnTheRow_CRRCsim(benchmark::State& state) { FrameAtRestOnTheRow(state, kCrrcsim); }
BENCHMARK(BM_FrameAtRestOnTheRow_CRRCsim)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// One start from fresh user folders standing at rest on the row: its figures over `standSeconds`
// once it has drawn for `settleSeconds`; false (with why) when it did not get that far.
bool StandOnTheRow(const std::string& exe, double settleSeconds, double standSeconds, TBenchStand* pOut,
                   std::string* pWhy)
{
    const std::string home = BenchFreshHome("korvane_flybench_");
    if (home.empty() || !BenchSkipIntro(home))
    {
        *pWhy = "cannot prepare the user folders";
        return false;
    }
    const std::string swapLog = home + "/swaps.txt";
    std::vector<std::string> env = BenchUserEnv(home);
    env.push_back("vblank_mode=0");
    for (const std::string& e : BenchSwapLogEnv(swapLog))
        env.push_back(e);
    TBenchThreadSample from, to;
    bool ok = false;
    {
        CBenchChild child(exe, {}, env, -1, home);
        double firstSwapAt = -1.0;
        while (child.Running() && child.SecondsSinceStart() < 60.0 &&
               (firstSwapAt < 0.0 || child.SecondsSinceStart() < firstSwapAt + settleSeconds))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (firstSwapAt < 0.0 && PLAT_FileSize(swapLog.c_str()) > 0)
                firstSwapAt = child.SecondsSinceStart();
        }
        if (firstSwapAt >= 0.0 && BenchSampleMainThread(child.Pid(), &from))
        {
            std::this_thread::sleep_for(std::chrono::duration<double>(standSeconds));
            ok = child.Running() && BenchSampleMainThread(child.Pid(), &to);
        }
        *pWhy = firstSwapAt < 0.0 ? "no frame was logged in 60 s" : "it ended while standing on the row";
    }
    if (ok)
        *pOut = BenchStandFigures(from, to, BenchReadSwapLog(swapLog));
    PLAT_RemoveTree(home.c_str());
    return ok && pOut->frames > 1;
}

void BM_FrameAtRestOnTheRowEachStart_KorvaneRC(benchmark::State& state)
{
    const std::string exe = PLAT_ExeDir() + "/Korvane-RC";
    int w = 0, h = 0;
    if (!BenchHasDisplay() || !PLAT_IsFile(exe.c_str()) || !BenchScreenSize(&w, &h))
    {
        state.SkipWithError("needs an X display and the program");
        return;
    }
    const int kStarts = 8;
    const auto slower = [](const TBenchStand& a, const TBenchStand& b) { return a.medianMs < b.medianMs; };
    std::vector<TBenchStand> stands;
    for (auto _ : state)
    {
        stands.clear();
        fprintf(stderr, "start  frames  cpu_ms/frame  faults/frame  median_ms\n");
        for (int i = 0; i < kStarts; ++i)
        {
            TBenchStand s;
            std::string why;
            if (!StandOnTheRow(exe, 4.0, 6.0, &s, &why))
            {
                state.SkipWithError(("start " + std::to_string(i + 1) + ": " + why).c_str());
                return;
            }
            fprintf(stderr, "%5d  %6zu  %12.2f  %12.1f  %9.2f\n", i + 1, s.frames, s.cpuMsPerFrame, s.faultsPerFrame,
                    s.medianMs);
            stands.push_back(s);
        }
        state.SetIterationTime(std::max_element(stands.begin(), stands.end(), slower)->medianMs / 1000.0);
    }
    const TBenchStand& worst = *std::max_element(stands.begin(), stands.end(), slower);
    const TBenchStand& best = *std::min_element(stands.begin(), stands.end(), slower);
    double faults = 0.0;
    for (const TBenchStand& s : stands)
        faults = std::max(faults, s.faultsPerFrame);
    state.counters["worst_frames"] = double(worst.frames);
    state.counters["worst_median_ms"] = worst.medianMs;
    state.counters["worst_cpu_ms_per_frame"] = worst.cpuMsPerFrame;
    state.counters["worst_faults_per_frame"] = worst.faultsPerFrame;
    state.counters["most_faults_per_frame"] = faults;
    state.counters["best_median_ms"] = best.medianMs;
    state.counters["spread"] = best.medianMs > 0.0 ? worst.medianMs / best.medianMs - 1.0 : 0.0;
    state.counters["window_w"] = w;
    state.counters["window_h"] = h;
}
BENCHMARK(BM_FrameAtRestOnTheRowEachStart_KorvaneRC)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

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
