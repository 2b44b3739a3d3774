// The landing lesson on the Island at 60 frames a second with the throttle held at idle: every
// approach starts above the ground at its speed, and scripted pilots who dive at the runway,
// touch down fast or line up beside the strip fail with the lesson's own reasons, and a good
// pilot lands from every approach: straight in, from a base leg, after the engine failures with
// a circuit or an S-turn, in mild, strong and crossed wind, and downwind. A pilot who does only
// what the first row's words and the lesson's messages say lands it and rolls out on the runway.
#include <cmath>
#include <string>

#include "LandingPilot.h"
#include "LessonFlight.h"
#include "lessons/LES_LessonCommon.h"
#include "graphics/SG_Scene.h"
#include "lessons/LES_Landing.h"
#include "scenario/SCN_Scenario.h"
#include "core/Random.h"
#include "parts/T_Wheel3.h"
#include "dynamics/PartSet.h"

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
    landingtest::TLandingPilot noFlare, fast, offStrip, withWind;
    noFlare.flare = false;
    noFlare.approachSpeed_mps = 30.0f;   // dives at the runway
    fast.approachSpeed_mps = 24.0f;
    fast.flareHeight_m = 0.3f;
    offStrip.crossTrack_m = 9.0f;
    // A neat pilot who sets out to land with the wind behind after the engine failure: his
    // circuit to the far end swings over the pilots' side of the runway.
    withWind.withWind = true;
    withWind.holdOff = true;
    withWind.approachSpeed_mps = 13.5f;
    withWind.touchdown_m = 60.0f;
    const TCase kCases[] = {
        {"hard landing", 0, noFlare, "IDS_LS_LD__HARD_LANDING"},
        {"too fast", 3, fast, "IDS_LS_LD__TOO_FAST"},
        {"off the runway at speed", 3, offStrip, "IDS_LS_LD__OUT_OF_RUNWAY"},
        {"boxes overflown", 16, withWind, "IDS_LS_LD__BOXES_OVERFLOWN"},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        RandomSeed(1);
        CLesson_Landing* l = FlyLanding(this, c.level, c.pilot);
        ASSERT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_NE(std::string(l->m_sResult.Get()).find(LessonText(c.reason)), std::string::npos) << l->m_sResult.Get();
        m_pFly->EndLesson();
    }
}

TEST_F(LessonFlight, APilotPuttingAnSTurnRowDownAcrossTheWindIsToldToLandIntoIt)
{
    // After the engine failure on the S-turn row the pilot turns south, across the 10 km/h wind,
    // and glides into the field at 15 m/s: too fast at the touchdown, and told to land into the
    // wind (the hint of the S-turn rows).
    RandomSeed(1);
    CLesson* l = FlyLesson(4, 12, [this](CLesson& les) {
        const CRigidBody& b = Body();
        if (les.GetState() != CLesson::IN_PROGRESS)
        {
            Sticks(0, 0, 0, 0);
            return;
        }
        float dev = static_cast<float>(M_PI) - b.m_Attitude.x;
        WrapAnglePi(dev);
        const float roll = b.m_Attitude.z * RAD_TO_DEG, pitch = b.m_Attitude.y * RAD_TO_DEG;
        const float ail = landingtest::Clamp(0.05f * (roll + landingtest::Clamp(2.0f * dev * RAD_TO_DEG, -30.0f, 30.0f)), -1.0f, 1.0f);
        const float pitchWant = landingtest::Clamp(-2.0f + 1.5f * (b.m_Airspeed - 15.0f), -15.0f, 6.0f);
        const float elv = landingtest::Clamp(0.06f * (pitchWant - pitch) + 0.01f * std::fabs(roll), -1.0f, 1.0f);
        Sticks(g_pEngineDynamic->m_nContacts ? 0.0f : ail, elv, 0.0f, 0.0f);
    }, 90.0f);
    ASSERT_EQ(l->GetState(), CLesson::REPORTING);
    const std::string result = l->m_sResult.Get();
    EXPECT_NE(result.find(LessonText("IDS_LS_LD__TOO_FAST")), std::string::npos) << result;
    EXPECT_NE(result.find(LessonText("IDS_LS_LD__LAND_INTO_WIND")), std::string::npos) << result;
    m_pFly->EndLesson();
}

TEST_F(LessonFlight, AGoodPilotLandsFromEveryApproach)
{
    // The good pilot flies a circuit when the start lies on the wrong side of the runway, the
    // final at 13.5 m/s through the air towards an aim point inside the strip, and holds the
    // model off half a metre up until it settles; rolling out, the stick back, the wings level
    // and the rudder on the centre line, less of it the faster the model rolls. The aim point
    // lies 40 m before the runway's middle (60 m inside the strip) in a mild wind and further in
    // after the engine failures, where nothing pulls but the glide from 40 m is long.
    // The strong wind's straight-in rows are the trainer's limit: from 20 m up, 150 m before the
    // strip, into 20 km/h at idle, the glide over the ground is about 1:5 where 1:7.5 is needed,
    // and only the start's 65 km/h traded for height closes the gap. The pilot slows to 12.5 m/s
    // and aims at the middle; the wheels touch 3-14 m inside the strip (seeds 1-12).
    // Downwind the model touches at 16-16.4 m/s over the ground (the limit is 16.7) and, with the
    // engine stopped, rolls about 140 m to the lesson's 10 km/h. Held off until it settles, with
    // elevator enough to flare, it floats a long way on the tailwind: the pilot aims 40 m short
    // of the strip and rolls out 30-40 m before its far end (aiming at the start of the strip,
    // it rolled past that end).
    // The gusts come from the program's generator: each row is flown with three seeds (all
    // rows pass with seeds 1-12).
    struct TCase
    {
        int level;
        float touchdown_m;
        float approach_mps;
    };
    const TCase kCases[] = {
        {0, 40.0f, 13.5f},  {1, 40.0f, 13.5f},  {2, 40.0f, 13.5f},  {3, 40.0f, 13.5f},   // straight in, mild wind
        {4, 0.0f, 12.5f},   {5, 0.0f, 12.5f},                                            // strong wind
        {6, 40.0f, 13.5f},  {7, 40.0f, 13.5f},                                           // crossed wind
        {8, 40.0f, 13.5f},  {9, 40.0f, 13.5f},                                           // from a base leg
        {10, 80.0f, 13.5f}, {11, 80.0f, 13.5f},   // forced, the final after a circuit
        {12, 40.0f, 13.5f}, {13, 40.0f, 13.5f},   // forced with an S-turn
        {14, 60.0f, 13.5f}, {15, 60.0f, 13.5f},   // forced in a strong wind
        {16, 60.0f, 13.5f}, {17, 60.0f, 13.5f},   // forced with an S-turn, strong wind
        {18, 140.0f, 13.5f}, {19, 140.0f, 13.5f}, // forced, downwind
    };
    const unsigned kSeeds[] = {1, 4, 7};
    for (const TCase& c : kCases)
    {
        int passes = 0;
        for (unsigned seed : kSeeds)
        {
            SCOPED_TRACE(testing::Message() << g_pLessonAdmin->GetLesson(4)->GetSubLessonName(c.level) << " seed " << seed);
            RandomSeed(seed);
            landingtest::TLandingPilot p;
            p.holdOff = true;
            p.approachSpeed_mps = c.approach_mps;
            p.touchdown_m = c.touchdown_m;
            CLesson_Landing* l = FlyLanding(this, c.level, p);
            EXPECT_EQ(l->GetState(), CLesson::REPORTING);
            EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
            EXPECT_GE(l->m_nTouchdowns, 1);
            // Rolled out to 10 km/h over the ground (the bumps of the strip make the speed in
            // space jitter by a few mm/s from frame to frame, and two frames run after the end).
            const TVec3& v = Body().m_Velocity;
            EXPECT_LT(std::hypot(v.x, v.y), 10.0f / 3.6f + 0.01f);
            EXPECT_EQ(Stats(4, c.level).passes, ++passes);
            m_pFly->EndLesson();
        }
    }
}

TEST_F(LessonFlight, APilotDoingWhatTheFirstRowSaysLandsOnTheRunway)
{
    // The pilot does only what the row's words and the lesson's messages say: the wings level
    // and the elevator left alone while the model glides; from "Hold it off" on the board held
    // off just above the runway, the nose raised as the model slows, until it says "Land now";
    // then let settle. On the wheels the wings stay level and the elevator in the middle; the
    // throttle is the lesson's idle. The model rolls out to the lesson's 10 km/h on the runway.
    for (unsigned seed : {1u, 4u, 7u})
    {
        SCOPED_TRACE(seed);
        RandomSeed(seed);
        bool told = false;   // the board has said "Hold it off"
        TVec3 toldAt;         // where the model was then
        CLesson_Landing* l = static_cast<CLesson_Landing*>(FlyLesson(4, 0, [&](CLesson& les) {
            const CRigidBody& b = Body();
            if (les.GetState() != CLesson::IN_PROGRESS)
            {
                Sticks(0, 0, 0, 0);
                return;
            }
            const auto& ld = static_cast<const CLesson_Landing&>(les);
            const float h = g_pEngineDynamic->m_fHeightAboveTerrain;
            const bool onGround = g_pEngineDynamic->m_nContacts != 0;
            const float roll = b.m_Attitude.z * RAD_TO_DEG, pitch = b.m_Attitude.y * RAD_TO_DEG;
            if (!told && ld.m_hHoldMsg != -1)
                told = true, toldAt = b.m_Position;
            if (!told && !onGround)
            {
                Sticks(landingtest::Clamp(0.05f * roll, -1.0f, 1.0f), 0.0f, 0.0f, 0.0f);
                return;
            }
            float pitchWant = -3.0f;
            if (h < 2.0f)
            {
                // Held off at about half a metre until "Land now", the nose raised as the
                // model slows so that it keeps that height.
                const float holdHeight = ld.m_hLandNowMsg != -1 ? 0.0f : 0.6f;
                const float sinkWant =
                    landingtest::Clamp(-0.5f * (h - landingtest::TLandingPilot::kStanding_m - holdHeight), -0.6f, 0.2f);
                pitchWant = landingtest::Clamp(2.0f + 12.0f * (sinkWant - b.m_Velocity.z), -2.0f, 12.0f);
            }
            const float elv = onGround ? 0.0f : landingtest::Clamp(0.08f * (pitchWant - pitch), -1.0f, 1.0f);
            Sticks(landingtest::Clamp(0.05f * roll, -1.0f, 1.0f), elv, 0.0f, 0.0f);
        }, 90.0f));
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_GE(l->m_nTouchdowns, 1);
        EXPECT_TRUE(g_pScenario->IsOnRunway(Body().m_Position));
        // Left to glide, the model came down to the board's 5 m over the runway, not the grass
        // before it (where a pilot who held it off there sank onto the grass).
        EXPECT_TRUE(told);
        EXPECT_TRUE(g_pScenario->IsOnRunway(toldAt)) << Vec3Dot(toldAt - l->m_vRunwayOrigin, l->m_vRunwayDir)
                                                     << " m from the runway's middle";
        m_pFly->EndLesson();
    }
}
