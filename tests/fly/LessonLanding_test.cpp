// The landing lesson on the Island at 60 frames a second with the throttle held at idle: every
// approach starts above the ground at its speed, and scripted pilots who dive at the runway,
// touch down fast or line up beside the strip fail with the lesson's own reasons, and a good
// pilot lands from every approach: straight in, from a base leg, after the engine failures with
// a circuit or an S-turn, in mild, strong and crossed wind, and downwind. A pilot on the arrow
// keys who does what the first row's words say lands it and rolls out on the runway.
#include <cmath>
#include <string>

#include "../common/LandingByKeys.h"
#include "LandingPilot.h"
#include "LessonFlight.h"
#include "lessons/LES_LessonCommon.h"
#include "graphics/SG_Scene.h"
#include "lessons/LES_Landing.h"
#include "scenario/SCN_Scenario.h"
#include "scenario/Wind.h"
#include "core/Random.h"
#include "input/J2_KeyEvent.h"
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

// The gusts' pattern drifts on with every frame flown: put back where a fresh program has it,
// each flight meets the gusts of its seed alone, whatever the flights before it.
void FreshGusts(unsigned seed)
{
    RandomSeed(seed);
    g_pWind->SetTurbulenceOffset(TVec3{});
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
        EXPECT_GT(Vec3Length(Body().m_Velocity), 11.0f);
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
        FreshGusts(1);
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
    FreshGusts(1);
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
    // The gusts come from the program's generator: each row is flown with three seeds, from
    // fresh gusts (all rows pass with seeds 1-12; with the gusts left where the flights before
    // had moved them, one crosswind landing in twenty rolled off the strip).
    struct TCase
    {
        int level;
        float touchdown_m;
        float approach_mps;
    };
    const TCase kCases[] = {
        {0, 40.0f, 13.5f},                                                               // straight in, steady breeze
        {1, 40.0f, 13.5f},  {2, 40.0f, 13.5f},  {3, 40.0f, 13.5f},                       // straight in, mild wind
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
            FreshGusts(seed);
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

TEST_F(LessonFlight, APilotOnTheKeysDoingWhatTheFirstRowSaysLandsOnTheRunway)
{
    // The pilot on the arrow keys does what the row's words say: the wings level, the elevator
    // left alone in the glide, then from about 4 m up a short tap of Up each time the model sinks
    // fast (LandingByKeys). Into the row's steady breeze the model, slowed over the ground, lands
    // on the runway and rolls out on it, whether the program draws 60 or 30 frames a second (the
    // end-to-end test's rate). Left alone in the glide, it lands hard.
    struct TCase
    {
        float fps;
        unsigned seed;
        bool taps;   // the round-out with Up
    };
    const TCase kCases[] = {{60, 1, true}, {60, 4, true}, {60, 7, true}, {30, 2, true}, {30, 5, true}, {60, 1, false}};
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, seed " << c.seed << (c.taps ? "" : ", no round-out"));
        FreshGusts(c.seed);
        const float dt = 1.0f / c.fps;
        auto frames = [&](double s) { return (int)std::lround(s * c.fps); };
        CLesson* l = g_pLessonAdmin->GetLesson(4);
        Sticks(0, 0, 0, 0);
        m_pFly->StartLesson(l, 0, 0);
        auto* ld = static_cast<CLesson_Landing*>(l);
        landingbykeys::CLandingByKeys pilot;
        // The key the pilot asked for: frames until it goes down, then frames it stays down.
        int command = 0, wait = 0, held = 0;
        bool told = false;   // the board has spoken ("Hold it off" or "Land now")
        TVec3 toldAt;
        for (int i = 0; i < frames(90.0) && l->GetState() < CLesson::FINISHED; ++i)
        {
            const CRigidBody& b = Body();
            if (!told && (ld->m_hHoldMsg != -1 || ld->m_hLandNowMsg != -1))
                told = true, toldAt = b.m_Position;
            TKeyEvent ev;
            ev.command = command;
            if (wait > 0)
            {
                if (--wait == 0 && command)
                {
                    ev.flags = KEYF_IS_DOWN;
                    m_Axes.DeliverKeyEvent(ev);
                }
            }
            else if (held > 0)
            {
                if (--held == 0)
                {
                    ev.flags = KEYF_GOING_UP;
                    m_Axes.DeliverKeyEvent(ev);
                    command = 0;
                }
            }
            else if (l->GetState() == CLesson::IN_PROGRESS)
            {
                landingbykeys::TLook look;
                look.time_s = i * dt;
                look.height_m = g_pEngineDynamic->m_fHeightAboveTerrain - landingtest::TLandingPilot::kStanding_m;
                look.vz_mps = b.m_Velocity.z;
                look.roll_deg = b.m_Attitude.z * RAD_TO_DEG;
                look.heading_deg = b.m_Attitude.x * RAD_TO_DEG;
                look.lineHeading_deg = std::atan2(-ld->m_vRunwayDir.x, -ld->m_vRunwayDir.y) * RAD_TO_DEG;
                look.cross_m = Vec3Dot(b.m_Position - ld->m_vRunwayOrigin, ld->m_vRunwayRight);
                const landingbykeys::TTap tap = pilot.Decide(look);
                const int keys[] = {0, UC_KEYAXIS_2_INC, UC_KEYAXIS_1_DEC, UC_KEYAXIS_1_INC};
                command = c.taps || tap.key != landingbykeys::KEY_UP ? keys[tap.key] : 0;
                wait = frames(command ? landingbykeys::CLandingByKeys::kReaction_s : landingbykeys::CLandingByKeys::kLook_s);
                held = command ? frames(tap.hold_s) : 0;
            }
            m_Axes.Update(dt);
            Frame(dt);
        }
        if (command)
        {
            TKeyEvent up;
            up.command = command;
            up.flags = KEYF_GOING_UP;
            m_Axes.DeliverKeyEvent(up);
        }
        Frames(2);
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_GE(ld->m_nTouchdowns, 1);
        if (!c.taps)
        {
            EXPECT_NE(std::string(l->m_sResult.Get()).find(LessonText("IDS_LS_LD__HARD_LANDING")), std::string::npos)
                << l->m_sResult.Get();
            m_pFly->EndLesson();
            continue;
        }
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get() << ": sink " << ld->m_fMinVerticalSpeed << " m/s, "
                                            << ld->m_fMaxHorizontalSpeed << " m/s over the ground";
        EXPECT_TRUE(g_pScenario->IsOnRunway(Body().m_Position));
        // The model came down to the board's 5 m over the runway, not the grass before it.
        EXPECT_TRUE(told);
        EXPECT_TRUE(g_pScenario->IsOnRunway(toldAt)) << Vec3Dot(toldAt - ld->m_vRunwayOrigin, ld->m_vRunwayDir)
                                                     << " m from the runway's middle";
        m_pFly->EndLesson();
    }
}
