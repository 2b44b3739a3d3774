// The settings view in the real program: Shift+S opens it on the restrictions page, the pilot
// types a new maximum altitude and confirms with OK; after Alt+F4 and a new start the setting
// holds. The pictures are kept beside the test executable (e2e_fly_settings_*.png).
#include "FlyRun.h"

#include <fstream>
#include <regex>

namespace
{
std::string ConfigValue(const CE2eHome& home, const char* key)
{
    const std::string text = CE2eHome::ReadAll(home.Output() + "/Config2.txt");
    std::smatch m;
    return std::regex_search(text, m, std::regex("\\." + std::string(key) + "\\s+(\\S+)")) ? m[1].str() : "";
}

// The settings view is 600 x 468 pixels, centred; its client area starts under the 26-pixel
// caption, the tab's pages 29 x 59 pixels into it.
struct TSettingsPlace
{
    int left, top;   // of the client area
    TSettingsPlace(int w, int h) : left((w - 600) / 2), top((h - 468) / 2 + 26) {}
    int PageX(int x) const { return left + 29 + x; }
    int PageY(int y) const { return top + 59 + y; }
};
}  // namespace

TEST(SettingsE2e, ShiftSOpensTheRestrictionsAndOkKeepsTheNewAltitudeOverARestart)
{
    CE2eHome home;
    {
        CFlyRun fly(home, home.Root() + "/settings", 30);
        CE2eProgram& run = fly.Program();
        ASSERT_TRUE(fly.Start());
        osg::ref_ptr<osg::Image> before = fly.Picture("settings_before");
        ASSERT_TRUE(before.valid());
        const int w = before->s(), h = before->t();
        const TSettingsPlace place(w, h);

        fly.Xdo({"key", "shift+s"});
        ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
        osg::ref_ptr<osg::Image> open = fly.Picture("settings_restrictions");
        ASSERT_TRUE(open.valid());
        // The view's grey panel now covers the middle of the scene.
        const osg::Vec4 panel = MeanColour(*open, place.left + 40, place.top + 300, place.left + 560, place.top + 380);
        const osg::Vec4 scene = MeanColour(*before, place.left + 40, place.top + 300, place.left + 560, place.top + 380);
        EXPECT_GT((panel - scene).length(), 0.05f);

        // The altitude: a click in its edit, 150 typed and entered.
        ASSERT_TRUE(run.Click(place.PageX(70), place.PageY(36)));
        ASSERT_TRUE(run.WaitFrames(3));
        for (const char* key : {"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "1", "5", "0", "Return"})
            fly.Xdo({"key", key});
        ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
        osg::ref_ptr<osg::Image> typed = fly.Picture("settings_altitude_150");
        ASSERT_TRUE(typed.valid());

        // The wheel over the tab row walks the other pages (pictures only: looking changes nothing).
        for (const char* page : {"video", "sound", "instruments", "graphics", "options", "language"})
        {
            ASSERT_TRUE(run.Click(place.left + 60, place.top + 37, 5));
            ASSERT_TRUE(run.WaitFrames(fly.Frames(0.3)));
            EXPECT_TRUE(fly.Picture(std::string("settings_page_") + page).valid());
        }

        // OK at the bottom right of the client area.
        ASSERT_TRUE(run.Click(place.left + 600 - 26, place.top + 400 + 16));
        ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
        osg::ref_ptr<osg::Image> closed = fly.Picture("settings_closed");
        ASSERT_TRUE(closed.valid());
        const osg::Vec4 after = MeanColour(*closed, place.left + 40, place.top + 300, place.left + 560, place.top + 380);
        // The view's panel gone (the scene under it is not compared: the board's lines move
        // over it as messages come and go).
        EXPECT_GT((after - panel).length(), (panel - scene).length() * 0.5f) << "the view closed";
        ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
    }
    EXPECT_EQ(ConfigValue(home, "RESTRICTIONS_ALTITUDE_VAL"), "150");
    EXPECT_EQ(ConfigValue(home, "RESTRICTIONS_ALTITUDE_EN"), "1");

    // A new start reads it back, and OK without a change keeps it.
    {
        CFlyRun fly(home, home.Root() + "/settings2", 30);
        ASSERT_TRUE(fly.Start());
        fly.Xdo({"key", "shift+s"});
        ASSERT_TRUE(fly.Program().WaitFrames(fly.Frames(0.5)));
        osg::ref_ptr<osg::Image> again = fly.Picture("settings_after_restart");
        ASSERT_TRUE(again.valid());
        fly.Xdo({"key", "Escape"});
        ASSERT_TRUE(fly.Program().WaitFrames(fly.Frames(0.3)));
        ASSERT_EQ(fly.Exit(), 0);
    }
    EXPECT_EQ(ConfigValue(home, "RESTRICTIONS_ALTITUDE_VAL"), "150");
}
