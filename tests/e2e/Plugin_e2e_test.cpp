// A plug-in in the real program at 1280 x 720: a program folder of the test's own (a copy of the
// executable, the data folder and a Plugin folder with the test plug-in, its menu pictures and
// plugin.txt), started with -plugin. The plug-in view shows the menu; the plug-in's debug lines
// are drawn, and its labels where they do not cover the board's lines (once the start's prompts
// are down to their last lines, a label is drawn); a click on the check box
// "Pattern" reaches the plug-in, which then shows its overlay test pattern (row 0 at the top); a
// click on "Hello" reaches it too (its board message says so), one on the hidden "Labels" does
// not; its window request resizes and places the window. The pictures are kept as e2e_fly_plugin_*.png beside the test program.
#include "../common/Missing.h"
#include "FlyRun.h"
#include "PluginFolder.h"

#include "../common/PrivateX.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// "Menu of <name> at (x, y), w x h" of the plug-in view's log line.
bool MenuPlace(const std::string& log, int* x, int* y)
{
    std::smatch m;
    const std::regex line("Menu of <[^>]*> at \\((-?[0-9]+), (-?[0-9]+)\\)");
    if (!std::regex_search(log, m, line))
        return false;
    *x = std::stoi(m[1]);
    *y = std::stoi(m[2]);
    return true;
}

bool HasText(const std::vector<TDrawn>& drawn, const std::string& text)
{
    for (const TDrawn& d : drawn)
        if (!d.area && d.text.find(text) != std::string::npos)
            return true;
    return false;
}

// The board's lines the program logged, one a line: what a failed check of the board was told.
std::string BoardLog(const CE2eHome& home)
{
    std::string out;
    for (const std::string& line : LogMessages(home.LogText(), "src\\FLY_FeedbackText", "BOARD"))
        out += line + "\n";
    return out;
}

// The window's size as xwininfo reports it.
bool WindowSize(pid_t pid, int* w, int* h, int* x, int* y)
{
    const std::string cmd = "xwininfo -id $(xdotool search --pid " + std::to_string(pid) +
                            " --name '^Korvane RC' | head -1) 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return false;
    char line[256];
    *w = *h = 0;
    while (std::fgets(line, sizeof line, p))
    {
        std::sscanf(line, "  Width: %d", w);
        std::sscanf(line, "  Height: %d", h);
        std::sscanf(line, "  Absolute upper-left X: %d", x);
        std::sscanf(line, "  Absolute upper-left Y: %d", y);
    }
    pclose(p);
    return *w > 0 && *h > 0;
}

// The first row of the column x (from the top) whose colour is mostly red / blue.
int FirstRow(const osg::Image& image, int x, bool red)
{
    for (int y = 0; y < image.t(); ++y)
    {
        const osg::Vec4 c = image.getColor(x, image.t() - 1 - y);
        const float main = red ? c.r() : c.b(), other = std::max(c.g(), red ? c.b() : c.r());
        if (main > 0.55f && main > other + 0.3f)
            return y;
    }
    return -1;
}

// Pixels of the debug lines' magenta.
int Magenta(const osg::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.t(); ++y)
        for (int x = 0; x < image.s(); ++x)
        {
            const osg::Vec4 c = image.getColor(x, y);
            n += c.r() > 0.7f && c.b() > 0.7f && c.g() < 0.4f;
        }
    return n;
}

// The plug-in's labels drawn in a frame; none may lie over the start's prompts on the board.
int LabelsClearOfTheBoard(const std::vector<TDrawn>& drawn)
{
    int labels = 0;
    for (const TDrawn& label : drawn)
        if (!label.area && (label.text == "PLUGIN LABEL" || label.text == "second label"))
        {
            ++labels;
            for (const TDrawn& line : drawn)
                if (!line.area && (line.text.find("keys fly") != std::string::npos || line.text.find("Start or arm") != std::string::npos))
                {
                    EXPECT_FALSE(label.x < line.x + line.w && line.x < label.x + label.w && label.y < line.y + line.h &&
                                 line.y < label.y + label.h)
                        << label.text << " over \"" << line.text << "\"";
                }
        }
    return labels;
}

// The centre of menu item `item` of the generated menu (2 x 2 tiles of 110 x 44 from (6, 30),
// 12 and 8 pixels apart) in the window.
int ItemX(int mx, int item) { return mx + 6 + (item % 2) * 122 + 55; }
int ItemY(int my, int item) { return my + 30 + (item / 2) * 52 + 22; }
}  // namespace

TEST(PluginE2e, MenuClickDebugDrawingOverlayAndWindowRequest)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    WriteConfig(home, {});
    // The window request waits until the pictures are taken (runs count frames of flight).
    const std::string exe =
        MakeProgramFolder(home, "echo_menu\nclick_message\nlines\nlabels\nosd 390 288\nosd_item 3\nwindow 300 1000 600 40 30\n");
    CFlyRun fly(home, home.Root() + "/plug", 30, {}, {"-plugin", "TestPlug"}, exe);
    ASSERT_TRUE(fly.Start());
    ASSERT_TRUE(fly.Fly(1.0));

    // The menu, the lines and the labels.
    osg::ref_ptr<osg::Image> shown = fly.Picture("plugin_shown");
    ASSERT_TRUE(shown.valid());
    const std::vector<TDrawn> drawn = fly.Drawn();
    // The labels stand over the model, where the start's prompts are: the main view leaves out
    // a label that would cover the board's lines, and no label is drawn over one.
    LabelsClearOfTheBoard(drawn);
    int mx = 0, my = 0;
    ASSERT_TRUE(MenuPlace(home.LogText(), &mx, &my)) << home.LogText();
    // The "Lines" tile of the off picture: grey, where the window shows the menu.
    const osg::Vec4 tile = MeanColour(*shown, mx + 20, my + 40, mx + 90, my + 60);
    EXPECT_NEAR(tile.r(), tile.b(), 0.12f);
    EXPECT_GT(tile.r(), 0.25f);
    EXPECT_GT(Magenta(*shown), 10) << "the debug lines";
    EXPECT_EQ(-1, FirstRow(*shown, 640, false)) << "no overlay before the check box";

    // "Pattern" (item 3, a check box): the overlay, whose red band (row 0 of the plug-in's
    // buffer) is drawn above its blue band.
    ASSERT_TRUE(fly.Program().Click(ItemX(mx, 3), ItemY(my, 3)));
    ASSERT_TRUE(fly.Fly(0.5));
    osg::ref_ptr<osg::Image> overlay = fly.Picture("plugin_overlay");
    ASSERT_TRUE(overlay.valid());
    const int red = FirstRow(*overlay, 640, true), blue = FirstRow(*overlay, 640, false);
    EXPECT_GE(red, 0);
    EXPECT_GT(blue, red);
    EXPECT_TRUE(HasText(fly.Drawn(), "Item 3 clicked")) << BoardLog(home);

    // "Hello" (item 2, a command).
    ASSERT_TRUE(fly.Program().Click(ItemX(mx, 2), ItemY(my, 2)));
    ASSERT_TRUE(fly.Fly(0.5));
    fly.Picture("plugin_clicked");
    EXPECT_TRUE(HasText(fly.Drawn(), "Item 2 clicked")) << BoardLog(home);

    // "Labels" (item 1) is hidden: the click does not reach the plug-in.
    ASSERT_TRUE(fly.Program().Click(ItemX(mx, 1), ItemY(my, 1)));
    ASSERT_TRUE(fly.Fly(0.5));
    fly.Picture("plugin_hidden");
    EXPECT_FALSE(HasText(fly.Drawn(), "Item 1 clicked")) << BoardLog(home);

    // The window's size and place request.
    ASSERT_TRUE(fly.Program().WaitForFrame(360));
    int w = 0, h = 0, wx = -1, wy = -1;
    for (int tries = 0; tries < 50 && (w != 1000 || h != 600 || wx != 40 || wy != 30); ++tries)
    {
        fly.Program().WaitFrames(5);
        WindowSize(fly.Program().Pid(), &w, &h, &wx, &wy);
    }
    EXPECT_EQ(1000, w);
    EXPECT_EQ(600, h);
    EXPECT_EQ(40, wx);
    EXPECT_EQ(30, wy);
    fly.Picture("plugin_resized");
    // The board's prompts are down to their last lines: the label right of the model is clear
    // of them and drawn.
    EXPECT_GT(LabelsClearOfTheBoard(fly.Drawn()), 0) << "no label of the plug-in drawn";
    EXPECT_EQ(0, fly.Exit());
}
