// Receiver_test.cpp - the receiver's own functions: satellites and the home point, signal
// strength, care-free steering, and the return to home flown to the ground.
//
// The return to home is flown with a kinematic block (RthRig.MDL): after every frame the test
// moves it as a multirotor would follow the receiver's commands: the position-hold outputs
// tilt it, each giving 6 m/s^2 of horizontal acceleration at full command, and the throttle
// channel climbs or sinks it at 3 m/s per unit. Expected timings are those of the sequence:
// 3 s holding before the climb, 5 s over home before the descent, 3 s on the ground before
// the motors are cut.
#include <gtest/gtest.h>

#include <cmath>

#include "ModelHarness.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Receiver.h"

namespace
{
const float DT = 1.0f / 60.0f;

CPartReceiver& Receiver(modeltest::CModelHarness& h)
{
    return *h.Model().m_pReceiver;
}
}  // namespace

TEST(Receiver, GpsFixComesWithTheSeventhSatelliteAndTakesTheHomePointThere)
{
    modeltest::CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("RthRig.MDL"));
    h.Place({0, 0, 0}, 0, 0, 0);
    CPartReceiver& rx = Receiver(h);
    // One satellite every 0.3 s from the reset: the seventh at 2.1 s. The model is carried
    // along x at 1 m/s meanwhile, so the home point tells when the fix came.
    int fixFrame = -1;
    for (int k = 1; k <= 180 && fixFrame < 0; ++k)
    {
        h.Frame(DT);
        if (rx.HasGpsFix())
            fixFrame = k;
        h.Body().m_Position.x = k * DT;
    }
    EXPECT_NEAR(fixFrame * DT, 2.1f, 1.5f * DT);
    EXPECT_NEAR(rx.GetHomePosition().x, (fixFrame - 1) * DT, 1e-4f);
    EXPECT_EQ(rx.GetGpsSatelliteCount(), 7);
    EXPECT_NEAR(rx.GetTimeSinceGpsFix(), 0.0f, 1e-6f);
    h.Step(60, DT);  // no new home point while the count rises on
    EXPECT_NEAR(rx.GetHomePosition().x, (fixFrame - 1) * DT, 1e-4f);
    h.Step(180, DT);
    EXPECT_EQ(rx.GetGpsSatelliteCount(), 14);  // all there is

    // A lesson's forced fix: seven satellites, 50 s since the fix, its own home.
    TVec3 home;
    home.Set(3, 4, 0);
    h.Place({0, 0, 0}, 0, 0, 0);
    rx.ForceGpsFix(home);
    h.Step(10, DT);
    EXPECT_TRUE(rx.HasGpsFix());
    EXPECT_EQ(rx.GetGpsSatelliteCount(), 7);
    EXPECT_FLOAT_EQ(rx.GetTimeSinceGpsFix(), 50.0f);
    EXPECT_FLOAT_EQ(rx.GetHomePosition().x, 3.0f);
}

TEST(Receiver, SignalStrengthFallsWithTheSquareOfTheDistance)
{
    modeltest::CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("RthRig.MDL"));
    for (float d : {0.0f, 500.0f, 1000.0f, 1500.0f})
    {
        h.Place({d, 0, 0}, 0, 0, 0);
        h.Frame(DT);
        EXPECT_NEAR(h.Model().GetRSSI(), std::max(0.0f, 1.0f - d * d / 1.0e6f), 1e-5f) << d;
    }
}

TEST(Receiver, ReturnToHomeFliesTheSequenceAndLandsAtHome)
{
    modeltest::CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("RthRig.MDL"));
    h.Place({0, 0, 0}, 0, 0, 0);
    h.Step(180, DT);  // a fix at the start point: home is (0, 0, 0)
    CPartReceiver& rx = Receiver(h);
    ASSERT_TRUE(rx.HasGpsFix());
    ASSERT_NEAR(rx.GetHomePosition().x, 0.0f, 1e-6f);
    ASSERT_TRUE(h.Model().m_bHasReturnToHome);

    // 15 m out and 1 m up, armed; the pilot switches return to home on.
    TVec3 p, v;
    p.Set(12.0f, 9.0f, 1.0f);
    v.Set(0.0f, 0.0f, 0.0f);
    h.Body().m_Position = p;
    h.Model().m_pModelInfo->ArmByLesson();
    h.SetStick(RCH_RTH, 1.0f);

    float entered[8];
    for (float& t : entered)
        t = -1.0f;
    int state = rx.GetReturnToHomeState();
    float time = 0.0f;
    for (int k = 0; k < 60 * 90 && state != CPartReceiver::RTH_WAIT_RTH_OFF; ++k)
    {
        h.Body().m_Position = p;
        h.Body().m_Velocity = v;
        h.Frame(DT);
        time += DT;
        const float* out = rx.m_afValues;
        // Heading 0: body right and forward are world x and y. Output 49 is a right roll,
        // output 50 an elevator, positive back: it moves the model backwards.
        v.x += 6.0f * out[CPartReceiver::OUT_GPS_HOLD_POS_X] * DT;
        v.y -= 6.0f * out[CPartReceiver::OUT_GPS_HOLD_POS_Y] * DT;
        v.z = 3.0f * out[RCH_THR];
        if (h.Model().m_pModelInfo->GetArmStateCommon() != ARMST_COMMON_ARMED_RUNNING)
            v.Set(0.0f, 0.0f, std::min(v.z, 0.0f));  // motors cut: it stays where it sits
        p = p + v * DT;
        if (p.z < 0.0f)
        {
            p.z = 0.0f;  // on the ground
            v.Set(0.0f, 0.0f, 0.0f);
        }
        const int now = rx.GetReturnToHomeState();
        if (now != state)
        {
            ASSERT_EQ(now, state + 1) << "the states follow one another";
            entered[now] = time;
            state = now;
        }
    }
    ASSERT_EQ(state, CPartReceiver::RTH_WAIT_RTH_OFF);
    EXPECT_NEAR(entered[1], DT, 0.5f * DT);                  // at once, armed and configured
    EXPECT_NEAR(entered[2] - entered[1], 3.0f, 1.5f * DT);   // holding 3 s
    EXPECT_GT(entered[3], entered[2]);                       // climbed to 2 m above home
    EXPECT_NEAR(entered[5] - entered[4], 5.0f, 1.5f * DT);   // 5 s over home
    EXPECT_NEAR(entered[7] - entered[6], DT, 0.5f * DT);
    EXPECT_EQ(h.Model().m_pModelInfo->m_nArmStateMotor, ARMST_MOTOR_DISARMED_RTH_ON);
    EXPECT_LT(std::sqrt(p.x * p.x + p.y * p.y), 1.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);

    // Switched off, the sequence ends and the motors may be armed again.
    h.SetStick(RCH_RTH, -1.0f);
    h.Step(2, DT);
    EXPECT_EQ(rx.GetReturnToHomeState(), CPartReceiver::RTH_OFF);
}

TEST(Receiver, ReturnToHomeIgnoresADisarmedModel)
{
    modeltest::CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("RthRig.MDL"));
    h.Place({0, 0, 0}, 0, 0, 0);
    h.SetStick(RCH_RTH, 1.0f);
    h.Step(240, DT);
    EXPECT_EQ(Receiver(h).GetReturnToHomeState(), CPartReceiver::RTH_OFF);
}

TEST(Receiver, CareFreeSteersInTheCourseLockFrame)
{
    modeltest::CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("RthRig.MDL"));
    CPartReceiver& rx = Receiver(h);
    rx.m_Set.SetInt(CPropertySet_Receiver::ROW_CARE_FREE_AVAILABLE, 1);
    h.Place({0, 0, 0}, 0, 0, 0);
    h.SetStick(RCH_CARE, 1.0f);
    h.Frame(DT);  // locks the course facing +y
    h.Body().SetAttitudeDeg(90.0f, 0.0f, 0.0f);
    h.Body().UpdateDerivedValues();
    // Facing +x. The elevator is positive back: pulled, it asks for -y, which lies to the
    // model's right (full right aileron, no elevator); pushed, +y lies to its left; full right
    // aileron asks for +x, straight ahead (full forward elevator).
    const struct
    {
        float ail, elv, wantAil, wantElv;
    } cases[] = {{0.0f, 1.0f, 1.0f, 0.0f}, {0.0f, -1.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, -1.0f}};
    for (const auto& c : cases)
    {
        h.SetStick(RCH_AIL, c.ail);
        h.SetStick(RCH_ELV, c.elv);
        h.Frame(DT);
        EXPECT_NEAR(rx.m_afValues[RCH_AIL], c.wantAil, 1e-4f) << c.ail << " " << c.elv;
        EXPECT_NEAR(rx.m_afValues[RCH_ELV], c.wantElv, 1e-4f) << c.ail << " " << c.elv;
    }
    h.SetStick(RCH_CARE, -1.0f);
    h.Frame(DT);
    EXPECT_NEAR(rx.m_afValues[RCH_AIL], 1.0f, 1e-4f);
}

TEST(Receiver, AutomaticGearGoesDownBelowItsHeightAndUpAboveTheOther)
{
    modeltest::CModelHarness h;
    ASSERT_TRUE(h.LoadFixture("RthRig.MDL"));
    CPartReceiver& rx = Receiver(h);
    rx.m_Set.SetFloat(CPropertySet_Receiver::ROW_AUTO_LDG_LOWER_ALT, 1.0f);
    rx.m_Set.SetFloat(CPropertySet_Receiver::ROW_AUTO_LDG_RAISE_ALT, 3.0f);
    h.Place({0, 0, 10}, 0, 0, 0);
    h.Step(3, DT);
    EXPECT_GT(h.Model().m_pRadio->GetOut(RCH_GEAR), 0.5f);  // up, high above the ground
    h.Place({0, 0, 0.5f}, 0, 0, 0);
    h.Step(3, DT);
    EXPECT_LT(h.Model().m_pRadio->GetOut(RCH_GEAR), -0.5f);
}
