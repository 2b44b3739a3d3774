// The channel history drawn in a real window, as the calibration screens show it: a stick
// swept back and forth leaves a trace whose newest point sits at the graph's right edge at the
// height of its value, older points fade, and a one-channel raw graph follows the calibration.
// The picture is kept as channel_history.png in the test's temporary folder for a person to
// look at.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../common/Missing.h"
#include "../common/TestWindow.h"
#include "graphics/GR_Image.h"
#include "input/J2_ChannelHistory.h"
#include "input/J2_Controller.h"
#include "platform/Plat_Time.h"

namespace
{
const int kW = 640, kH = 400;

TEST(ChannelHistoryDraw, SweptStickLeavesAFadingTraceEndingAtItsValue)
{
    if (!testsupport::HaveDisplay())
        KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
    CPlatFakeTime time;
    PLAT_SetTimeSource(&time);
    std::string cwd;
    ASSERT_TRUE(testsupport::OpenDrawingWindow(kW, kH, &cwd));

    CChannelHistory history(300);
    TChannelCal cal[JOY_AXIS_CHANNELS];
    cal[0].SetDefaultCentred();
    cal[1].SetDefaultCentred();
    float values[JOY_CHANNELS] = {};
    int raw[JOY_CHANNELS];
    ClearChannelValues(raw);
    for (int s = 0; s < 400; ++s)
    {
        time.Advance(0.02);
        // X sweeps sinusoidally, Y ramps slowly, button 1 is held in the middle third.
        raw[0] = 32768 + (int)(32000.0 * std::sin(s * 0.05));
        raw[1] = 65535 * (s % 200) / 199;
        raw[12] = (s > 130 && s < 270) ? 1 : 0;
        for (int i = 0; i < 2; ++i)
            values[i] = cal[i].Normalise(raw[i]);
        values[12] = (float)raw[12];
        history.AddSample(values, raw, cal);
    }

    TColorRGBA8 grey;
    grey.SetBytes(40, 40, 60);
    GR_SetViewport2DDisplay(0);
    GR_ClearScreen(grey, 0);
    const TGRRect all{20, 20, 300, 160}, one{20, 220, 300, 160};
    history.Draw(all, HISTORY_NORMALISED | HISTORY_NORMALISED_LABELS | HISTORY_TIME_MARKS | HISTORY_CENTRE_LINE |
                          HISTORY_FRAME,
                 -1);
    history.Draw(one, HISTORY_RAW | HISTORY_RAW_LABELS | HISTORY_CENTRE_LINE | HISTORY_FRAME, 0);
    const std::vector<uint8_t> px = testsupport::ReadWindowTopDown(kW, kH);
    CImage shot;
    ASSERT_TRUE(shot.Create(kW, kH, 3));
    shot.ReadScreen(0, 0);
    const std::string path = ::testing::TempDir() + "channel_history.png";
    EXPECT_TRUE(shot.Save(path.c_str()));
    shot.Free();
    WIN_SwapBuffers();

    // The newest X sample at the right edge: its row follows its value (+1 at the top).
    const TColorRGBA8 colour = GetChannelColour(0);
    auto near = [&](int x, int y, const TColorRGBA8& c) {
        const uint8_t* p = &px[((size_t)y * kW + x) * 3];
        return std::abs(p[0] - c.r) < 40 && std::abs(p[1] - c.g) < 40 && std::abs(p[2] - c.b) < 40;
    };
    const float newest = history.GetValue(0, 0);
    const int expectedY = all.y + (int)((1.0f - newest) * 0.5f * (float)(all.h - 1));
    const int edge = all.x + history.GetCapacity() - 1;
    bool found = false;
    for (int y = expectedY - 2; y <= expectedY + 2; ++y)
        found |= near(edge, y, colour);
    EXPECT_TRUE(found) << "newest X point not at row " << expectedY << "; picture: " << path;
    // Older points fade: far to the left the trace is no longer in full colour.
    int full = 0;
    for (int y = all.y; y < all.y + all.h; ++y)
        full += near(all.x + 5, y, colour);
    EXPECT_EQ(full, 0) << path;
    // The raw graph of X alone: its newest point at the calibrated height of the raw value.
    const int rawY = history.RawTraceY(0, history.GetRaw(0, 0), one.y, one.h);
    found = false;
    for (int y = rawY - 2; y <= rawY + 2; ++y)
        found |= near(edge, y, colour);
    EXPECT_TRUE(found) << "newest raw point not at row " << rawY << "; picture: " << path;

    testsupport::CloseDrawingWindow(cwd);
    PLAT_SetTimeSource(nullptr);
}
}  // namespace
