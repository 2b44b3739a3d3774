// ElectricParts_test.cpp - the electric parts by their rules: the motor's constants from its data
// sheet, its performance table and replay record; the speed controller's throttle map, battery
// eliminator and refusal of controllers that feed each other; the propeller's static thrust and
// power against measured propellers, and its blade strikes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "../model/FlyingModelTest.h"
#include "../model/GroundWorld.h"
#include "../model/ModelHarness.h"
#include "PartsTestSupport.h"
#include "core/Units.h"
#include "parts/T_Battery.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Motor.h"
#include "parts/T_PartRoleMecLoad.h"
#include "parts/T_Prop.h"
#include "parts/T_SpeedController.h"
#include "parts/T_Transformation.h"

namespace
{
const float DT = 1.0f / 60.0f;
const float TWO_PI = 6.2831853f;

TEST(MotorConstants, FromTheDefaultDataSheet)
{
    // 7.2 V, 18200 rpm, 2 A no load, 12 A best efficiency, 85 A stalled, 72 %.
    TMotorConstants k;
    CalcMotorConstants(7.2f, 18200.0f, 2.0f, 12.0f, 85.0f, 72.0f, &k);
    ASSERT_TRUE(k.Consistent);
    EXPECT_NEAR(k.KV, 2527.8f, 0.1f);
    EXPECT_NEAR(k.R, 0.08471f, 1e-5f);
    EXPECT_NEAR(k.E0, 7.0306f, 1e-4f);
    EXPECT_NEAR(k.Ke, 0.0036889f, 1e-7f);
    EXPECT_NEAR(k.wMaxEfficiency, 1676.27f, 0.05f);
    EXPECT_NEAR(k.Kt, 0.0030926f, 1e-7f);
    EXPECT_NEAR(k.TorqueStalled, 0.0030926f * 85.0f, 1e-5f);

    // 0 V in a file counts as 0.1 V; currents out of order leave the last three values alone.
    TMotorConstants z;
    CalcMotorConstants(0.0f, 1000.0f, 2.0f, 12.0f, 85.0f, 72.0f, &z);
    EXPECT_NEAR(z.KV, 10000.0f, 0.1f);
    TMotorConstants bad;
    CalcMotorConstants(7.2f, 18200.0f, 20.0f, 12.0f, 85.0f, 72.0f, &bad);
    EXPECT_FALSE(bad.Consistent);
    EXPECT_EQ(bad.Kt, 0.0f);
    EXPECT_GT(bad.KV, 0.0f);
}

class ElectricParts : public modeltest::CFlyingModelTest
{
protected:
    void SetUp() override
    {
        CFlyingModelTest::SetUp();
        CMecLoadList::ResetCallGuard();
    }
    void LoadText(const std::string& text)
    {
        m_Dir.Write("m.MDL", text);
        ASSERT_TRUE(h.Load(std::string(m_Dir.c_str()) + "/", "m.MDL"));
        m_Ground.Attach(h.Model());
        h.Place({0, 0, GROUND_Z + 0.5f}, 0, 0, 0);
    }
    void LoadParkFlyer()
    {
        ASSERT_TRUE(h.LoadData("ParkFlyer.MDL"));
        m_Ground.Attach(h.Model());
        h.Place({0, 0, GROUND_Z + 0.12f}, 0, 0, 0);
        Throttle(-1.0f);
        h.Model().m_pModelInfo->ArmByLesson();
        h.Frame(DT);
        pEsc = h.FindPart<CPartSpeedController>("ESC");
        pBattery = h.FindPart<CPartBattery>("Lipo");
        ASSERT_TRUE(pEsc && pBattery);
    }
    void Throttle(float t)
    {
        h.SetStick(RCH_THR, t);
        for (int c : {RCH_AIL, RCH_ELV, RCH_RUD})
            h.SetStick(c, 0.0f);
    }
    // Holds the model still for n frames (a test stand).
    void Stand(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            h.Body().m_Velocity.Set(0, 0, 0);
            h.Body().m_AngularVelocity.Set(0, 0, 0);
            h.Frame(DT);
        }
    }

    static constexpr float GROUND_Z = 10.0f;
    partstest::CTempDir m_Dir;
    modeltest::CModelHarness h;
    modeltest::CGroundWorld m_Ground{GROUND_Z};
    CPartSpeedController* pEsc = nullptr;
    CPartBattery* pBattery = nullptr;
};

TEST_F(ElectricParts, MotorTableReadinessAndRecord)
{
    LoadText(".BATTERY B\r\n{\r\n  .NUM_CELLS 2\r\n  .CAPACITY 0\r\n}\r\n"
             ".MOTOR M\r\n{\r\n  .TOKEN_VOLTAGE_SOURCE B\r\n}\r\n"
             ".MOTOR Lonely\r\n{\r\n  .TOKEN_VOLTAGE_SOURCE B\r\n}\r\n"
             ".MOTOR NoSource\r\n{\r\n}\r\n"
             ".PROP P\r\n{\r\n  .AIRFOIL NACA4412\r\n  .TOKEN_MEC_SOURCE M\r\n}\r\n"
             ".PROP Q\r\n{\r\n  .AIRFOIL NACA4412\r\n  .TOKEN_MEC_SOURCE NoSource\r\n}\r\n");
    CPartMotor* pMotor = h.FindPart<CPartMotor>("M");
    ASSERT_NE(pMotor, nullptr);
    EXPECT_TRUE(pMotor->IsActive());
    EXPECT_FALSE(h.FindPart<CPartMotor>("Lonely")->IsActive());    // no load
    EXPECT_FALSE(h.FindPart<CPartMotor>("NoSource")->IsActive());  // no voltage source
    EXPECT_NE(std::string(h.Model().GetMessages()).find("Voltage Source not valid"), std::string::npos);

    // 101 rows from no torque to the stall torque; at no torque the no-load current flows and
    // the shaft turns at its no-load speed; the efficiency peaks near the data sheet's 72 %.
    const CTableData* pTable = pMotor->GetPerformanceTable();
    ASSERT_EQ(pTable->GetRowCount(), 101);
    EXPECT_NEAR(pTable->GetRow(0).v[2], 2.0f, 1e-4f);
    EXPECT_NEAR(pTable->GetRow(0).v[0], 18.2f, 0.01f);
    EXPECT_NEAR(pTable->GetRow(100).x, pMotor->GetConstants().TorqueStalled, 1e-6f);
    // At the stall torque the shaft stands (about): no output power at either end.
    EXPECT_LT(std::fabs(pTable->GetRow(100).v[0]), 0.05f * pTable->GetRow(0).v[0]);
    EXPECT_EQ(pTable->GetRow(0).v[3], 0.0f);

    // Record: shaft speed and status, interpolated on replay.
    uint8_t a[8], b[8];
    pMotor->SetRPM(6000.0f);
    ASSERT_EQ(pMotor->WriteState(a), 8);
    pMotor->SetRPM(8000.0f);
    pMotor->WriteState(b);
    pMotor->SetRPM(0.0f);
    EXPECT_EQ(pMotor->ReadState(a, b, 0.25f), 8);
    EXPECT_NEAR(pMotor->GetRPM(), 6500.0f, 0.1f);
    EXPECT_EQ(pMotor->GetStatus(), ENG_READY_STARTED);
    uint8_t snap[CPartMotor::SNAPSHOT_BYTES];
    pMotor->SaveSnapshot(snap);
    pMotor->SetRPM(0.0f);
    pMotor->RestoreSnapshot(snap);
    EXPECT_NEAR(pMotor->GetRPM(), 6500.0f, 0.1f);
}

TEST_F(ElectricParts, AMotorWithoutRealLoadRunsAtKvTimesItsVoltage)
{
    // A 2 inch propeller of 1 g is as good as no load for a 1000 kV motor on an inexhaustible
    // 2-cell pack. Without friction the shaft runs at V / Ke: KV x V x nominal / E0, which for
    // this motor (R = 10 / 50 ohm, E0 = 10 - 0.2 x 1 = 9.8 V) is 2 % above KV x V.
    LoadText(".BATTERY B\r\n{\r\n  .NUM_CELLS 2\r\n  .CAPACITY 0\r\n}\r\n"
             ".MOTOR M\r\n{\r\n  .NOMINAL_VOLTAGE 10\r\n  .RPM_NO_LOAD 10000\r\n  .CURRENT_NO_LOAD 1\r\n"
             "  .CURRENT_MAX_EFFICIENCY 10\r\n  .CURRENT_STALLED 50\r\n  .TOKEN_VOLTAGE_SOURCE B\r\n}\r\n"
             ".PROP P\r\n{\r\n  .AIRFOIL NACA4412\r\n  .DIAMETER 2\r\n  .BLADE_PITCH 1\r\n  .MASS 0.001\r\n"
             "  .TOKEN_MEC_SOURCE M\r\n}\r\n");
    CPartMotor* pMotor = h.FindPart<CPartMotor>("M");
    ASSERT_TRUE(pMotor->IsActive());
    Stand(240);
    const float v = pMotor->GetInputVoltage();
    EXPECT_GT(v, 7.0f);
    const float kvTimesV = pMotor->GetConstants().KV * v;
    EXPECT_NEAR(pMotor->GetRPM(), kvTimesV, 0.025f * kvTimesV);
    EXPECT_GT(pMotor->GetRPM(), kvTimesV);  // no friction: never below
}

TEST_F(ElectricParts, SpeedControllerMapsTheThrottleToTheBatteryVoltage)
{
    LoadParkFlyer();
    struct
    {
        float stick, share;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.5f}, {1.0f, 1.0f}, {0.5f, 0.75f}};
    for (auto c : cases)
    {
        Throttle(c.stick);
        Stand(3);
        EXPECT_NEAR(pEsc->GetVoltage(), c.share * pEsc->GetInputVoltage(), 0.02f) << c.stick;
    }
    EXPECT_GT(pEsc->GetInputVoltage(), 10.0f);
    // Disarmed: no voltage whatever the stick.
    h.Model().m_pModelInfo->m_nArmStateMotor = ARMST_MOTOR_DISARMED;
    h.Frame(DT);
    EXPECT_EQ(pEsc->GetVoltage(), 0.0f);
}

TEST_F(ElectricParts, SpeedControllerCutsASpentBatteryAndReArmsAfterTheStickWentDown)
{
    LoadParkFlyer();
    Throttle(1.0f);
    Stand(30);
    EXPECT_FALSE(pEsc->IsCutOff());
    // An empty pack: its voltage falls below the cut-off and the controller cuts the motor.
    pBattery->Recharge(0.0f, 0);
    Stand(120);
    ASSERT_TRUE(pEsc->IsCutOff());
    EXPECT_EQ(pEsc->GetVoltage(), 0.0f);
    EXPECT_TRUE(h.Model().IsBatteryExhausted());
    // Recharged (its voltage climbs back at 2 V/s), it stays cut until the throttle has been
    // fully down (below -0.95) and up again.
    pBattery->Recharge(1.0f, 0);
    Stand(480);
    EXPECT_TRUE(pEsc->IsCutOff());
    Throttle(-0.92f);
    Stand(3);
    EXPECT_FALSE(pEsc->IsStickDown());
    Throttle(-0.96f);
    Stand(3);
    EXPECT_TRUE(pEsc->IsStickDown());
    EXPECT_TRUE(pEsc->IsCutOff());
    Throttle(-0.91f);  // not yet up: the stick must come above -0.9
    Stand(3);
    EXPECT_TRUE(pEsc->IsCutOff());
    Throttle(-0.85f);
    Stand(3);
    EXPECT_FALSE(pEsc->IsCutOff());
    Throttle(1.0f);
    Stand(3);
    EXPECT_GT(pEsc->GetVoltage(), 10.0f);

    // The model's recharge re-arms at once.
    pBattery->Recharge(0.0f, 0);
    Stand(120);
    ASSERT_TRUE(pEsc->IsCutOff());
    h.Model().RechargeFuelAndBatteries(1.0f, 0);
    EXPECT_FALSE(pEsc->IsCutOff());
}

// Reverse running: with SYMMETRICAL_NEGATIVE_VOLTAGE the lower half of the stick drives the motor
// backwards. The battery delivers the power either way and is never charged by it, not even while
// the shaft, still turning forwards, is braked by the reversed voltage.
TEST_F(ElectricParts, ReverseRunningNeverChargesTheBattery)
{
    LoadParkFlyer();
    pEsc->m_Set.GetProperty(CPropertySet_SpeedController::ROW_SYMMETRICAL_NEGATIVE_VOLTAGE)->SetBool(true);
    CPartMotor* pMotor = h.FindPart<CPartMotor>("Motor");
    ASSERT_NE(pMotor, nullptr);
    Throttle(1.0f);
    Stand(60);
    EXPECT_GT(pMotor->GetSpeed(), 500.0f);
    Throttle(-1.0f);
    float charge = pBattery->GetChargeNorm();
    for (int i = 0; i < 120; ++i)
    {
        Stand(1);
        EXPECT_LE(pBattery->GetChargeNorm(), charge) << i;
        EXPECT_GE(pBattery->GetCurrent(), 0.0f) << i;
        charge = pBattery->GetChargeNorm();
    }
    EXPECT_LT(pEsc->GetVoltage(), -10.0f);
    EXPECT_LT(pMotor->GetSpeed(), -500.0f);
    EXPECT_GT(pBattery->GetCurrent(), 1.0f);
}

TEST_F(ElectricParts, ControllersThatFeedEachOtherAreRefused)
{
    LoadText(".SPEED_CONTROLLER A\r\n{\r\n  .VOLTAGE_SOURCE B\r\n}\r\n"
             ".SPEED_CONTROLLER B\r\n{\r\n  .VOLTAGE_SOURCE A\r\n}\r\n"
             ".SPEED_CONTROLLER Self\r\n{\r\n  .VOLTAGE_SOURCE Self\r\n}\r\n"
             ".SPEED_CONTROLLER Chained\r\n{\r\n  .VOLTAGE_SOURCE Inner\r\n}\r\n"
             ".SPEED_CONTROLLER Inner\r\n{\r\n  .VOLTAGE_SOURCE Bat\r\n}\r\n"
             ".BATTERY Bat\r\n{\r\n  .NUM_CELLS 3\r\n}\r\n");
    EXPECT_FALSE(h.FindPart<CPartSpeedController>("A")->IsActive());
    EXPECT_FALSE(h.FindPart<CPartSpeedController>("B")->IsActive());
    EXPECT_FALSE(h.FindPart<CPartSpeedController>("Self")->IsActive());
    CPartSpeedController* pChained = h.FindPart<CPartSpeedController>("Chained");
    EXPECT_TRUE(pChained->IsActive());
    // Running a frame asks for no voltage in a ring (it would never return).
    h.Frame(DT);
    // The outer controller's cut-off voltage is the battery's, through the inner one.
    EXPECT_EQ(pChained->GetCutOffVoltage(), h.FindPart<CPartBattery>("Bat")->GetCutOffVoltage());
    EXPECT_GT(pChained->GetCutOffVoltage(), 8.0f);
}

TEST_F(ElectricParts, AZeroLengthStepDrawsNothing)
{
    LoadText(".SPEED_CONTROLLER E\r\n{\r\n  .VOLTAGE_SOURCE Bat\r\n}\r\n"
             ".BATTERY Bat\r\n{\r\n  .NUM_CELLS 3\r\n  .CAPACITY 1\r\n}\r\n");
    CPartSpeedController* pEsc = h.FindPart<CPartSpeedController>("E");
    CPartBattery* pBat = h.FindPart<CPartBattery>("Bat");
    h.Frame(DT);
    const float before = pBat->GetChargeNorm();
    pEsc->DrawCurrent(10.0f, 0.0f);
    pBat->Update(0.0f);
    EXPECT_EQ(pBat->GetChargeNorm(), before);
    EXPECT_EQ(pBat->GetCurrent(), 0.0f);
}

// Static thrust and power of the park flyer's propeller (9 x 4.7 inch, two blades, NACA 4412
// section, chord 0.075 D) held on a stand, as coefficients C_T = T / (rho n^2 D^4) and
// C_P = 2 pi Q / (rho n^2 D^5), against the APC Slow Flyer 9 x 4.7 measured on the static stand of
// the UIUC Propeller Data Site (Brandt and Selig, "Propeller Performance Data at Low Reynolds
// Numbers", AIAA 2011-1255; volume 1, file apcsf_9x4.7_static_kt1032.txt). Three of its rows:
//     rpm 3062: C_T 0.1152, C_P 0.0482;  4942: 0.1175, 0.0481;  6026: 0.1192, 0.0484.
// Both coefficients must agree within 25 %. The measured figure of merit is
// C_T^1.5 / sqrt(2 / pi) / C_P = 0.68: the power goes to the air the blades accelerate through the
// disc as well as to the sections' drag.
TEST_F(ElectricParts, PropellerStaticCoefficientsMatchAMeasuredPropeller)
{
    LoadParkFlyer();
    CPartProp* pProp = h.FindPart<CPartProp>("Prop");
    struct { float rpm, ct, cp; } rows[] = {{3062.0f, 0.1152f, 0.0482f}, {4942.0f, 0.1175f, 0.0481f},
                                            {6026.0f, 0.1192f, 0.0484f}};
    const float D = 9.0f * 0.0254f, rho = GetAirDensity();
    float torque = 0.0f;
    for (const auto& row : rows)
    {
        const float n = row.rpm / 60.0f, w = n * TWO_PI;
        // The stand holds the model still; the propeller's inflow builds up over the sub-steps.
        for (int i = 0; i < 600; ++i)
        {
            h.Body().m_Velocity.Set(0, 0, 0);
            pProp->CalcLoad(w, 0.005f, &torque);
        }
        const float ct = pProp->GetThrust() / (rho * n * n * D * D * D * D);
        const float cp = TWO_PI * torque / (rho * n * n * D * D * D * D * D);
        EXPECT_NEAR(ct, row.ct, 0.25f * row.ct) << row.rpm << " rpm";
        EXPECT_NEAR(cp, row.cp, 0.25f * row.cp) << row.rpm << " rpm";
    }

    // Flying forward at 10 m/s (advance ratio 0.44) the same shaft speed gives less thrust.
    const float w = rows[2].rpm / 60.0f * TWO_PI;
    const float staticThrust = pProp->GetThrust();
    for (int i = 0; i < 600; ++i)
    {
        h.Body().m_Velocity.Set(0, 10.0f, 0);
        pProp->CalcLoad(w, 0.005f, &torque);
    }
    EXPECT_LT(pProp->GetThrust(), 0.9f * staticThrust);
    EXPECT_GT(pProp->GetThrust(), 0.0f);
}

// A propeller follows the transformation part it names: the park flyer's motor mount, turned by
// the elevator servo through 90 degrees about the hub's cross axis, points the propeller up: at
// full throttle the model's nose is lifted off the ground, instead of the model rolling away.
TEST_F(ElectricParts, APropellerFollowsItsTransformationPart)
{
    LoadParkFlyer();
    CPartProp* pProp = h.FindPart<CPartProp>("Prop");
    CPartTransformation* pMount = h.FindPart<CPartTransformation>("Thrustline");
    ASSERT_TRUE(pProp && pMount);
    // The shipped model's motor points a little right and down; here it starts straight ahead.
    pProp->m_Set.GetProperty(CPropertySet_Prop::ROW_HEADING)->SetFloat(0.0f);
    pProp->m_Set.GetProperty(CPropertySet_Prop::ROW_PITCH)->SetFloat(0.0f);
    pProp->ApplyProperties();
    using T = CPropertySet_Transformation;
    const float p0[3] = {0.0f, 0.39f, 0.0f}, p1[3] = {1.0f, 0.39f, 0.0f};
    pMount->m_Set.GetProperty(T::ROW_ENABLE)->SetBool(true);
    pMount->m_Set.GetProperty(T::ROW_SERVO)->SetListText("Elv");
    pMount->m_Set.GetProperty(T::ROW_ROTATION_P0)->SetVec3(p0);
    pMount->m_Set.GetProperty(T::ROW_ROTATION_P1)->SetVec3(p1);
    pMount->m_Set.GetProperty(T::ROW_ROTATION_ANGLE_0)->SetFloat(0.0f);
    pMount->m_Set.GetProperty(T::ROW_ROTATION_ANGLE_1)->SetFloat(90.0f);
    pMount->ApplyProperties();
    EXPECT_NEAR(pProp->GetAxis().y, 1.0f, 1e-4f);

    h.SetStick(RCH_ELV, 1.0f);  // the servo turns the mount up
    Stand(30);
    EXPECT_NEAR(pProp->GetAxis().z, 1.0f, 1e-3f);
    EXPECT_NEAR(pProp->GetAxis().y, 0.0f, 1e-3f);
    const float z0 = h.Body().m_Position.z;
    h.SetStick(RCH_THR, 1.0f);
    h.Step(15, DT);
    EXPECT_GT(h.Body().m_Position.z - z0, 0.02f);
    EXPECT_GT(h.Body().m_Velocity.z, 2.0f * std::fabs(h.Body().m_Velocity.y));
}

TEST_F(ElectricParts, BrokenBladesTakeNoTorqueUntilRepaired)
{
    LoadParkFlyer();
    CPartProp* pProp = h.FindPart<CPartProp>("Prop");
    float torque = 0.0f;
    pProp->CalcLoad(600.0f, 0.005f, &torque);
    EXPECT_GT(torque, 0.0f);
    uint8_t rec = 1;
    pProp->ReadState(&rec, nullptr, 0.0f);  // a replayed frame with broken blades
    EXPECT_TRUE(pProp->IsDamaged());
    pProp->CalcLoad(600.0f, 0.005f, &torque);
    EXPECT_EQ(torque, 0.0f);
    EXPECT_EQ(pProp->GetThrust(), 0.0f);
    EXPECT_EQ(h.Model().GetPartSet()->CountBrokenBlades(), 1);
    pProp->Repair();
    pProp->CalcLoad(600.0f, 0.005f, &torque);
    EXPECT_GT(torque, 0.0f);
    // A seized mark set by a strike reaches the source once: the propeller clears it in its next call.
    pProp->m_bSeizedUp = true;
    pProp->CalcLoad(600.0f, 0.005f, &torque);
    EXPECT_FALSE(pProp->m_bSeizedUp);
}
}  // namespace
