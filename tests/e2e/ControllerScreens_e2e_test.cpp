// The controller screens in the real program, driven through xdotool as a pilot does: the top
// menu's controls list opens the controller list with the default transmitter, Mouse and Keys;
// a double click on Keys chooses the keyboard and goes back to flying, and the choice is in the
// configuration file after the program ends.
#include "FlyRun.h"

#include <regex>

namespace
{
// Hovers "Controls" on the menu bar until its list drops down, then clicks the entry at y.
void ClickControlsEntry(CFlyRun& fly, int y)
{
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(run.Hover(400, 400, fly.Frames(1.0)));
    ASSERT_TRUE(run.Hover(814, 12, 2));
    ASSERT_TRUE(run.Hover(818, 13, 3));
    ASSERT_TRUE(run.Click(845, y));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
}

TEST(ControllerScreensE2e, TheControlsListOpensTheControllerListAndADoubleClickChoosesKeys)
{
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/ctl", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    // The controls list's first entry opens the controller list (a 1024 x 768 screen in the
    // middle of the window).
    ClickControlsEntry(fly, 37);
    osg::ref_ptr<osg::Image> list = fly.Picture("ctl_controller_list");
    ASSERT_TRUE(list.valid());
    const int left = (list->s() - 1024) / 2, top = (list->t() - 768) / 2;
    std::string log = home.LogText();
    EXPECT_NE(log.find("OnEnterProcess CProcMenuFnMaps_J2"), std::string::npos);
    // Four lines of 70 pixels 3 apart from y 221: the transmitter, "add", Mouse, Keys.
    const int keysX = left + 37 + 420, keysY = top + 221 + 3 * 73 + 35;
    ASSERT_TRUE(run.Click(keysX, keysY));
    ASSERT_TRUE(run.Xdo({"mousemove", "--window", "%1", std::to_string(keysX), std::to_string(keysY), "click",
                         "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    osg::ref_ptr<osg::Image> back = fly.Picture("ctl_back_flying");
    ASSERT_TRUE(back.valid());
    // The arrows now fly: held, the left one moves the roll stick's dot off the centre of its box.
    ASSERT_TRUE(run.Xdo({"keydown", "Left"}));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    osg::ref_ptr<osg::Image> rolled = fly.Picture("ctl_keys_roll");
    ASSERT_TRUE(run.Xdo({"keyup", "Left"}));
    ASSERT_TRUE(rolled.valid());
    const int dotX = back->s() / 2 + 63, dotY = back->t() - 161;
    EXPECT_LT(MeanBrightness(*rolled, dotX - 8, dotY - 8, dotX + 8, dotY + 8),
              MeanBrightness(*back, dotX - 8, dotY - 8, dotX + 8, dotY + 8) - 20.0f)
        << "the yellow dot left the centre";
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
    log = home.LogText();
    EXPECT_NE(log.find("GoToProcess 0"), std::string::npos) << "back to flying";
    const std::string config = CE2eHome::ReadAll(home.Output() + "/Config2.txt");
    EXPECT_NE(config.find("SELECTED_CONTROLLER \"Keys\""), std::string::npos) << "the keyboard chosen";
}

// The key definitions from the same list: Ctrl+O given to "Video sync", which "Load model"
// already has, is named in the warning; OK writes the configuration at once, so the binding is
// there after the program is killed.
TEST(ControllerScreensE2e, AKeyBoundTwiceIsWarnedAboutAndOkWritesItAtOnce)
{
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/keys", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    // "Key definitions", the entry after the maps (Controllers, FS-i6S, Mouse, Keyboard).
    ClickControlsEntry(fly, 141);
    osg::ref_ptr<osg::Image> screen = fly.Picture("keys_screen");
    ASSERT_TRUE(screen.valid());
    const int left = (screen->s() - 1024) / 2, top = (screen->t() - 768) / 2;
    EXPECT_NE(home.LogText().find("OnEnterProcess CProcMenuKeyDef2"), std::string::npos);
    // The Application tab's seventh box, "Video sync".
    ASSERT_TRUE(run.Click(left + 150, top + 305));
    ASSERT_TRUE(run.SendKey("ctrl+o"));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    osg::ref_ptr<osg::Image> warned = fly.Picture("keys_duplicate");
    ASSERT_TRUE(warned.valid());
    // The warning's magenta lines under the tab control.
    bool magenta = false;
    for (int y = top + 718; y < top + 760 && !magenta; y++)
        for (int x = left + 90; x < left + 500 && !magenta; x++)
        {
            const unsigned char* p = warned->data(x, warned->t() - 1 - y);
            magenta = p[0] > 180 && p[2] > 180 && p[1] < 120;
        }
    EXPECT_TRUE(magenta) << "the duplicate warning is shown";
    ASSERT_TRUE(run.Click(left + 942 + 16, top + 726 + 16));   // OK
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    run.Kill();
    const std::string config = CE2eHome::ReadAll(home.Output() + "/Config_v0600.txt");
    EXPECT_TRUE(std::regex_search(config, std::regex("\\.KEY \"CTRL\\+O\"\\s+\\.FUNCTION UC_APP_VIDEO_SYNC")))
        << config.substr(0, 2000);
}
}  // namespace
