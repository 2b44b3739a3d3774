// ElectricFlight_test.cpp - the park flyer on its own power: its battery feeds its speed
// controller, the controller its motor, the motor its propeller. Flown headless from fixed sticks.
//
// The model (Data/ParkFlyer.MDL): 0.636 kg; 3S 1300 mAh LiPo (25 C); a 20 A controller with its
// battery eliminator on; an outrunner of 12200 rpm at 11.1 V (KV 1099), no-load current 0.8 A,
// stall current 60 A, best efficiency 80 % at 9 A; a two-blade 9 x 4.7 inch propeller.
#include <gtest/gtest.h>

#include <cmath>

#include "FlyingModelTest.h"
#include "GroundWorld.h"
#include "ModelHarness.h"
#include "parts/T_Battery.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Motor.h"
#include "parts/T_PartRoleMecLoad.h"
#include "parts/T_Prop.h"
#include "parts/T_SpeedController.h"

namespace
{
const float DT = 1.0f / 60.0f;

class ParkFlyer : public modeltest::CFlyingModelTest
{
protected:
    void SetUp() override
    {
        CFlyingModelTest::SetUp();
        CMecLoadList::ResetCallGuard();
        ASSERT_TRUE(h.LoadData("ParkFlyer.MDL"));
        m_Ground.Attach(h.Model());
        h.Place({0, 0, GROUND_Z + 0.12f}, 0, 0, 0);
        Sticks(-1.0f, 0.0f);
        h.Model().m_pModelInfo->ArmByLesson();
        h.Frame(DT);
        pMotor = h.FindPart<CPartMotor>("Motor");
        pProp = h.FindPart<CPartProp>("Prop");
        pBattery = h.FindPart<CPartBattery>("Lipo");
        pEsc = h.FindPart<CPartSpeedController>("ESC");
        ASSERT_TRUE(pMotor && pProp && pBattery && pEsc);
        ASSERT_TRUE(pMotor->IsActive());
        ASSERT_TRUE(pEsc->IsActive());
        ASSERT_EQ(h.Model().m_pModelInfo->m_nArmStateMotor, ARMST_MOTOR_ARMED);
    }
    void Sticks(float thr, float elv)
    {
        h.SetStick(RCH_THR, thr);
        h.SetStick(RCH_ELV, elv);
        h.SetStick(RCH_AIL, 0.0f);
        h.SetStick(RCH_RUD, 0.0f);
    }
    float Height() { return h.Body().m_Position.z - GROUND_Z; }
    // The pilot keeps the wings level against the propeller's torque, as on every flight.
    void HoldWingsLevel()
    {
        const float ail = 0.02f * h.AttitudeDeg().z;
        h.SetStick(RCH_AIL, std::fmax(-0.3f, std::fmin(0.3f, ail)));
    }

    static constexpr float GROUND_Z = 10.0f;
    modeltest::CModelHarness h;
    modeltest::CGroundWorld m_Ground{GROUND_Z};
    CPartMotor* pMotor = nullptr;
    CPartProp* pProp = nullptr;
    CPartBattery* pBattery = nullptr;
    CPartSpeedController* pEsc = nullptr;
};

TEST_F(ParkFlyer, AtFullThrottleItRollsLiftsOffAndClimbs)
{
    // Standing, full throttle: the propeller pulls more than a quarter of the weight (a park flyer
    // of this size has a static thrust near its weight), the pack sags under the current.
    Sticks(1.0f, 0.0f);
    h.Step(6, DT);
    const float rest = pBattery->GetNominalVoltage();
    EXPECT_GT(pProp->GetThrust(), 0.25f * h.Body().m_Mass * 9.81f);
    EXPECT_GT(pMotor->GetCurrent(), 5.0f);
    EXPECT_LT(pBattery->GetVoltage(), rest + 1.5f);
    // It rolls on its wheels; trimmed for its cruise near 11 m/s, it leaves the ground by itself
    // as it reaches that speed, and a touch of up elevator climbs it away.
    float liftOff = -1.0f, liftOffSpeed = 0.0f;
    for (int frame = 0; frame < 8 * 60; ++frame)
    {
        if (frame == 60)
            Sticks(1.0f, 0.2f);
        HoldWingsLevel();
        h.Frame(DT);
        if (liftOff < 0.0f && Height() > 0.3f)
        {
            liftOff = frame * DT;
            liftOffSpeed = Vec3Length(h.Body().m_Velocity);
        }
    }
    ASSERT_GT(liftOff, 0.0f) << "never left the ground";
    EXPECT_LT(liftOff, 3.0f);
    EXPECT_GT(liftOffSpeed, 8.0f);
    EXPECT_LT(liftOffSpeed, 12.0f);
    EXPECT_GT(Height(), 20.0f);
    EXPECT_GT(h.Body().m_Velocity.z, 1.0f);
    EXPECT_EQ(h.Model().m_nBrokenBlades, 0);
}

TEST_F(ParkFlyer, WithItsPropellerTheMotorSettlesWhereTheTorquesBalance)
{
    Sticks(1.0f, 0.0f);
    // Held in place on the ground: only the shaft moves.
    for (int frame = 0; frame < 90; ++frame)
    {
        h.Body().m_Velocity.Set(0, 0, 0);
        h.Frame(DT);
    }
    const float w = pMotor->GetSpeed();
    EXPECT_GT(w, 500.0f);
    EXPECT_NEAR(pMotor->GetTorque(), pProp->m_fTorque, 0.01f * pMotor->GetTorque());
    // Below the no-load speed of its voltage: the back EMF leaves room for the current.
    EXPECT_LT(w, pMotor->GetInputVoltage() / pMotor->GetConstants().Ke);
}

// Endurance: at half throttle the model is held level by a height-keeping elevator (the pilot
// trims it as the flight goes on) and wings-level ailerons, from a tenth of its charge until the
// controller cuts the motor (an empty pack's voltage collapses). The time must match the charge
// over the mean current, 0.1 x 1.3 Ah x 3600 / I, within 20 %.
TEST_F(ParkFlyer, AtHalfThrottleInLevelFlightTheBatteryLastsItsChargeOverTheCurrent)
{
    // The stick at its centre gives half the pack voltage: about 12 m/s, the slow cruise of a park
    // flyer.
    const float THR = 0.0f, ELV0 = 0.05f;
    h.Place({0, 0, GROUND_Z + 60.0f}, 0, 0, 0);
    h.Body().m_Velocity.Set(0, 14.0f, 0);
    h.Model().RechargeFuelAndBatteries(0.1f, 0);
    h.Model().m_pModelInfo->ArmByLesson();  // placing the model reset it to disarmed
    const float z0 = h.Body().m_Position.z;
    double currentSum = 0.0;
    int samples = 0;
    float t = 0.0f, trim = 0.0f;
    while (t < 600.0f && !pEsc->IsCutOff())
    {
        const float vz = h.Body().m_Velocity.z;
        const float dz = h.Body().m_Position.z - z0;
        trim = std::fmax(-0.5f, std::fmin(0.5f, trim - 0.005f * dz * DT));
        float elv = ELV0 + trim - 0.08f * vz - 0.02f * dz;
        elv = std::fmax(-0.6f, std::fmin(0.6f, elv));
        Sticks(THR, elv);
        HoldWingsLevel();
        h.Frame(DT);
        t += DT;
        currentSum += pBattery->GetCurrent();
        ++samples;
    }
    ASSERT_TRUE(pEsc->IsCutOff()) << "still powered after " << t << " s";
    const float meanCurrent = static_cast<float>(currentSum / samples);
    EXPECT_NEAR(h.Body().m_Position.z, z0, 15.0f) << "not level";
    const float expected = 0.1f * 1.3f * 3600.0f / meanCurrent;
    EXPECT_NEAR(t, expected, 0.2f * expected) << "mean current " << meanCurrent << " A";
}
}  // namespace
