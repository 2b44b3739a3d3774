// The night sky's cost: entering night with the shipped star catalogue, and one night frame
// against one day frame of the real program in the same run. The frames need an X display:
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0,1 ./bench_night_bench
//
// BM_EnterNight_ShippedCatalogue: the Island loaded (untimed), then each iteration from day with
// the catalogue freed: SetDayNight (night) reads "Night_stars.bin", builds the figures and the
// star field at no light pollution, and loads the night dome.
//
// BM_NightFrameAgainstDay: the program started in-process on the fly screen with the trainer in
// flight (frame limiter off, swap interval 0). Each iteration is one round of 120 day frames
// and 120 night frames (no light pollution, the constellations with their grid and names fully
// grown in, all 50 night aircraft flying), each frame timed on its own after 60 untimed frames
// that let the switch settle. The medians of all rounds are reported, with night / day; the
// iteration time is the night frames'.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App_Main.h"
#include "core/DirTable.h"
#include "platform/Plat_FS.h"
#include "scenario/Night_AirTraffic.h"
#include "scenario/Night_StarCatalogue.h"
#include "scenario/Night_StarField.h"
#include "scenario/SCN_FeatureClass.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/SCN_Sky.h"
#include "support/BenchLaunch.h"

namespace
{
void BM_EnterNight_ShippedCatalogue(benchmark::State& state)
{
    CBenchDataFolders folders;
    const std::string out = (std::filesystem::temp_directory_path() / "korvane_night_bench").string();
    std::filesystem::create_directories(out);
    g_DirTable[DIR_OUTPUT] = out.c_str();
    CFeatureClassList classes;
    classes.Load();
    g_pFeatureClassList = &classes;
    auto scenario = std::make_unique<CScenario>();
    g_pScenario = scenario.get();
    if (!scenario->Load("Island"))
    {
        state.SkipWithError("the Island did not load");
        return;
    }
    SetDayNight(DAYNIGHT_DAY);
    for (auto _ : state)
    {
        state.PauseTiming();
        SetDayNight(DAYNIGHT_DAY);
        FreeStarCatalogue();
        state.ResumeTiming();
        SetDayNight(DAYNIGHT_NIGHT);
    }
    state.counters["stars"] = GetStarCount();
    state.counters["shown"] = CountVisibleStars();
    SetDayNight(DAYNIGHT_DAY);
    g_pScenario = nullptr;
    scenario.reset();
    FreeStarCatalogue();
    g_pFeatureClassList = nullptr;
    g_DayNight = TDayNightState();
    std::filesystem::remove_all(out);
}

double TimeFrames(int n, std::vector<double>* pTimes)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        BenchKeepInFlight(false);
        const auto t0 = std::chrono::steady_clock::now();
        AppRunFrame();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        pTimes->push_back(ms);
        sum += ms;
    }
    return sum;
}

void RunFrames(int n)
{
    for (int i = 0; i < n; ++i)
    {
        BenchKeepInFlight(false);
        AppRunFrame();
    }
}

void BM_NightFrameAgainstDay(benchmark::State& state)
{
    if (!BenchHasDisplay())
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    const std::string home = BenchStartInFlight("korvane_nightbench_");
    if (home.empty() || !g_pScenario)
    {
        state.SkipWithError("the program did not start");
        return;
    }
    const int kFrames = 120, kSettle = 60;
    std::vector<double> day, night;
    int aircraft = 0, stars = 0;
    for (auto _ : state)
    {
        SetDayNight(DAYNIGHT_DAY);
        RunFrames(kSettle);
        TimeFrames(kFrames, &day);
        SetDayNight(DAYNIGHT_DAY);   // the night settings below always enter night afresh
        SetNightSettings(4, 0.0f, false, 1.0f, 50.0f, 90.0f, true);
        RunFrames(kSettle);   // half a second grows the figures in; the aircraft take their paths
        aircraft = g_pScenario->GetNightAirTraffic()->CountEnabled();
        stars = CountVisibleStars();
        state.SetIterationTime(TimeFrames(kFrames, &night) / 1000.0);
        // Off again, so that the next round's day starts without them.
        SetNightSettings(4, 0.0f, false, 0.0f, 50.0f, 90.0f, false);
        RunFrames(kSettle);
    }
    const double d = BenchPercentile(day, 0.5), n = BenchPercentile(night, 0.5);
    state.counters["day_median_ms"] = d;
    state.counters["night_median_ms"] = n;
    state.counters["night_over_day"] = d > 0.0 ? n / d : 0.0;
    state.counters["night_p95_ms"] = BenchPercentile(night, 0.95);
    state.counters["day_p95_ms"] = BenchPercentile(day, 0.95);
    state.counters["aircraft"] = aircraft;
    state.counters["stars"] = stars;
    BenchEndProgram();
    PLAT_RemoveTree(home.c_str());
}
}

BENCHMARK(BM_EnterNight_ShippedCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NightFrameAgainstDay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
