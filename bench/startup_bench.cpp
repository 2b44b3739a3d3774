// Start-up and frame cost of the program under the X server the caller provides (run it with
// xvfb-run -a).
//
// BM_ExecToFirstSwappedFrame starts the real program as a user does, a child process from exec
// on, with fresh user folders holding only the settings that name a pilot (a first start: the
// site's intro flight plays; without a pilot the name screen would open), and stops the
// clock when the program reports its first swapped frame (KORVANE_FIRST_FRAME_FD); the program
// then ends, and its peak resident memory is reported. BM_ExecToFirstFlyingFrame does the same
// for the usual start: the user folders of an earlier start, with the intro skipped, so that
// the first frame is the model on its start row. BM_ExecToWindowShown starts a program and stops the clock when its window is first
// visible to the X server; it runs for Korvane-RC and, when installed, for CRRCsim, with the
// same method, as the side-by-side yardstick (its peak memory is taken after two seconds of
// running). BM_FirstScreenFrame is the steady frame of the first screen (the fly screen) in-process (frame
// limiter included, as the user sees it).
#include "app/App_Main.h"
#include "core/FrameClockHooks.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Process.h"
#include "support/BenchLaunch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const char* const kArgv[] = {"Korvane-RC", nullptr};
const char kCrrcsim[] = "/usr/games/crrcsim";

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

// One start of the program in `home`, timed to its first swapped frame: the elapsed seconds,
// its peak resident memory and processor seconds (all the run, its end included); false when
// the program ended before its first frame.
bool TimedStart(const std::string& exe, const std::string& home, double* pSeconds, double* pPeakMiB, double* pCpu)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::vector<std::string> env = BenchUserEnv(home);
    env.push_back("KORVANE_FIRST_FRAME_FD=" + std::to_string(fds[1]));
    const TBenchChild child = BenchSpawn(exe, {}, env, fds[0], "");
    close(fds[1]);
    char byte = 0;
    const bool reported = read(fds[0], &byte, 1) == 1;
    *pSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - child.started).count();
    close(fds[0]);
    *pPeakMiB = BenchReap(child.pid, pCpu);
    return reported;
}

// `usual`: the user folders of an earlier start (settings, control maps and the output
// folder exist) with the intro skipped, the start of a pilot who goes straight to flying;
// otherwise each start is a first start with fresh user folders and the intro playing.
void ExecToFirstFrame(benchmark::State& state, bool usual)
{
    if (!BenchHasDisplay())
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    const std::string exe = PLAT_ExeDir() + "/Korvane-RC";
    std::string home;
    double seconds = 0.0, peak = 0.0, cpu = 0.0;
    if (usual)
    {
        home = BenchFreshHome("korvane_bench_");
        if (home.empty() || !BenchSkipIntro(home) || !TimedStart(exe, home, &seconds, &peak, &cpu))
        {
            state.SkipWithError("cannot prepare the user folders");
            return;
        }
    }
    double peakSum = 0.0, cpuSum = 0.0;
    for (auto _ : state)
    {
        if (!usual)
        {
            home = BenchFreshHome("korvane_bench_");
            // A pilot's first start: the settings name the pilot, and the site's intro plays.
            if (!home.empty())
                BenchWriteSettings(home, false);
        }
        const bool reported = !home.empty() && TimedStart(exe, home, &seconds, &peak, &cpu);
        peakSum += peak;
        cpuSum += cpu;
        if (!usual)
            PLAT_RemoveTree(home.c_str());
        if (!reported)
        {
            state.SkipWithError("the program ended before its first frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
    if (usual)
        PLAT_RemoveTree(home.c_str());
    state.counters["peak_rss_MiB"] = peakSum / double(state.iterations());
    state.counters["cpu_s"] = cpuSum / double(state.iterations());
}

void BM_ExecToFirstSwappedFrame(benchmark::State& state)
{
    ExecToFirstFrame(state, false);
}
BENCHMARK(BM_ExecToFirstSwappedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_ExecToFirstFlyingFrame(benchmark::State& state)
{
    ExecToFirstFrame(state, true);
}
BENCHMARK(BM_ExecToFirstFlyingFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// True once a visible window of the process exists (xdotool asks the X server).
bool WindowShown(pid_t pid)
{
    int code = -1;
    return PLAT_Spawn({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}, true, &code) &&
           code == 0;
}

// Resident memory of a running process in MiB (VmRSS), 0 when unknown.
double ResidentMiB(pid_t pid)
{
    std::string status;
    if (!PLAT_ReadWholeFile(("/proc/" + std::to_string(pid) + "/status").c_str(), status))
        return 0.0;
    const size_t at = status.find("VmRSS:");
    return at == std::string::npos ? 0.0 : std::atof(status.c_str() + at + 6) / 1024.0;
}

void ExecToWindowShown(benchmark::State& state, const std::string& exe)
{
    if (!BenchHasDisplay() || !PLAT_IsFile(exe.c_str()))
    {
        state.SkipWithError("needs an X display and the program");
        return;
    }
    double peakSum = 0.0, rssSum = 0.0;
    for (auto _ : state)
    {
        const std::string home = BenchFreshHome("korvane_bench_");
        TBenchChild child;
        bool shown = false;
        auto elapsed = std::chrono::steady_clock::duration::zero();
        // CRRCsim sometimes crashes at start: a start that ends before its window is tried again.
        for (int attempt = 0; attempt < 5 && !shown; ++attempt)
        {
            child = BenchSpawn(exe, {}, BenchUserEnv(home), -1, "");
            bool ended = false;
            for (int i = 0; i < 3000 && !shown && !ended; ++i)
            {
                shown = WindowShown(child.pid);
                elapsed = std::chrono::steady_clock::now() - child.started;
                int status = 0;
                ended = !shown && waitpid(child.pid, &status, WNOHANG) == child.pid;
            }
        }
        // Both run on for two seconds, so that the peak memory of their first screen is counted;
        // the memory they still hold then is their steady use.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        rssSum += ResidentMiB(child.pid);
        kill(child.pid, SIGKILL);
        peakSum += BenchReap(child.pid);
        PLAT_RemoveTree(home.c_str());
        if (!shown)
        {
            state.SkipWithError("no window came up");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
    state.counters["peak_rss_MiB"] = peakSum / double(state.iterations());
    state.counters["rss_at_2s_MiB"] = rssSum / double(state.iterations());
}

void BM_ExecToWindowShown_KorvaneRC(benchmark::State& state)
{
    ExecToWindowShown(state, PLAT_ExeDir() + "/Korvane-RC");
}
BENCHMARK(BM_ExecToWindowShown_KorvaneRC)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExecToWindowShown_CRRCsim(benchmark::State& state)
{
    ExecToWindowShown(state, kCrrcsim);
}
BENCHMARK(BM_ExecToWindowShown_CRRCsim)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
