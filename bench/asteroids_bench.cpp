// The asteroids game's frame beside the fly screen's, in one run of the real program in-process
// (run under xvfb-run -a -s "-screen 0 1280x720x24", pinned with taskset -c 0,1 for the
// reference figures).
//
// BM_AsteroidsFrame_FullPool first times the fly screen's frame (the Island with the trainer
// at its start, the frame limiter off, swap interval 0), then starts a two-huge-rocks game and
// keeps its pool full: the finale's burst (up to 650 shrapnel pieces, the pool keeping its 50
// free slots) among big and medium rocks and aliens. One game frame is the world's update and
// its drawing into the main view's 3-D state (the lines are sent to GL; the frame's swap is not
// part of it). Reported: the medians of both and the game frame's share of the fly frame (the
// goal: at most a quarter).
#include "app/App_Main.h"
#include "asteroids/AST_Game.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "graphics/GR_Cursor.h"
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
const char* const kArgv[] = {"Korvane-RC", nullptr};

double Milliseconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Rocks and aliens, then the burst that fills the pool around them.
void FillPool(CAsteroidsWorld& w)
{
    w.RemoveKinds(~0 & ~(1 << AST_KIND_SHIP));
    for (int i = 0; i < 6; ++i)
    {
        CAsteroidsObject* rock = w.AllocObject();
        rock->Init(i < 3 ? AST_KIND_BIG_ROCK : AST_KIND_MEDIUM_ROCK);
        rock->PlaceAwayFromShip(0.0f);
        rock->SetRandomVelocity(rock->m_Kind.speed);
    }
    w.AllocObject()->InitBigAlien();
    w.AllocObject()->InitSmallAlien();
    w.ExplodeBombAt(TVec2{0.0f, 0.0f}, 800.0f);
    w.CountObjects();
}

void BM_AsteroidsFrame_FullPool(benchmark::State& state)
{
    if (!BenchHasDisplay())
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    const std::string home = BenchFreshHome("korvane_astbench_");
    BenchWriteSettings(home, true);
    PLAT_SetEnv("XDG_DATA_HOME", (home + "/data").c_str());
    PLAT_SetEnv("XDG_CONFIG_HOME", (home + "/config").c_str());
    PLAT_SetEnv("KORVANE_DIALOGS", "none");
    PLAT_SetEnv("ALSOFT_DRIVERS", "null");
    if (!PLAT_SetCwd(PLAT_ExeDir().c_str()) || AppStartUp(1, kArgv) != -1 || !g_pAsteroids)
    {
        state.SkipWithError("the program did not start");
        return;
    }
    g_LimitFpsWaitMethod = 0;
    GR_SetSwapInterval(0);
    for (int i = 0; i < 60; ++i)   // loaded, past the first frames
        AppRunFrame();
    std::vector<double> fly;
    for (int i = 0; i < 300; ++i)
    {
        const auto t0 = std::chrono::steady_clock::now();
        AppRunFrame();
        fly.push_back(Milliseconds(t0));
    }

    CAsteroidsGame& game = *g_pAsteroids;
    CAsteroidsWorld& world = game.m_World;
    world.LoadVariant(13);
    game.SetMode(AST_MODE_GAME);
    AppRunFrame();
    FillPool(world);
    std::vector<double> frames;
    double objects = 0.0;
    for (auto _ : state)
    {
        if (world.m_nFree > 100)   // the burst flew apart: fill the pool again
        {
            state.PauseTiming();
            FillPool(world);
            state.ResumeTiming();
        }
        objects += CAsteroidsWorld::POOL - world.m_nFree;
        const auto t0 = std::chrono::steady_clock::now();
        world.Run();
        game.RenderOverlay();
        frames.push_back(Milliseconds(t0));
    }
    game.SetMode(AST_MODE_OFF);
    const double flyMedian = BenchPercentile(fly, 0.5), gameMedian = BenchPercentile(frames, 0.5);
    state.counters["fly_frame_median_ms"] = flyMedian;
    state.counters["game_frame_median_ms"] = gameMedian;
    state.counters["game_frame_p95_ms"] = BenchPercentile(frames, 0.95);
    state.counters["game_share_of_fly_frame"] = flyMedian > 0.0 ? gameMedian / flyMedian : 0.0;
    state.counters["objects_in_use"] = objects / (double)state.iterations();
    BenchEndProgram();
    PLAT_RemoveTree(home.c_str());
}
BENCHMARK(BM_AsteroidsFrame_FullPool)->Unit(benchmark::kMillisecond)->Iterations(600);
}  // namespace
