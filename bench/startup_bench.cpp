// Start-up and memory of the program side by side with CRRCsim (the yardstick, when the
// `crrcsim` package is installed), both under the X server the caller provides and at its
// screen's size: run it as
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0,1 build/bench_startup_bench
// Every program a benchmark starts is ended whatever happens; a start that fails (CRRCsim
// sometimes crashes as it starts) is counted in "failed_starts" and printed, and the next one
// is tried, up to five.
//
// BM_ExecToFirstSwappedFrame starts the real program as a user does, with fresh user folders
// holding only the settings that name a pilot (a first start: the site's intro flight plays),
// and stops the clock when the program reports
// its first swapped frame (KORVANE_FIRST_FRAME_FD).
//
// BM_ExecToFirstFlyingFrame_* time the usual start (the user folders of an earlier start, the
// intro skipped) from exec to the swap of the first frame that shows the site with the model on
// its row. Both programs run with the swap logger preloaded (bench/shim), which notes the time
// and the processor time of every swap, and neither has its frames read back in a timed start:
// reading a frame back makes the driver finish it and copy it, a cost one program would pay at
// every swap and the other not. Korvane-RC tells which swap it is (KORVANE_FIRST_FLYING_FRAME_FD);
// for CRRCsim an untimed start first finds it with a coarse copy of each frame: the first frame
// that looks more like its scene 6 s after its first swap than like its first, empty frame (the
// glider on its start is in view from its first drawn frame on), and the timed starts take the
// swap of that number. "cpu_s" is the processor time of all the program's threads to that swap.
// With KORVANE_BENCH_PICTURES naming a folder, the untimed start writes Korvane-RC's first flying
// frame there as first_flying_frame.png.
//
// BM_Memory_* run the usual start (after an untimed one in the same user folders) for 12 s with
// the model on its row: "peak_MiB" is the peak resident memory (VmHWM), "steady_MiB" the median
// of the resident memory sampled every 0.25 s over the last 6 s.
//
// BM_ExecToWindowShown_* stop the clock when the program's window is first visible to the X
// server (xdotool). BM_FirstScreenFrame is the steady frame of the first screen (the fly
// screen) in-process, frame limiter included, as the user sees it.
#include "app/App_Main.h"
#include "core/FrameClockHooks.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "support/BenchLaunch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const char* const kArgv[] = {"Korvane-RC", nullptr};
const char kCrrcsim[] = "/usr/games/crrcsim";
const int kAttempts = 5;

std::string KorvaneExe()
{
    return PLAT_ExeDir() + "/Korvane-RC";
}

// The mean difference of two coarse pictures per colour channel (0..255).
double PictureDistance(const std::vector<int>& a, const std::vector<int>& b)
{
    if (a.size() != b.size() || a.empty())
        return 255.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum / double(a.size());
}

// The first swap whose picture looks more like the scene of the last pictured swap than like
// the first swap's (the window's first, empty frame), or null. A model that flies off after
// its start (CRRCsim's glider) keeps the later frames changing; the site around it does not.
const TBenchSwap* FirstSceneSwap(const std::vector<TBenchSwap>& swaps)
{
    const TBenchSwap* last = nullptr;
    for (const TBenchSwap& s : swaps)
        if (!s.picture.empty())
            last = &s;
    if (!last || swaps.empty())
        return nullptr;
    const double start = PictureDistance(swaps[0].picture, last->picture);
    for (const TBenchSwap& s : swaps)
        if (PictureDistance(s.picture, last->picture) < 0.5 * start)
            return &s;
    return nullptr;
}

double SinceStart(const CBenchChild& child, double monotonicSeconds)
{
    return monotonicSeconds - std::chrono::duration<double>(child.Started().time_since_epoch()).count();
}

// The environment of a start with the swap logger writing to `log`, with a picture of each swap
// when `pictures`.
std::vector<std::string> LoggedEnv(const std::string& home, const std::string& log, bool pictures)
{
    std::vector<std::string> env = BenchUserEnv(home);
    for (const std::string& e : BenchSwapLogEnv(log))
        env.push_back(e);
    int w = 0, h = 0;
    if (pictures && BenchScreenSize(&w, &h))
        env.push_back("KORVANE_SWAP_SIZE=" + std::to_string(w) + "x" + std::to_string(h));
    return env;
}

// Reads what the program writes to `fd` until it closes it or `limitSeconds` pass.
std::string ReadReport(int fd, double limitSeconds)
{
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return text;
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, (int)left.count()) <= 0)
            return text;
        char buf[64];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return text;
        text.append(buf, (size_t)n);
    }
}

bool NeedsDisplayAnd(benchmark::State& state, const std::string& exe)
{
    if (BenchHasDisplay() && PLAT_IsFile(exe.c_str()))
        return true;
    state.SkipWithError("needs an X display (run under xvfb-run) and the program");
    return false;
}

void NoteFailedStart(benchmark::State& state, const char* what, const std::string& why)
{
    state.counters["failed_starts"] += 1;
    fprintf(stderr, "%s: a start failed (%s)\n", what, why.c_str());
}

// ---------------------------------------------------------------- first swapped frame (a first start)

void BM_ExecToFirstSwappedFrame(benchmark::State& state)
{
    if (!NeedsDisplayAnd(state, KorvaneExe()))
        return;
    double peakSum = 0.0, cpuSum = 0.0;
    for (auto _ : state)
    {
        // A pilot's first start: the settings name the pilot (without one the name screen
        // would open), and the site's intro plays.
        const std::string home = BenchFreshHome("korvane_bench_");
        int fds[2];
        if (home.empty() || !BenchWriteSettings(home, false) || pipe(fds) != 0)
        {
            state.SkipWithError("cannot prepare the user folders");
            return;
        }
        std::vector<std::string> env = BenchUserEnv(home);
        env.push_back("KORVANE_FIRST_FRAME_FD=" + std::to_string(fds[1]));
        CBenchChild child(KorvaneExe(), {}, env, fds[0]);
        close(fds[1]);
        const bool reported = !ReadReport(fds[0], 120.0).empty();
        const double seconds = child.SecondsSinceStart();
        close(fds[0]);
        double cpu = 0.0;
        peakSum += child.End(&cpu);
        cpuSum += cpu;
        PLAT_RemoveTree(home.c_str());
        if (!reported)
        {
            state.SkipWithError("the program showed no frame (it was ended)");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["peak_rss_MiB"] = peakSum / double(state.iterations());
    state.counters["cpu_s_whole_run"] = cpuSum / double(state.iterations());
}
BENCHMARK(BM_ExecToFirstSwappedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------- first flying frame (the usual start)

struct TFlyingFrame
{
    double seconds = 0.0;
    double cpu = 0.0;
    double firstSwap = 0.0;
    long swap = 0;
};

// One usual start of Korvane-RC timed to its first flying frame; "" or why it failed.
std::string KorvaneFlyingFrame(const std::string& home, const std::string& picture, TFlyingFrame* pOut)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    const std::string log = home + "/swaps.txt";
    std::vector<std::string> env = LoggedEnv(home, log, false);
    env.push_back("KORVANE_FIRST_FLYING_FRAME_FD=" + std::to_string(fds[1]));
    if (!picture.empty())
        env.push_back("KORVANE_FIRST_FLYING_FRAME_SHOT=" + picture);
    CBenchChild child(KorvaneExe(), {}, env, fds[0]);
    close(fds[1]);
    const std::string report = ReadReport(fds[0], 120.0);
    close(fds[0]);
    child.End();
    const long swap = atol(report.c_str());
    const std::vector<TBenchSwap> swaps = BenchReadSwapLog(log);
    PLAT_DeleteFile(log.c_str());
    if (swap <= 0)
        return "no flying frame was reported";
    if ((long)swaps.size() < swap || swaps[size_t(swap - 1)].number != swap)
        return "the swap logger was not loaded";
    // The run ends after the frame it reported: a later swap in the log means the program's
    // count and the logger's differ, and the frame timed would not be the one reported.
    if ((long)swaps.size() != swap)
        return "the program counted " + std::to_string(swap) + " swaps, the logger " + std::to_string(swaps.size());
    const TBenchSwap& s = swaps[size_t(swap - 1)];
    *pOut = TFlyingFrame{SinceStart(child, s.seconds), s.cpu, SinceStart(child, swaps[0].seconds), swap};
    return "";
}

// One start of CRRCsim. With `sceneSwap` 0 it runs until 6 s after its first swap (on a loaded
// machine its first frame can take seconds) with a coarse copy of every frame, and its first
// flying frame is found in them; otherwise no frame is read back and the swap of that number is
// taken.
std::string CrrcsimFlyingFrame(const std::string& home, long sceneSwap, TFlyingFrame* pOut)
{
    const std::string log = home + "/swaps.txt";
    CBenchChild child(kCrrcsim, {}, LoggedEnv(home, log, sceneSwap == 0), -1, home);
    double firstSwapAt = -1.0;
    const auto done = [&]
    {
        if (sceneSwap > 0)
            return (long)BenchReadSwapLog(log).size() >= sceneSwap;
        return firstSwapAt >= 0.0 && child.SecondsSinceStart() >= firstSwapAt + 6.0;
    };
    while (child.Running() && child.SecondsSinceStart() < 60.0 && !done())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (firstSwapAt < 0.0 && PLAT_FileSize(log.c_str()) > 0)
            firstSwapAt = child.SecondsSinceStart();
    }
    const bool crashed = !child.Running();
    child.End();
    const std::vector<TBenchSwap> swaps = BenchReadSwapLog(log);
    PLAT_DeleteFile(log.c_str());
    if (crashed)
        return sceneSwap > 0 ? "it ended before its first flying frame" : "it ended before it had drawn for 6 s";
    if (swaps.empty())
        return "no frame was logged in 60 s";
    const TBenchSwap* s = sceneSwap > 0 ? ((long)swaps.size() >= sceneSwap ? &swaps[size_t(sceneSwap - 1)] : nullptr)
                                        : FirstSceneSwap(swaps);
    if (!s)
        return sceneSwap > 0 ? "it did not reach its first flying frame in 60 s" : "no logged frame showed the settled scene";
    *pOut = TFlyingFrame{SinceStart(child, s->seconds), s->cpu, SinceStart(child, swaps[0].seconds), s->number};
    return "";
}

void ExecToFirstFlyingFrame(benchmark::State& state, bool korvane)
{
    const std::string exe = korvane ? KorvaneExe() : kCrrcsim;
    if (!NeedsDisplayAnd(state, exe))
        return;
    const std::string home = BenchFreshHome("korvane_bench_");
    if (home.empty() || !(korvane ? BenchSkipIntro(home) : BenchCrrcsimSettings(home)))
    {
        state.SkipWithError("cannot prepare the user folders");
        return;
    }
    state.counters["failed_starts"] = 0;
    TFlyingFrame frame;
    // A first untimed start leaves the user folders of an earlier start (and the picture), and
    // finds CRRCsim's first flying frame.
    std::string pictures;
    PLAT_GetEnv("KORVANE_BENCH_PICTURES", pictures);
    long sceneSwap = 0;
    if (korvane)
        KorvaneFlyingFrame(home, pictures.empty() ? "" : pictures + "/first_flying_frame.png", &frame);
    else
    {
        std::string failure = "not tried";
        for (int attempt = 0; attempt < kAttempts && !failure.empty(); ++attempt)
            if (!(failure = CrrcsimFlyingFrame(home, 0, &frame)).empty())
                NoteFailedStart(state, exe.c_str(), failure);
        if (!failure.empty())
        {
            PLAT_RemoveTree(home.c_str());
            state.SkipWithError(("no start showed its scene: " + failure).c_str());
            return;
        }
        sceneSwap = frame.swap;
    }
    double cpuSum = 0.0, firstSwapSum = 0.0, swapSum = 0.0;
    for (auto _ : state)
    {
        std::string failure = "not tried";
        for (int attempt = 0; attempt < kAttempts && !failure.empty(); ++attempt)
        {
            failure = korvane ? KorvaneFlyingFrame(home, "", &frame) : CrrcsimFlyingFrame(home, sceneSwap, &frame);
            if (!failure.empty())
                NoteFailedStart(state, exe.c_str(), failure);
        }
        if (!failure.empty())
        {
            state.SkipWithError(("no start reached a flying frame: " + failure).c_str());
            break;
        }
        state.SetIterationTime(frame.seconds);
        cpuSum += frame.cpu;
        firstSwapSum += frame.firstSwap;
        swapSum += double(frame.swap);
    }
    PLAT_RemoveTree(home.c_str());
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["cpu_s"] = cpuSum / n;
    state.counters["first_swap_ms"] = 1000.0 * firstSwapSum / n;
    state.counters["swap_number"] = swapSum / n;
}

void BM_ExecToFirstFlyingFrame_KorvaneRC(benchmark::State& state)
{
    ExecToFirstFlyingFrame(state, true);
}
BENCHMARK(BM_ExecToFirstFlyingFrame_KorvaneRC)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExecToFirstFlyingFrame_CRRCsim(benchmark::State& state)
{
    ExecToFirstFlyingFrame(state, false);
}
BENCHMARK(BM_ExecToFirstFlyingFrame_CRRCsim)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------- memory

void Memory(benchmark::State& state, bool korvane)
{
    const std::string exe = korvane ? KorvaneExe() : kCrrcsim;
    if (!NeedsDisplayAnd(state, exe))
        return;
    state.counters["failed_starts"] = 0;
    const std::string home = BenchFreshHome("korvane_bench_");
    if (home.empty() || !(korvane ? BenchSkipIntro(home) : BenchCrrcsimSettings(home)))
    {
        state.SkipWithError("cannot prepare the user folders");
        return;
    }
    TFlyingFrame frame;
    if (korvane)   // the user folders of an earlier start
        KorvaneFlyingFrame(home, "", &frame);
    double peakSum = 0.0, steadySum = 0.0;
    for (auto _ : state)
    {
        bool done = false;
        for (int attempt = 0; attempt < kAttempts && !done; ++attempt)
        {
            CBenchChild child(exe, {}, BenchUserEnv(home), -1, home);
            std::vector<double> steady;
            double peak = 0.0;
            while (child.Running() && child.SecondsSinceStart() < 12.0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                const double rss = child.ResidentMiB();
                if (child.SecondsSinceStart() >= 6.0 && rss > 0.0)
                    steady.push_back(rss);
                peak = std::max(peak, child.PeakResidentMiB());
            }
            done = child.Running() && !steady.empty();
            child.End();
            if (!done)
            {
                NoteFailedStart(state, exe.c_str(), "it ended within 12 s");
                continue;
            }
            peakSum += peak;
            steadySum += BenchPercentile(steady, 0.5);
        }
        if (!done)
        {
            state.SkipWithError("no start ran for 12 s");
            break;
        }
    }
    PLAT_RemoveTree(home.c_str());
    const double n = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["peak_MiB"] = peakSum / n;
    state.counters["steady_MiB"] = steadySum / n;
}

void BM_Memory_KorvaneRC(benchmark::State& state)
{
    Memory(state, true);
}
BENCHMARK(BM_Memory_KorvaneRC)->Unit(benchmark::kSecond)->Iterations(2);

void BM_Memory_CRRCsim(benchmark::State& state)
{
    Memory(state, false);
}
BENCHMARK(BM_Memory_CRRCsim)->Unit(benchmark::kSecond)->Iterations(2);

// ---------------------------------------------------------------- window shown

void ExecToWindowShown(benchmark::State& state, bool korvane)
{
    const std::string exe = korvane ? KorvaneExe() : kCrrcsim;
    if (!NeedsDisplayAnd(state, exe))
        return;
    state.counters["failed_starts"] = 0;
    for (auto _ : state)
    {
        const std::string home = BenchFreshHome("korvane_bench_");
        if (!korvane)
            BenchCrrcsimSettings(home);
        EBenchWindow outcome = EBenchWindow::ENDED;
        double seconds = 0.0;
        for (int attempt = 0; attempt < kAttempts && outcome != EBenchWindow::SHOWN; ++attempt)
        {
            CBenchChild child(exe, {}, BenchUserEnv(home), -1, home);
            outcome = BenchWaitForWindow(child, 60.0, &seconds);
            if (outcome != EBenchWindow::SHOWN)
                NoteFailedStart(state, exe.c_str(), BenchWindowFailure(outcome));
        }
        PLAT_RemoveTree(home.c_str());
        if (outcome != EBenchWindow::SHOWN)
        {
            state.SkipWithError(BenchWindowFailure(outcome));
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_ExecToWindowShown_KorvaneRC(benchmark::State& state)
{
    ExecToWindowShown(state, true);
}
BENCHMARK(BM_ExecToWindowShown_KorvaneRC)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExecToWindowShown_CRRCsim(benchmark::State& state)
{
    ExecToWindowShown(state, false);
}
BENCHMARK(BM_ExecToWindowShown_CRRCsim)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------- in-process first screen

// The program folder is the working folder; user folders go to a throw-away place.
bool PrepareEnvironment()
{
    static bool ready = false;
    if (ready)
        return true;
    const std::string home = BenchFreshHome("korvane_bench_");
    // The pilot's settings, so that the first screen is the fly screen.
    if (home.empty() || !BenchWriteSettings(home, false))
        return false;
    PLAT_SetEnv("XDG_DATA_HOME", (home + "/data").c_str());
    PLAT_SetEnv("XDG_CONFIG_HOME", (home + "/config").c_str());
    PLAT_SetEnv("KORVANE_DIALOGS", "none");
    PLAT_SetEnv("ALSOFT_DRIVERS", "null");
    ready = PLAT_SetCwd(PLAT_ExeDir().c_str());
    return ready;
}

void BM_FirstScreenFrame(benchmark::State& state)
{
    if (!PrepareEnvironment() || AppStartUp(1, kArgv) != -1)
    {
        state.SkipWithError("the program did not start (is an X server there?)");
        return;
    }
    for (int i = 0; i < 10; ++i)   // past the first frames' trace lines
        AppRunFrame();
    double renderSum = 0.0;
    for (auto _ : state)
    {
        AppRunFrame();
        renderSum += g_RenderTime;
    }
    state.counters["render+swap_ms"] =
        benchmark::Counter(renderSum * 1000.0 / (double)state.iterations());
    BenchEndProgram();
}
BENCHMARK(BM_FirstScreenFrame)->Unit(benchmark::kMillisecond)->Iterations(300);
}  // namespace
