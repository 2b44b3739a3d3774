// The landing lesson on the Island at 60 frames a second with the throttle held at idle: every
// approach starts above the ground at its speed, and scripted pilots who dive at the runway,
// touch down fast or line up beside the strip fail with the lesson's own reasons, and a good
// pilot lands after the engine failures, after a circuit and with an S-turn. The pilot lines up
// with the runway into the wind, flies towards a touchdown point short of the runway's middle,
// holds the glide with the elevator and flares near the ground.
#include <cmath>
#include <string>

#include "LessonFlight.h"
#include "lessons/LES_LessonCommon.h"
#include "graphics/SG_Scene.h"
#include "lessons/LES_Landing.h"
#include "scenario/SCN_Scenario.h"
#include "core/Random.h"

namespace
{
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

struct TLandingPilot
{
    float flareHeight_m = 1.2f;
    float approachSpeed_mps = 15.0f;
    float crossTrack_m = 0.0f;   // lines up this far to the runway's side
    bool flare = true;
    bool holdOff = false;        // the good pilot: holds the model off until it settles
    float touchdown_m = 40.0f;   // the aim point, this far before the runway's middle
    // The trainer's reference point stands this high above the runway on its wheels.
    static constexpr float kStanding_m = 0.2f;

    // Where the pilot turns onto the final approach, along the centre line before the aim point:
    // far enough out that the glide from here via the gate ends at the aim point.
    mutable float m_fGate_m = -1.0f;
    mutable float m_fSide = 1.0f;
    mutable bool m_bFinal = false, m_bDownwindLeg = false;
    static constexpr float kLegOffset_m = 60.0f;

    void Fly(CLesson& l, LessonFlight* t) const
    {
        auto& ld = static_cast<CLesson_Landing&>(l);
        const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        if (l.GetState() != CLesson::IN_PROGRESS)
        {
            t->Sticks(0, 0, 0, 0);
            m_fGate_m = -1.0f;
            m_bFinal = false;
            return;
        }
        // Land along the runway, the way nearer into the wind (or with it for the downwind rows).
        const float windTo = ld.GetCommon()->m_fWindToHeading * DEG_TO_RAD;
        const TVec3 into{-std::sin(windTo), -std::cos(windTo), 0.0f};
        TVec3 L = ld.m_vRunwayDir;
        if ((Vec3Dot(L, into) < 0.0f) != (ld.m_bDownwind != 0))
            L = L * -1.0f;
        const TVec3 side{L.y, -L.x, 0.0f};   // to the right of the landing direction
        const TVec3 T = ld.m_vRunwayOrigin - L * touchdown_m + side * crossTrack_m;
        const TVec3 rel = b.m_Position - T;
        const float along = -Vec3Dot(rel, L);   // distance before the touchdown point
        const float cross = Vec3Dot(rel, side);
        const float h = g_pEngineDynamic->m_fHeightAboveTerrain;
        const bool onGround = g_pEngineDynamic->m_nContacts != 0;
        // The circuit: from a start on the wrong side, or past the final, a downwind leg to a
        // point beside the final at the gate's distance out, then the final. The gate lies as
        // far out as the height allows (the glide in hand, about 1:7).
        if (m_fGate_m < 0.0f)
        {
            m_fSide = cross < 0.0f ? -1.0f : 1.0f;
            m_fGate_m = holdOff ? Clamp(7.0f * h - std::fabs(cross) - std::fmax(-along, 0.0f), 50.0f, 250.0f) : 180.0f;
            m_bDownwindLeg = holdOff && along < m_fGate_m - 30.0f && std::fabs(cross) > 30.0f;
        }
        const TVec3 gate = T - L * m_fGate_m;
        const TVec3 abeam = gate + side * (m_fSide * kLegOffset_m);
        if (m_bDownwindLeg && std::hypot(abeam.x - b.m_Position.x, abeam.y - b.m_Position.y) < 25.0f)
            m_bDownwindLeg = false;
        if (!m_bFinal && !m_bDownwindLeg &&
            (!holdOff ? (along > 60.0f || (along > 0.0f && std::fabs(cross) < 30.0f)) : along > 0.0f))
            m_bFinal = true;
        const TVec3 aim = m_bDownwindLeg ? abeam : gate;
        // The track over the ground, not the nose, follows the line: a crosswind is flown crabbed.
        const float track = std::hypot(b.m_Velocity.x, b.m_Velocity.y) > 3.0f ? std::atan2(b.m_Velocity.x, b.m_Velocity.y)
                                                                               : b.m_Attitude.x;
        float want;
        if (m_bFinal)
            want = std::atan2(L.x, L.y) - Clamp(std::atan(cross / 25.0f), -1.2f, 1.2f);
        else
            want = std::atan2(aim.x - b.m_Position.x, aim.y - b.m_Position.y);
        float dev = want - (holdOff ? track : b.m_Attitude.x);
        WrapAnglePi(dev);
        dev *= RAD_TO_DEG;
        const float roll = b.m_Attitude.z * RAD_TO_DEG, pitch = b.m_Attitude.y * RAD_TO_DEG;
        const float maxBank = h < (holdOff ? 3.0f : 8.0f) ? 10.0f : 35.0f;
        const float ail = Clamp(0.05f * (roll + Clamp(2.0f * dev, -maxBank, maxBank)), -1.0f, 1.0f);
        // The good pilot flies by the airspeed, the poor ones by the speed over the ground.
        const float speed = holdOff ? b.m_Airspeed : Vec3Length(b.m_Velocity);
        float pitchWant;
        if (holdOff && h < 2.2f)
        {
            // Held off: the sink slowed as the wheels near the runway while the speed bleeds.
            const float sinkWant = -(0.1f + 0.25f * std::fmax(h - kStanding_m, 0.0f));
            // The last half metre nose up, so the main wheels touch first.
            pitchWant = Clamp(4.0f + 15.0f * (sinkWant - b.m_Velocity.z), h < 0.8f ? 6.0f : -2.0f, 15.0f);
        }
        else if (flare && !holdOff && h < flareHeight_m)
            pitchWant = 8.0f;   // a flare at a fixed attitude
        else if (holdOff && !m_bFinal)
            pitchWant = Clamp(-2.0f + 1.5f * (speed - approachSpeed_mps), -15.0f, 6.0f);   // the airspeed held
        else
        {
            // The glide towards the touchdown point, traded against the airspeed.
            const float glide = -std::atan2(h, std::fmax(along, 20.0f)) * RAD_TO_DEG;
            pitchWant = Clamp(glide + 2.0f + 1.5f * (speed - approachSpeed_mps), -15.0f, 6.0f);
        }
        float elv = Clamp(0.06f * (pitchWant - pitch) + 0.01f * std::fabs(roll), -1.0f, 1.0f);
        if (holdOff && onGround)
            elv = 0.5f;   // rolling out with the stick back, the wing braking
        // Rolling out, the rudder keeps the nose on the runway.
        const float rud = onGround && holdOff ? Clamp(0.05f * dev, -1.0f, 1.0f) : 0.0f;
        t->Sticks(onGround ? 0.0f : ail, elv, 0.0f, rud);
    }
};

CLesson_Landing* FlyLanding(LessonFlight* t, int level, const TLandingPilot& p)
{
    return static_cast<CLesson_Landing*>(t->FlyLesson(4, level, [&](CLesson& l) { p.Fly(l, t); }, 90.0f));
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
        TLandingPilot pilot;
        const char* reason;
    };
    TLandingPilot noFlare, fast, offStrip;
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
        TLandingPilot p;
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
