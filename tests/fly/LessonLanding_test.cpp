// The landing lesson on the Island at 60 frames a second with the throttle held at idle: every
// approach starts above the ground at its speed, and scripted pilots who dive at the runway,
// touch down fast or line up beside the strip fail with the lesson's own reasons. The pilot
// lines up with the runway into the wind, flies towards a touchdown point 40 m short of the
// runway's middle, holds the glide with the elevator and flares near the ground.
#include <cmath>
#include <string>

#include "LessonFlight.h"
#include "lessons/LES_LessonCommon.h"
#include "graphics/SG_Scene.h"
#include "lessons/LES_Landing.h"
#include "scenario/SCN_Scenario.h"

namespace
{
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

struct TLandingPilot
{
    float flareHeight_m = 1.2f;
    float approachSpeed_mps = 15.0f;
    float crossTrack_m = 0.0f;   // lines up this far to the runway's side
    bool flare = true;

    void Fly(CLesson& l, LessonFlight* t) const
    {
        auto& ld = static_cast<CLesson_Landing&>(l);
        const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        if (l.GetState() != CLesson::IN_PROGRESS)
        {
            t->Sticks(0, 0, 0, 0);
            return;
        }
        // Land along the runway, the way nearer into the wind (or with it for the downwind rows).
        const float windTo = ld.GetCommon()->m_fWindToHeading * DEG_TO_RAD;
        const TVec3 into{-std::sin(windTo), -std::cos(windTo), 0.0f};
        TVec3 L = ld.m_vRunwayDir;
        if ((Vec3Dot(L, into) < 0.0f) != (ld.m_bDownwind != 0))
            L = L * -1.0f;
        const TVec3 side{L.y, -L.x, 0.0f};   // to the right of the landing direction
        const TVec3 T = ld.m_vRunwayOrigin - L * 40.0f + side * crossTrack_m;
        const TVec3 rel = b.m_Position - T;
        const float along = -Vec3Dot(rel, L);   // distance before the touchdown point
        const float cross = Vec3Dot(rel, side);
        // On final: head along the line, turning in on the cross-track error; else towards a
        // gate 180 m out on the line.
        float want;
        if (along > 60.0f || (along > 0.0f && std::fabs(cross) < 30.0f))
            want = std::atan2(L.x, L.y) - Clamp(std::atan(cross / 25.0f), -1.2f, 1.2f);
        else
        {
            const TVec3 gate = T - L * 180.0f;
            want = std::atan2(gate.x - b.m_Position.x, gate.y - b.m_Position.y);
        }
        float dev = want - b.m_Attitude.x;
        WrapAnglePi(dev);
        dev *= RAD_TO_DEG;
        const float h = g_pEngineDynamic->m_fHeightAboveTerrain;
        const float roll = b.m_Attitude.z * RAD_TO_DEG, pitch = b.m_Attitude.y * RAD_TO_DEG;
        const float maxBank = h < 8.0f ? 10.0f : 35.0f;
        const float ail = Clamp(0.05f * (roll + Clamp(2.0f * dev, -maxBank, maxBank)), -1.0f, 1.0f);
        const float speed = Vec3Length(b.m_Velocity);
        float pitchWant;
        if (flare && h < flareHeight_m)
            pitchWant = 8.0f;   // hold it off
        else
        {
            // The glide towards the touchdown point, traded against the airspeed.
            const float glide = -std::atan2(h, std::fmax(along, 20.0f)) * RAD_TO_DEG;
            pitchWant = Clamp(glide + 2.0f + 1.5f * (speed - approachSpeed_mps), -15.0f, 6.0f);
        }
        const float elv = Clamp(0.06f * (pitchWant - pitch) + 0.01f * std::fabs(roll), -1.0f, 1.0f);
        t->Sticks(ail, elv, 0.0f, 0.0f);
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
