// The instrument panel and the on-screen display in the real program at 1024 x 768, 1920 x 1080
// and 1280 x 1024 (each on an X server of that size started here), one compass style each: the
// park flyer taken off from the keyboard, the panel switched to every instrument, then the OSD's
// text and navigation modes. Each picture (e2e_fly_osd_<w>x<h>_<what>.png beside the test
// program) is checked against the READINGS lines the program logs for the frame it shows.
#include "../common/Missing.h"
#include "FlyRun.h"

#include "../common/PrivateX.h"
#include "core/Units.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace
{
// The instrument settings of the run: OSD numbers refreshed every frame (so the picture and the
// model's state belong to one frame) and the chosen compass style.
void WriteInstruments(const CE2eHome& home, int compassType)
{
    std::ofstream f(home.Output() + "/Instruments.txt", std::ios::binary);
    for (const char* unit : {"UNIT_GROUND_SPEED km/h", "UNIT_AIR_SPEED km/h", "UNIT_VERTICAL_SPEED m/s",
                             "UNIT_ALTITUDE m", "UNIT_HOME_DISTANCE m", "UNIT_FUEL l", "UNIT_FUEL_RATE l/h"})
        f << "  ." << unit << "\r\n";
    for (const char* view : {"RADIO", "ENGINE", "FUEL", "AIRSPEED", "HORIZON", "CLIMB_RATE", "ALTIMETER", "COMPASS"})
        f << "  .VIEW_" << view << " 1\r\n";
    f << "  .OSD_TRANSPARENCY 0.8\r\n  .OSD_UPDATEPERIOD 0\r\n  .OSD_COMPASSTYPE " << compassType
      << "\r\n  .OSD_SHOWUNITS 1\r\n  .OSD_SHOWLATLONG 1\r\n";
}

// Each dial reads the model of the same frame, in the dial's unit.
void CheckPanel(std::map<std::string, float>& m, std::map<std::string, float>& p, const std::string& ins)
{
    EXPECT_EQ(p["mode"], 1.0f) << "every instrument";
    EXPECT_NEAR(p["airspeed"], ConvertToUnit(m["airspeed"], int(p["unit"])), 0.05f);
    EXPECT_NEAR(p["compass"], m["heading"], 0.15f);
    EXPECT_NEAR(p["pitch"], m["pitch"], 0.15f);
    EXPECT_NEAR(p["roll"], m["roll"], 0.15f);
    EXPECT_NEAR(p["fuel"], m["charge"], 0.002f) << "battery charge";
    EXPECT_EQ(p["BEC"], m["BEC"]);
    EXPECT_EQ(p["rotor"], 0.0f) << "no rotor on the park flyer";
    const std::regex alt("altitude (-?[0-9.]+) unit ([0-9]+), climb (-?[0-9.]+) unit ([0-9]+)");
    std::smatch a;
    ASSERT_TRUE(std::regex_search(ins, a, alt));
    EXPECT_NEAR(std::stof(a[1]), ConvertToUnit(m["height"], std::stoi(a[2])), 0.05f);
    EXPECT_NEAR(std::stof(a[3]), ConvertToUnit(m["vz"], std::stoi(a[4])), 0.06f);
}

void FlyAndShoot(int w, int h, int compassType)
{
    CPrivateX x;
    if (!x.Start(w, h))
        KORVANE_MISSING() << "no Xvfb of " << w << " x " << h;
    CE2eHome home;
    WriteConfig(home, {{"SELECTED_MODEL", "\"ParkFlyer\""}, {"SELECTED_CONTROLLER", "\"Keys\""}});
    WriteInstruments(home, compassType);
    CFlyRun fly(home, home.Root() + "/osd", 30);
    ASSERT_TRUE(fly.Start());
    // Armed, the throttle at about half, then 100 m up in level flight (the "0" key), below the
    // 120 m altitude restriction where the OSD's altitude blinks.
    fly.Xdo({"key", "5"});
    fly.Fly(0.5);
    fly.Hold("q", 1.2);   // a tap's step and a second of the 2 s range
    fly.Fly(0.5);
    fly.Xdo({"key", "0"});
    fly.Fly(1.5);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    fly.Xdo({"key", "F8"});   // feedback only -> every instrument
    fly.Fly(1.0);               // the panel fades in
    osg::ref_ptr<osg::Image> panel = fly.Picture("osd_" + size + "_panel");
    fly.Xdo({"key", "F8"});   // the panel off: the OSD alone, as a pilot flying by video sees it
    fly.Xdo({"key", "F9"});   // hidden -> text
    fly.Fly(0.5);
    osg::ref_ptr<osg::Image> text = fly.Picture("osd_" + size + "_text");
    fly.Xdo({"key", "F9"});   // text -> navigation
    fly.Fly(0.5);
    osg::ref_ptr<osg::Image> nav = fly.Picture("osd_" + size + "_nav");
    ASSERT_EQ(fly.Exit(), 0) << fly.Program().Stderr();
    ASSERT_TRUE(panel.valid() && text.valid() && nav.valid());
    EXPECT_EQ(panel->s(), w);
    EXPECT_EQ(panel->t(), h);

    const std::string log = home.LogText();
    for (int shot = 0; shot < 3; ++shot)
    {
        SCOPED_TRACE("picture " + std::to_string(shot));
        const std::vector<std::string> lines = ReadingsOfShot(log, shot);
        for (const std::string& l : lines)
            std::printf("picture %d: %s\n", shot, l.c_str());
        const std::string* model = Find(lines, "Model ");
        const std::string* ins = Find(lines, "Panel ");
        ASSERT_TRUE(model && ins) << "no readings for the picture";
        std::map<std::string, float> m = Numbers(*model), p = Numbers(*ins);
        EXPECT_GT(m["height"], 30.0f) << "in flight";
        EXPECT_GT(m["airspeed"], 5.0f) << "in flight";
        if (shot == 0)
            CheckPanel(m, p, *ins);
        const std::string* osd = Find(lines, "OSD ");
        if (shot == 0)
        {
            EXPECT_EQ(osd, nullptr) << "the OSD starts hidden";
            continue;
        }
        ASSERT_TRUE(osd);
        std::map<std::string, float> o = Numbers(*osd);
        EXPECT_EQ(o["mode"], shot == 1 ? 2.0f : 4.0f);
        EXPECT_EQ(o["compass"], float(compassType));
        // The OSD's snapshot is the model of this frame: its altitude from the model's reference
        // point (the dials read the centre of gravity), the vertical speed the same.
        EXPECT_NEAR(o["altitude"], m["height"], 1.0f);
        EXPECT_NEAR(o["vz"], m["vz"], 0.01f);
        float heading = o["heading"];
        EXPECT_NEAR(std::fmod(heading - m["heading"] + 540.0f, 360.0f) - 180.0f, 0.0f, 0.6f);
        // The drawn fields: "<speed>km/h | <heading> | <altitude>m | <vz>m/s | ..."
        const std::string fields = osd->substr(osd->find(": ") + 2);
        // The log gives the altitude to the hundredth: one of 104.50 reads "104m" or "105m"
        // as the altitude behind it lay below or above the half.
        bool altShown = false;
        for (const float off : {-0.005f, 0.005f})
        {
            char altText[32];
            std::snprintf(altText, sizeof altText, "%.0fm", o["altitude"] + off);
            altShown = altShown || fields.find(altText) != std::string::npos;
        }
        EXPECT_TRUE(altShown) << o["altitude"] << " in " << fields;
        EXPECT_NE(fields.find("HOME"), std::string::npos) << fields;
        EXPECT_NE(fields.find("V | "), std::string::npos) << "battery lines " << fields;
    }
}

TEST(OsdE2e, PanelAndOsdAt1024x768ReadTheFlyingModel) { FlyAndShoot(1024, 768, 1); }
TEST(OsdE2e, PanelAndOsdWithTheHeadingRibbonAt1920x1080ReadTheFlyingModel) { FlyAndShoot(1920, 1080, 2); }
TEST(OsdE2e, PanelAndOsdWithTheLetteredRibbonAt1280x1024ReadTheFlyingModel) { FlyAndShoot(1280, 1024, 3); }
}  // namespace
