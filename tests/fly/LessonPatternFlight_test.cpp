// The pattern lesson flown by a scripted pilot in the flight model on the Island at 60 frames a
// second: from either start the trainer comes round onto the runway's centre line and flies a
// low pass along it; it circles in front of the pilot, clockwise and anticlockwise, and flies
// figure eights crossing their middle going away and coming back, at a steady height with the
// throttle holding its speed, until the lesson has judged three good circles or eights.
#include <cmath>

#include "LessonFlight.h"
#include "lessons/LES_LessonCommon.h"
#include "lessons/LES_Pattern.h"

namespace
{
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// What the pattern pilots share: the throttle stick the lesson waits for before the run, the
// elevator holding a flight path (an integral finds the trim the speed and the bank need) and
// the throttle holding a speed.
struct TPatternPilot
{
    mutable float m_fIntegral = 0.0f;

    static bool Waiting(const CLesson& l, LessonFlight* t)
    {
        if (l.GetState() == CLesson::IN_PROGRESS)
            return false;
        t->Sticks(0, 0, l.GetCommon()->m_fWaitStick_Thr01, 0);
        return true;
    }
    // Elevator and throttle for the flight path asked for (deg) and a speed; the ailerons given.
    void Sticks(LessonFlight* t, float ail, float wantPath_deg, float wantSpeed, float throttleBase) const
    {
        const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        const float speed = Vec3Length(b.m_Velocity);
        const float path = std::asin(Clamp(b.m_Velocity.z / std::fmax(speed, 1.0f), -1.0f, 1.0f)) * RAD_TO_DEG;
        const float e = wantPath_deg - path;
        m_fIntegral = Clamp(m_fIntegral + e / 60.0f, -40.0f, 40.0f);
        const float roll = b.m_Attitude.z * RAD_TO_DEG;
        const float elv = Clamp(0.04f * e + 0.03f * m_fIntegral + 0.01f * std::fabs(roll), -1.0f, 1.0f);
        t->Sticks(ail, elv, Clamp(throttleBase + 0.15f * (wantSpeed - speed), 0.0f, 1.0f), 0.0f);
    }
};

// Flies round a centre at a radius and height: the heading of the circle's tangent, turned in
// or out by the distance off the circle, with the bank the turn needs; the elevator holds the
// height through the flight path, the throttle the speed.
struct TCirclePilot : TPatternPilot
{
    float radius_m = 95.0f;
    float height_m = 20.0f;   // above the runway
    bool clockwise = true;
    float speed_mps = 18.0f;
    bool eight = false;       // two lobes of 75 m either side of the eight's crossing
    bool away = true;         // the eight crosses its middle going away from the pilots
    mutable int m_iLobe = 0;  // +1 east, -1 west, 0 not chosen yet
    mutable bool m_bCrossing = false;

    void Fly(CLesson& l, LessonFlight* t) const
    {
        if (Waiting(l, t))
            return;
        const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        // The band the lesson draws: 85 to 100 m round a point 110 m to the runway's right. The
        // eight: lobes east and west of its crossing 75 m to the runway's right, flown so that
        // every pass through the crossing goes the same way.
        const auto& pattern = static_cast<const CLesson_Pattern&>(l);
        TVec3 centre = pattern.m_vRunwayOrigin + pattern.m_vRunwayRight * 110.0f;
        float r = radius_m;
        bool cw = clockwise;
        if (eight)
        {
            // Through the crossing (20 m either side of it) the pilot changes lobe once.
            const float fromMiddle = b.m_Position.x - pattern.m_vRunwayOrigin.x;
            const bool south = std::cos(b.m_Attitude.x) < 0.0f;
            if (m_iLobe == 0)
                m_iLobe = fromMiddle > 0.0f ? 1 : -1;
            if (std::fabs(fromMiddle) < 20.0f && south == away)
            {
                if (!m_bCrossing)
                    m_iLobe = -m_iLobe;
                m_bCrossing = true;
            }
            else if (std::fabs(fromMiddle) >= 20.0f)
                m_bCrossing = false;
            const bool east = m_iLobe > 0;
            centre = pattern.m_vRunwayOrigin + pattern.m_vRunwayRight * 75.0f + TVec3{east ? 75.0f : -75.0f, 0.0f, 0.0f};
            r = 75.0f;
            cw = east != away;
        }
        const float height = pattern.m_vRunwayOrigin.z + height_m;
        const float dx = b.m_Position.x - centre.x, dy = b.m_Position.y - centre.y;
        const float out = std::sqrt(dx * dx + dy * dy) - r;   // positive outside
        const float side = cw ? 1.0f : -1.0f;                  // right turns positive
        const float want = std::atan2(dx, dy) + side * (0.5f * PI_F + Clamp(std::atan(out / 30.0f), -1.0f, 1.0f));
        float dev = want - b.m_Attitude.x;
        WrapAnglePi(dev);
        dev *= RAD_TO_DEG;
        const float speed = Vec3Length(b.m_Velocity);
        const float turnBank = std::atan(speed * speed / (9.81f * r)) * RAD_TO_DEG;
        const float bank = Clamp(side * turnBank + 2.0f * dev, -50.0f, 50.0f);
        const float roll = b.m_Attitude.z * RAD_TO_DEG;
        const float ail = Clamp(0.05f * (roll + bank), -1.0f, 1.0f);
        Sticks(t, ail, Clamp(0.5f * (height - b.m_Position.z), -10.0f, 10.0f), speed_mps, 0.5f);
    }
};

// A low pass along the runway into the wind: out to a point beside the final, round onto the
// centre line 250 m out, down the glide to 1.5 m over the runway and along it at that height,
// the throttle holding the speed.
struct TLowPassPilot : TPatternPilot
{
    float passHeight_m = 1.5f;
    float speed_mps = 16.0f;
    mutable int m_iPhase = -1;   // 0 out beside the final, 1 on the final and the pass
    mutable float m_fSide = 1.0f;

    void Fly(CLesson& l, LessonFlight* t) const
    {
        if (Waiting(l, t))
            return;
        const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        const auto& pattern = static_cast<const CLesson_Pattern&>(l);
        const float windTo = l.GetCommon()->m_fWindToHeading * DEG_TO_RAD;
        TVec3 L = pattern.m_vRunwayDir;
        if (Vec3Dot(L, TVec3{std::sin(windTo), std::cos(windTo), 0.0f}) > 0.0f)
            L = L * -1.0f;   // into the wind
        const TVec3 side{L.y, -L.x, 0.0f};
        const TVec3 rel = b.m_Position - pattern.m_vRunwayOrigin;
        const float along = -Vec3Dot(rel, L), cross = Vec3Dot(rel, side);
        if (m_iPhase < 0)
        {
            m_iPhase = 0;
            m_fSide = cross < 0.0f ? -1.0f : 1.0f;
        }
        const TVec3 beside = pattern.m_vRunwayOrigin - L * 250.0f + side * (m_fSide * 80.0f);
        if (m_iPhase == 0 && std::hypot(beside.x - b.m_Position.x, beside.y - b.m_Position.y) < 40.0f)
            m_iPhase = 1;
        float want;
        if (m_iPhase == 0)
            want = std::atan2(beside.x - b.m_Position.x, beside.y - b.m_Position.y);
        else
            want = std::atan2(L.x, L.y) - Clamp(std::atan(cross / 25.0f), -1.2f, 1.2f);
        float dev = want - std::atan2(b.m_Velocity.x, b.m_Velocity.y);
        WrapAnglePi(dev);
        dev *= RAD_TO_DEG;
        const float h = g_pEngineDynamic->m_fHeightAboveTerrain;
        const float roll = b.m_Attitude.z * RAD_TO_DEG;
        const float maxBank = h < 10.0f ? 10.0f : 40.0f;
        const float ail = Clamp(0.05f * (roll + Clamp(2.0f * dev, -maxBank, maxBank)), -1.0f, 1.0f);
        // The height over the ground: 30 m out there, the glide down to the pass on the final, the
        // pass, and the climb away past the runway's middle.
        const bool gliding = m_iPhase == 1 && along > 20.0f && passHeight_m + 0.1f * (along - 20.0f) < 30.0f;
        float wantHeight = m_iPhase == 0 ? 30.0f : Clamp(passHeight_m + 0.1f * (along - 20.0f), passHeight_m, 30.0f);
        if (m_iPhase == 1 && along < -40.0f)
            wantHeight = 30.0f;
        Sticks(t, ail, (gliding ? -5.7f : 0.0f) + Clamp(0.8f * (wantHeight - h), -8.0f, 10.0f), speed_mps, 0.45f);
    }
};
}  // namespace

TEST_F(LessonFlight, AScriptedPilotFliesALowPassFromEitherStart)
{
    for (int level : {0, 1})
    {
        SCOPED_TRACE(level);
        TLowPassPilot pilot;
        CLesson* l = FlyLesson(5, level, [&](CLesson& les) { pilot.Fly(les, this); }, 120.0f);
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_EQ(Stats(5, level).passes, 1);
        m_pFly->EndLesson();
    }
}

TEST_F(LessonFlight, AScriptedPilotFliesThreeGoodCirclesEachWay)
{
    for (int level : {2, 3})
    {
        SCOPED_TRACE(level);
        auto* pattern = static_cast<CLesson_Pattern*>(g_pLessonAdmin->GetLesson(5));
        TCirclePilot pilot;
        pilot.clockwise = level == 2;
        CLesson* l = FlyLesson(5, level, [&](CLesson& les) { pilot.Fly(les, this); }, 180.0f);
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_EQ(pattern->m_nCircles, 3);
        EXPECT_EQ(Stats(5, level).passes, 1);
        m_pFly->EndLesson();
    }
}

TEST_F(LessonFlight, AScriptedPilotFliesThreeEightsAwayAndComing)
{
    for (int level : {4, 5})
    {
        SCOPED_TRACE(level);
        auto* pattern = static_cast<CLesson_Pattern*>(g_pLessonAdmin->GetLesson(5));
        TCirclePilot pilot;
        pilot.eight = true;
        pilot.away = level == 4;
        CLesson* l = FlyLesson(5, level, [&](CLesson& les) { pilot.Fly(les, this); }, 240.0f);
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_EQ(pattern->m_nEights, 3);
        EXPECT_EQ(Stats(5, level).passes, 1);
        m_pFly->EndLesson();
    }
}
