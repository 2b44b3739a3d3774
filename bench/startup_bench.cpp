// Start-up and frame cost of the program under the X server the caller provides (run it with
// xvfb-run -a): the time from the start of main's work to the first swapped frame of the start
// screen, and the steady frame time of the start screen (frame limiter included, as the user
// sees it). Runs the program's own entry flow in-process, in the build folder.
#include "app/App_Main.h"
#include "core/FrameClockHooks.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
const char* const kArgv[] = {"Korvane-RC", nullptr};

// The program folder is the working folder; user folders go to a throw-away place.
bool PrepareEnvironment()
{
    static bool ready = false;
    if (ready)
        return true;
    std::string home;
    if (!PLAT_MakeTempDir(nullptr, "korvane_bench_", home))
        return false;
    PLAT_MakeDir((home + "/data").c_str());
    PLAT_MakeDir((home + "/config").c_str());
    PLAT_SetEnv("XDG_DATA_HOME", (home + "/data").c_str());
    PLAT_SetEnv("XDG_CONFIG_HOME", (home + "/config").c_str());
    PLAT_SetEnv("KORVANE_DIALOGS", "none");
    PLAT_SetEnv("ALSOFT_DRIVERS", "null");
    ready = PLAT_SetCwd(PLAT_ExeDir().c_str());
    return ready;
}

void EndRun()
{
    RequestAppExit(0);
    while (AppRunFrame())
    {
    }
    AppShutDown();
}

void BM_StartToFirstSwappedFrame(benchmark::State& state)
{
    if (!PrepareEnvironment())
    {
        state.SkipWithError("cannot prepare the folders");
        return;
    }
    for (auto _ : state)
    {
        if (AppStartUp(1, kArgv) != -1)
        {
            state.SkipWithError("the program did not start (is an X server there?)");
            return;
        }
        AppRunFrame();   // the first frame ends with its swap
        state.PauseTiming();
        EndRun();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstSwappedFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartScreenFrame(benchmark::State& state)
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
    EndRun();
}
BENCHMARK(BM_StartScreenFrame)->Unit(benchmark::kMillisecond)->Iterations(300);
}  // namespace
