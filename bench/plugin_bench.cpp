// plugin_bench.cpp - the plug-in host's costs in the real program started in-process on the fly
// screen with the trainer in flight (run under xvfb-run -a -s "-screen 0 1280x720x24"):
//
// BM_PluginExchange_vs_ModelStep: one per-frame exchange (fill, call, apply) with an idle test
// plug-in (its Run returns at once) and one step of the trainer's model, each timed on its own
// in the same iterations; reported as microseconds each and the exchange as a percentage of the
// model step (goal: below 5 %).
// BM_PluginOverlayUpload/<size>: the overlay texture of a plug-in whose buffer is size x size
// uploaded on a changed frame (a byte changed, the texture marked dirty, bound, and the GL
// pipeline finished).
#include "core/DirTable.h"
#include "dynamics/EngineDynamic.h"
#include "graphics/GR_Texture.h"
#include "platform/Plat_FS.h"
#include "plugin/PluginAdmin.h"
#include "plugin/PluginLoaderDLL.h"
#include "support/BenchLaunch.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// A plug-in folder "P" of the idle test plug-in with the overlay size given, scanned and loaded.
class CBenchPlugin
{
public:
    explicit CBenchPlugin(const char* overlaySize)
    {
        PLAT_MakeTempDir(nullptr, "korvane_pluginbench_", m_Dir);
        fs::create_directories(m_Dir + "/P");
        fs::copy_file(std::string(KORVANE_TEST_PLUGINS) + "standard/" PLUGIN_LIBRARY_NAME, m_Dir + "/P/" PLUGIN_LIBRARY_NAME);
        std::ofstream(m_Dir + "/P/plugin.txt") << ".PLUGIN B\n{\n.OSD_VIDEO_BUFFER_SIZE " << overlaySize << "\n}\n";
        m_Folder = m_Dir + "/";
        m_pSaved = g_DirTable[DIR_PLUGIN];
        g_DirTable[DIR_PLUGIN] = m_Folder.c_str();
        g_pPluginAdmin->ScanPluginFolders();
        m_bLoaded = g_pPluginAdmin->LoadPluginByName("P", true);
    }
    ~CBenchPlugin()
    {
        g_pPluginAdmin->UnloadPlugin();
        g_DirTable[DIR_PLUGIN] = m_pSaved;
        PLAT_RemoveTree(m_Dir.c_str());
    }
    bool Loaded() const { return m_bLoaded; }

private:
    std::string m_Dir, m_Folder;
    const char* m_pSaved = nullptr;
    bool m_bLoaded = false;
};

double Microseconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
}

void BM_PluginExchange_vs_ModelStep(benchmark::State& state)
{
    if (!BenchHasDisplay())
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    const std::string home = BenchStartInFlight("korvane_pluginbench_home_");
    if (home.empty() || !g_pPluginAdmin || !g_pEngineDynamic)
    {
        state.SkipWithError("the program did not start");
        return;
    }
    double exchange = 0.0, step = 0.0;
    {
        CBenchPlugin plugin("512x512");
        if (!plugin.Loaded())
            state.SkipWithError("the test plug-in did not load");
        // Warm-up, untimed.
        for (int i = 0; i < 60 && plugin.Loaded(); ++i)
        {
            g_pPluginAdmin->RunLoaded();
            g_pEngineDynamic->Run();
        }
        int frames = 0;
        for (auto _ : state)
        {
            if (++frames % 120 == 0)
                BenchKeepInFlight(true);
            const auto t0 = std::chrono::steady_clock::now();
            g_pPluginAdmin->RunLoaded();
            const auto t1 = std::chrono::steady_clock::now();
            g_pEngineDynamic->Run();
            const auto t2 = std::chrono::steady_clock::now();
            exchange += Microseconds(t0, t1);
            step += Microseconds(t1, t2);
        }
    }
    const double n = (double)state.iterations();
    state.counters["exchange_us"] = exchange / n;
    state.counters["model_step_us"] = step / n;
    state.counters["exchange_pct"] = step > 0.0 ? 100.0 * exchange / step : 0.0;
    BenchEndProgram();
    PLAT_RemoveTree(home.c_str());
}
BENCHMARK(BM_PluginExchange_vs_ModelStep)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_PluginOverlayUpload(benchmark::State& state)
{
    if (!BenchHasDisplay())
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    const std::string home = BenchStartInFlight("korvane_pluginbench_home_");
    if (home.empty() || !g_pPluginAdmin)
    {
        state.SkipWithError("the program did not start");
        return;
    }
    {
        const int size = (int)state.range(0);
        CBenchPlugin plugin(size == 1024 ? "1024x1024" : "512x512");
        CTexture* texture = g_pPluginLoaderDLL && g_pTextureList
                                ? g_pTextureList->Get(g_pPluginLoaderDLL->GetOsdTexture())
                                : nullptr;
        uint8_t* pixels = g_pPluginLoaderDLL ? g_pPluginLoaderDLL->GetDataFrom().pOsdBuffer : nullptr;
        if (!texture)
            state.SkipWithError("no overlay texture");
        else
        {
            texture->Apply();   // the first upload, untimed
            glFinish();
            uint8_t v = 0;
            for (auto _ : state)
            {
                if (pixels)
                    pixels[0] = ++v;
                texture->Dirty();
                texture->Apply();
                glFinish();
            }
        }
        state.counters["pixels"] = (double)size * size;
    }
    BenchEndProgram();
    PLAT_RemoveTree(home.c_str());
}
BENCHMARK(BM_PluginOverlayUpload)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(200);
}  // namespace
