// The circuits lesson flown headless on the Island at 60 frames a second. The game score is
// made as the program makes it, so the rings' scoring discs reach the lesson through the
// collision database. A scripted pilot banks towards the next ring and holds the path to its
// height with the elevator (and the throttle where it is free): it passes every course;
// a pilot who ignores the weave misses rings and runs out of time, and one ring flown through
// again and again counts once.
#include <cmath>
#include <string>

#include "LessonFlight.h"
#include "lessons/LES_LessonCommon.h"
#include "fly/FLY_GameMode.h"
#include "graphics/SG_Scene.h"
#include "lessons/LES_Circuits.h"

namespace
{
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

struct TRingPilot
{
    bool followWeave = true;   // false: holds north and the start height whatever the rings do
    mutable float m_fIntegral = 0.0f;
    mutable float m_fRollIntegral = 0.0f;
    mutable float m_fLastBearing = 0.0f;
    mutable int m_iLastAim = -1;

    void Fly(CLesson& l, LessonFlight* t) const
    {
        auto& c = static_cast<CLesson_Circuits&>(l);
        const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        const float thrWait = c.GetCommon()->m_fWaitStick_Thr01;
        if (l.GetState() != CLesson::IN_PROGRESS)
        {
            t->Sticks(0, 0, thrWait, 0);
            return;
        }
        // The first ring not yet flown through that still lies ahead (a missed ring is left).
        int next = 0;
        while (next < c.m_nRings - 1 &&
               (c.m_abCounted[next] || Vec3Dot(c.m_avRingPos[next + 1] - c.m_avRingPos[next], c.m_avRingPos[next] - b.m_Position) < 0.0f))
            ++next;
        // Aims at the ring, and from 40 m before it at a point as far beyond it along the course,
        // so the bearing stays steady as the ring comes close.
        const TVec3 ring = c.m_avRingPos[next];
        const TVec3 after = next < c.m_nRings - 1 ? c.m_avRingPos[next + 1] : ring + (ring - c.m_avRingPos[next - 1]);
        TVec3 along = after - ring;
        along *= 1.0f / Vec3Length(along);
        const TVec3 toRing = ring - b.m_Position;
        const float dist = std::sqrt(toRing.x * toRing.x + toRing.y * toRing.y);
        TVec3 aim = ring;
        if (dist < kLookAhead)
            aim = ring + along * (kLookAhead - dist);
        if (!followWeave)
            aim = TVec3{c.GetCommon()->m_vModelStartPos.x, b.m_Position.y + 200.0f, c.GetCommon()->m_vModelStartPos.z};
        const TVec3 d = aim - b.m_Position;
        const float horizontal = std::sqrt(d.x * d.x + d.y * d.y);
        float dev = std::atan2(d.x, d.y) - b.m_Attitude.x;
        WrapAnglePi(dev);
        dev *= RAD_TO_DEG;
        // Proportional navigation: the bearing's drift towards the aim point turns the model too,
        // so it meets the ring instead of chasing it.
        const float bearing = std::atan2(d.x, d.y);
        float drift = m_iLastAim == next ? bearing - m_fLastBearing : 0.0f;
        WrapAnglePi(drift);
        m_fLastBearing = bearing;
        m_iLastAim = next;
        const float bank = Clamp(1.5f * dev + kNavigation * drift * 60.0f * RAD_TO_DEG, -70.0f, 70.0f);
        const float roll = b.m_Attitude.z * RAD_TO_DEG;
        // An integral on the roll too: an out-of-trim model needs a steady aileron.
        m_fRollIntegral = Clamp(m_fRollIntegral + (roll + bank) / 60.0f, -40.0f, 40.0f);
        const float ail = Clamp(kAileron * (roll + bank) + 0.02f * m_fRollIntegral, -1.0f, 1.0f);
        // The flight path held on the path to the ring plus what the height error asks, with an
        // integral that finds the elevator the speed and the bank need.
        const float speed = Vec3Length(b.m_Velocity);
        const float path = std::asin(Clamp(b.m_Velocity.z / std::fmax(speed, 1.0f), -1.0f, 1.0f)) * RAD_TO_DEG;
        const float climb = Clamp(std::atan2(d.z, horizontal) * RAD_TO_DEG + 0.3f * d.z, -20.0f, 20.0f);
        const float e = climb - path;
        m_fIntegral = Clamp(m_fIntegral + e / 60.0f, -40.0f, 40.0f);
        const float elv = Clamp(0.04f * e + 0.03f * m_fIntegral + 0.01f * std::fabs(roll), -1.0f, 1.0f);
        float thr = thrWait;
        if (c.GetCommon()->m_fThrottle01_LockedDuringLesson == LESSON_UNSET)
            thr = Clamp(0.45f + 0.1f * (20.0f - speed) + 0.02f * d.z, 0.0f, 1.0f);
        t->Sticks(ail, elv, thr, 0.0f);
    }
    static inline float kAileron = 0.05f;
    static inline float kLookAhead = 24.0f;
    static inline float kNavigation = 1.4f;
};
}  // namespace

class CircuitsFlight : public LessonFlight
{
protected:
    void SetUp() override
    {
        LessonFlight::SetUp();
        m_pGame = new CGameMode;   // inactive, as the program makes it
        g_pGameMode = m_pGame;
    }
    void TearDown() override
    {
        LessonFlight::TearDown();
        g_pGameMode = nullptr;
        delete m_pGame;
    }
    CLesson_Circuits* FlyCircuits(int level, const TRingPilot& p)
    {
        return static_cast<CLesson_Circuits*>(Fly(2, level, [&](CLesson& l) { p.Fly(l, this); }, 120.0f));
    }
    CGameMode* m_pGame = nullptr;
};

class CircuitsRow : public CircuitsFlight, public ::testing::WithParamInterface<int>
{
};

TEST_P(CircuitsRow, AGoodPilotPassesEveryRing)
{
    const int level = GetParam();
    CLesson_Circuits* l = FlyCircuits(level, TRingPilot{});
    EXPECT_EQ(l->GetState(), CLesson::REPORTING);
    EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
    EXPECT_EQ(l->m_nRingsPassed, l->m_nRingsToPass);
    EXPECT_EQ(Stats(2, level).passes, 1);
}

// Every row: straight, banked, pitched, slow, fast, the three crazy weaves, the three circles, both
// with the throttle free and both out of trim.
INSTANTIATE_TEST_SUITE_P(EveryRow, CircuitsRow, ::testing::Range(0, static_cast<int>(CLesson_Circuits::SUB_LESSONS)));

TEST(CircuitsCourse, CoursesHaveTheirShapeAndTimeLimit)
{
    TVec3 pos[CLesson_Circuits::MAX_RINGS];
    float heading[CLesson_Circuits::MAX_RINGS], scale[CLesson_Circuits::MAX_RINGS], first = 0;
    const TVec3 P0{0, 0, 120};
    // Straight: 30 rings over 800 m from 150 m ahead, shrinking from 2 to 1; (800 + 150) / 18 + 5 s.
    ASSERT_EQ(CLesson_Circuits::BuildCourse(0, P0, pos, heading, scale, &first), 30);
    EXPECT_EQ(first, 150.0f);
    EXPECT_NEAR(pos[29].y, 950.0f, 1e-3f);
    EXPECT_NEAR(CLesson_Circuits::PathLength(pos, 30), 800.0f, 1e-2f);
    EXPECT_NEAR((800.0f + 150.0f) / (0.9f * 20.0f) + 5.0f, 57.78f, 0.01f);
    EXPECT_EQ(scale[0], 2.0f);
    EXPECT_EQ(scale[29], 1.0f);
    // Out of trim starts 300 m before the first ring; the high bank weaves 80 m either side.
    CLesson_Circuits::BuildCourse(16, P0, pos, heading, scale, &first);
    EXPECT_EQ(first, 300.0f);
    float widest = 0;
    CLesson_Circuits::BuildCourse(3, P0, pos, heading, scale, &first);
    for (int i = 0; i < 30; ++i)
        widest = std::fmax(widest, std::fabs(pos[i].x));
    EXPECT_GT(widest, 70.0f);
    EXPECT_LE(widest, 80.0f);
    // Circles: 32 rings on 800 m of arc of 500, 200 or 150 m radius; left for rows 11 and 13,
    // right for row 12; each ring faces along the arc.
    const struct
    {
        int row;
        float radius, side;
    } kCircles[] = {{11, 500, -1}, {12, 200, 1}, {13, 150, -1}};
    for (const auto& c : kCircles)
    {
        SCOPED_TRACE(c.row);
        ASSERT_EQ(CLesson_Circuits::BuildCourse(c.row, P0, pos, heading, scale, &first), 32);
        for (int i = 0; i < 32; ++i)
            EXPECT_NEAR(Vec3Length(pos[i] - TVec3{c.side * c.radius, 150, 120}), c.radius, 0.05f);
        EXPECT_GT(c.side * pos[16].x, 0.0f);
        EXPECT_GT(c.side * heading[1], 0.0f);
        EXPECT_NEAR(heading[1], c.side * 800.0f / 32.0f / c.radius * RAD_TO_DEG, 0.1f);
    }
}

TEST_F(CircuitsFlight, EveryRingHangsWellAboveTheIslandsGround)
{
    CLesson* l = g_pLessonAdmin->GetLesson(2);
    for (int level = 0; level < CLesson_Circuits::SUB_LESSONS; ++level)
    {
        SCOPED_TRACE(level);
        m_pFly->StartLesson(l, level, 0);
        Frames(2);
        auto* c = static_cast<CLesson_Circuits*>(l);
        float ground = 0;
        const TVec3 start = c->GetCommon()->m_vModelStartPos;
        ASSERT_TRUE(g_pScene->GetTerrainHeight(start.x, start.y, &ground));
        EXPECT_GT(start.z - ground, 50.0f);
        for (int i = 0; i < c->m_nRings; ++i)
        {
            ASSERT_TRUE(g_pScene->GetTerrainHeight(c->m_avRingPos[i].x, c->m_avRingPos[i].y, &ground));
            // A ring 2.7 m in radius at scale 2, and room below it to pull out.
            EXPECT_GT(c->m_avRingPos[i].z - ground, 30.0f) << i;
            EXPECT_TRUE(c->m_Rings.IsShown(i));
        }
        m_pFly->EndLesson();
    }
}

TEST_F(CircuitsFlight, APilotIgnoringTheWeaveMissesRingsAndRunsOutOfTime)
{
    TRingPilot straight;
    straight.followWeave = false;
    CLesson_Circuits* l = FlyCircuits(3, straight);
    ASSERT_EQ(l->GetState(), CLesson::REPORTING);
    EXPECT_STREQ(l->m_sResult.Get(), (std::string(LessonText("IDS_LS_FAILED_TIME_OUT")) + "\n").c_str());
    EXPECT_GT(l->m_nRingsPassed, 0);
    EXPECT_LT(l->m_nRingsPassed, l->m_nRingsToPass);
    EXPECT_EQ(Stats(2, 3).failures, 1);
}

TEST_F(CircuitsFlight, ARingFlownThroughAgainAndAgainCountsOnce)
{
    auto* l = static_cast<CLesson_Circuits*>(g_pLessonAdmin->GetLesson(2));
    m_pFly->StartLesson(l, 0, 0);
    // Before the run begins a pass counts nothing.
    Frames(2);
    ASSERT_LT(l->GetState(), CLesson::IN_PROGRESS);
    Body().m_Position = l->m_avRingPos[0];
    m_pGame->m_Score.AddScore(0x01);
    EXPECT_EQ(l->m_nRingsPassed, 0);
    // In the run: the model flies back and forth through the first ring thirty times, each pass
    // a new event (more than 0.2 s apart), then through the second ring once.
    int frames = 0;
    while (l->GetState() != CLesson::IN_PROGRESS && frames++ < 600)
    {
        Sticks(0, 0, 0.33f, 0);
        Frame();
    }
    ASSERT_EQ(l->GetState(), CLesson::IN_PROGRESS);
    for (int pass = 0; pass < 30; ++pass)
    {
        m_Time.Advance(0.3f);
        Body().m_Position = l->m_avRingPos[0] + TVec3{0, pass % 2 ? 1.0f : -1.0f, 0};
        m_pGame->m_Score.AddScore(0x01);
    }
    EXPECT_EQ(l->m_nRingsPassed, 1);
    m_Time.Advance(0.3f);
    Body().m_Position = l->m_avRingPos[1];
    m_pGame->m_Score.AddScore(0x01);
    EXPECT_EQ(l->m_nRingsPassed, 2);
    EXPECT_NE(l->GetState(), CLesson::FINISHED);
    m_pFly->EndLesson();
}
