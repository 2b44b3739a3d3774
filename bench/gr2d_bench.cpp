// The 2-D layer's text and sprite drawing under a real OpenGL context: one frame of 5,000
// glyphs (100 lines of 50 characters in the shipped fonts, shadowed) and 2,000 sprites (half
// turned about their centre), finished with glFinish so the driver's work is counted. One
// untimed frame first: texture uploads and shader compilation belong to start-up.
// BM_MessageBoardTextFrame draws the fly screen's message board as it shows at 1280 x 720: the
// large bold font at half its size, filtered, with its shadow two pixels down and right, 40
// lines of 60 characters.
// Needs an X display (xvfb-run); without one the benchmark reports why and skips.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <filesystem>
#include <string>

#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Panel.h"
#include "graphics/GR_Sprite.h"
#include "platform/Plat_Env.h"
#include "platform/Plat_Window.h"

#ifndef KORVANE_SOURCE_ROOT
#define KORVANE_SOURCE_ROOT "./"
#endif

namespace
{
const int kW = 1024, kH = 768;

bool OpenLayer(std::string* why)
{
    std::string display;
    if (!PLAT_GetEnv("DISPLAY", display) || display.empty())
    {
        *why = "needs an X display (run under xvfb-run)";
        return false;
    }
    TPlatWindowParams params;
    params.width = kW;
    params.height = kH;
    params.framed = true;
    params.title = "gr2d bench";
    if (!PLAT_WindowCreate(params, why))
        return false;
    std::filesystem::current_path(std::string(KORVANE_SOURCE_ROOT) + "Data");
    GR_Init();
    TGRRect all;
    all.w = kW;
    all.h = kH;
    GR_SetViewport2D(all);
    glViewport(0, 0, kW, kH);
    return true;
}

void CloseLayer()
{
    GR_End();
    PLAT_WindowDestroy();
}
}  // namespace

static void BM_TextAndSpritesFrame(benchmark::State& state)
{
    std::string why;
    if (!OpenLayer(&why))
    {
        state.SkipWithError(why.c_str());
        return;
    }
    const int fonts[] = {F_08_Arial_W, F_10_Arial_B, F_12_Arial_W, F_08_PixelShadow_NP};
    const char* line = "The quick brown fox jumps over the lazy dog 0123.";  // 50 characters
    int sprites[64];
    for (int i = 0; i < 64; ++i)
        sprites[i] = g_SpriteIds[(SPR_B_HAND_LAUNCH + i) % SPR_COUNT];
    g_GRShadowColor.SetBytes(0, 0, 0, 255);
    const auto drawFrame = [&]() {
        glClear(GL_COLOR_BUFFER_BIT);
        g_GRColor.SetBytes(255, 255, 255, 255);
        g_GRTextFlags = 0x109;
        for (int i = 0; i < 100; ++i)
            GR_DrawText(fonts[i % 4], 10 + (i / 50) * 500, 10 + (i % 50) * 15, line, 1.0f, nullptr);
        for (int i = 0; i < 2000; ++i)
        {
            const float x = float((i * 37) % kW), y = float((i * 53) % kH);
            if (i % 2 == 0)
                GR_DrawSprite(sprites[i % 64], x, y);
            else
                GR_DrawSpriteRotated(sprites[i % 64], x, y, float(i) * 0.01f, 16.0f, 16.0f);
        }
        glFinish();
    };
    // The first frame uploads the font and sprite textures and lets the driver compile its
    // shaders: a one-off cost of start-up, not of a frame. It runs untimed.
    drawFrame();
    for (auto _ : state)
        drawFrame();
    state.counters["glyphs"] = 5000;
    state.counters["sprites"] = 2000;
    CloseLayer();
}
BENCHMARK(BM_TextAndSpritesFrame)->Unit(benchmark::kMillisecond);

static void BM_MessageBoardTextFrame(benchmark::State& state)
{
    std::string why;
    if (!OpenLayer(&why))
    {
        state.SkipWithError(why.c_str());
        return;
    }
    const char* line = "Throttle Q/A, elevator Up/Down, ailerons Left/Right, rudder";   // 60 characters
    const auto drawFrame = [&]() {
        glClear(GL_COLOR_BUFFER_BIT);
        g_GRColor.SetBytes(255, 255, 255, 255);
        g_GRShadowColor.SetBytes(0, 0, 0, 64);
        g_GRTextFlags = GR_TEXT_TOP | GR_TEXT_SHADOW2;
        for (int i = 0; i < 40; ++i)
            GR_DrawText(F_44_ArialBold, 3 + i % 2, 5 + i * 19, line, 0.5f, nullptr);
        glFinish();
    };
    drawFrame();   // uploads the glyph sheet untimed, as BM_TextAndSpritesFrame
    for (auto _ : state)
        drawFrame();
    state.counters["glyphs"] = 2 * 40 * 60;
    CloseLayer();
}
BENCHMARK(BM_MessageBoardTextFrame)->Unit(benchmark::kMillisecond);
