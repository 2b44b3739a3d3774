// The landing lesson on the Island at 60 frames a second with the throttle held at idle: every
// approach starts above the ground at its speed, and scripted pilots who dive at the runway,
// touch down fast or line up beside the strip fail with the lesson's own reasons, and a good
// pilot lands after the engine failures, after a circuit and with an S-turn. The pilot lines up
// with the runway into the wind, flies towards a touchdown point short of the runway's middle,
// holds the glide with the elevator and flares near the ground.
#include <cmath>
#include <string>

#include "LandingPilot.h"
#include "LessonFlight.h"
#include "lessons/LES_LessonCommon.h"
#include "graphics/SG_Scene.h"
#include "lessons/LES_Landing.h"
#include "scenario/SCN_Scenario.h"
#include "core/Random.h"

namespace
{
landingtest::TRunway RunwayOf(const CLesson_Landing& l)
{
    landingtest::TRunway rw;
    rw.origin = l.m_vRunwayOrigin;
    rw.dir = l.m_vRunwayDir;
    rw.windTo_rad = l.GetCommon()->m_fWindToHeading * DEG_TO_RAD;
    rw.downwind = l.m_bDownwind != 0;
    return rw;
}

CLesson_Landing* FlyLanding(LessonFlight* t, int level, const landingtest::TLandingPilot& p)
{
    return static_cast<CLesson_Landing*>(t->FlyLesson(
        4, level,
        [&](CLesson& l) { p.Fly(RunwayOf(static_cast<CLesson_Landing&>(l)), l.GetState() == CLesson::IN_PROGRESS, t); },
        90.0f));
}
}  // namespace

TEST_F(LessonFlight, EveryApproachStartsAboveTheIslandsGroundAtItsSpeed)
{
    CLesson* l = g_pLessonAdmin->GetLesson(4);
    for (int level = 0; level < CLesson_Landing::SUB_LESSONS; ++level)
    {
        SCOPED_TRACE(level);
        m_pFly->StartLesson(l, level, 0);
        Frames(2);
        const TVec3 p = Body().m_Position;
        float ground = 0;
        ASSERT_TRUE(g_pScene->GetTerrainHeight(p.x, p.y, &ground));
        EXPECT_NEAR(p.z - ground, CLesson_Landing::Approach(level).height_m, 1.0f);
        // 65 km/h through the air on a 5.8 degree glide (the wind added over the ground).
        const TVec3 v = static_cast<CLesson_Landing*>(l)->GetCommon()->m_vStartVelocity;
        EXPECT_NEAR(v.z, -18.055557f * std::sin(0.1012291f), 1e-4f);
        EXPECT_GT(Vec3Length(Body().m_Velocity), 12.0f);
        m_pFly->EndLesson();
    }
    // The downwind rows start 100 m to the runway's right, behind its origin and ahead of it.
    auto* ld = static_cast<CLesson_Landing*>(l);
    m_pFly->StartLesson(l, 18, 0);
    Frames(2);
    EXPECT_NEAR(Body().m_Position.x, ld->m_vRunwayOrigin.x - 100.0f, 1.0f);
    EXPECT_NEAR(Body().m_Position.y, ld->m_vRunwayOrigin.y - 100.0f, 0.5f);
    m_pFly->EndLesson();
    m_pFly->StartLesson(l, 19, 0);
    Frames(2);
    EXPECT_NEAR(Body().m_Position.x, ld->m_vRunwayOrigin.x + 100.0f, 1.0f);
    m_pFly->EndLesson();
}

TEST_F(LessonFlight, APoorLandingPilotFailsWithTheLessonsOwnReason)
{
    struct TCase
    {
        const char* name;
        int level;
        landingtest::TLandingPilot pilot;
        const char* reason;
    };
    landingtest::TLandingPilot noFlare, fast, offStrip;
    noFlare.flare = false;
    noFlare.approachSpeed_mps = 30.0f;   // dives at the runway
    fast.approachSpeed_mps = 24.0f;
    fast.flareHeight_m = 0.3f;
    offStrip.crossTrack_m = 9.0f;
    const TCase kCases[] = {
        {"hard landing", 0, noFlare, "IDS_LS_LD__HARD_LANDING"},
        {"too fast", 3, fast, "IDS_LS_LD__TOO_FAST"},
        {"off the runway at speed", 3, offStrip, "IDS_LS_LD__OUT_OF_RUNWAY"},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CLesson_Landing* l = FlyLanding(this, c.level, c.pilot);
        ASSERT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_NE(std::string(l->m_sResult.Get()).find(LessonText(c.reason)), std::string::npos) << l->m_sResult.Get();
        m_pFly->EndLesson();
    }
}

TEST_F(LessonFlight, AGoodPilotLandsFromTheForcedApproaches)
{
    // The good pilot flies a circuit when the start lies on the wrong side of the runway, the
    // final at 13.5 m/s through the air towards a point 40 m inside the strip (20 m with the
    // engine stopped in a mild wind: nothing pulls, but the glide is long), and holds the model
    // off until it settles; rolling out, the stick back and the rudder on the centre line. The
    // gusts repeat from a fixed seed, and these rows pass whatever the seed. The straight-in rows
    // pass or fail with the gusts: with the engine idling the trainer taxis on at about the
    // lesson's 10 km/h end speed in a mild wind, falls short in a strong one, and a gust in the
    // crossed rows can put the nose wheel down hard enough to strike the propeller.
    struct TCase
    {
        int level;
        float touchdown_m;
    };
    const TCase kCases[] = {
        {10, 80.0f}, {11, 80.0f},                             // forced, the final after a circuit
        {14, 60.0f}, {15, 60.0f},                             // forced in a strong wind
        {16, 60.0f}, {17, 60.0f},                             // forced with an S-turn, strong wind
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(g_pLessonAdmin->GetLesson(4)->GetSubLessonName(c.level));
        RandomSeed(1);
        landingtest::TLandingPilot p;
        p.holdOff = true;
        p.approachSpeed_mps = 13.5f;
        p.touchdown_m = c.touchdown_m;
        CLesson_Landing* l = FlyLanding(this, c.level, p);
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_GE(l->m_nTouchdowns, 1);
        EXPECT_LT(Vec3Length(Body().m_Velocity), 10.0f / 3.6f);
        EXPECT_EQ(Stats(4, c.level).passes, 1);
        m_pFly->EndLesson();
    }
}
