// The instrument panel headless: needle angles for tables of values and units, the vario's
// wedge and history, the feedback grid, the default arrangement per screen size and a CTRL-drag
// that snaps to 8 pixels and is stored for the screen size it was made on only.
//
// Numbers worked out by hand:
// - Airspeed: one turn per 200 units, per 20 m/s in m/s: 50 km/h = -pi/2, 5 m/s = -pi/2.
// - Altimeter: 25 m = a quarter turn of the long needle, a fortieth of the short one.
// - Climb: 2 m/s = 6 deg off the 90 deg rest, so 84 deg; 30 units = 70 deg off, 20 deg;
//   -60 units: 100 deg, pegged at 97 (tremble 0) below rest: 187 deg.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../model/ModelHarness.h"
#include "core/Config.h"
#include "core/ConfigInsSet.h"
#include "core/EnumText.h"
#include "core/MathUtil.h"
#include "core/Units.h"
#include "fly/FLY_InsFeedback.h"
#include "fly/FLY_InstrumentPanel.h"
#include "input/J2_KeyEvent.h"
#include "input/J2_MouseRect.h"
#include "input/J2_UserCommands.h"
#include "parts/T_ModelInfo.h"

namespace
{
constexpr float PI = 3.14159265f;

struct TNeedleCase
{
    const char* what;
    float value;
    int unit;
    float expected;  // rad
};

TEST(InstrumentNeedles, AirspeedTurnsOncePer200UnitsOrPer20MetresPerSecond)
{
    const TNeedleCase cases[] = {
        {"km/h quarter", 50.0f, UNIT_KILOMETER_PER_HOUR, -PI / 2},
        {"knot full", 200.0f, UNIT_KNOT, -2 * PI},
        {"m/s quarter", 5.0f, UNIT_METER_PER_SECOND, -PI / 2},
        {"m/s half", 10.0f, UNIT_METER_PER_SECOND, -PI},
        {"standing", 0.0f, UNIT_KILOMETER_PER_HOUR, 0.0f},
    };
    for (const TNeedleCase& c : cases)
        EXPECT_NEAR(InsAirspeedNeedle(c.value, c.unit), c.expected, 1e-4f) << c.what;
}

// The dial prints ten numbers, every 36 degrees clockwise from the top: the needle at a
// printed number's value points at that number in every unit (21 m/s is a turn and 1).
TEST(InstrumentNeedles, AirspeedNeedlePointsAtTheDialsPrintedNumbers)
{
    const struct
    {
        int unit;
        int numbers[10];
    } dials[] = {
        {UNIT_METER_PER_SECOND, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}},
        {UNIT_KILOMETER_PER_HOUR, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180}},
        {UNIT_KNOT, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180}},
    };
    for (const auto& d : dials)
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_EQ(InsAirspeedDialStep(d.unit) * i, d.numbers[i]) << d.unit;
            EXPECT_NEAR(InsAirspeedNeedle(float(d.numbers[i]), d.unit), -2 * PI * i / 10, 1e-4f)
                << "unit " << d.unit << " number " << d.numbers[i];
        }
    EXPECT_NEAR(std::remainder(InsAirspeedNeedle(21.0f, UNIT_METER_PER_SECOND), 2 * PI),
                InsAirspeedNeedle(1.0f, UNIT_METER_PER_SECOND), 1e-4f);
}

TEST(InstrumentNeedles, AltimeterLongAndShortNeedles)
{
    const float alts[] = {0.0f, 25.0f, 100.0f, 250.0f, -10.0f};
    for (float a : alts)
    {
        EXPECT_NEAR(InsAltimeterLongNeedle(a), -a / 100.0f * 2 * PI, 1e-4f) << a;
        EXPECT_NEAR(InsAltimeterShortNeedle(a), -a / 1000.0f * 2 * PI, 1e-4f) << a;
    }
}

TEST(InstrumentNeedles, ClimbRateDeflectsThreeDegreesPerUnitThenPegs)
{
    struct
    {
        float v, tremble, deg, shown;
    } cases[] = {
        {0.05f, 0.0f, 90.0f, 0.0f},   // below 0.1: exactly 0, needle at rest
        {-0.09f, 0.0f, 90.0f, 0.0f},
        {2.0f, 0.0f, 84.0f, 2.0f},
        {-2.0f, 0.0f, 96.0f, -2.0f},
        {20.0f, 0.0f, 30.0f, 20.0f},
        {30.0f, 0.0f, 20.0f, 30.0f},
        {-50.0f, 0.0f, 180.0f, -50.0f},  // 50 + 40 = 90 deg below rest
        {-60.0f, 0.0f, 187.0f, -60.0f},  // pegged at 97
        {80.0f, 1.0f, -8.5f, 80.0f},     // pegged, trembling to 98.5
    };
    for (const auto& c : cases)
    {
        float shown = 99.0f;
        EXPECT_NEAR(InsClimbNeedle(c.v, c.tremble, &shown) * RAD_TO_DEG, c.deg, 1e-3f) << c.v;
        EXPECT_FLOAT_EQ(shown, c.shown) << c.v;
    }
}

TEST(InstrumentNeedles, EngineTurnsTenTimesSlowerWithJets)
{
    EXPECT_NEAR(InsEngineNeedle(10000.0f, false), -PI, 1e-4f);
    EXPECT_NEAR(InsEngineNeedle(100000.0f, true), -PI, 1e-4f);
    EXPECT_NEAR(InsEngineNeedle(0.0f, true), 0.0f, 1e-6f);
}

// The rpm texts (five cells of the 9 x 15 pixel font, digits in rows 2..12 of a cell, or the
// narrow font for three or four power plants) stay clear
// of the face's numbers 0, 2 .. 18 round the rim (about 13 pixels high, centred 40 pixels from the
// middle), of the needles' pivot and of each other, for one to four power plants.
TEST(InstrumentNeedles, RevCounterRpmTextsStayClearOfTheDialNumbers)
{
    struct TBox
    {
        float x0, y0, x1, y1;
        bool Overlaps(const TBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    std::vector<TBox> face;
    for (int v = 0; v < 20; v += 2)
    {
        const float a = float(v) / 20.0f * 2.0f * PI, halfWidth = v < 10 ? 4.5f : 9.0f;
        const float cx = 64.0f + 40.0f * std::sin(a), cy = 65.0f - 40.0f * std::cos(a);
        face.push_back({cx - halfWidth, cy - 5.0f, cx + halfWidth, cy + 5.0f});
    }
    face.push_back({59.0f, 58.2f, 69.0f, 67.8f});  // the pivot, radius 4.8 about (64, 63)
    for (int n = 1; n <= 4; ++n)
        for (int i = 0; i < n; ++i)
        {
            // Three or four rows in the narrow font: "18000" is 37 pixels wide, in rows 3..10.
            const float top = float(InsEngineRpmTextTop(i, n));
            const bool narrow = InsEngineRpmNarrow(n);
            const TBox text = narrow ? TBox{64.0f - 18.5f, top + 3.0f, 64.0f + 18.5f, top + 10.5f}
                                     : TBox{64.0f - 22.5f, top + 2.5f, 64.0f + 22.5f, top + 12.0f};
            for (const TBox& f : face)
                EXPECT_FALSE(text.Overlaps(f)) << "row " << i << " of " << n << " at " << top;
            if (i > 0)
            {
                EXPECT_GE(top, float(InsEngineRpmTextTop(i - 1, n)) + (narrow ? 9.0f : 10.0f)) << "rows in order, apart";
            }
        }
    // The dim marks under the pivot: the rotor's "x10" at (50, 87) and the jets' "00" centred at
    // (64, 87), clear of the numbers and of the rows of one or two power plants.
    const TBox marks[] = {{50.0f, 89.5f, 50.0f + 27.0f, 99.0f}, {64.0f - 9.0f, 89.5f, 64.0f + 9.0f, 99.0f}};
    for (const TBox& m : marks)
    {
        for (const TBox& f : face)
            EXPECT_FALSE(m.Overlaps(f)) << m.x0;
        for (int i = 0; i < 2; ++i)
        {
            const float top = float(InsEngineRpmTextTop(i, 2));
            EXPECT_FALSE(m.Overlaps({41.5f, top + 2.5f, 86.5f, top + 12.0f})) << m.x0;
        }
    }
}

TEST(InstrumentNeedles, FuelNeedleSwingsFromPlusToMinusSixtyDegrees)
{
    EXPECT_NEAR(InsFuelNeedle(0.0f) * RAD_TO_DEG, 60.0f, 1e-3f);  // empty, or no tank at all
    EXPECT_NEAR(InsFuelNeedle(0.5f) * RAD_TO_DEG, 0.0f, 1e-3f);
    EXPECT_NEAR(InsFuelNeedle(1.0f) * RAD_TO_DEG, -60.0f, 1e-3f);
}

TEST(InstrumentVario, WedgeFollowsTheVerticalSpeed)
{
    struct
    {
        float g;
        int top, bottom;
    } cases[] = {
        {8.0f, 101, 60}, {2.5f, 50, 0}, {0.0f, 1, 0}, {-2.0f, 1, -40}, {-7.0f, -40, -100}, {9.0f, 101, 80},
    };
    for (const auto& c : cases)
    {
        int h = 0, l = 0;
        InsVarioWedge(c.g, &h, &l);
        EXPECT_EQ(h, c.top) << c.g;
        EXPECT_EQ(l, c.bottom) << c.g;
    }
}

TEST(InstrumentVario, HistorySamplesEachSecondAndClipsAtTheTop)
{
    CInsVario vario;
    vario.Init();
    for (int i = 0; i < 30; ++i)  // 0.5 s: nothing yet
        vario.AdvanceHistory(1.0f / 60.0f, 50.0f);
    EXPECT_EQ(vario.count, 0);
    for (int i = 0; i < 40; ++i)
        vario.AdvanceHistory(1.0f / 60.0f, 50.0f);
    ASSERT_EQ(vario.count, 1);
    EXPECT_EQ(vario.history[0], 203 - 50);
    for (int s = 0; s < 100; ++s)  // a long climb far above 203 m
        for (int i = 0; i < 61; ++i)
            vario.AdvanceHistory(1.0f / 60.0f, 400.0f);
    EXPECT_EQ(vario.count, CInsVario::HISTORY);
    EXPECT_EQ(vario.history[CInsVario::HISTORY - 1], 0);
    for (int i = 0; i < 600; ++i)  // paused: no time, no samples
        vario.AdvanceHistory(0.0f, 10.0f);
    EXPECT_EQ(vario.history[CInsVario::HISTORY - 1], 0);
    vario.Reset();
    EXPECT_EQ(vario.count, 0);
}

// The flight-mode lamps take their pictures from the flight-mode-group list's icon names.
struct TFlightModeIcons
{
    TFlightModeIcons()
    {
        static const char* const kIcons[] = {"Dummy", "FMG_IDLE_UP_0", "FMG_IDLE_UP_1", "FMG_IDLE_UP_2",
                                             "FMG_IDLE_UP_3", "FMG_FLIGHT_MODE_0", "FMG_FLIGHT_MODE_1",
                                             "FMG_FLIGHT_MODE_2", "FMG_FLIGHT_MODE_3", "FMG_THROTTLE_HOLD"};
        list.SetIcons(kIcons, true);
        g_pEnumFlightModeGroup = &list;
    }
    ~TFlightModeIcons() { g_pEnumFlightModeGroup = nullptr; }
    CEnumTextList list{10, 0};
};

TEST(InstrumentFeedback, EveryPossibleIconFitsInTheGrid)
{
    TFlightModeIcons modeIcons;
    TFeedbackState st;
    st.usesArming = 1;
    for (int m = 0; m < 4; ++m)
        st.modeStyle[m] = m + 1;
    st.lowSpeed = 1;
    st.gear = st.altHold = st.courseLock = st.lights = st.stabiliser = st.gimbal = st.rth = st.parachute = 0;
    TFeedbackIcon icons[CInsFeedback::MAX_ICONS];
    int n = CInsFeedback::ListIcons(st, icons);
    EXPECT_EQ(n, 14);
    EXPECT_STREQ(icons[1].sprite, "FMG_IDLE_UP_0_OFF");
    EXPECT_STREQ(icons[4].sprite, "FMG_IDLE_UP_3_OFF");
    int lastX = 0, lastY = 0;
    for (int i = 0; i < n; ++i)
    {
        int sx, sy;
        CInsFeedback::SlotPosition(i, &sx, &sy);
        EXPECT_GE(sx, 256);
        EXPECT_LE(sy + 32, 128) << "slot " << i << " below the instrument";
        lastX = sx, lastY = sy;
    }
    EXPECT_EQ(lastX, 256 + 3 * 32);
    EXPECT_EQ(lastY, 32);
    EXPECT_STREQ(icons[n - 1].sprite, "INS_PARACHUTE_OFF");
    EXPECT_EQ(icons[n - 1].handle, CInsFeedback::H_PARACHUTE);
}

TEST(InstrumentFeedback, OnlyPresentIconsArePackedFromTheFirstSlot)
{
    TFlightModeIcons modeIcons;
    TFeedbackState st;
    st.lights = 1;
    st.modeStyle[1] = 9;  // throttle hold: lit by the hold, not the selected mode
    st.flightMode = 1;
    st.throttleHold = 0;
    TFeedbackIcon icons[CInsFeedback::MAX_ICONS];
    ASSERT_EQ(CInsFeedback::ListIcons(st, icons), 2);
    EXPECT_EQ(icons[0].handle, CInsFeedback::H_MODE1);
    EXPECT_STREQ(icons[0].sprite, "FMG_THROTTLE_HOLD_OFF");
    EXPECT_STREQ(icons[1].sprite, "LIGHTS_ON");
}

// The arming lamp follows the model's power plant: dark ("DIS ARMED") while it stands, lit once
// the engine runs or the motors are armed, for fuel engines, a turbine and electric motors alike.
TEST(InstrumentFeedback, ArmingLampLightsWhileThePowerPlantRuns)
{
    for (const char* file : {"Trainer40.MDL", "SportJet.MDL", "Quad450.MDL"})
    {
        modeltest::CModelHarness model;
        ASSERT_TRUE(model.LoadData(file));
        model.Place({0.0f, 0.0f, 50.0f}, 0.0f, 0.0f, 0.0f);
        CInstrumentPanel panel;
        panel.SetModel(&model.Model());
        CInsFeedback lamp;
        lamp.panel = &panel;
        TFeedbackState before;
        lamp.Gather(&before);
        EXPECT_EQ(before.usesArming, 1) << file;
        EXPECT_EQ(before.armed, 0) << file;

        model.SetStick(RCH_THR, -1.0f);
        model.Frame(1.0f / 60.0f);
        model.Model().m_pModelInfo->ArmByLesson();
        model.Model().StartStopEngines(true);
        model.Step(30, 1.0f / 60.0f);
        ASSERT_EQ(model.Model().m_pModelInfo->GetArmStateCommon(), ARMST_COMMON_ARMED_RUNNING) << file;
        TFeedbackState running;
        lamp.Gather(&running);
        EXPECT_EQ(running.armed, 1) << file;
        TFeedbackIcon icons[CInsFeedback::MAX_ICONS];
        ASSERT_GE(CInsFeedback::ListIcons(running, icons), 1);
        EXPECT_STREQ(icons[0].sprite, "INS_ARMED") << file;
        panel.SetModel(nullptr);
    }
}

// ---------------------------------------------------------------- panel layout and dragging
int s_mouseX = 0, s_mouseY = 0;
void FakeMouse(int* pX, int* pY)
{
    *pX = s_mouseX;
    *pY = s_mouseY;
}

class InstrumentPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_pConfig = &m_config;
        m_ins.SetDefaultValues();
        m_ins.PropertiesToMembers();
        g_pInsConfig = &m_ins;
        g_pMouseRectList = &m_rects;
        g_pMouseRectHitList = &m_hits;
        m_panel.SetMouseSource(FakeMouse);
    }
    void TearDown() override
    {
        m_panel.DeleteInstruments();
        g_pMouseRectList = nullptr;
        g_pMouseRectHitList = nullptr;
        g_pInsConfig = nullptr;
        g_pConfig = nullptr;
    }
    TInstrumentPos* Entry(int w, int h)
    {
        for (int i = 0; i < m_config.GetInstrumentPosCount(); ++i)
            if (m_config.GetInstrumentPos(i).videoRes[0] == w && m_config.GetInstrumentPos(i).videoRes[1] == h)
                return &m_config.GetInstrumentPos(i);
        return nullptr;
    }
    TKeyEvent Mouse(uint32_t flags)
    {
        TKeyEvent ev;
        ev.key = KEY_MOUSE_LEFT;
        ev.flags = flags;
        return ev;
    }
    CConfig m_config;
    CPropertySet_InsConfig m_ins;
    CMouseRectList m_rects;
    CMouseRectHitList m_hits;
    CInstrumentPanel m_panel;
};

TEST_F(InstrumentPanelTest, NewScreenSizeGetsTheDefaultRow)
{
    m_panel.SetViewSize(1024, 768);
    m_panel.Init();
    TInstrumentPos* e = Entry(1024, 768);
    ASSERT_NE(e, nullptr);
    // c = 512, r = 600: the wide arrangement.
    EXPECT_EQ(e->engPos[0], 40);
    EXPECT_EQ(e->engPos[1], 600);
    EXPECT_EQ(e->compPos[0], 856);
    EXPECT_EQ(e->radioPosEtal[0], 384);
    EXPECT_EQ(e->radioPosEtal[1], 464);
    EXPECT_EQ(e->radioPosOnly[1], 768 - 64 - 160);
    EXPECT_EQ(m_panel.instruments[CInstrumentPanel::INS_ENGINE]->x, 40);
    EXPECT_EQ(m_panel.instruments[CInstrumentPanel::INS_VARIO]->x, 130);
    for (int i = 0; i <= CInstrumentPanel::INS_FUEL; ++i)
        EXPECT_EQ(m_panel.IsInstrumentHidden(i), 0) << i;

    // A small view: the compass and altimeter ride above the row.
    m_panel.SetViewSize(640, 480);
    m_panel.Layout();
    TInstrumentPos* s = Entry(640, 480);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->altPos[1], ((480 - 168) & 0xfff8) - 128);
    EXPECT_EQ(s->radioPosEtal[0], s->engPos[0]);
}

TEST_F(InstrumentPanelTest, HiddenFlagsFollowTheViewSettingsByName)
{
    m_ins.m_bView[CInstrumentPanel::INS_COMPASS] = false;
    m_panel.SetViewSize(1024, 768);
    m_panel.Init();
    EXPECT_EQ(m_panel.IsInstrumentHidden(CInstrumentPanel::INS_COMPASS), 1);
    EXPECT_EQ(m_panel.IsInstrumentHidden(CInstrumentPanel::INS_ENGINE), 0);
}

TEST_F(InstrumentPanelTest, CtrlDragSnapsToEightPixelsAndIsSavedForThatSizeOnly)
{
    m_panel.SetViewSize(1920, 1080);
    m_panel.Init();
    m_panel.SetViewSize(1024, 768);
    m_panel.Layout();
    TInstrumentPos before1920 = *Entry(1920, 1080);

    CBInstrument* alt = m_panel.instruments[CInstrumentPanel::INS_ALTIMETER];
    int x0 = alt->x, y0 = alt->y;
    for (CBInstrument* p : m_panel.instruments)
        p->UpdateHelpRect();
    s_mouseX = x0 + 10;
    s_mouseY = y0 + 10;
    m_hits.HitTest(m_rects, s_mouseX, s_mouseY);
    // Without CTRL the press is no drag.
    m_panel.DeliverKeyEvent(Mouse(KEYF_GOING_DOWN | KEYF_IS_DOWN));
    EXPECT_EQ(m_panel.dragIndex, -1);
    EXPECT_EQ(m_panel.DeliverKeyEvent(Mouse(KEYF_GOING_DOWN | KEYF_IS_DOWN | KEYF_CTRL)), UC_UNDEFINED);
    EXPECT_EQ(m_panel.dragIndex, CInstrumentPanel::INS_ALTIMETER);

    s_mouseX += 37;
    s_mouseY -= 101;
    m_panel.Run();
    EXPECT_EQ(alt->x, (x0 + 37) & ~7);
    EXPECT_EQ(alt->y, (y0 - 101) & ~7);
    EXPECT_EQ(alt->x % 8, 0);
    EXPECT_EQ(m_panel.DeliverKeyEvent(Mouse(KEYF_GOING_UP)), UC_UNDEFINED);
    EXPECT_EQ(m_panel.dragIndex, -1);

    const TInstrumentPos* e = Entry(1024, 768);
    EXPECT_EQ(e->altPos[0], alt->x);
    EXPECT_EQ(e->altPos[1], alt->y);
    const TInstrumentPos* big = Entry(1920, 1080);
    EXPECT_EQ(big->altPos[0], before1920.altPos[0]);
    EXPECT_EQ(big->altPos[1], before1920.altPos[1]);

    // Back on this size later, the dragged place is kept.
    m_panel.SetViewSize(1920, 1080);
    m_panel.Layout();
    m_panel.SetViewSize(1024, 768);
    m_panel.Layout();
    EXPECT_EQ(alt->x, (x0 + 37) & ~7);
}

TEST_F(InstrumentPanelTest, EntryWithoutFeedbackPlaceIsRefilledAndLowRowMovesUp)
{
    m_panel.SetViewSize(1024, 768);
    m_panel.Init();
    TInstrumentPos* e = Entry(1024, 768);
    e->radioPosEtal[0] = e->radioPosEtal[1] = 0;
    e->fuelPos[1] = 900;  // below the view
    m_panel.Layout();
    EXPECT_EQ(e->radioPosEtal[0], 384);
    EXPECT_EQ(e->fuelPos[1], 600);

    e->fuelPos[1] = 800;
    m_panel.SaveLayout();  // keeps the layout's places
    e->fuelPos[1] = 800;
    m_panel.SetViewSize(1024, 768);
    m_panel.Layout();
    EXPECT_EQ(m_panel.instruments[CInstrumentPanel::INS_FUEL]->y, 764);
    EXPECT_EQ(m_panel.instruments[CInstrumentPanel::INS_ENGINE]->y, 600 - 36);
    EXPECT_EQ(m_panel.instruments[CInstrumentPanel::INS_VARIO]->y, 340);
}
}  // namespace

// The default arrangement for views from the half of a small window (beside the close-up view)
// up to a large window: no two dials, nor a dial and the stick display with its lamps, lie over
// each other, and every one starts inside the view's width.
TEST(InstrumentLayout, NoTwoInstrumentsOfTheDefaultArrangementOverlap)
{
    const int sizes[][2] = {{400, 600}, {400, 270}, {640, 720}, {700, 600}, {800, 600}, {1024, 768}, {1920, 1080}};
    for (const auto& size : sizes)
    {
        const int w = size[0], h = size[1];
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        TInstrumentPos pos{};
        CInstrumentPanel::FillDefaultLayout(&pos, w, h);
        struct TBox { const char* name; int x, y, w, h; };
        const TBox boxes[] = {{"airspeed", pos.airspeedPos[0], pos.airspeedPos[1], 128, 128},
                              {"altimeter", pos.altPos[0], pos.altPos[1], 128, 128},
                              {"horizon", pos.horPos[0], pos.horPos[1], 128, 128},
                              {"climb", pos.climbPos[0], pos.climbPos[1], 128, 128},
                              {"compass", pos.compPos[0], pos.compPos[1], 128, 128},
                              {"engine", pos.engPos[0], pos.engPos[1], 128, 128},
                              {"fuel", pos.fuelPos[0], pos.fuelPos[1], 128, 128},
                              // the stick display, its lamps at its right and its name above it
                              {"sticks", pos.radioPosEtal[0], pos.radioPosEtal[1] - 16, 256 + 32, 128 + 16}};
        for (const TBox& a : boxes)
        {
            EXPECT_GE(a.x, 0) << a.name;
            EXPECT_LE(a.x + (std::string(a.name) == "sticks" ? 256 : 128), w) << a.name;
            for (const TBox& b : boxes)
                if (&a < &b)
                    EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                        << a.name << " and " << b.name;
        }
    }
}
