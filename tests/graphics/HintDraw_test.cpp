// The hover hint drawn in a real window: its dark text must lie whole on the light face of its
// box, never on the dark frame around it, where the first letter would vanish. The picture is
// kept as hint_<case>.png in the test's temporary folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../common/Missing.h"
#include "../common/TestWindow.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_Hint.h"
#include "graphics/GR_Image.h"
#include "graphics/GR_Sprite.h"
#include "platform/Plat_Time.h"

namespace
{
const int kW = 480, kH = 240;

void CollectText(const TGRRect& r, const TGRRect&, const char* text, int length, bool area, void* user)
{
    if (!area)
        static_cast<std::vector<std::pair<TGRRect, std::string>>*>(user)->push_back({r, std::string(text, length)});
}

TEST(HintDraw, TheTextLiesWholeOnTheLightFaceOfItsBox)
{
    if (!testsupport::HaveDisplay())
        KORVANE_MISSING() << "needs an X display (run under xvfb-run)";
    std::string cwd;
    ASSERT_TRUE(testsupport::OpenDrawingWindow(kW, kH, &cwd));
    // The hint's fade-in runs on this clock.
    CPlatFakeTime time;
    PLAT_SetTimeSource(&time);
    const struct
    {
        const char* name;
        const char* text;
        bool icon;
    } cases[] = {
        {"plain", "Wing span of the model", false},
        {"two_lines", "Wing span of the model\nWeight with its battery", false},
        {"icon", "Wing span of the model", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int icon = c.icon ? GR_FindSpriteQuiet("APP_OK") : -1;
        ASSERT_TRUE(!c.icon || icon >= 0);
        GR_SetViewport2DDisplay(0);
        TColorRGBA8 grey;
        grey.SetBytes(60, 60, 80);
        // The hint fades in: the first call starts it, a second later it stands at full strength.
        GR_DrawHint(c.text, icon, false, 255, 100, 180);
        time.Advance(1.0);
        GR_ClearScreen(grey, 0);
        std::vector<std::pair<TGRRect, std::string>> texts;
        GR_SetTextSink(&CollectText, &texts);
        GR_DrawHint(c.text, icon, false, 255, 100, 180);
        GR_SetTextSink(nullptr, nullptr);
        const std::vector<uint8_t> px = testsupport::ReadWindowTopDown(kW, kH);
        CImage shot;
        ASSERT_TRUE(shot.Create(kW, kH, 3));
        shot.ReadScreen(0, 0);
        const std::string path = ::testing::TempDir() + "hint_" + c.name + ".png";
        EXPECT_TRUE(shot.Save(path.c_str()));
        shot.Free();
        WIN_SwapBuffers();

        ASSERT_FALSE(texts.empty());
        // A pixel of the face is light; the frame is black.
        const auto light = [&](int x, int y) {
            const uint8_t* p = &px[((size_t)y * kW + x) * 3];
            return p[0] + p[1] + p[2] > 150;
        };
        // The field of all its lines.
        int x0 = kW, y0 = kH, x1 = 0, y1 = 0;
        for (const auto& t : texts)
        {
            x0 = std::min(x0, t.first.x), y0 = std::min(y0, t.first.y);
            x1 = std::max(x1, t.first.x + t.first.w), y1 = std::max(y1, t.first.y + t.first.h);
        }
        ASSERT_TRUE(x0 >= 1 && y0 >= 1 && x1 < kW && y1 < kH);
        int dark = 0;
        // The ring of pixels just outside the text's field: the face all round.
        for (int x = x0 - 1; x <= x1; ++x)
            dark += !light(x, y0 - 1) + !light(x, y1);
        for (int y = y0; y < y1; ++y)
            dark += !light(x0 - 1, y) + !light(x1, y);
        EXPECT_EQ(dark, 0) << "the text touches the frame; picture: " << path;
        // The face is even from end to end: the rows just above and below the text are as light
        // at their ends as in their middle.
        const auto sum = [&](int x, int y) {
            const uint8_t* p = &px[((size_t)y * kW + x) * 3];
            return p[0] + p[1] + p[2];
        };
        for (int y : {y0 - 1, y1})
        {
            const int middle = sum((x0 + x1) / 2, y);
            for (int x = x0 - 1; x <= x1; ++x)
                EXPECT_GE(sum(x, y), middle - 12) << "the face darker at " << x << ", " << y << "; picture: " << path;
        }
    }
    testsupport::CloseDrawingWindow(cwd);
    PLAT_SetTimeSource(nullptr);
}
}  // namespace
