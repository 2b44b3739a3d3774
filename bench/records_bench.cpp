// The pilot records: loading and saving a profile of 10 000 flight sessions (a pilot of many
// years: the load, the totals and the save with its purge and rename), and composing the
// certificate, which the certificate screen waits for (it must stay well under a second on two
// busy cores). Each first checks what it made, untimed: the sessions all come back; the
// certificate has its size and the same pixels twice.
// The certificate needs an X display (xvfb-run) for the fonts; without one it reports why and skips.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/DirTable.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Image.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_FS.h"
#include "platform/Plat_Window.h"
#include "records/USR_Certificate.h"
#include "records/USR_UserAdmin.h"
#include "views/V_ModelList.h"

#ifndef KORVANE_SOURCE_ROOT
#define KORVANE_SOURCE_ROOT "./"
#endif

namespace
{
const int kSessions = 10000;

// A pilot with `n` sessions of the six shipped models over the years, each over a minute.
void FillSessions(CUserAdmin& admin, int n)
{
    for (int i = 0; i < n; ++i)
    {
        TSessionStats s;
        s.Clear();
        s.modelSerial = (uint16_t)(1 + i % 6);
        s.scenarioSerial = (uint8_t)(1 + i % 3);
        s.start = 1600000000u + (uint32_t)i * 20000u;
        s.end = s.start + 900;
        s.flight_s = 61.0f + (float)(i % 800);
        s.vlos_s = s.flight_s;
        s.man_s = s.flight_s;
        s.crashes = (uint16_t)(i % 3);
        admin.m_Profile.sessions.push_back(s);
    }
}

struct TOutput
{
    TOutput()
    {
        PLAT_MakeTempDir(nullptr, "korvane_records_bench_", path);
        g_DirTable[DIR_OUTPUT] = path.c_str();
        g_DirTable[DIR_MODEL] = KORVANE_SOURCE_ROOT "Data/";
        g_DirTable[DIR_TEXTURES] = KORVANE_SOURCE_ROOT "Data/";
        ModelListInvalidate();
    }
    ~TOutput() { PLAT_RemoveTree(path.c_str()); }
    std::string path;
};
}  // namespace

static void BM_ProfileLoadAndSave10000Sessions(benchmark::State& state)
{
    TOutput output;
    CUserAdmin admin;
    admin.Load("Bench_Pilot");
    FillSessions(admin, kSessions);
    if (!admin.Save())
    {
        state.SkipWithError("the profile cannot be written");
        return;
    }
    admin.Load("Bench_Pilot");
    if ((int)admin.m_Profile.sessions.size() != kSessions)
    {
        state.SkipWithError("the sessions did not all come back");
        return;
    }
    for (auto _ : state)
    {
        admin.Load("Bench_Pilot");
        benchmark::DoNotOptimize(admin.m_TotalStored.flight_s);
        admin.Save();
    }
    state.counters["sessions"] = (double)admin.m_Profile.sessions.size();
}
BENCHMARK(BM_ProfileLoadAndSave10000Sessions)->Unit(benchmark::kMillisecond);

static void BM_ComposeCertificate(benchmark::State& state)
{
    std::string display, why;
    if (!PLAT_GetEnv("DISPLAY", display) || display.empty())
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    TPlatWindowParams params;
    params.width = 640;
    params.height = 480;
    params.framed = true;
    params.title = "records bench";
    if (!PLAT_WindowCreate(params, &why))
    {
        state.SkipWithError(why.c_str());
        return;
    }
    std::filesystem::current_path(std::string(KORVANE_SOURCE_ROOT) + "Data");
    GR_Init();
    {
        TOutput output;
        CUserAdmin admin;
        admin.Load("jo_ann");
        admin.SetDisplayName("Jo Ann Smith");
        FillSessions(admin, 40);
        admin.RecomputeTotals(nullptr);
        CCertificate a, b;
        a.Compose(false, false);
        b.Compose(false, false);
        const CImage* ia = a.GetImage();
        const CImage* ib = b.GetImage();
        if (!ia || ia->GetWidth() != CCertificate::WIDTH || ia->GetHeight() != CCertificate::HEIGHT ||
            std::memcmp(ia->GetData(), ib->GetData(), (size_t)CCertificate::WIDTH * CCertificate::HEIGHT * 3) != 0)
            state.SkipWithError("the certificate is not the same picture twice");
        else
            for (auto _ : state)
            {
                a.Compose(false, false);
                glFinish();
            }
    }
    GR_End();
    PLAT_WindowDestroy();
}
BENCHMARK(BM_ComposeCertificate)->Unit(benchmark::kMillisecond)->UseRealTime();
