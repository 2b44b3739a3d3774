// The copter hover lesson flown headless on the Island at 60 frames a second with the
// quadcopter: a scripted pilot in the GPS mode flies to the point the ring stands for, turns the
// nose to the heading asked for and lands where the arrows ask; a row of each group passes, a
// pilot beside the ring runs out of time. The ring is drawn by the fly screen into a window green,
// grey (with the turn arrows) and red.
#include <cmath>
#include <string>

#include "CopterLessonFlight.h"
#include "core/MathUtil.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_CopterHover.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_LessonTables.h"
#include "parts/T_Radio.h"
#include "scenario/SCN_Scenario.h"

using namespace coptertest;

namespace
{
// The hover pilot in the GPS mode: the sticks ask for a ground speed toward the point the ring
// stands for (5 m/s at full stick), the rudder turns the nose to the heading the lesson asks
// for, the throttle holds a height above the start; over a landing point whose arrows point
// down it sinks and stays down until the point is done. `offset` keeps the model that far from
// the ring (a poor pilot).
struct THoverPilot
{
    float height_m = 1.2f;
    float offset_m = 0.0f;
    float headingOff_deg = 0.0f;   // the nose held that far off the heading asked for
    bool neverLand = false;        // hovers on above a landing point

    void Fly(CLesson& l, CopterLessonFlight* t) const
    {
        auto& h = static_cast<CLesson_Copter_Hover&>(l);
        if (l.GetState() != CLesson::IN_PROGRESS)
        {
            t->Sticks(0, 0, 0, 0);
            return;
        }
        CopterLessonFlight::ArmOnce();
        const CRigidBody& b = CopterLessonFlight::Model();
        const int p = h.m_iProgress < GetHoverTask(h.GetLevel()).count ? h.m_iProgress : 0;
        const TVec3 T = h.m_avPointPos[p];
        const float dx = T.x + offset_m - b.m_CGPosition.x, dy = T.y - b.m_CGPosition.y;
        const float dist = std::hypot(dx, dy);
        const float speed = Clamp(1.2f * dist, 0.0f, 2.5f);
        const float vx = dist > 0.0f ? dx / dist * speed : 0.0f, vy = dist > 0.0f ? dy / dist * speed : 0.0f;
        const float psi = b.m_Attitude.x;
        const float forward = vx * std::sin(psi) + vy * std::cos(psi);
        const float right = vx * std::cos(psi) - vy * std::sin(psi);
        float turn = h.m_fDesiredHeading + headingOff_deg - psi * RAD_TO_DEG;
        WrapDeg180(turn);
        // Down once the arrows ask for the touchdown, and staying down until the next point.
        const bool land = !neverLand && h.IsLandingTask() && (h.m_trLandAlpha.TargetValue > 0.0f || g_pEngineDynamic->IsOnGround()) &&
                          dist < 0.5f;
        const float climb = land ? -1.5f : Clamp(2.0f * (h.m_pCommon->m_vModelStartPos.z + height_m - b.m_Position.z), -1.5f, 1.5f);
        t->Sticks(Clamp(right / 5.0f, -1, 1), Clamp(-forward / 5.0f, -1, 1), CopterLessonFlight::ClimbStick01(climb),
                  Clamp(turn / 60.0f, -1, 1));
    }
};

CLesson* FlyHover(CopterLessonFlight* t, int level, const THoverPilot& pilot)
{
    g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_GPS);
    return t->FlyLesson(7, level, [&](CLesson& l) { pilot.Fly(l, t); }, 80.0f);
}

void ExpectPassed(CopterLessonFlight* t, CLesson* l, int level)
{
    EXPECT_EQ(l->GetState(), CLesson::REPORTING);
    EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
    EXPECT_EQ(static_cast<CLesson_Copter_Hover*>(l)->m_iProgress, GetHoverTask(level).count);
    (void)t;
}
}  // namespace

// The hovers: with the height held, nose off to the side (the heading counts), and in the
// shrinking ring.
TEST_F(CopterLessonFlight, AGoodPilotPassesTheHovers)
{
    for (int level : {0, 2, 4, 5})
    {
        SCOPED_TRACE(g_pLessonAdmin->GetLesson(7)->GetSubLessonName(level));
        CLesson* l = FlyHover(this, level, THoverPilot{});
        ExpectPassed(this, l, level);
        EXPECT_EQ(Stats(7, level).passes, 1);
        if (level == 0)   // the lesson held the height at 1 m above the start at most
        {
            EXPECT_LE(static_cast<CLesson_Copter_Hover*>(l)->m_fMaxModelZ, l->GetCommon()->m_vModelStartPos.z + 1.0f);
        }
        m_pFly->EndLesson();
    }
}

// The moves: left and right with the height held, round the square, and nose first.
TEST_F(CopterLessonFlight, AGoodPilotFollowsTheRingFromPlaceToPlace)
{
    for (int level : {6, 8, 11, 17, 20})
    {
        SCOPED_TRACE(g_pLessonAdmin->GetLesson(7)->GetSubLessonName(level));
        CLesson* l = FlyHover(this, level, THoverPilot{});
        ExpectPassed(this, l, level);
        EXPECT_EQ(Stats(7, level).passes, 1);
        m_pFly->EndLesson();
    }
}

// The landings: over each point the arrows ask for the touchdown, and a second on the ground
// inside the ring counts the point.
TEST_F(CopterLessonFlight, AGoodPilotLandsInsideEveryRing)
{
    for (int level : {12, 15})
    {
        SCOPED_TRACE(g_pLessonAdmin->GetLesson(7)->GetSubLessonName(level));
        CLesson* l = FlyHover(this, level, THoverPilot{0.6f});
        ExpectPassed(this, l, level);
        EXPECT_EQ(Stats(7, level).passes, 1);
        m_pFly->EndLesson();
    }
}

TEST_F(CopterLessonFlight, APilotBesideTheRingRunsOutOfTime)
{
    THoverPilot beside;
    beside.offset_m = 3.0f;   // beyond the 3 m ring's 2.4 m
    CLesson* l = FlyHover(this, 1, beside);
    ASSERT_EQ(l->GetState(), CLesson::REPORTING);
    EXPECT_STREQ(l->m_sResult.Get(), (std::string(LessonText("IDS_LS_FAILED_TIME_OUT")) + "\n").c_str());
    EXPECT_EQ(static_cast<CLesson_Copter_Hover*>(l)->m_iProgress, 0);
    EXPECT_EQ(Stats(7, 1).failures, 1);
}

// The hover ring: green with the model inside and its nose where the lesson asks, grey with the
// nose 60 degrees off (the heading arrow and the turn arrows show), red with the model beside
// the ring.
TEST_F(CopterLessonPictures, TheHoverRingIsGreenGreyOrRedWithItsTurnArrows)
{
    struct TCase
    {
        const char* name;
        THoverPilot pilot;
        TColorRGBA8 colour;   // of the ring's diffuse colour once settled
        bool (*kind)(const TColorRGBA8&);   // the ring's pixels in the picture (null: not counted)
    };
    THoverPilot inside, nose, beside;
    nose.headingOff_deg = 60.0f;
    beside.offset_m = 4.5f;   // beyond 1.2 times the 3 m ring
    const TCase kCases[] = {{"copter_hover_ring_green", inside, TColorRGBA8{0, 255, 0, 255}, IsGuideGreen},
                            {"copter_hover_ring_grey", nose, TColorRGBA8{130, 130, 130, 255}, nullptr},
                            {"copter_hover_ring_red", beside, TColorRGBA8{255, 20, 20, 255}, IsGuideRed}};
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_GPS);
        CLesson* l = g_pLessonAdmin->GetLesson(7);
        Sticks(0, 0, 0, 0);
        m_pFly->StartLesson(l, 2, 0);
        auto& h = static_cast<CLesson_Copter_Hover&>(*l);
        for (int i = 0; i < 60 * 8 && l->GetState() < CLesson::FINISHED; ++i)
        {
            c.pilot.Fly(*l, this);
            Frame();
        }
        ASSERT_EQ(l->GetState(), CLesson::IN_PROGRESS);
        // Ten per cent of the way each frame, in whole steps: within a few steps of the target.
        EXPECT_NEAR(h.m_acRingColour[1].r, c.colour.r, 12);
        EXPECT_NEAR(h.m_acRingColour[1].g, c.colour.g, 12);
        EXPECT_NEAR(h.m_acRingColour[1].b, c.colour.b, 12);
        const int pixels = Shoot(c.name, c.kind ? c.kind : IsGuideGreen);
        if (c.kind)
        {
            EXPECT_GT(pixels, 2000);
        }
        // Nose off: the heading arrow and the turn arrows show; nose right: they do not.
        EXPECT_EQ(h.m_apObjects[CLesson_Copter_Hover::TURN_ARROW_1]->IsHidden(), c.pilot.headingOff_deg == 0.0f);
        EXPECT_EQ(h.m_apObjects[CLesson_Copter_Hover::HEADING_ARROW]->IsHidden(), c.pilot.headingOff_deg == 0.0f);
        m_pFly->EndLesson();
    }
}

// A landing task counts only on the ground: a pilot who hovers above the point, however long
// the lesson asks for the touchdown, never gets past the first one.
TEST_F(CopterLessonFlight, HoveringAboveALandingPointDoesNotCountIt)
{
    THoverPilot hoverer;
    hoverer.neverLand = true;
    bool touchdownAsked = false;
    g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_GPS);
    CLesson* l = FlyLesson(7, 12, [&](CLesson& l) {
        hoverer.Fly(l, this);
        auto& h = static_cast<CLesson_Copter_Hover&>(l);
        touchdownAsked = touchdownAsked || h.m_trLandAlpha.TargetValue > 0.0f;
    }, 60.0f);
    ASSERT_EQ(l->GetState(), CLesson::REPORTING);
    EXPECT_TRUE(touchdownAsked);
    EXPECT_EQ(static_cast<CLesson_Copter_Hover*>(l)->m_iProgress, 0);
    EXPECT_STREQ(l->m_sResult.Get(), (std::string(LessonText("IDS_LS_FAILED_TIME_OUT")) + "\n").c_str());
}

// Where the copter lessons put the model and the pilot on the Island: the model standing on the
// ground at its start, the pilot's eyes above the ground (the throttle lesson's rows and the
// hover lesson's east pad).
TEST_F(CopterLessonFlight, EveryCopterLessonStartsOnTheGroundWithThePilotAboveIt)
{
    const struct
    {
        int slot, level;
    } kStarts[] = {{6, 0}, {6, 3}, {7, 0}, {7, 12}};
    for (const auto& s : kStarts)
    {
        SCOPED_TRACE(testing::Message() << s.slot << "/" << s.level);
        m_pFly->StartLesson(g_pLessonAdmin->GetLesson(s.slot), s.level, 0);
        Frames(30);
        float ground = 0.0f, pilotGround = 0.0f;
        const TVec3 p = Model().m_Position, pilot = g_pScenario->GetPilotPosition();
        ASSERT_TRUE(g_pScene->GetTerrainHeight(p.x, p.y, &ground));
        ASSERT_TRUE(g_pScene->GetTerrainHeight(pilot.x, pilot.y, &pilotGround));
        EXPECT_TRUE(g_pEngineDynamic->IsOnGround());
        EXPECT_NEAR(p.z, ground, 0.3f);
        EXPECT_GT(pilot.z, pilotGround + 1.0f);
        m_pFly->EndLesson();
    }
}
