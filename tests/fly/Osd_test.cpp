// The built-in on-screen display: its layout, heading ribbon, bearing marker, map and blinking
// rules as numbers, its values from a flown model, and the fly screen's OSD modes.
#include "FlyFixture.h"

#include <cmath>
#include <cstring>

#include "fly/FLY_Camera.h"
#include "fly/FLY_OsdOverlay.h"
#include "scenario/SCN_NavWaypoints.h"
#include "views/V_ViewFly.h"

namespace
{
using flytest::CFlyFixture;

TEST(Osd, TheAreaIsTheLargestFourByThreeInsideTheMarginAndALineHoldsTwentyNineCells)
{
    // 1024 x 768: margin 38.4, area 921.6 x 691.2, cells of 31 pixels.
    const TOsdLayout l = OsdLayout(1024, 768, OSD_MODE_TEXT, 12, 20);
    EXPECT_NEAR(l.area.w, 921, 1);
    EXPECT_NEAR(l.area.h, 691, 1);
    EXPECT_NEAR(l.area.x, 51, 1);
    EXPECT_NEAR(l.area.y, 38, 1);
    EXPECT_EQ(l.cellWidth, 31.0f);
    EXPECT_FLOAT_EQ(l.textScale * 12.0f, 31.0f);
    EXPECT_FLOAT_EQ(l.lineHeight, 20.0f * 31.0f / 12.0f);
    EXPECT_LE(l.area.x + OSD_COLUMNS * l.cellWidth, l.area.x + l.area.w);
    // A wide view is limited by its height; mode 3 uses 70 % of the view.
    const TOsdLayout wide = OsdLayout(1920, 1080, OSD_MODE_NAV, 12, 20);
    EXPECT_NEAR(wide.area.h, 972, 1);
    EXPECT_NEAR(wide.area.w, 1296, 1);
    EXPECT_NEAR(wide.area.x, 312, 1);
    const TOsdLayout small = OsdLayout(1024, 768, OSD_MODE_TEXT_SETTING, 12, 20);
    EXPECT_NEAR(small.area.h, 0.7f * 691.2f, 2);
}

TEST(Osd, TheRibbonShowsOneHundredFortyFourDegreesAroundTheHeading)
{
    const float turn = 0.4921875f;
    struct
    {
        float heading;
        int type;
        float u0, v0, v1;
    } const cases[] = {
        {180.0f, 2, (0.5f - 0.2f) * turn, 1.0f, 0.75f},
        {90.0f, 3, (0.25f - 0.2f) * turn, 0.75f, 0.5f},
        // Below 72 degrees the window starts a turn later, where the texture repeats the start.
        {0.0f, 2, 0.8f * turn, 1.0f, 0.75f},
        {36.0f, 2, 0.9f * turn, 1.0f, 0.75f},
    };
    for (const auto& c : cases)
    {
        float u0, u1, v0, v1;
        OsdRibbonTexCoords(c.heading, c.type, &u0, &u1, &v0, &v1);
        EXPECT_NEAR(u0, c.u0, 1e-5f) << c.heading;
        EXPECT_NEAR((u1 - u0) / turn * 360.0f, 144.0f, 1e-3f);
        EXPECT_GE(u0, 0.0f);
        EXPECT_LE(u1, 0.6890625f + 1e-6f) << "inside the 504 degrees the texture holds";
        EXPECT_EQ(v0, c.v0);
        EXPECT_EQ(v1, c.v1);
    }
}

TEST(Osd, TheBearingMarkerFollowsTheBearingAndStopsTurnedOutwardsAtTheRibbonsEnds)
{
    const float s = 2.0f;
    int held = 9;
    EXPECT_FLOAT_EQ(OsdBearingMarkerOffset(0.0f, s, &held), 0.0f);
    EXPECT_EQ(held, 0);
    EXPECT_NEAR(OsdBearingMarkerOffset(36.0f, s, &held), 25.2f * s, 1e-4f);
    EXPECT_NEAR(OsdBearingMarkerOffset(-36.0f + 360.0f, s, &held), -25.2f * s, 1e-3f) << "wrapped";
    // A waypoint straight behind: the marker stops at an end.
    const float behind = OsdBearingMarkerOffset(180.0f, s, &held);
    EXPECT_NE(held, 0);
    EXPECT_LE(std::fabs(behind), (50.4f + 8.0f) * s);
    EXPECT_GT(std::fabs(behind), 40.0f * s);
    OsdBearingMarkerOffset(-100.0f, s, &held);
    EXPECT_EQ(held, -1);
    OsdBearingMarkerOffset(100.0f, s, &held);
    EXPECT_EQ(held, 1);
}

TEST(Osd, TheHeadingTextCarriesTurnMarksTowardsTheWaypoint)
{
    char text[16];
    const char L = char(OSD_GLYPH_TURN_LEFT), R = char(OSD_GLYPH_TURN_RIGHT), D = char(OSD_GLYPH_DEGREE);
    struct
    {
        int heading, hint;
        const char expected[8];
    } const cases[] = {
        {0, 0, {' ', ' ', ' ', ' ', '0', D, ' ', ' '}},
        {275, -2, {L, L, '2', '7', '5', D, ' ', ' '}},
        {90, -1, {' ', L, ' ', '9', '0', D, ' ', ' '}},
        {90, 1, {' ', ' ', ' ', '9', '0', D, R, ' '}},
        {359, 2, {' ', ' ', '3', '5', '9', D, R, R}},
    };
    for (const auto& c : cases)
    {
        OsdHeadingText(text, sizeof text, c.heading, c.hint);
        EXPECT_EQ(std::strlen(text), 8u);
        EXPECT_EQ(std::memcmp(text, c.expected, 8), 0) << c.heading << " " << c.hint;
    }
    // 359.6 degrees is shown as 0.
    NavTelemetry t;
    CNavWaypoints nav;
    t.Compute(TVec3(), TVec3{0.0f, 10.0f, 0.0f}, 359.6f * DEG_TO_RAD, 0.0f, nav);
    EXPECT_EQ(t.heading, 0);
}

TEST(Osd, AltitudeAndRangeBlinkOnlyWhileTheirRestrictionIsSwitchedOn)
{
    struct
    {
        float value;
        bool on;
        float limit;
        bool blink, visible;
    } const cases[] = {
        {150, false, 120, false, true},  // switched off: never blinks
        {150, true, 120, false, false},  // above the limit, off phase
        {150, true, 120, true, true},    // above the limit, on phase
        {120, true, 120, false, false},  // at the limit counts
        {119, true, 120, false, true},   // below the limit
        {150, true, 0, false, true},     // no limit set
    };
    for (const auto& c : cases)
        EXPECT_EQ(OsdValueVisible(c.value, c.on, c.limit, c.blink), c.visible)
            << c.value << " on " << c.on << " limit " << c.limit << " blink " << c.blink;
}

TEST(Osd, NumbersReadWithoutMinusZeroAndLongTimesKeepTheirValue)
{
    CUnitFormat speed;
    speed.Set(1.0f, 20.0f, CUnitFormat::FLAG_SYMBOL);
    speed.m_Unit = UNIT_METER_PER_SECOND;
    speed.BuildFormat();
    const struct
    {
        float value;
        const char* shown;
    } speeds[] = {{-0.3f, "0m/s"}, {0.3f, "0m/s"}, {-2.0f, "-2m/s"}, {3.6f, "4m/s"}};
    char text[32];
    for (const auto& c : speeds)
    {
        OsdFormatValue(text, sizeof text, speed, c.value);
        std::string s(text);
        s.erase(0, s.find_first_not_of(' '));
        EXPECT_EQ(s, c.shown) << c.value;
    }
    const struct
    {
        float seconds;
        const char* shown;
    } times[] = {{75.0f, " 1:15"}, {5999.0f, "99:59"}, {6000.0f, "01:40:00"}, {7325.0f, "02:02:05"}};
    for (const auto& c : times)
    {
        OsdMinSecText(text, sizeof text, c.seconds);
        EXPECT_STREQ(text, c.shown) << c.seconds;
    }
}

TEST(Osd, TheMapsRingsGrowWithTheDistanceAndFarPointsSitDimmedOnTheOuterCircle)
{
    // 6 NM from home: rings of 3, 6 and 9 NM.
    EXPECT_EQ(OsdRingStep(6.0f * 1852.0f, true), 3);
    EXPECT_EQ(OsdRingStep(100.0f, false), 1);
    EXPECT_EQ(OsdRingStep(2600.0f, false), 2);
    const float scale = 2.0f;
    int dx = 0, dy = 0;
    bool dimmed = true;
    // 1 km east with rings of 1 km: on the first ring (40 x scale), not dimmed; north is up.
    OsdMapOffset(1000.0f, 0.0f, scale, 1, false, &dx, &dy, &dimmed);
    EXPECT_EQ(dx, 80);
    EXPECT_EQ(dy, 0);
    EXPECT_FALSE(dimmed);
    OsdMapOffset(0.0f, 2000.0f, scale, 1, false, &dx, &dy, &dimmed);
    EXPECT_EQ(dy, -160);
    // 10 km north-east: pulled in to 130 x scale, dimmed.
    OsdMapOffset(7071.0f, 7071.0f, scale, 1, false, &dx, &dy, &dimmed);
    EXPECT_TRUE(dimmed);
    EXPECT_NEAR(std::hypot(float(dx), float(dy)), 130.0f * scale, 2.0f);
    EXPECT_GT(dx, 0);
    EXPECT_LT(dy, 0);
}

class FlyOsd : public CFlyFixture
{
};

TEST_F(FlyOsd, TheOsdKeyCyclesTheModesWithoutTheSettingModeAndHideReturnsToTheLastOne)
{
    CProcFly& fly = Enter();
    EXPECT_EQ(fly.GetOsdMode(), OSD_MODE_HIDE);
    // No plug-in display is installed here: the cycle passes them.
    const int expected[] = {2, 4, 1, 2};
    for (int mode : expected)
    {
        EXPECT_EQ(Command(UC_VIEW_OSD_MODE_NEXT), UC_VIEW_OSD_MODE_NEXT);
        EXPECT_EQ(fly.GetOsdMode(), mode);
    }
    Command(UC_VIEW_OSD_MODE_STANDARD_NAV);
    EXPECT_EQ(fly.GetOsdMode(), OSD_MODE_NAV);
    // The main view shows it while the close-up view is hidden.
    EXPECT_EQ(fly.GetMainView()->GetOsdMode(), OSD_MODE_NAV);
    Command(UC_VIEW_OSD_MODE_HIDE);
    EXPECT_EQ(fly.GetOsdMode(), OSD_MODE_HIDE);
    EXPECT_EQ(fly.GetMainView()->GetOsdMode(), OSD_MODE_HIDE);
    Command(UC_VIEW_OSD_MODE_HIDE);
    EXPECT_EQ(fly.GetOsdMode(), OSD_MODE_NAV);
    Command(UC_VIEW_OSD_MODE_STANDARD_TEXT);
    EXPECT_EQ(fly.GetMainView()->GetOsdMode(), OSD_MODE_TEXT);
}

TEST_F(FlyOsd, TheCloseUpViewTakesTheOsdUnlessOnlyTheMainViewLooksFromOnBoard)
{
    CProcFly& fly = Enter();
    Command(UC_VIEW_OSD_MODE_STANDARD_TEXT);
    Command(UC_CAMERA_CLOSEUP_MODE_FPV);
    Frames(2);
    fly.ApplyOsdToViews();
    CViewFly* closeUp = fly.GetViewConfig().GetCloseUpView();
    ASSERT_TRUE(closeUp->IsVisible());
    EXPECT_EQ(closeUp->GetOsdMode(), OSD_MODE_TEXT);
    EXPECT_EQ(fly.GetMainView()->GetOsdMode(), OSD_MODE_HIDE);
    // The main view on board, the close-up view following: the main view shows it.
    Command(UC_CAMERA_CLOSEUP_MODE_FOLLOW);
    Command(UC_CAMERA_MODE_RELATIVE);
    EXPECT_EQ(fly.GetMainView()->GetOsdMode(), OSD_MODE_TEXT);
    EXPECT_EQ(closeUp->GetOsdMode(), OSD_MODE_HIDE);
}

TEST_F(FlyOsd, TheOverlayReadsTheFlownModelItsBatteryAndTheWaypoints)
{
    CProcFly& fly = Enter("ParkFlyer");
    Command(UC_VIEW_OSD_MODE_STANDARD_NAV);
    COsdOverlay* osd = fly.GetMainView()->GetOsd();
    osd->layout = OsdLayout(1024, 768, OSD_MODE_NAV, 12, 20);
    // The model 300 m east and 400 m north of home, 50 m up, flying north at 15 m/s.
    const TVec3 home = g_pScenario->GetModelStartPosition();
    Body().m_Position = home + TVec3{300.0f, 400.0f, 50.0f};
    Body().m_Velocity = TVec3{0.0f, 15.0f, 2.0f};
    osd->RefreshNow();
    osd->UpdateValues();
    const NavTelemetry& t = *osd->telemetry;
    EXPECT_NEAR(t.homeDistance, 500.0f, 1.0f);
    EXPECT_NEAR(t.altitude, 50.0f, 0.5f);
    EXPECT_NEAR(t.groundSpeed, 15.0f, 0.01f);
    EXPECT_EQ(t.vsGlyph, OSD_GLYPH_CLIMB);
    // The battery lines: a full pack has given nothing yet.
    EXPECT_TRUE(osd->hasBattery);
    EXPECT_GT(osd->battVoltage, 5.0f);
    EXPECT_NEAR(osd->battAmpHours, 0.0f, 0.01f);
    // The map: rings of 1 km, the model up and to the right of the centre.
    EXPECT_EQ(osd->ringStep, 1);
    const int cx = osd->layout.area.x + osd->layout.area.w / 2, cy = osd->layout.area.y + osd->layout.area.h / 2;
    const float p = osd->mapScale * 40.0f / 1000.0f;
    EXPECT_NEAR(osd->ownshipPos[0] - cx, 300.0f * p, 1.0f);
    EXPECT_NEAR(osd->ownshipPos[1] - cy, -400.0f * p, 1.0f);
    EXPECT_TRUE(osd->waypointShown[0]);
    // Until the update period has passed the numbers stand still.
    Body().m_Position = home + TVec3{0.0f, 0.0f, 80.0f};
    osd->UpdateValues();
    EXPECT_NEAR(osd->telemetry->altitude, 50.0f, 0.5f);
}
}  // namespace
