// The taxi lesson flown headless on the Island at 60 frames a second: a scripted pilot steers
// with the rudder towards the next star and holds a walking pace with the throttle. Every trail
// is collected in time; a pilot who leaves the strip or lifts off fails with the lesson's reason.
#include <algorithm>
#include <cmath>
#include <string>

#include "LessonFlight.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "lessons/LES_Taxi.h"
#include "parts/T_EngineCommon.h"

namespace
{
struct TTaxiPilot
{
    float speed_mps = 2.5f;
    float aimOffset_m = 0.0f;   // aims this far north of every star
    bool liftOff = false;       // full throttle and up elevator once rolling

    void Fly(CLesson& l, LessonFlight* t) const
    {
        auto& taxi = static_cast<CLesson_Taxi&>(l);
        const CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        int next = -1;
        for (int i = 0; i < taxi.m_nStars && next < 0; ++i)
            if (taxi.m_Stars.IsShown(i))
                next = i;
        if (l.GetState() != CLesson::IN_PROGRESS || next < 0)
        {
            t->Sticks(0, 0, 0, 0);
            return;
        }
        const TVec3 target = taxi.m_avStarPos[next] + TVec3{0, aimOffset_m, 0};
        const float bearing = std::atan2(target.x - b.m_Position.x, target.y - b.m_Position.y);
        float err = b.m_Attitude.x - bearing;
        WrapAnglePi(err);
        const float speed = Vec3Length(b.m_Velocity);
        auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
        // Slower while the nose swings onto the star.
        const float want = speed_mps * (std::fabs(err) > 0.4f ? 0.6f : 1.0f);
        float thr = clamp(0.15f + 0.3f * (want - speed), 0.0f, 1.0f);
        float elv = 0.0f;
        if (liftOff)
            thr = 1.0f, elv = speed > 7.0f ? 0.7f : 0.3f;   // the tail held down, then rotate
        // The wings held level against the wind with the ailerons.
        const float ail = clamp(0.1f * b.m_Attitude.z * RAD_TO_DEG, -1.0f, 1.0f);
        t->Sticks(ail, elv, thr, clamp(-3.0f * err, -1.0f, 1.0f));
    }
};

CLesson_Taxi* FlyTaxi(LessonFlight* t, int level, const TTaxiPilot& p)
{
    int inProgress = 0;
    return static_cast<CLesson_Taxi*>(t->FlyLesson(1, level, [&](CLesson& l) {
        if (l.GetState() == CLesson::IN_PROGRESS && inProgress++ == 0)
            t->StartEngine();
        p.Fly(l, t);
        // The motor arms at idle.
        if (inProgress < 30)
            t->Throttle(-1.0f);
    }, 110.0f));
}
}  // namespace

// The park flyer taxies on its tail wheel: its motor stops at idle, so the throttle sets the pace.
class TaxiFlight : public LessonFlight
{
protected:
    const char* FixtureModel() const override { return "ParkFlyer"; }
};

class TaxiTrail : public TaxiFlight, public ::testing::WithParamInterface<int>
{
};

TEST_P(TaxiTrail, AGoodPilotCollectsEveryStarInTime)
{
    const int level = GetParam();
    TTaxiPilot pilot;
    if (level == 5)
        pilot.speed_mps = 1.8f;   // gusts: slower
    CLesson_Taxi* l = FlyTaxi(this, level, pilot);
    EXPECT_EQ(l->GetState(), CLesson::REPORTING);
    EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
    EXPECT_EQ(l->m_nCollected, l->m_nStars);
    EXPECT_EQ(Stats(1, level).passes, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryTrail, TaxiTrail, ::testing::Range(0, (int)CLesson_Taxi::SUB_LESSONS));

TEST(TaxiTrailShape, TrailsRunAlongTheRunwayAndFaceTheirWay)
{
    // From the model at the runway's east end facing west (runway heading 90): ten stars 5 m
    // apart in a line, 18 zig-zag stars and 23 round ones.
    const TVec3 start{-150, 440, 21.5f};
    const int counts[CLesson_Taxi::SUB_LESSONS] = {10, 18, 23, 23, 18, 23};
    for (int sub = 0; sub < CLesson_Taxi::SUB_LESSONS; ++sub)
    {
        SCOPED_TRACE(sub);
        TVec3 s[CLesson_Taxi::MAX_STARS];
        ASSERT_EQ(CLesson_Taxi::BuildTrail(sub, start, 90.0f, s), counts[sub]);
        EXPECT_NEAR(s[0].x, -155.0f, 1e-4f);
        EXPECT_NEAR(s[1].x, -160.0f, 1e-4f);
        for (int i = 0; i < counts[sub]; ++i)
        {
            // Inside the 5 m half-width of the strip and the 100 m either side of its middle.
            EXPECT_LT(std::fabs(s[i].y - 440.0f), 4.5f) << i;
            EXPECT_LT(std::fabs(s[i].x + 200.0f), 100.0f) << i;
            EXPECT_EQ(s[i].z, start.z);
        }
    }
    TVec3 s[CLesson_Taxi::MAX_STARS];
    CLesson_Taxi::BuildTrail(0, start, 90.0f, s);
    EXPECT_NEAR(s[9].x, -200.0f, 1e-3f);
    // The round trail's first turn is 15 degrees to the right of west: north.
    CLesson_Taxi::BuildTrail(2, start, 90.0f, s);
    EXPECT_NEAR(s[2].y - s[1].y, 5.0f * std::sin(15.0f * DEG_TO_RAD), 1e-3f);
}

TEST_F(TaxiFlight, TheStarsStandOnTheRunwayAndComeBackAfterAScenarioLoad)
{
    CLesson_Taxi* l = static_cast<CLesson_Taxi*>(g_pLessonAdmin->GetLesson(1));
    m_pFly->StartLesson(l, 2, 0);
    Frames(5);
    ASSERT_EQ(l->m_nStars, 23);
    for (int i = 0; i < l->m_nStars; ++i)
    {
        float ground = 0;
        ASSERT_TRUE(g_pScene->GetTerrainHeight(l->m_avStarPos[i].x, l->m_avStarPos[i].y, &ground));
        EXPECT_GT(l->m_avStarPos[i].z, ground) << i;
        EXPECT_LT(l->m_avStarPos[i].z, ground + 1.5f) << i;
        EXPECT_TRUE(l->m_Stars.IsShown(i));
    }
    EXPECT_FALSE(l->m_Stars.IsShown(23));
    EXPECT_STREQ(l->m_Stars.Get(0)->GetFileName(), "Star.ive");
    EXPECT_FALSE(l->m_Stars.Get(0)->IsDummy());
    // The second star keeps heading 0; the third faces along the trail (west, north of west).
    EXPECT_EQ(l->m_avStarRot[1].x, 0.0f);
    EXPECT_NEAR(l->m_avStarRot[2].x, -75.0f, 0.01f);
    m_pFly->EndLesson();
    EXPECT_FALSE(l->m_Stars.IsShown(0));
    l->OnScenarioLoaded();
    EXPECT_EQ(l->m_Stars.Get(0), nullptr);
    m_pFly->StartLesson(l, 0, 0);
    Frames(2);
    ASSERT_NE(l->m_Stars.Get(0), nullptr);
    EXPECT_TRUE(l->m_Stars.IsShown(9));
    m_pFly->EndLesson();
}

TEST_F(TaxiFlight, APoorTaxiPilotFailsWithTheLessonsOwnReason)
{
    struct TCase
    {
        const char* name;
        TTaxiPilot pilot;
        const char* reason;
    };
    TTaxiPilot offStrip, liftOff;
    offStrip.aimOffset_m = 9.0f;
    liftOff.liftOff = true;
    // The pilot who lifts off flies first, from the model at rest.
    const TCase kCases[] = {
        {"lifting off", liftOff, "IDS_LS_TX__DO_NOT_TAKE_OFF"},
        {"off the strip", offStrip, "IDS_LS_LD__OUT_OF_RUNWAY"},
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CLesson_Taxi* l = FlyTaxi(this, 0, c.pilot);
        ASSERT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_STREQ(l->m_sResult.Get(), (std::string(LessonText(c.reason)) + "\n").c_str());
        EXPECT_EQ(c.pilot.liftOff ? l->m_bTookOff : l->m_bLeftRunway, 1);
        m_pFly->EndLesson();
    }
    EXPECT_EQ(Stats(1, 0).failures, 2);
}

// The lesson started again straight after a run that left the strip: the park flyer is put down
// on its wheels, tail down, as it stands, and waits there with the sticks in the middle. It
// used to be put down level, its tail wheel in the ground: the first step threw it up at 1 m/s,
// rocking it 15 degrees onto a wing tip, and the lesson ended "model damaged" before the pilot
// had touched a key.
TEST_F(TaxiFlight, TheLessonStartedAgainAfterLeavingTheStripPutsTheModelDownAtRest)
{
    TTaxiPilot offStrip;
    offStrip.aimOffset_m = 9.0f;
    ASSERT_STREQ(FlyTaxi(this, 0, offStrip)->m_sResult.Get(), (std::string(LessonText("IDS_LS_LD__OUT_OF_RUNWAY")) + "\n").c_str());
    m_pFly->EndLesson();
    float rise = 0.0f, roll = 0.0f;
    CLesson* l = FlyLesson(1, 0, [&](CLesson&) {
        Sticks(0, 0, 0, 0);
        rise = std::max(rise, Body().m_Velocity.z);
        roll = std::max(roll, std::fabs(Body().m_Attitude.z * RAD_TO_DEG));
    }, 4.0f);
    EXPECT_EQ(l->GetState(), CLesson::IN_PROGRESS) << l->m_sResult.Get();
    EXPECT_LT(rise, 0.2f) << "m/s up after the model was put down";
    EXPECT_LT(roll, 5.0f) << "degrees of roll";
}
