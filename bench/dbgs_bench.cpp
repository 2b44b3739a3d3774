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
// BM_ElevationPageFrame_Painting: in the same run, the fly screen's frame (the trainer kept in
// flight over the Island), then the generator's elevation page with the fixture photo, its
// session and its tile imported, while the left button paints with the raise brush and the
// pointer circles over the map: each frame passes over the whole grid, uploads the colour view
// again and draws the preview's 1600 quads and 3200 lines. The pointer and the button are real
// window events, so the page reads them as it reads a person's. 300 frames each after 30
// untimed; reported: both medians and 95th percentiles and their ratio (the goal: the page
// within the fly screen's 16.7 ms).
#include "../tests/terraingen/FieldSite.h"
#include "app/App_Main.h"
#include "app/P_ProcessesAdmin.h"
#include "fly/P_ProcFly.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Window.h"
#include "ui/P_Process.h"
#include "ui/U_Slider.h"
#include "support/BenchLaunch.h"
#include "support/BenchReport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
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
    BenchReportFramePair(state, "island", island, "generated", generated);
    BenchEndProgram();
    PLAT_RemoveTree(home.c_str());
}
BENCHMARK(BM_GeneratedSiteFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opens the generator in the running program on the elevation page with the fixture photo (its
// session read from the output folder, its tile beside it) loaded and the tile imported, the
// view height scale at 1, its title overlay already seen. False when any of it did not happen.
bool OpenElevationPage(const std::string& home)
{
    namespace fs = std::filesystem;
    const std::string photos = home + "/photos", output = PLAT_NativePath(g_DirTable[DIR_OUTPUT]);
    std::error_code error;
    fs::create_directories(photos, error);
    fs::copy_file(kSite + "FieldSite.jpg", photos + "/FieldSite.jpg", fs::copy_options::overwrite_existing, error);
    fs::copy_file(kSite + "DBGS_FieldSite.jpg.txt", output + "/DBGS_FieldSite.jpg.txt",
                  fs::copy_options::overwrite_existing, error);
    if (error || !gentest::WriteHgt(photos + "/N45E006.hgt", 1201, 45, 6, gentest::SiteRelief))
        return false;
    g_pProcessesAdmin->GoToProcess(PROC_DBGS);
    for (int i = 0; i < 100 && g_pProcessesAdmin->GetCurrentIndex() != PROC_DBGS; ++i)
        AppRunFrame();
    CProcDBGS* d = g_pProcDBGS;
    if (!d || g_pProcessesAdmin->GetCurrentIndex() != PROC_DBGS)
        return false;
    // As the photo button does once the dialog has answered: the loading runs a step a frame.
    d->SelectPhoto((photos + "/FieldSite.jpg").c_str());
    d->m_LoadStep = 3;
    for (int i = 0; i < 100 && d->m_LoadStep != 0; ++i)
        AppRunFrame();
    if (d->m_LoadStep != 0 || d->m_Coord.m_PreviewTexture <= 0 || !d->m_Elev.m_pImage)
        return false;
    // The page's title was seen on an earlier visit: the frames are the page's own.
    d->m_TitleShown[CProcDBGS::PAGE_C] = true;
    d->SetPage(CProcDBGS::PAGE_C);
    d->m_Elev.m_pViewScale->SetValue(1);
    d->ImportElevation();
    d->UpdateElevationTexture();
    for (int i = 0; i < 10; ++i)
        AppRunFrame();
    return d->m_Page == CProcDBGS::PAGE_C && !d->IsTitleDue(0) && d->m_Elev.m_Max > 300;
}

void BM_ElevationPageFrame_Painting(benchmark::State& state)
{
    if (!BenchHasDisplay())
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    // With KORVANE_BENCH_PICTURES naming a folder, the last painted frame is written there as
    // elevation_page.shot.png.
    std::string pictures;
    PLAT_GetEnv("KORVANE_BENCH_PICTURES", pictures);
    if (!pictures.empty())
    {
        PLAT_SetEnv("KORVANE_SCREENSHOT", (pictures + "/elevation_page").c_str());
        PLAT_SetEnv("KORVANE_SCREENSHOT_FRAME", "-1");
    }
    const std::string home = BenchStartInFlight("korvane_pagecbench_");
    if (home.empty())
    {
        state.SkipWithError("the program did not start");
        return;
    }
    std::vector<double> fly, page;
    int painted = 0;
    const char* failure = nullptr;
    for (auto _ : state)
    {
        fly = TimeFrames(300);
        state.PauseTiming();
        const bool open = OpenElevationPage(home);
        state.ResumeTiming();
        if (!open)
        {
            failure = "the elevation page did not open with the photo and its tile";
            break;
        }
        // The map's centre is at (400, 138) of the 800 x 600 menu, which is centred in the
        // window; the pointer circles 60 pixels around it, well inside the map's 256.
        const int cx = (WIN_GetClientWidth() - 800) / 2 + 400, cy = (WIN_GetClientHeight() - 600) / 2 + 138;
        int x = cx + 60, y = cy;
        const TDBGSGrid before = g_pProcDBGS->m_Elev.m_Grid;
        PLAT_SimulateMouseMotion(x, y, 0, 0);
        PLAT_SimulateMouseButton(0, true, x, y);
        for (int i = 0; i < 330; ++i)
        {
            const double a = i * 0.1;
            const int nx = cx + (int)std::lround(60 * std::cos(a)), ny = cy + (int)std::lround(60 * std::sin(a));
            PLAT_SimulateMouseMotion(nx, ny, nx - x, ny - y);
            x = nx;
            y = ny;
            const auto t0 = std::chrono::steady_clock::now();
            AppRunFrame();
            if (i >= 30)
                page.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        if (!pictures.empty())
        {
            const std::string request = pictures + "/elevation_page.take";
            PLAT_SaveFileSafely(request.c_str(), "take", 4);
            AppRunFrame();
        }
        PLAT_SimulateMouseButton(0, false, x, y);
        AppRunFrame();
        const TDBGSGrid& after = g_pProcDBGS->m_Elev.m_Grid;
        for (int r = 0; r < DBGS_GRID; ++r)
            for (int c = 0; c < DBGS_GRID; ++c)
                painted += after.h[r][c] > before.h[r][c];
        if (!g_pProcDBGS->m_Elev.m_bPainted || painted == 0)
            failure = "the brush did not paint";
    }
    if (failure)
        state.SkipWithError(failure);
    BenchReportFramePair(state, "fly", fly, "pageC", page);
    state.counters["raised_cells"] = painted;
    BenchEndProgram();
    PLAT_RemoveTree(home.c_str());
}
BENCHMARK(BM_ElevationPageFrame_Painting)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
