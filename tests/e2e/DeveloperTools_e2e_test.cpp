// The developer tools in the real program at 1280 x 720: the monitor test patterns opened from
// the settings view's button, and the developer menu behind the hidden key sequence with its
// font page and airfoil viewer. Pictures are kept beside the test program (e2e_fly_dev_*.png).
#include "../common/Missing.h"
#include "../common/PrivateX.h"
#include "FlyRun.h"

#include <array>
#include <regex>

namespace
{
typedef std::array<int, 3> RGB;

RGB At(const osg::Image& image, int x, int y)
{
    const unsigned char* p = image.data(x, image.t() - 1 - y);
    return {p[0], p[1], p[2]};
}

bool Near(const RGB& a, const RGB& b, int tolerance = 2)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

std::string Show(const RGB& c)
{
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

struct TProbe
{
    int x, y;
    RGB colour;
};

// Pixels each pattern must show at 1280 x 720 (see the pattern table of the screen).
struct TPatternCheck
{
    int pattern;
    std::vector<TProbe> probes;
};

const int W = 1280, H = 720;
// The bar of a level pattern: from w/100 + d w/6 to (d+1) w/6, from y = 40 down.
int LevelBarX(int d) { return (W / 100 + d * W / 6 + (d + 1) * W / 6) / 2; }
int ColumnX(int k) { return (k * W / 7 + (k + 1) * W / 7) / 2; }

const std::vector<TPatternCheck>& PatternChecks()
{
    static const std::vector<TPatternCheck> checks = {
        {0, {{ColumnX(0), 100, {255, 255, 255}}, {ColumnX(1), 100, {255, 255, 0}}, {ColumnX(2), 100, {0, 255, 255}},
             {ColumnX(3), 100, {0, 255, 0}}, {ColumnX(4), 100, {255, 0, 255}}, {ColumnX(5), 100, {255, 0, 0}},
             {ColumnX(6), 100, {0, 0, 255}}, {ColumnX(0), 460, {0, 0, 255}}, {ColumnX(5), 460, {0, 0, 0}},
             {ColumnX(6), 460, {255, 255, 255}}}},
        // Cell (0, 0): one-pixel white columns every two pixels; cell (1, 0): two-pixel rows every four.
        {1, {{2, 50, {255, 255, 255}}, {3, 50, {0, 0, 0}}, {200, 0, {255, 255, 255}}, {200, 2, {0, 0, 0}}}},
        // Band 0 (rising, 128 steps): black at the left, white at the right; band 4 falls.
        {2, {{2, 10, {0, 0, 0}}, {W - 2, 10, {255, 255, 255}}, {2, 400, {255, 255, 255}}, {W - 2, 400, {0, 0, 0}}}},
        {3, {{W - 2, 10, {255, 0, 0}}, {2, 400, {255, 0, 0}}, {W - 2, 400, {0, 0, 0}}}},
        {4, {{W - 2, 10, {0, 255, 0}}, {2, 400, {0, 255, 0}}, {W - 2, 400, {0, 0, 0}}}},
        {5, {{W - 2, 10, {0, 0, 255}}, {2, 400, {0, 0, 255}}, {W - 2, 400, {0, 0, 0}}}},
        {6, {{100, 100, {255, 0, 0}}, {1000, 600, {255, 0, 0}}}},
        {7, {{100, 100, {0, 255, 0}}, {1000, 600, {0, 255, 0}}}},
        {8, {{100, 100, {0, 0, 255}}, {1000, 600, {0, 0, 255}}}},
        {9, {{LevelBarX(0), 400, {5, 5, 5}}, {LevelBarX(1), 400, {10, 10, 10}}, {LevelBarX(2), 400, {15, 15, 15}},
             {LevelBarX(3), 400, {20, 20, 20}}, {LevelBarX(4), 400, {25, 25, 25}}, {LevelBarX(5), 400, {30, 30, 30}},
             {3, 400, {0, 0, 0}}}},
        {10, {{LevelBarX(0), 400, {250, 250, 250}}, {LevelBarX(1), 400, {245, 245, 245}},
              {LevelBarX(2), 400, {240, 240, 240}}, {LevelBarX(3), 400, {235, 235, 235}},
              {LevelBarX(4), 400, {230, 230, 230}}, {LevelBarX(5), 400, {225, 225, 225}}, {3, 400, {255, 255, 255}}}},
        // Moving bars: the upper half black, the lower half white (away from the bars' columns).
        {11, {{W - 3, 10, {0, 0, 0}}, {W - 3, H - 10, {255, 255, 255}}}},
        // Geometry: black, the top corner of the first diamond at (16, 0).
        {12, {{16, 0, {255, 255, 255}}, {16 + 1, 0, {0, 0, 0}}, {300, 300, {0, 0, 0}}}},
    };
    return checks;
}

// The pattern a picture shows: the first whose probes all match, -1 when none does.
int PatternOf(const osg::Image& image)
{
    for (const TPatternCheck& c : PatternChecks())
    {
        bool all = true;
        for (const TProbe& p : c.probes)
            all = all && Near(At(image, p.x, p.y), p.colour);
        if (all)
            return c.pattern;
    }
    return -1;
}

std::string Mismatches(const osg::Image& image, int pattern)
{
    std::string out;
    for (const TProbe& p : PatternChecks()[pattern].probes)
        if (!Near(At(image, p.x, p.y), p.colour))
            out += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is " + Show(At(image, p.x, p.y)) +
                   " not " + Show(p.colour) + ";";
    return out;
}

// White pixels in a rectangle: text drawn there.
int Whites(const osg::Image& image, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += Near(At(image, x, y), {255, 255, 255}, 40);
    return n;
}
}  // namespace

TEST(DeveloperToolsE2e, TheSettingsButtonOpensTheThirteenTestPatterns)
{
    CPrivateX x;
    if (!x.Start(W, H))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/pattern", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    // The settings view (600 x 468, centred) on its video page: the wheel over the tab row steps
    // from the restrictions to it; the test-pattern button is at (10, 254), 200 x 32, of the page.
    const int left = (W - 600) / 2, top = (H - 468) / 2 + 26;
    fly.Xdo({"key", "shift+s"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    ASSERT_TRUE(run.Click(left + 60, top + 37, 5));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    ASSERT_TRUE(run.Click(left + 29 + 110, top + 59 + 270));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    ASSERT_TRUE(run.MoveTo(W - 1, H / 2));
    ASSERT_TRUE(run.WaitFrames(3));

    // Every pattern in turn with Right: the first one is 0, and Right from 12 comes back to 0.
    for (int pattern = 0; pattern <= 13; ++pattern)
    {
        osg::ref_ptr<osg::Image> shot = fly.Picture("dev_pattern_" + std::to_string(pattern % 13));
        ASSERT_TRUE(shot.valid());
        ASSERT_EQ(shot->s(), W);
        EXPECT_EQ(PatternOf(*shot), pattern % 13) << Mismatches(*shot, pattern % 13);
        fly.Xdo({"key", "Right"});
        ASSERT_TRUE(run.WaitFrames(3));
    }
    const std::string log = home.LogText();
    EXPECT_NE(log.find("OnEnterProcess CProcMenuTestPattern"), std::string::npos);

    // Left from 0 gives 12; "0" gives 9.
    fly.Xdo({"key", "Left"});
    fly.Xdo({"key", "Left"});
    ASSERT_TRUE(run.WaitFrames(3));
    osg::ref_ptr<osg::Image> shot = fly.Picture("dev_pattern_left_from_0");
    ASSERT_TRUE(shot.valid());
    EXPECT_EQ(PatternOf(*shot), 12) << Mismatches(*shot, 12);
    // The text in the middle names the window's size (white pixels where "1280 x 720" stands).
    EXPECT_GT(Whites(*shot, W / 2 - 80, H / 2 - 20, W / 2 + 80, H / 2 + 20), 40);
    fly.Xdo({"key", "0"});
    ASSERT_TRUE(run.WaitFrames(3));
    shot = fly.Picture("dev_pattern_key_0");
    ASSERT_TRUE(shot.valid());
    EXPECT_EQ(PatternOf(*shot), 9) << Mismatches(*shot, 9);

    // Moving bars: Shift holds them still, without it they move.
    fly.Xdo({"key", "Right"});
    fly.Xdo({"key", "Right"});
    ASSERT_TRUE(run.WaitFrames(3));
    fly.Xdo({"keydown", "Shift_L"});
    ASSERT_TRUE(run.WaitFrames(3));
    osg::ref_ptr<osg::Image> still1 = fly.Picture("dev_pattern_11_shift_a");
    ASSERT_TRUE(run.WaitFrames(5));
    osg::ref_ptr<osg::Image> still2 = fly.Picture("dev_pattern_11_shift_b");
    fly.Xdo({"keyup", "Shift_L"});
    ASSERT_TRUE(run.WaitFrames(5));
    osg::ref_ptr<osg::Image> moved = fly.Picture("dev_pattern_11_moved");
    ASSERT_TRUE(still1.valid() && still2.valid() && moved.valid());
    EXPECT_EQ(PatternOf(*still1), 11);
    auto rowDiff = [](const osg::Image& a, const osg::Image& b) {
        int n = 0;
        for (int y = 0; y < H; y += H / 16)
            for (int x = 0; x < W; ++x)
                n += !Near(At(a, x, y), At(b, x, y), 0);
        return n;
    };
    EXPECT_EQ(rowDiff(*still1, *still2), 0) << "Shift freezes the bars";
    EXPECT_GT(rowDiff(*still2, *moved), 0) << "without Shift they move";

    // The first mouse button steps on (11 -> 12), the second leaves for the fly screen.
    ASSERT_TRUE(run.Click(W / 2, H / 3, 1));
    ASSERT_TRUE(run.WaitFrames(3));
    shot = fly.Picture("dev_pattern_click_1");
    ASSERT_TRUE(shot.valid());
    EXPECT_EQ(PatternOf(*shot), 12) << Mismatches(*shot, 12);
    ASSERT_TRUE(run.Click(W / 2, H / 3, 3));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    shot = fly.Picture("dev_pattern_left");
    ASSERT_TRUE(shot.valid());
    EXPECT_EQ(PatternOf(*shot), -1) << "the second button goes back";
    fly.Xdo({"key", "Escape"});   // the settings view it came from
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}

TEST(DeveloperToolsE2e, TheHiddenSequenceUnlocksTheDeveloperMenuWithFontsAndAirfoils)
{
    CPrivateX x;
    if (!x.Start(W, H))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/devmenu", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    // The menu's colour strip: the colour ramp from white through yellow to red at (500..755),
    // 18 rows high just below the menu bar, which it leaves uncovered.
    auto stripAt = [](const osg::Image& image, int y) {
        return Near(At(image, 500, y), {255, 255, 255}, 8) && Near(At(image, 745, y), {255, 0, 0}, 40) &&
               Near(At(image, 627, y), {255, 255, 0}, 12);
    };
    int top = -1;   // the strip's first row
    auto stripShown = [&](const osg::Image& image) {
        for (int y = 0; y < 80; ++y)
            if (stripAt(image, y) && stripAt(image, y + 17))
            {
                if (top < 0)
                    top = y;
                return y == top;
            }
        return false;
    };
    fly.Xdo({"key", "ctrl+shift+F1"});
    ASSERT_TRUE(run.WaitFrames(3));
    osg::ref_ptr<osg::Image> shot = fly.Picture("dev_menu_locked");
    ASSERT_TRUE(shot.valid());
    EXPECT_FALSE(stripShown(*shot)) << "outside developer mode the key opens nothing";

    for (const char* key : {"w", "i", "n", "k", "a", "p", "l", "o", "t", "z", "u", "m", "e", "h", "v"})
        fly.Xdo({"key", key});
    ASSERT_TRUE(run.WaitFrames(3));
    fly.Xdo({"key", "ctrl+shift+F1"});
    ASSERT_TRUE(run.WaitFrames(3));
    shot = fly.Picture("dev_menu_main");
    ASSERT_TRUE(shot.valid());
    ASSERT_TRUE(stripShown(*shot)) << Show(At(*shot, 500, 9)) << Show(At(*shot, 627, 9)) << Show(At(*shot, 745, 9));
    EXPECT_GT(top, 10) << "below the menu bar";
    EXPECT_GT(Whites(*shot, 10, top + 10, 60, top + 26), 10) << "the path \"Main\"";
    EXPECT_GT(Whites(*shot, 10, top + 30, 200, top + 66), 20) << "the two submenu lines";

    // Fonts: the test page in the chosen colours (text grey 242 on white at alpha 76).
    fly.Xdo({"key", "Return"});
    ASSERT_TRUE(run.WaitFrames(3));
    osg::ref_ptr<osg::Image> fonts = fly.Picture("dev_menu_fonts");
    ASSERT_TRUE(fonts.valid());
    int differing = 0;
    for (int y = 100; y < 400; y += 3)
        for (int x = 10; x < 600; x += 3)
            differing += !Near(At(*fonts, x, y), At(*shot, x, y), 10);
    EXPECT_GT(differing, 500) << "the font page covers the scene";

    // Airfoil: "Airfoil #" to 1 shows the second file by name, Shift+Page Up pulls 11 back to the last.
    fly.Xdo({"key", "Escape"});
    fly.Xdo({"key", "Down"});
    fly.Xdo({"key", "Return"});
    ASSERT_TRUE(run.WaitFrames(3));
    EXPECT_NE(home.LogText().find("Airfoil viewer: #0 <"), std::string::npos) << "the first file as the page opens";
    fly.Xdo({"key", "Prior"});
    ASSERT_TRUE(run.WaitFrames(5));
    osg::ref_ptr<osg::Image> airfoil = fly.Picture("dev_menu_airfoil");
    fly.Xdo({"key", "shift+Prior"});
    ASSERT_TRUE(run.WaitFrames(5));
    osg::ref_ptr<osg::Image> last = fly.Picture("dev_menu_airfoil_last");
    ASSERT_TRUE(airfoil.valid() && last.valid());
    const std::string log = home.LogText();
    EXPECT_NE(log.find("Airfoil viewer: #1 <NACA0006.AFL>"), std::string::npos);
    EXPECT_NE(log.find("Airfoil viewer: #7 <NACA6409.AFL>"), std::string::npos);
    // The page's purple veil (50, 30, 80 at alpha 228) under the plot.
    const RGB veil = At(*airfoil, W - 5, 150);
    EXPECT_LT(std::abs(veil[0] - 50) + std::abs(veil[1] - 30) + std::abs(veil[2] - 80), 60) << Show(veil);
    EXPECT_GT(Whites(*airfoil, 20, 200, W - 20, H - 20), 100) << "axes labels and legend";

    // Esc back to Main, and Esc on Main stays there, consumed: the menu is still shown.
    fly.Xdo({"key", "Escape"});
    fly.Xdo({"key", "Escape"});
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    shot = fly.Picture("dev_menu_esc_on_main");
    ASSERT_TRUE(shot.valid());
    EXPECT_TRUE(stripShown(*shot));
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}
