// The copter throttle lesson flown headless on the Island at 60 frames a second with the
// quadcopter and the helicopter: a scripted pilot works the throttle from the arrows' height;
// good pilots pass every row they fly (the attitude row once the attitude mode is selected), a
// pilot off the height runs out of time; the results are read back from the profile on disk.
// The arrows are drawn by the fly screen into a window at two moments of the climb.
#include <cmath>
#include <string>

#include "CopterLessonFlight.h"
#include "core/MathUtil.h"
#include "input/J2_KeyDefList.h"
#include "input/J2_UserCommands.h"
#include "lessons/LES_CopterHover.h"
#include "lessons/LES_CopterThrottle.h"
#include "lessons/LES_LessonCommon.h"
#include "parts/T_Radio.h"

using namespace coptertest;

namespace
{
// Climbs or sinks toward the arrows' height plus an error the pilot makes.
void FollowTheArrows(CLesson& l, CopterLessonFlight* t, float miss_m)
{
    auto& ct = static_cast<CLesson_Copter_Throttle&>(l);
    if (l.GetState() != CLesson::IN_PROGRESS)
    {
        t->Sticks(0, 0, 0, 0);
        return;
    }
    CopterLessonFlight::ArmOnce();
    const float e = ct.m_trArrowHeight.TargetValue + miss_m - CopterLessonFlight::Model().m_CGPosition.z;
    t->Sticks(0, 0, CopterLessonFlight::ClimbStick01(Clamp(1.5f * e, -1.0f, 1.0f)), 0);
}
}  // namespace

TEST_F(CopterLessonFlight, AHeightFollowingPilotPassesEveryThrottleSubLessonWithoutMovingSideways)
{
    for (int level = 0; level < CLesson_Copter_Throttle::SUB_LESSONS; ++level)
    {
        SCOPED_TRACE(CLesson_Copter_Throttle::Row(level).name);
        g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_GPS);
        int waitedForTheMode = 0;
        float sideways = 0.0f;
        TVec3 start{};
        CLesson* l = FlyLesson(6, level, [&](CLesson& l) {
            if (l.GetState() == CLesson::WAIT_FLIGHT_MODE && ++waitedForTheMode == 60)
                g_pEngineDynamic->m_pRadio->SelectFlightMode(MODE_ATTITUDE);
            if (l.GetState() == CLesson::IN_PROGRESS)
            {
                if (start.x == 0.0f)
                    start = Model().m_Position;
                sideways = std::fmax(sideways, std::hypot(Model().m_Position.x - start.x, Model().m_Position.y - start.y));
            }
            FollowTheArrows(l, this, 0.0f);
        }, 70.0f);
        EXPECT_EQ(l->GetState(), CLesson::REPORTING);
        EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
        EXPECT_EQ(static_cast<CLesson_Copter_Throttle*>(l)->m_iProgress, CLesson_Copter_Throttle::Row(level).targets);
        EXPECT_LT(sideways, 0.01f);
        // Only the attitude row waits for its flight mode, and there until the pilot selects it.
        EXPECT_EQ(waitedForTheMode >= 60, level == 3);
        EXPECT_EQ(Stats(6, level).passes, 1);
        m_pFly->EndLesson();
    }
}

TEST_F(CopterLessonFlight, APilotHalfAMetreOffTheArrowsRunsOutOfTime)
{
    CLesson* l = FlyLesson(6, 0, [this](CLesson& l) { FollowTheArrows(l, this, 0.5f); }, 40.0f);
    ASSERT_EQ(l->GetState(), CLesson::REPORTING);
    EXPECT_STREQ(l->m_sResult.Get(), (std::string(LessonText("IDS_LS_FAILED_TIME_OUT")) + "\n").c_str());
    EXPECT_EQ(static_cast<CLesson_Copter_Throttle*>(l)->m_fTimeAtArrow, 0.0f);
    EXPECT_EQ(Stats(6, 0).failures, 1);
}

// The time at the height: it holds while the model strays less than 0.3 m and drains beyond.
TEST_F(CopterLessonFlight, TheTimeAtTheHeightHoldsNearItAndDrainsFurtherOff)
{
    CLesson* l = g_pLessonAdmin->GetLesson(6);
    auto& ct = static_cast<CLesson_Copter_Throttle&>(*l);
    Sticks(0, 0, 0, 0);
    m_pFly->StartLesson(l, 0, 0);
    float miss = 0.0f, kept = 0.0f;
    for (int i = 0; i < 60 * 30 && l->GetState() < CLesson::FINISHED; ++i)
    {
        FollowTheArrows(*l, this, miss);
        Frame();
        if (miss == 0.0f && ct.m_fTimeAtArrow > 3.0f)
            miss = 0.2f;   // just off the height: the time stands
        else if (miss == 0.2f && std::fabs(Model().m_CGPosition.z - ct.m_trArrowHeight.TargetValue) > 0.15f && kept == 0.0f)
            kept = ct.m_fTimeAtArrow;
        else if (kept > 0.0f && miss == 0.2f)
        {
            Frames(60, 1.0f / 60.0f);
            EXPECT_FLOAT_EQ(ct.m_fTimeAtArrow, kept);
            miss = 1.0f;   // well off: it drains
        }
    }
    EXPECT_GT(kept, 3.0f);
    EXPECT_LT(ct.m_fTimeAtArrow, kept - 1.0f);
    EXPECT_EQ(ct.m_iProgress, 0);
}

// ---------------------------------------------------------------- the helicopter

namespace
{
class HeliLessonFlight : public CopterLessonFlight
{
protected:
    const char* FixtureModel() const override { return "Heli50"; }
};

// The helicopter pilot: the engine started at the first frame of the run, the rotor brought up
// to speed on the ground with the stick low for `spoolUp_s`; then the throttle stick (the
// collective) holds a height and the cyclic holds the attitude that flies toward a point (the
// tail gyro holds the heading). Pitch and bank are asked for from the velocity error, in the
// body frame.
struct THeliPilot
{
    float spoolUp_s = 6.0f;
    mutable int frames = 0;
    mutable float heightSum = 0.0f;
    mutable float driftX = 0.0f, driftY = 0.0f;   // the distance from the point summed (deg)

    void Fly(CopterLessonFlight* t, float height, const TVec3& point) const
    {
        CopterLessonFlight::ArmOnce();
        CRigidBody& b = *g_pEngineDynamic->GetRigidBody();
        TVec3 w;
        b.WorldToBodyDir(&w, b.m_AngularVelocity);
        const float dt = 1.0f / 60.0f;
        const float t_s = frames++ * dt;
        const float pitchDeg = b.m_Attitude.y * RAD_TO_DEG, rollDeg = b.m_Attitude.z * RAD_TO_DEG;
        // Bank and pitch from the velocity and the distance from the point in the body frame,
        // with a slow sum of the distance that finds the steady bank the tail rotor needs.
        TVec3 vb, eb;
        b.WorldToBodyDir(&vb, TVec3{b.m_Velocity.x, b.m_Velocity.y, 0.0f});
        b.WorldToBodyDir(&eb, TVec3{b.m_CGPosition.x - point.x, b.m_CGPosition.y - point.y, 0.0f});
        if (!g_pEngineDynamic->IsOnGround())
        {
            driftX = Clamp(driftX + 0.5f * eb.x * dt, -8.0f, 8.0f);
            driftY = Clamp(driftY + 0.5f * eb.y * dt, -8.0f, 8.0f);
        }
        const float bank = Clamp(3.0f * vb.x + 2.0f * eb.x + driftX, -10.0f, 10.0f);
        const float pitch = Clamp(3.0f * vb.y + 2.0f * eb.y + driftY, -10.0f, 10.0f);
        const float ail = Clamp(0.03f * (rollDeg - bank) - 0.1f * w.y, -1, 1);
        const float elv = Clamp(0.03f * (pitch - pitchDeg) - 0.1f * w.x, -1, 1);   // stick back: nose up
        float thr = -1.0f;
        if (t_s > spoolUp_s)
        {
            const float e = height - b.m_CGPosition.z;
            if (!g_pEngineDynamic->IsOnGround())
                heightSum = Clamp(heightSum + e * dt, -4.0f, 4.0f);
            thr = Clamp(0.0f + 0.3f * e - 0.3f * b.m_Velocity.z + 0.1f * heightSum, -1.0f, 1.0f);
        }
        else if (t_s > 1.0f)
            thr = -0.6f;   // the engine runs the rotor up below lifting pitch
        t->Sticks(ail, elv, 0.5f + 0.5f * thr, 0);
    }
};
}  // namespace

// The helicopter learns the throttle too: the first height, held for 5 s.
TEST_F(HeliLessonFlight, AHelicopterPilotPassesTheFirstThrottleSubLesson)
{
    THeliPilot pilot;
    CLesson* l = FlyLesson(6, 0, [&](CLesson& l) {
        auto& ct = static_cast<CLesson_Copter_Throttle&>(l);
        if (l.GetState() != CLesson::IN_PROGRESS)
        {
            Sticks(0, 0, 0, 0);
            return;
        }
        pilot.Fly(this, ct.m_trArrowHeight.TargetValue, Model().m_CGPosition);
    }, 60.0f);
    EXPECT_EQ(l->GetState(), CLesson::REPORTING);
    EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
    EXPECT_EQ(Stats(6, 0).passes, 1);
}

// The helicopter hovers inside the ring with the height held: the lesson stops it at 1 m above
// its start, the pilot holds the ring's point with the cyclic.
TEST_F(HeliLessonFlight, AHelicopterPilotHoversInTheRingWithTheHeightHeld)
{
    THeliPilot pilot;
    CLesson* l = FlyLesson(7, 0, [&](CLesson& les) {
        auto& h = static_cast<CLesson_Copter_Hover&>(les);
        if (les.GetState() != CLesson::IN_PROGRESS)
        {
            Sticks(0, 0, 0, 0);
            return;
        }
        pilot.Fly(this, h.GetCommon()->m_vModelStartPos.z + 1.2f, h.m_avPointPos[0]);
    }, 80.0f);
    EXPECT_EQ(l->GetState(), CLesson::REPORTING);
    EXPECT_TRUE(l->m_sResult.IsEmpty()) << l->m_sResult.Get();
    EXPECT_LE(static_cast<CLesson_Copter_Hover*>(l)->m_fMaxModelZ, l->GetCommon()->m_vModelStartPos.z + 1.0f);
    EXPECT_EQ(Stats(7, 0).passes, 1);
}

// The height arrows beside the quadcopter climbing to its first height, and holding it with
// the arrows turned toward green.
TEST_F(CopterLessonPictures, TheHeightArrowsStandBesideTheModelAndTurnGreenAsTheTimeFills)
{
    CLesson* l = g_pLessonAdmin->GetLesson(6);
    Sticks(0, 0, 0, 0);
    m_pFly->StartLesson(l, 0, 0);
    int shots = 0;
    for (int i = 0; i < 60 * 20 && l->GetState() < CLesson::FINISHED; ++i)
    {
        FollowTheArrows(*l, this, 0.0f);
        Frame();
        auto& ct = static_cast<CLesson_Copter_Throttle&>(*l);
        if (shots == 0 && l->GetState() == CLesson::IN_PROGRESS && Model().m_CGPosition.z > ct.StartHeight() + 0.5f)
        {
            EXPECT_GT(Shoot("copter_height_arrows_climbing", IsGuideRed), 30);
            ++shots;
        }
        if (shots == 1 && ct.m_fTimeAtArrow > 4.0f)
        {
            EXPECT_GT(Shoot("copter_height_arrows_held", IsGuideGreen), 30);
            ++shots;
        }
    }
    EXPECT_EQ(shots, 2);
}


// The keyboard reaches the quadcopter's fourth flight mode, the attitude mode, as it reaches
// the first three: "D" after "W", "E" and "R".
TEST_F(CopterLessonFlight, TheDKeySelectsTheFourthFlightMode)
{
    CKeyDefList keys;
    keys.ResetToDefaults();
    int key = 0, group = 0;
    uint32_t flags = 0;
    ASSERT_TRUE(ParseKeyText("D", &key, &flags));
    EXPECT_EQ(keys.FindCommand(key, flags | 0x8000, &group), UC_MODEL_FLIGHT_MODE_3);
    CPartRadio* radio = g_pEngineDynamic->m_pRadio;
    ASSERT_NE(radio, nullptr);
    ASSERT_EQ(radio->GetFlightModeCount(), 4);
    EXPECT_EQ(Command(UC_MODEL_FLIGHT_MODE_3), UC_MODEL_FLIGHT_MODE_3);
    Frames(5);
    EXPECT_EQ(radio->GetCurrentFlightMode(), MODE_ATTITUDE);
    EXPECT_EQ(Command(UC_MODEL_FLIGHT_MODE_0), UC_MODEL_FLIGHT_MODE_0);
    Frames(5);
    EXPECT_EQ(radio->GetCurrentFlightMode(), MODE_GPS);
}
