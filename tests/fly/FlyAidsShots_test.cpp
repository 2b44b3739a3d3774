// Pictures of the fly screen's flying aids and read-outs, drawn in a test window and kept in the
// test's temporary folder for a person to look at: the highlight of a far model (the trainer
// 400 m out, a few pixels on screen) with the graphic enhancement on and off, the thermal marker
// around the column the model flies in, the warning panel's GPS link while the quadcopter's
// receiver searches for satellites and just after its fix, and the wind's turbulence debug
// pictures with the thermal's lift profile. Each must change the picture where it is drawn, and
// only while it is on.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../common/Missing.h"
#include "../common/TestWindow.h"
#include "FlyFixture.h"
#include "graphics/GR_Image.h"
#include "fly/FLY_Camera.h"
#include "graphics/GR_ViewPort.h"
#include "graphics/Win_Window.h"
#include "input/J2_UserCommands.h"
#include "parts/T_Receiver.h"
#include "scenario/Wind.h"
#include "views/V_ViewFly.h"

namespace
{
using flytest::CFlyFixture;

void Shot(const char* name, int w, int h) { testsupport::SaveWindowShot(name, w, h); }

// Pixels whose colour differs by more than a few steps in some channel.
int CountChanged(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        if (std::abs(a[i] - b[i]) > 6 || std::abs(a[i + 1] - b[i + 1]) > 6 || std::abs(a[i + 2] - b[i + 2]) > 6)
            ++n;
    return n;
}

int CountPixels(const std::vector<uint8_t>& px, bool (*match)(int r, int g, int b))
{
    int n = 0;
    for (size_t i = 0; i + 2 < px.size(); i += 3)
        n += match(px[i], px[i + 1], px[i + 2]) ? 1 : 0;
    return n;
}
bool MarkerGreen(int r, int g, int b) { return g > 200 && r < 90 && b < 90; }

constexpr int W = 1280, H = 720;

// The pixels of a rectangle of the picture that pass a test.
int CountIn(const std::vector<uint8_t>& px, int x0, int y0, int w, int h, bool (*match)(int r, int g, int b))
{
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
        {
            const size_t i = ((size_t)y * W + x) * 3;
            n += match(px[i], px[i + 1], px[i + 2]) ? 1 : 0;
        }
    return n;
}
bool Red(int r, int g, int b) { return r > 180 && g < 80 && b < 80; }
bool Green(int r, int g, int b) { return g > 180 && r < 80 && b < 80; }
bool Yellow(int r, int g, int b) { return r > 200 && g > 200 && b < 60; }
// Every colour of the drawing layer's colour ramp has full red.
bool OnRamp(int r, int, int) { return r >= 250; }

class FlyAidsShots : public CFlyFixture
{
protected:
    void SetUp() override
    {
        if (!testsupport::HaveDisplay())
            KORVANE_MISSING() << "no display";
        ASSERT_TRUE(testsupport::OpenDrawingWindow(W, H, &m_Cwd));
        CFlyFixture::SetUp();
    }
    void TearDown() override
    {
        PLAT_SetCwd(m_Cwd.c_str());
        CFlyFixture::TearDown();
        if (!m_Cwd.empty())
            testsupport::CloseDrawingWindow(m_Cwd);
    }
    // Frames with the model held where it was put, each drawn; the picture of the last one.
    std::vector<uint8_t> Draw(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            Frame();
            m_pFly->Render();
            WIN_SwapBuffers();
        }
        m_pFly->Render();
        return testsupport::ReadWindowTopDown(W, H);
    }
    std::string m_Cwd;
};

TEST_F(FlyAidsShots, AFarModelIsHighlightedOnlyWhileTheEnhancementIsOn)
{
    CProcFly& fly = Enter();
    fly.SetPause(true);
    // The nearest place down the field where the camera finds the model small enough for it.
    const TVec3 start = Body().m_Position;
    TVec3 p = start;
    for (float d = 100.0f; d <= 800.0f; d += 20.0f)
    {
        p = start + TVec3{d, 0.0f, 40.0f};
        fly.MoveModelTo(p);
        Frame();
        if (g_pCameraMain->NeedsModelEnhancement())
            break;
    }
    ASSERT_TRUE(g_pCameraMain->NeedsModelEnhancement());
    fly.SetModelGraphicEnhancement(false);
    const std::vector<uint8_t> off = Draw(70);
    Shot("enhancement_off.png", W, H);
    float mx = 0.0f, my = 0.0f;
    ASSERT_TRUE(fly.GetMainView()->GetViewPort()->WorldToWindowFront(p, &mx, &my));
    // The pixels of a box round the model that differ from the first picture.
    auto changedNearModel = [&](const std::vector<uint8_t>& other) {
        int n = 0;
        for (int y = std::max(0, (int)my - 20); y <= std::min(H - 1, (int)my + 20); ++y)
            for (int x = std::max(0, (int)mx - 20); x <= std::min(W - 1, (int)mx + 20); ++x)
            {
                const size_t i = ((size_t)y * W + x) * 3;
                n += std::abs(off[i] - other[i]) > 6 || std::abs(off[i + 1] - other[i + 1]) > 6 ||
                     std::abs(off[i + 2] - other[i + 2]) > 6;
            }
        return n;
    };

    // Switched on it shows at once.
    fly.SetModelGraphicEnhancement(true);
    EXPECT_EQ(fly.GetMainView()->m_fEnhancementLevel, 1.0f);
    const std::vector<uint8_t> on = Draw(10);
    Shot("enhancement_on.png", W, H);
    EXPECT_GT(changedNearModel(on), 3) << "no highlight round the model at " << mx << ", " << my;

    // Off again, it fades out (1 per second) and the picture is the first one.
    fly.SetModelGraphicEnhancement(false);
    const std::vector<uint8_t> again = Draw(70);
    EXPECT_EQ(fly.GetMainView()->m_fEnhancementLevel, 0.0f);
    EXPECT_EQ(changedNearModel(again), 0);
}

TEST_F(FlyAidsShots, TheThermalMarkerRingsTheColumnTheModelFliesIn)
{
    CProcFly& fly = Enter();
    ASSERT_NE(g_pWind, nullptr);
    CThermal& thermal = g_pWind->GetThermal();
    thermal.m_bActive = true;
    thermal.m_bMarkerShown = false;
    // 40 m inside the column's edge, 40 m up.
    TVec3 p = thermal.m_Position;
    p.x += thermal.m_fRadius - 40.0f;
    p.z += 40.0f;
    fly.MoveModelTo(p);
    fly.SetPause(true);
    const std::vector<uint8_t> hidden = Draw(10);
    Shot("thermal_marker_hidden.png", W, H);
    thermal.m_bMarkerShown = true;
    const std::vector<uint8_t> shown = Draw(10);
    Shot("thermal_marker_shown.png", W, H);
    // Inside the column the way to its axis and its ring are drawn in green.
    EXPECT_GT(CountPixels(shown, MarkerGreen), CountPixels(hidden, MarkerGreen) + 50);
    EXPECT_GT(CountChanged(hidden, shown), 200);
}

TEST_F(FlyAidsShots, TheGpsLinkShowsTheSatellitesUntilShortlyAfterTheFix)
{
    Enter("Quad450");
    CPartReceiver* rx = g_pEngineDynamic->m_pReceiver;
    ASSERT_NE(rx, nullptr);
    // The lamp's square at the foot of the panel's column.
    const int x = 20, y = 550;
    std::vector<uint8_t> px;
    for (int i = 0; i < 30; ++i)
        px = Draw(1);
    ASSERT_FALSE(rx->HasGpsFix());
    Shot("gps_searching.png", W, H);
    EXPECT_GT(CountIn(px, x, y, 64, 64, Red), 100) << "red while it searches";

    // The fix comes at 7 satellites (one per 0.3 s); its first fifth of a second shows green.
    for (int i = 0; i < 600 && !rx->HasGpsFix(); ++i)
        px = Draw(1);
    ASSERT_TRUE(rx->HasGpsFix());
    px = Draw(1);   // the fix's own frame is its time 0, still red
    ASSERT_LT(rx->GetTimeSinceGpsFix(), 0.2f);
    Shot("gps_fix.png", W, H);
    EXPECT_GT(CountIn(px, x, y, 64, 64, Green), 100) << "green just after the fix";
    EXPECT_EQ(CountIn(px, x, y, 64, 64, Red), 0);

    // 3 s after the fix the panel lets it go.
    while (rx->GetTimeSinceGpsFix() < 3.1f)
        px = Draw(1);
    EXPECT_EQ(CountIn(px, x, y, 64, 64, Green) + CountIn(px, x, y, 64, 64, Red), 0);
}

TEST_F(FlyAidsShots, TheWindDebugDrawsTheTurbulenceAroundTheModelAndTheThermalProfile)
{
    Enter();
    ASSERT_NE(g_pWind, nullptr);
    g_pWind->Set(8.0f, 0.0f, 0.0f, 60.0f);   // gusty: the three channels vary
    const std::vector<uint8_t> off = Draw(1);
    Command(UC_DEBUG_WIND);
    std::vector<uint8_t> on = Draw(1);
    on = Draw(1);
    Shot("wind_debug.png", W, H);
    // Three 100 x 100 pictures at x 750, 860, 970 from y 50, every pixel from the colour ramp,
    // which the flight behind them is not.
    for (int x0 : {750, 860, 970})
    {
        EXPECT_EQ(CountIn(on, x0, 50, 100, 100, OnRamp), 100 * 100) << x0;
        EXPECT_LT(CountIn(off, x0, 50, 100, 100, OnRamp), 100 * 100 / 2) << x0;
        // A field of noise, not one colour: the yellow half and the red half of the ramp both.
        EXPECT_GT(CountIn(on, x0, 50, 100, 100, Yellow), 50) << x0;
        EXPECT_LT(CountIn(on, x0, 50, 100, 100, Yellow), 100 * 100 - 50) << x0;
    }
    // The lift profile's curve in yellow in its box (100, 100, 500 x 150).
    EXPECT_GT(CountIn(on, 100, 100, 500, 150, Yellow), CountIn(off, 100, 100, 500, 150, Yellow) + 300);

    Command(UC_DEBUG_WIND);
    const std::vector<uint8_t> again = Draw(1);
    EXPECT_LT(CountIn(again, 860, 50, 100, 100, OnRamp), 100 * 100 / 2) << "switched off, gone";
}
}  // namespace
