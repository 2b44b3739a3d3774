// The navigation plan headless: the default circle, the file round trip, 0 degrees as a real
// place while an unreadable text falls back, the waypoint cycle and the telemetry.
//
// Geodesy of the fixture: origin 0 N 0 E (on the equator and the prime meridian, so every
// waypoint east or west of it has a longitude near 0 and the circle crosses 0 degrees), one
// metre = 1e-5 degrees of latitude and 2e-5 degrees of longitude.
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/DirTable.h"
#include "core/MathUtil.h"
#include "scenario/SCN_NavWaypoints.h"

namespace
{
namespace fs = std::filesystem;

class NavWaypoints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = fs::temp_directory_path() / ("nav_test_" + std::to_string(::getpid()));
        fs::create_directories(m_Dir);
        m_Folder = m_Dir.string() + "/";
        m_Geo.lat0 = 0.0;
        m_Geo.lon0 = 0.0;
        m_Geo.kLat = 1e-5;
        m_Geo.kLon = 2e-5;
    }
    void TearDown() override { fs::remove_all(m_Dir); }
    void Prepare(CNavWaypoints& nav)
    {
        nav.SetGeo(m_Geo);
        TVec3 home;
        home.Set(10.0f, -20.0f, 0.0f);
        nav.SetHome(home);
    }
    fs::path m_Dir;
    std::string m_Folder;
    TNavGeo m_Geo;
};

TEST_F(NavWaypoints, DefaultCircleRoundTripsThroughTheFile)
{
    CNavWaypoints nav;
    Prepare(nav);
    nav.PlaceDefaultCircle();
    // A..D from due west through north to due east, 1000 m out.
    const float expect[4][2] = {{-1000, 0}, {-500, 866.03f}, {500, 866.03f}, {1000, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(nav.IsWaypointUsed(i + 1));
        EXPECT_NEAR(nav.position[i + 1].x, expect[i][0], 0.5f) << i;
        EXPECT_NEAR(nav.position[i + 1].y, expect[i][1], 0.5f) << i;
    }
    EXPECT_FLOAT_EQ(nav.position[0].x, 10.0f);  // HOME is the start position
    nav.description[2].Assign("Barn north, 31 m high");
    ASSERT_TRUE(nav.SaveFile(m_Folder.c_str()));

    std::ifstream in(m_Dir / "_NAV.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("WAYPOINT_A_LAT \"N 00 00 00.00 \""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("WAYPOINT_A_LONG \"W 00 01 12.00 \""), std::string::npos) << text.str();

    CNavWaypoints back;
    Prepare(back);
    ASSERT_TRUE(back.LoadFile(m_Folder.c_str(), "_NAV.txt"));
    back.ComputePositions();
    for (int i = 1; i < 5; ++i)
    {
        EXPECT_EQ(back.latText[i], nav.latText[i]) << i;
        EXPECT_EQ(back.longText[i], nav.longText[i]) << i;
        EXPECT_NEAR(back.position[i].x, nav.position[i].x, 0.5f) << i;
        EXPECT_NEAR(back.position[i].y, nav.position[i].y, 0.5f) << i;
        EXPECT_TRUE(back.used[i]);
    }
    EXPECT_EQ(back.description[2], nav.description[2]);
}

TEST_F(NavWaypoints, ZeroDegreesIsAPlaceButAnUnreadableTextFallsBack)
{
    double v = 1.0;
    EXPECT_TRUE(ParseLatLonChecked("N 00 00 00.00 ", &v));
    EXPECT_EQ(v, 0.0);
    EXPECT_TRUE(ParseLatLonChecked("n 37,5 0 0", &v));
    EXPECT_DOUBLE_EQ(v, 37.5);
    EXPECT_FALSE(ParseLatLonChecked("X 37 0 0", &v));
    EXPECT_FALSE(ParseLatLonChecked("N 37 0", &v));

    CNavWaypoints nav;
    Prepare(nav);
    nav.latText[1].Assign("N 00 00 00.00 ");
    nav.longText[1].Assign("E 00 00 36.00 ");  // 0.01 deg east = 500 m
    nav.latText[2].Assign("garbage");
    nav.longText[2].Assign("E 00 00 00.00 ");
    nav.used[1] = nav.used[2] = true;
    nav.ComputePositions();
    EXPECT_NEAR(nav.position[1].x, 500.0f, 0.01f);
    EXPECT_NEAR(nav.position[1].y, 0.0f, 0.01f);
    // Fallback: 200 m north, 400 m west (with the longitude factor), and the texts rewritten.
    EXPECT_NEAR(nav.position[2].x, -400.0f, 0.5f);
    EXPECT_NEAR(nav.position[2].y, 200.0f, 0.5f);
    EXPECT_TRUE(ParseLatLonChecked(nav.latText[2], &v));
}

// Numbers no place has: they once reached the display's integer fields as infinity or NaN.
// Each is an unreadable text (the waypoint falls back, with its log line); the edges of the
// globe are places.
TEST_F(NavWaypoints, AnglesThatAreNoPlaceAreUnreadable)
{
    const struct
    {
        const char* text;
        bool readable;
    } cases[] = {
        {"N 1e400 0 0", false},      {"S 0 1e400 0", false},   {"E 0 0 -1e400", false},
        {"N 1e300 1e300 0", false},
        {"E 360 0 0", true},         {"E 360 0 1", false},     {"S 90 0 0", true},
        {"N 47 30 15,5", true},
    };
    for (const auto& c : cases)
    {
        double v = 12.0;
        EXPECT_EQ(ParseLatLonChecked(c.text, &v), c.readable) << c.text;
        EXPECT_TRUE(std::isfinite(v)) << c.text;
    }
    CNavWaypoints nav;
    Prepare(nav);
    nav.latText[3].Assign("N 1e400 0 0");
    nav.longText[3].Assign("E 0 0 0");
    nav.used[3] = true;
    nav.ComputePositions();
    EXPECT_NEAR(nav.position[3].y, 200.0f, 0.5f) << "placed at the fallback";
    EXPECT_TRUE(std::isfinite(nav.position[3].x));
}

TEST_F(NavWaypoints, NextWaypointSkipsUnusedAndAlwaysReachesHome)
{
    CNavWaypoints nav;
    for (bool& u : nav.used)
        u = false;
    nav.NextWaypoint();
    EXPECT_EQ(nav.current, 0);
    nav.used[4] = true;
    nav.current = 2;
    nav.NextWaypoint();
    EXPECT_EQ(nav.current, 4);
    EXPECT_STREQ(nav.GetWaypointName(), "WP D");
    nav.NextWaypoint();
    EXPECT_EQ(nav.current, 0);
    EXPECT_STREQ(nav.GetWaypointName(), "HOME");
}

TEST_F(NavWaypoints, TelemetryBearingTurnHintAndEta)
{
    CNavWaypoints nav;
    Prepare(nav);
    nav.PlaceDefaultCircle();
    nav.current = 4;  // WP D, 1000 m east
    TVec3 pos, vel;
    pos.Set(0.0f, 0.0f, 30.0f);
    vel.Set(0.0f, 20.0f, -2.0f);  // north at 20 m/s, sinking
    NavTelemetry t;
    t.Compute(pos, vel, 0.0f, 5.0f, nav);
    EXPECT_NEAR(t.wpBearing, 90.0f, 0.1f);
    EXPECT_EQ(t.turnHint, 2);
    EXPECT_NEAR(t.wpDistance, 1000.0f, 0.5f);
    EXPECT_NEAR(t.wpEta, 50.0f, 0.1f);
    EXPECT_FLOAT_EQ(t.altitude, 25.0f);
    EXPECT_EQ(t.vsGlyph, 143);
    t.Compute(pos, vel, 359.6f * 3.14159265f / 180.0f, 0.0f, nav);
    EXPECT_EQ(t.heading, 0);
    pos = nav.position[4];
    vel.Set(0, 0, 0);
    t.Compute(pos, vel, 0.0f, 0.0f, nav);
    EXPECT_NEAR(t.wpDistance, 0.0f, 1e-3f);
    EXPECT_EQ(t.wpEta, 0.0f);
}
}  // namespace
