// The on-screen-display plug-in VELTRIX27 in the real program at 1280 x 720 (an X server of
// that size started here), loaded with -plugin VELTRIX27 and by display mode 7. The park flyer
// stands on the runway while the plug-in's splash shows and its GPS finds satellites and sets
// home; then it is put 100 m up in level flight, the camera goes on board and the model is
// banked to the right. The pictures (e2e_fly_osdplugin_*.png beside the test program) are
// checked against the READINGS lines of their frame: the model's state and, a line each, the
// plug-in's debug text with the read-outs it drew. The plug-in reads the state at the start of
// the frame's model step and the model line is written after it, so the two differ by up to a
// frame of flight; the home distance comes from the GPS sentence, one every sixth Run.
#include "../common/Missing.h"
#include "FlyRun.h"

#include "../common/PrivateX.h"

#include <cmath>
#include <cstdio>

namespace
{

// The plug-in's read-outs as its debug text gives them.
struct TOsdDebug
{
    bool found = false;
    int run = 0, speedKmh = 0, altitudeM = 0, headingDeg = 0, homeM = 0;
    float batteryV = 0.0f;
    std::string gps;
    int left[2] = {}, right[2] = {}, compass = 0;
};

TOsdDebug PluginDebug(const std::vector<std::string>& lines)
{
    TOsdDebug d;
    const std::regex run("^Plugin VELTRIX27: Run = ([0-9]+)");
    const std::regex values("^Plugin VELTRIX27: Speed = (-?[0-9]+) km/h  Altitude = (-?[0-9]+) m  Heading = ([0-9]+)  "
                            "Home = ([0-9]+) m  Battery = (-?[0-9]+\\.[0-9]) V");
    const std::regex gps("^Plugin VELTRIX27: GPS = ([a-z ]+)  Fix");
    const std::regex horizon("^Plugin VELTRIX27: Horizon = \\(([0-9]+), ([0-9]+)\\) \\(([0-9]+), ([0-9]+)\\)  Compass = "
                             "([0-9]+)");
    std::smatch m;
    for (const std::string& l : lines)
    {
        if (std::regex_search(l, m, run))
            d.run = std::stoi(m[1]), d.found = true;
        else if (std::regex_search(l, m, values))
        {
            d.speedKmh = std::stoi(m[1]), d.altitudeM = std::stoi(m[2]), d.headingDeg = std::stoi(m[3]);
            d.homeM = std::stoi(m[4]), d.batteryV = std::stof(m[5]);
        }
        else if (std::regex_search(l, m, gps))
            d.gps = m[1];
        else if (std::regex_search(l, m, horizon))
        {
            d.left[0] = std::stoi(m[1]), d.left[1] = std::stoi(m[2]);
            d.right[0] = std::stoi(m[3]), d.right[1] = std::stoi(m[4]), d.compass = std::stoi(m[5]);
        }
    }
    return d;
}

float AngleDiff(float a, float b) { return std::fabs(std::fmod(a - b + 540.0f, 360.0f) - 180.0f); }

// The program with the park flyer from the keys, its log written through (it is read while the
// program runs), each picture's READINGS kept by their order.
class COsdPluginRun
{
public:
    COsdPluginRun(CE2eHome& home, std::vector<std::string> args) : m_home(home)
    {
        WriteConfig(home, {{"SELECTED_MODEL", "\"ParkFlyer\""}, {"SELECTED_CONTROLLER", "\"Keys\""}});
        PLAT_MakeDirs((home.Output() + "/log").c_str());
        std::ofstream(home.Output() + "/log/FLUSH") << "";
        m_fly.reset(new CFlyRun(home, home.Root() + "/osdplugin", 30, {}, std::move(args)));
    }
    CFlyRun& Fly() { return *m_fly; }
    // A picture and the READINGS of its frame.
    std::vector<std::string> Shoot(const std::string& name)
    {
        EXPECT_TRUE(m_fly->Picture(name).valid()) << name;
        std::vector<std::string> lines = ReadingsOfShot(m_home.LogText(), m_shots++);
        for (const std::string& l : lines)
            std::printf("%s: %s\n", name.c_str(), l.c_str());
        return lines;
    }

private:
    CE2eHome& m_home;
    std::unique_ptr<CFlyRun> m_fly;
    int m_shots = 0;
};

// The read-outs of a picture against the model's state beside them.
void ExpectReadoutsOfTheModel(const std::vector<std::string>& lines, float homeX, float homeY)
{
    const TOsdDebug d = PluginDebug(lines);
    const std::string* model = Find(lines, "Model ");
    ASSERT_TRUE(d.found && model) << "no readings";
    std::map<std::string, float> m = Numbers(*model);
    const float speed = m["speed"];   // ground speed, m/s
    // A frame of flight at 30 frames a second, and the speed's own rounding.
    EXPECT_NEAR(d.speedKmh, 3.6f * speed, 1.0f + 3.6f * 0.1f * speed) << *model;
    EXPECT_NEAR(d.altitudeM, m["height"], 1.5f + std::fabs(m["vz"]) / 30.0f);
    // Floored by the plug-in; a turn moves the heading some degrees a second.
    EXPECT_LT(AngleDiff(d.headingDeg + 0.5f, m["heading"]), 2.5f);
    std::smatch at;
    ASSERT_TRUE(std::regex_search(*model, at, std::regex("position (-?[0-9.]+) (-?[0-9.]+)")));
    const float home = std::hypot(std::stof(at[1]) - homeX, std::stof(at[2]) - homeY);
    // Six Runs of flight between sentences, and the GPS's own rounding.
    EXPECT_NEAR(d.homeM, home, 2.0f + speed * 7.0f / 30.0f) << "from home";
    EXPECT_NEAR(d.batteryV, m["battery"], 0.15f);
}

}  // namespace

TEST(OsdPluginE2e, SplashRunwayAndBankedTurnWithPluginOnTheCommandLine)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    COsdPluginRun run(home, {"-plugin", "VELTRIX27"});
    CFlyRun& fly = run.Fly();
    ASSERT_TRUE(fly.Start());
    // The plug-in's help, shown at its first loads, closed by its cross: it covers the compass.
    // Its long lines are broken to fit the window, none running past its right edge.
    ASSERT_TRUE(fly.Fly(0.3));
    run.Shoot("osdplugin_help");
    int helpLines = 0;
    for (const TDrawn& d : fly.Drawn())
        if (!d.area && d.text.size() > 40)
        {
            ++helpLines;
            EXPECT_LE(d.x + d.w, 1280) << "cut at the window's right edge: " << d.text;
        }
    EXPECT_GT(helpLines, 0) << "the help is shown";
    ASSERT_TRUE(fly.Program().Click(17, 46));

    // The splash: its first 99 Runs, one a frame.
    ASSERT_TRUE(fly.Fly(1.0));
    const TOsdDebug splash = PluginDebug(run.Shoot("osdplugin_splash"));
    ASSERT_TRUE(splash.found) << "the plug-in's debug text beside the picture";
    EXPECT_GT(splash.run, 0);
    EXPECT_LT(splash.run, 99);

    // The GPS connects, finds satellites and sets home where the model stands (5 to 20 s).
    std::vector<std::string> lines;
    TOsdDebug d;
    for (int wait = 0; wait < 40 && d.gps != "in flight"; ++wait)
    {
        ASSERT_TRUE(fly.Fly(2.0));
        lines = run.Shoot("osdplugin_runway");
        d = PluginDebug(lines);
    }
    ASSERT_EQ("in flight", d.gps) << "home set";
    const std::string* model = Find(lines, "Model ");
    ASSERT_TRUE(model);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(*model, m, std::regex("position (-?[0-9.]+) (-?[0-9.]+)")));
    const float homeX = std::stof(m[1]), homeY = std::stof(m[2]);
    EXPECT_EQ(0, d.speedKmh);
    EXPECT_EQ(0, d.homeM);
    EXPECT_EQ(d.headingDeg, d.compass) << "the compass strip's letters show the heading in its centre";
    ExpectReadoutsOfTheModel(lines, homeX, homeY);

    // Armed, the throttle at about half, 100 m up in level flight ("0"), the camera on board.
    fly.Xdo({"key", "5"});
    fly.Fly(0.5);
    fly.Hold("q", 1.2);
    fly.Fly(0.5);
    fly.Xdo({"key", "0"});
    fly.Xdo({"key", "F3"});
    fly.Fly(1.5);
    lines = run.Shoot("osdplugin_level");
    ExpectReadoutsOfTheModel(lines, homeX, homeY);

    // A bank to the right: the aileron held 0.6 s from the frame it is pressed in. (This
    // program's roll angle is positive to the left.)
    ASSERT_TRUE(fly.Program().XdoBetweenFrames({"keydown", "Right"}));
    fly.Fly(0.6);
    lines = run.Shoot("osdplugin_turn");
    fly.Xdo({"keyup", "Right"});
    ExpectReadoutsOfTheModel(lines, homeX, homeY);
    d = PluginDebug(lines);
    std::map<std::string, float> state = Numbers(*Find(lines, "Model "));
    EXPECT_LT(state["roll"], -10.0f) << "banked right";
    EXPECT_LE(AngleDiff((float)d.compass, (float)d.headingDeg), 3.0f) << "the strip follows the turn";
    // Seen from on board the horizon rises on the side the model banks to: the right marker
    // higher (a smaller row) unless the pitch has pushed both to the same limit (row 12 or 22).
    const bool bothAtALimit = d.left[1] == d.right[1] && (d.left[1] == 12 || d.left[1] == 22);
    if (!bothAtALimit)
    {
        EXPECT_LT(d.right[1], d.left[1]) << "right marker row " << d.right[1] << ", left " << d.left[1];
    }
    EXPECT_EQ(0, fly.Exit()) << fly.Program().Stderr();
}

// Display mode 7 loads the display from its folder (F9 steps through the modes: hidden, text,
// navigation, then VELTRIX27, passing the two plug-in displays this program does not ship, with
// a line in the log); the next step hides it and unloads the plug-in.
TEST(OsdPluginE2e, DisplayModeSevenLoadsTheDisplayAndTheNextModeUnloadsIt)
{
    CPrivateX x;
    if (!x.Start(1280, 720))
        KORVANE_MISSING() << "no Xvfb of 1280 x 720";
    CE2eHome home;
    COsdPluginRun run(home, {});
    CFlyRun& fly = run.Fly();
    ASSERT_TRUE(fly.Start());
    ASSERT_TRUE(fly.Fly(0.5));
    EXPECT_FALSE(PluginDebug(run.Shoot("osdplugin_mode_none")).found) << "no plug-in before mode 7";
    for (int i = 0; i < 3; i++)
    {
        fly.Xdo({"key", "F9"});
        fly.Fly(0.2);
    }
    ASSERT_TRUE(fly.Fly(1.0));
    const std::vector<std::string> lines = run.Shoot("osdplugin_mode7");
    const TOsdDebug d = PluginDebug(lines);
    ASSERT_TRUE(d.found) << "display mode 7 loaded VELTRIX27";
    EXPECT_GT(d.run, 0);
    EXPECT_LT(d.run, 99) << "its splash";
    const std::string* model = Find(lines, "Model ");
    ASSERT_TRUE(model);
    std::map<std::string, float> m = Numbers(*model);
    EXPECT_EQ(0, d.speedKmh);
    EXPECT_NEAR(d.altitudeM, m["height"], 1.0f);
    EXPECT_LT(AngleDiff(d.headingDeg + 0.5f, m["heading"]), 1.5f);
    EXPECT_NEAR(d.batteryV, m["battery"], 0.15f);

    fly.Xdo({"key", "F9"});
    ASSERT_TRUE(fly.Fly(0.5));
    EXPECT_FALSE(PluginDebug(run.Shoot("osdplugin_mode_hidden")).found) << "unloaded";
    EXPECT_EQ(0, fly.Exit()) << fly.Program().Stderr();
    EXPECT_NE(std::string::npos, home.LogText().find("On-screen display <IkarusOSD> skipped"));
}
