// Frame time of the small test scene (terrain, box, model in the near part, ground shadow) at
// 1024 x 768, drawn in one pass and with the two-pass near/far technique. Needs an X display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_scene_bench
// Each iteration draws one frame and waits for it (glFinish); no buffer swap.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../tests/graphics/SceneRig.h"
#include "graphics/Win_Window.h"
#include "platform/Plat_Env.h"

namespace
{
std::unique_ptr<scenetest::CSceneRig> g_Rig;
bool g_bTriedSetUp = false;

scenetest::CSceneRig* GetRig()
{
    if (g_bTriedSetUp)
        return g_Rig.get();
    g_bTriedSetUp = true;
    // No log file is open here: log lines must not turn into message boxes that wait.
    PLAT_SetEnv("KORVANE_DIALOGS", "none");
    std::string display;
    if (!PLAT_GetEnv("DISPLAY", display) || display.empty() || !WIN_CreateWindow())
        return nullptr;
    const std::filesystem::path data = std::filesystem::path(__FILE__).parent_path() / ".." / "tests" / "data" / "scene";
    g_Rig = std::make_unique<scenetest::CSceneRig>(std::filesystem::canonical(data).string() + "/");
    return g_Rig.get();
}

void RenderFrames(benchmark::State& state, bool twoPass)
{
    scenetest::CSceneRig* rig = GetRig();
    if (!rig)
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    rig->Render(twoPass);   // first frame compiles the GL objects
    for (auto _ : state)
        rig->Render(twoPass);
    state.SetLabel(twoPass ? "two-pass near/far" : "single pass");
}

void BM_SceneFrameSinglePass(benchmark::State& state) { RenderFrames(state, false); }
void BM_SceneFrameTwoPass(benchmark::State& state) { RenderFrames(state, true); }
}

BENCHMARK(BM_SceneFrameSinglePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFrameTwoPass)->Unit(benchmark::kMillisecond);
