// The frame-rate text of the main object: the rate, then one line per special state of the
// frame limiter and the swap interval, in a fixed order.
#include "app/App_Overlays.h"
#include "core/Str.h"
#include "core/Translator.h"

#include <gtest/gtest.h>
#include <string>

TEST(FrameRateText, ListsEachSpecialStateOnItsOwnLine)
{
    struct
    {
        float fps;
        bool hog, delay;
        int waitMethod;
        bool applied;
        int interval;
        const char* expected;
    } cases[] = {
        {59.94f, false, false, 0, true, 1, "FPS 59.9"},
        {7.0f, true, true, 1, true, 1, "FPS 7.0\nTime HOG\nTime DELAY\nCPU"},
        {120.0f, false, false, 2, false, 0, "FPS 120.0\nSleep\nFailedVSync\nNoVSync"},
        // Before any request the interval is -1: neither vsync line.
        {0.0f, false, false, 0, true, -1, "FPS 0.0"},
    };
    for (const auto& c : cases)
    {
        CStr text("old content");
        AppFormatFrameRateText(&text, c.fps, c.hog, c.delay, c.waitMethod, c.applied, c.interval);
        EXPECT_EQ(std::string(text.c_str()), c.expected);
    }
}

// The warning over a picture too slow to fly says in English what to do: without its text only
// the graphics adapter's details showed, with no reason given.
TEST(FrameRateText, TheLowFrameRateWarningHasItsEnglishText)
{
    CTranslator texts;
    ASSERT_TRUE(texts.LoadFile(CTranslator::LANGUAGE_EN, "LANG_EN.txt", KORVANE_DATA_DIR));
    EXPECT_NE(std::string(texts.GetText("IDS_FPS_LOW_INSTALL_GRAPHICS_DRIVER", true)).find("graphics card"),
              std::string::npos);
}
