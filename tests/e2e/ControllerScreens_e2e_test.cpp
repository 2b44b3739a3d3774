// The controller screens in the real program, driven through xdotool as a pilot does: the top
// menu's controls list opens the controller list with the default transmitter, Mouse and Keys;
// a double click on Keys chooses the keyboard and goes back to flying, and the choice is in the
// configuration file after the program ends.
#include "../common/Missing.h"
#include "FlyRun.h"
#include "../common/PrivateX.h"

#include <cstdlib>
#include <regex>

namespace
{
// Hovers "Controls" on the menu bar (at (menuX, menuY)) until its list drops down, then
// clicks the entry at (entryX, y). The defaults are the 1280-wide window's.
void ClickControlsEntry(CFlyRun& fly, int y, int menuX = 814, int menuY = 12, int entryX = 845)
{
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(run.Hover(400, 300, fly.Frames(1.0)));
    ASSERT_TRUE(run.Hover(menuX, menuY, 2));
    ASSERT_TRUE(run.Hover(menuX + 3, menuY + 1, 3));
    ASSERT_TRUE(run.Click(entryX, y));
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
    // The transmitter line's captions lie inside their light faces with a margin each side: the
    // face runs left and right of the caption's middle until the line's dark blue.
    const std::vector<TDrawn> drawn = fly.Drawn();
    for (const char* caption : {"Calibration", "Configuration"})
    {
        const TDrawn* text = FindDrawn(drawn, caption);
        ASSERT_NE(text, nullptr) << caption;
        const int y = text->y + text->h / 2;
        auto face = [&](int x) { return MeanBrightness(*list, x, y, x + 1, y + 1) > 100.0f; };
        int faceLeft = text->x + text->w / 2, faceRight = faceLeft;
        while (faceLeft > 0 && face(faceLeft - 1))
            --faceLeft;
        while (faceRight < list->s() && face(faceRight))
            ++faceRight;
        EXPECT_GE(text->x - faceLeft, 5) << caption << " at the button's left edge";
        EXPECT_GE(faceRight - (text->x + text->w), 5) << caption << " at the button's right edge";
    }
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

namespace
{
// The screens in the window of a small screen, 800 x 600, where the menu bar keeps to one row
// in its smaller captions.
void ClickSmallControlsEntry(CFlyRun& fly, int y) { ClickControlsEntry(fly, y, 660, 12, 690); }

// The lines of the keyboard axes' settings in the configuration file.
std::string AxisSettings(const std::string& config)
{
    std::string out;
    const std::regex line("\\.KEY \"[^\"]*\"\\s+\\.FUNCTION UC_KEYAXIS_\\w+|\\.AXIS_KEYBOARD \\w+\\s*\\{[^}]*\\}");
    for (std::sregex_iterator it(config.begin(), config.end(), line), end; it != end; ++it)
        out += it->str() + "\n";
    return out;
}

// A variable of this process's environment, and so of the program's, for one test.
struct CScopedEnv
{
    CScopedEnv(const char* name, const char* value) : m_name(name) { setenv(name, value, 1); }
    ~CScopedEnv() { unsetenv(m_name); }
    const char* m_name;
};
}  // namespace

// The keyboard-axes screen, made for 800 x 600: a key given to an axis moves its gauge before
// OK, a time of 0 is written as 0.001 s, OK writes the file at once, and Cancel brings back
// the keys, times and flags the screen showed on entry.
TEST(ControllerScreensE2e, TheKeyboardAxesScreenTriesKeysAtOnceAndCancelBringsBackWhatItShowed)
{
    CPrivateX x;
    if (!x.Start(800, 600))
        KORVANE_MISSING() << "no Xvfb of 800 x 600";
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/axes", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    const std::string config = home.Output() + "/Config_v0600.txt";
    const std::string shipped = AxisSettings(CE2eHome::ReadAll(config));
    ClickSmallControlsEntry(fly, 163);   // "Keyboard axes", the last entry
    EXPECT_NE(home.LogText().find("OnEnterProcess CProcMenuKeyAxis"), std::string::npos);
    osg::ref_ptr<osg::Image> before = fly.Picture("axes_800x600");
    ASSERT_TRUE(before.valid());
    // Axis 5 has no keys; P is given to its increment box, then held. The axis (0.001 s to
    // full range, no auto-centre) goes to +1 and stays, and its gauge's value text moves past
    // the gauge's right end.
    ASSERT_TRUE(run.Click(300, 416));
    ASSERT_TRUE(run.SendKey("p"));
    ASSERT_TRUE(run.WaitFrames(5));
    ASSERT_TRUE(run.HoldFrames("p", 10));
    ASSERT_TRUE(run.WaitFrames(3));
    osg::ref_ptr<osg::Image> moved = fly.Picture("axes_key_tried");
    ASSERT_TRUE(moved.valid());
    // The value text is drawn red at the ends of the range.
    auto redRightOfGauge = [](const osg::Image& image) {
        int n = 0;
        for (int y = 420; y < 440; y++)
            for (int x = 162; x < 216; x++)
            {
                const unsigned char* p = image.data(x, image.t() - 1 - y);
                n += p[0] > 150 && p[1] < 100 && p[2] < 100;
            }
        return n;
    };
    EXPECT_EQ(redRightOfGauge(*before), 0);
    EXPECT_GT(redRightOfGauge(*moved), 15) << "the gauge of axis 5 followed its new key before OK";
    // Axis 2's time to 0.
    ASSERT_TRUE(run.Click(300, 236));
    ASSERT_TRUE(run.SendKey("End"));
    for (int i = 0; i < 6; i++)
        ASSERT_TRUE(run.SendKey("BackSpace"));
    ASSERT_TRUE(run.SendKey("0"));
    ASSERT_TRUE(run.SendKey("Return"));
    ASSERT_TRUE(run.WaitFrames(5));
    ASSERT_TRUE(run.Click(712, 486));   // OK
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    const std::string afterOk = AxisSettings(CE2eHome::ReadAll(config));
    EXPECT_TRUE(std::regex_search(afterOk, std::regex("\\.KEY \"P\"\\s+\\.FUNCTION UC_KEYAXIS_5_INC"))) << afterOk;
    EXPECT_TRUE(std::regex_search(afterOk, std::regex("AXIS_KEYBOARD_2\\s*\\{[^}]*TIME_FULL_RANGE 0\\.001000")))
        << afterOk;
    EXPECT_NE(afterOk, shipped);

    // Again: axis 1's auto-centre off, axis 3's time 7 s, axis 4's increment key F9; Cancel.
    ClickSmallControlsEntry(fly, 163);
    ASSERT_TRUE(run.Click(88, 170));
    ASSERT_TRUE(run.Click(300, 308));
    ASSERT_TRUE(run.SendKey("End"));
    for (int i = 0; i < 6; i++)
        ASSERT_TRUE(run.SendKey("BackSpace"));
    ASSERT_TRUE(run.SendKey("7"));
    ASSERT_TRUE(run.Click(300, 344));
    ASSERT_TRUE(run.SendKey("F9"));
    ASSERT_TRUE(run.WaitFrames(5));
    fly.Picture("axes_edited");
    ASSERT_TRUE(run.Click(712, 534));   // Cancel
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    EXPECT_EQ(AxisSettings(CE2eHome::ReadAll(config)), afterOk) << "Cancel writes nothing";
    // What the program now holds is written by the next OK: what the first OK wrote.
    ClickSmallControlsEntry(fly, 163);
    fly.Picture("axes_after_cancel");
    ASSERT_TRUE(run.Click(712, 486));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    EXPECT_EQ(AxisSettings(CE2eHome::ReadAll(config)), afterOk);
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}

// Every controller screen in an 800 x 600 window, with a transmitter plugged in, reached by
// clicks on its small layout: the list, the map editor (whose transmitter marks the stick of
// the line under the pointer), the calibration wizard, the advanced calibration and the key
// definitions. The pictures are kept for a person to look at.
TEST(ControllerScreensE2e, EachSetUpScreenHasASmallLayoutThatFitsEightHundredBySixHundred)
{
    CPrivateX x;
    if (!x.Start(800, 600))
        KORVANE_MISSING() << "no Xvfb of 800 x 600";
    CScopedEnv joystick("KORVANE_VIRTUAL_JOYSTICK", "Korvane RC");
    CE2eHome home;
    CFlyRun fly(home, home.Root() + "/small", 30);
    CE2eProgram& run = fly.Program();
    ASSERT_TRUE(fly.Start());
    auto entered = [&](const char* screen) { return home.LogText().find(std::string("OnEnterProcess ") + screen); };
    ClickSmallControlsEntry(fly, 37);   // "Controllers"
    ASSERT_NE(entered("CProcMenuFnMaps_J2"), std::string::npos);
    ASSERT_TRUE(fly.Picture("small_controller_list").valid());
    // The transmitter's line: Configuration, then the map editor.
    ASSERT_TRUE(run.Click(678, 184));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    ASSERT_NE(entered("CProcMenuFunctionControlMap_J2"), std::string::npos);
    // Mode 2: roll on the right stick, throttle on the left. The marked stick's frame is orange.
    auto orange = [](const osg::Image& image, int x0, int x1) {
        int n = 0;
        for (int y = 190; y < 260; y++)
            for (int x = x0; x < x1; x++)
            {
                const unsigned char* p = image.data(x, image.t() - 1 - y);
                n += p[0] > 200 && p[1] > 120 && p[1] < 200 && p[2] < 90;
            }
        return n;
    };
    ASSERT_TRUE(run.Hover(200, 198, 6));   // Roll
    osg::ref_ptr<osg::Image> roll = fly.Picture("small_map_editor_roll");
    ASSERT_TRUE(run.Hover(200, 270, 6));   // Throttle
    osg::ref_ptr<osg::Image> throttle = fly.Picture("small_map_editor_throttle");
    ASSERT_TRUE(roll.valid() && throttle.valid());
    EXPECT_GT(orange(*roll, 596, 650), 40);
    EXPECT_LT(orange(*roll, 540, 596), 5);
    EXPECT_GT(orange(*throttle, 540, 596), 40);
    EXPECT_LT(orange(*throttle, 596, 650), 5);
    // Back, then the line's Calibration: the wizard (the shipped calibration is good, so it
    // tests), and its Advanced.
    ASSERT_TRUE(run.Click(42, 42));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    ASSERT_TRUE(run.Click(568, 184));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    ASSERT_NE(entered("CProcMenuControllerCalibration_J2"), std::string::npos);
    ASSERT_TRUE(fly.Picture("small_calibration_wizard").valid());
    ASSERT_TRUE(run.Click(520, 212));
    ASSERT_TRUE(run.WaitFrames(fly.Frames(1.0)));
    ASSERT_NE(entered("CProcMenuControllerCalAdv_J2"), std::string::npos);
    ASSERT_TRUE(fly.Picture("small_advanced_calibration").valid());
    for (int i = 0; i < 3; i++)
    {
        ASSERT_TRUE(run.SendKey("Escape"));
        ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    }
    ClickSmallControlsEntry(fly, 141);   // "Key definitions"
    ASSERT_NE(entered("CProcMenuKeyDef2"), std::string::npos);
    ASSERT_TRUE(fly.Picture("small_key_definitions").valid());
    ASSERT_TRUE(run.Click(734, 574));   // OK
    ASSERT_TRUE(run.WaitFrames(fly.Frames(0.5)));
    ASSERT_EQ(fly.Exit(), 0) << run.Stderr();
}
