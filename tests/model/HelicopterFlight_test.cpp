// HelicopterFlight_test.cpp - the rotor and the helicopter (Heli50.MDL) against physics.
//
// The first tests take both rotors off the glow engine's drive train and drive their shafts at a
// governed speed inside every integration sub-step, as a governor would hold them: the main
// rotor at 1480 rpm (154.99 rad/s), the head speed the model hovers at in its normal flight mode,
// the tail rotor geared 8.5 / 1.9 faster (693.4 rad/s). A test pilot holds height with the
// throttle stick (which the radio's pitch curve turns into collective), attitude and drift with
// the cyclic; the tail gyro holds the heading on its own. The last tests fly it on its own
// engine and radio.
//
// Hover, worked by hand (rho = 1.225 kg/m^3, main rotor D = 1.34 m, A = pi 0.67^2 = 1.4103 m^2,
// 2 blades of chord 0.055 m, NACA0012; the model's mass m is read from the loaded model,
// 3.202 kg, so T = m g = 31.40 N):
// - Momentum theory: ideal power P_i = T^1.5 / sqrt(2 rho A) = 175.96 / 1.8588 = 94.7 W; with
//   the usual induced-power factor kappa = 1.15 the induced power is 108.9 W. The blades' profile
//   power sigma c_d0 / 8 rho A (Omega R)^3, with the NACA 0012 table's drag coefficient 0.0103 at
//   the working Reynolds number (3 x 10^5 at three quarters of the radius, 3 degrees), is
//   130.2 W: 239 W in all, a figure of merit of 0.40, as small rotors at this Reynolds number
//   have. The test allows 15 %.
// - Blade-element momentum theory for untwisted blades: theta_0.75 = 6 C_T / (sigma a) + 1.5
//   lambda, with tip speed Omega R = 154.99 x 0.67 = 103.84 m/s, C_T = T / (rho A (Omega R)^2)
//   = 31.40 / 18629 = 0.0016855, solidity sigma = 2 c / (pi R) = 0.05226, lift slope a =
//   5.73 /rad (0.1 per degree) and inflow ratio lambda = sqrt(C_T / 2) = 0.02903:
//   theta = 6 x 0.0016855 / 0.2995 + 0.04355 = 0.03377 + 0.04355 = 0.07732 rad = 4.43 deg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "EnglishEnums.h"
#include "FlyingModelTest.h"
#include "GroundWorld.h"
#include "ModelHarness.h"
#include "RotorGovernor.h"
#include "parts/T_Clutch.h"
#include "parts/T_Engine.h"
#include "parts/T_GearBox.h"
#include "parts/T_Gyro.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioFlightMode.h"
#include "dynamics/COL_QueryJobs.h"
#include "parts/T_Rotor.h"
#include "parts/T_Servo.h"

namespace
{
const float DT = 1.0f / 60.0f;
const float MAIN_RADPS = modeltest::CRotorGovernor::HELI_MAIN_RADPS;
using CGovernor = modeltest::CRotorGovernor;

float Clamp1(float v)
{
    return std::max(-1.0f, std::min(1.0f, v));
}

// Holds a height, the attitude and no drift; the heading is left to the gyro. Pitch and bank
// are commanded from the drift (deg per m/s and per m).
class CTestPilot
{
public:
    explicit CTestPilot(float height) : m_fHeight(height) {}
    void Fly(modeltest::CModelHarness& h, float dt, bool holdHeight = true)
    {
        const CRigidBody& b = h.Body();
        const TVec3 a = h.AttitudeDeg();
        TVec3 w, v;
        h.Body().WorldToBodyDir(&w, b.m_AngularVelocity);
        h.Body().WorldToBodyDir(&v, b.m_Velocity);
        if (holdHeight)
        {
            m_fHeightSum += (m_fHeight - b.m_Position.z) * dt;
            m_fThrottle = 0.3f + 0.1f * (m_fHeight - b.m_Position.z) - 0.2f * b.m_Velocity.z + 0.05f * m_fHeightSum;
        }
        m_fDriftX += v.x * dt;
        m_fDriftY += v.y * dt;
        const float bank = std::max(-10.0f, std::min(10.0f, 3.0f * v.x + 2.0f * m_fDriftX));
        const float pitch = std::max(-10.0f, std::min(10.0f, 3.0f * (v.y - m_fSpeed) + 2.0f * m_fDriftY));
        h.SetStick(RCH_THR, Clamp1(m_fThrottle));
        h.SetStick(RCH_AIL, Clamp1(0.03f * (a.z - bank) - 0.1f * w.y));
        h.SetStick(RCH_ELV, Clamp1(0.03f * (a.y - pitch) + 0.1f * w.x));
        h.SetStick(RCH_RUD, 0.0f);
    }
    float m_fThrottle = 0.3f;
    float m_fSpeed = 0.0f;  // forward speed to fly at (m/s); the drift integral is then off
    float m_fHeight;
    float m_fHeightSum = 0.0f;
    float m_fDriftX = 0.0f, m_fDriftY = 0.0f;
};

class HelicopterFlight : public modeltest::CFlyingModelTest
{
protected:
    void Load(float z)
    {
        ASSERT_TRUE(h.LoadData("Heli50.MDL"));
        h.Place({0, 0, z}, 0, 0, 0);
        gov.Attach(h.Model());
        ASSERT_TRUE(gov.apRotors[0] && gov.apRotors[1]);
        ASSERT_TRUE(gov.apRotors[0]->IsValid() && gov.apRotors[1]->IsValid());
    }
    modeltest::CModelHarness h;
    CGovernor gov;
};
}  // namespace

TEST_F(HelicopterFlight, HoversAtTheMomentumTheoryPowerAndTheBladeElementCollectiveWithItsHeadingHeld)
{
    Load(100.0f);
    CTestPilot pilot(100.0f);
    for (int k = 0; k < 60 * 15; ++k)
    {
        pilot.Fly(h, DT);
        h.Frame(DT);
    }
    // Settled: 10 s more, averaged.
    const float heading0 = h.AttitudeDeg().x;
    float power = 0.0f, collective = 0.0f, thrust = 0.0f, worst = 0.0f;
    const int n = 60 * 10;
    for (int k = 0; k < n; ++k)
    {
        pilot.Fly(h, DT);
        h.Frame(DT);
        power += gov.MainPower() / n;
        collective += gov.apRotors[0]->m_fCollective_deg / n;
        thrust += gov.apRotors[0]->GetThrust() / n;
        worst = std::max(worst, std::fabs(WrapDeg180Value(h.AttitudeDeg().x - heading0)));
        ASSERT_NEAR(h.Body().m_Position.z, 100.0f, 1.0f) << k;
    }
    const float weight = h.Body().m_Mass * 9.80665f;
    EXPECT_NEAR(thrust, weight, 0.03f * weight);
    const float ideal = std::pow(weight, 1.5f) / std::sqrt(2.0f * 1.225f * 1.4103f);
    EXPECT_NEAR(power, 239.0f, 0.15f * 239.0f) << "ideal " << ideal;
    EXPECT_NEAR(collective, 4.43f, 0.2f * 4.43f);
    EXPECT_LT(worst, 5.0f);
    std::printf("hover: thrust %.2f N, main rotor power %.1f W (ideal %.1f W, figure of merit %.2f), collective %.2f deg, heading within %.2f deg\n",
                thrust, power, ideal, ideal / power, collective, worst);
}

TEST_F(HelicopterFlight, TheSameCollectiveLiftsItHigherInGroundEffect)
{
    // The hover throttle out of ground effect; held fixed, it keeps the model within a few
    // centimetres of its height for 4 s.
    Load(100.0f);
    CTestPilot pilot(100.0f);
    float hoverThrottle = 0.0f;
    for (int k = 0; k < 60 * 15; ++k)
    {
        pilot.Fly(h, DT);
        h.Frame(DT);
        if (k >= 60 * 12)
            hoverThrottle += pilot.m_fThrottle / (60 * 3);
    }
    const float oge = gov.apRotors[0]->GetThrust();
    pilot.m_fThrottle = hoverThrottle;
    const float z0 = h.Body().m_Position.z;
    for (int k = 0; k < 60 * 4; ++k)
    {
        pilot.Fly(h, DT, false);
        h.Frame(DT);
    }
    const float climbFree = h.Body().m_Position.z - z0;

    // The same stick near the ground, from rest at the height z of the reference point above the
    // ground at 10 m: the climb in 4 s and the mean thrust of frames 10 to 30.
    auto fromTheGround = [&](float z, float* pThrust) {
        modeltest::CModelHarness g;
        modeltest::CGroundWorld ground(10.0f);
        EXPECT_TRUE(g.LoadData("Heli50.MDL"));
        ground.Attach(g.Model());
        g.Place({0, 0, 10.0f + z}, 0, 0, 0);
        CGovernor governor;
        governor.Attach(g.Model());
        CTestPilot low(0.0f);
        low.m_fThrottle = hoverThrottle;
        *pThrust = 0.0f;
        for (int k = 0; k < 60 * 4; ++k)
        {
            low.Fly(g, DT, false);
            g.Frame(DT);
            if (k >= 10 && k < 30)
                *pThrust += governor.apRotors[0]->GetThrust() / 20;
        }
        return g.Body().m_Position.z - (10.0f + z);
    };
    // With the skids 5 cm above the ground: the hub 0.55 m up, 0.82 rotor radii, where momentum
    // theory's inflow is 1 - (R / 4h)^2 = 0.91 of its value in free air.
    float nearThrust = 0.0f;
    const float climbLow = fromTheGround(0.25f, &nearThrust);
    EXPECT_GT(nearThrust, 1.02f * oge);
    EXPECT_GT(climbLow, climbFree + 0.15f) << climbFree;
    std::printf("ground effect: thrust %.2f N near the ground, %.2f N in free air; climb in 4 s %.2f m, %.2f m\n",
                nearThrust, oge, climbLow, climbFree);
    // Standing on its skids the same stick lifts it off too: the ground it stands on holds it up
    // and never pulls it down (the skids rising out of the ground are not braked as if they had
    // flown into an object).
    float restThrust = 0.0f;
    EXPECT_GT(fromTheGround(0.20f, &restThrust), climbFree + 0.15f);
}

TEST_F(HelicopterFlight, ForwardFlightSettlesAtASteadySpeed)
{
    Load(100.0f);
    CTestPilot pilot(100.0f);
    pilot.m_fSpeed = 8.0f;
    float speed5 = 0.0f;
    for (int k = 0; k < 60 * 20; ++k)
    {
        pilot.m_fDriftY = 0.0f;
        pilot.Fly(h, DT);
        h.Frame(DT);
        if (k == 60 * 15)
            speed5 = Vec3Length(h.Body().m_Velocity);
    }
    const float speed = Vec3Length(h.Body().m_Velocity);
    EXPECT_NEAR(speed, 8.0f, 1.5f);
    EXPECT_NEAR(speed, speed5, 0.5f);  // steady, not diverging
    EXPECT_LT(std::fabs(h.AttitudeDeg().z), 15.0f);
}

// ---- The rotor's own rules, on the helicopter's main rotor at rest in the air ----

namespace
{
// One sub-step of the rotor at shaft speed w: its frame and probes, then the load.
float Step(CPartRotor& r, float w)
{
    r.PreForces(0.002f);
    float q = -1.0f;
    r.CalcLoad(w, 0.002f, &q);
    return q;
}
}  // namespace

TEST_F(HelicopterFlight, HeadAnglesAtTheServoExtremesAndTheFlybarLeftAlone)
{
    Load(100.0f);
    CPartRotor& r = *gov.apRotors[0];
    CPartServo* coll = r.m_apServos[0];
    CPartServo* roll = r.m_apServos[1];
    CPartServo* pitch = r.m_apServos[2];
    ASSERT_TRUE(coll && roll && pitch);
    struct Case
    {
        float c, r, p;
        float right, left, back, front;
    } cases[] = {
        // ANGLE_COLLECTIVE -11..11, ANGLE_ROLL_MAX 8, ANGLE_PITCH_MAX 8.
        {-1, 0, 0, -11, -11, -11, -11},
        {1, 0, 0, 11, 11, 11, 11},
        {0.5f, 1, 0, 5.5f - 8, 5.5f + 8, 5.5f, 5.5f},
        {0, 0, -1, 0, 0, -8, 8},
    };
    for (const Case& c : cases)
    {
        coll->m_fPosition = c.c;
        roll->m_fPosition = c.r;
        pitch->m_fPosition = c.p;
        Step(r, 100.0f);
        const float expected[4] = {c.right, c.left, c.back, c.front};
        for (int b = 0; b < 4; ++b)
            EXPECT_NEAR(r.GetBladeDeflection(b), expected[b], 1e-4f) << c.c << " " << c.r << " " << c.p << " blade " << b;
    }
    // FLYBAR_SPEED 0: the flybar keeps its direction while the model turns under it, and its
    // tilt never decays.
    r.m_Set.SetFloat(CPropertySet_Rotor::ROW_FLYBAR_RATIO, 1.0f);
    r.ApplyProperties();
    r.Reset();
    Step(r, 100.0f);
    h.Body().m_AngularVelocity.Set(0.0f, 1.0f, 0.0f);  // rolling at 1 rad/s for 0.1 s
    for (int i = 0; i < 50; ++i)
        Step(r, 100.0f);
    h.Body().m_AngularVelocity.Set(0.0f, 0.0f, 0.0f);
    const double tilt = r.m_adFlybarTilt[0];
    for (int i = 0; i < 500; ++i)
        Step(r, 100.0f);
    EXPECT_GT(std::fabs(tilt), 0.05);
    EXPECT_DOUBLE_EQ(r.m_adFlybarTilt[0], tilt);
    // With FLYBAR_SPEED it realigns: 90 deg/s take the tilt back to 0 within the second.
    r.m_Set.SetFloat(CPropertySet_Rotor::ROW_FLYBAR_SPEED, 90.0f);
    r.ApplyProperties();
    for (int i = 0; i < 500; ++i)
        Step(r, 100.0f);
    EXPECT_NEAR(r.m_adFlybarTilt[0], 0.0, 1e-6);
}

TEST_F(HelicopterFlight, BladeCountScalesForcesAndTorqueAndTheSenseMirrorsTheReaction)
{
    Load(100.0f);
    CPartRotor& r = *gov.apRotors[0];
    r.m_apServos[0]->m_fPosition = 0.5f;
    float torque[2], thrust[2];
    for (int i = 0; i < 2; ++i)
    {
        r.m_Set.SetInt(CPropertySet_Rotor::ROW_NUMBER_OF_BLADES, i == 0 ? 2 : 4);
        r.ApplyProperties();
        r.Reset();
        torque[i] = Step(r, MAIN_RADPS);
        thrust[i] = r.GetThrust();
    }
    EXPECT_NEAR(thrust[1], 2.0f * thrust[0], 1e-3f * thrust[1]);
    EXPECT_NEAR(torque[1], 2.0f * torque[0], 1e-3f * torque[1]);

    // The reaction on the model: the blades' drag about the axis, opposite for the two senses;
    // the shaft torque resists the source either way.
    float yaw[2];
    for (int cw = 0; cw < 2; ++cw)
    {
        r.m_Set.SetInt(CPropertySet_Rotor::ROW_CLOCKWISE, cw);
        r.ApplyProperties();
        r.Reset();
        const float q = Step(r, MAIN_RADPS);
        EXPECT_GT(q, 0.0f) << cw;
        TVec3 sum;
        for (int i = 0; i < CPartRotor::FORCES; ++i)
            sum += Vec3Cross(r.m_pForces[i].m_Point, r.m_pForces[i].m_Vector);
        yaw[cw] = sum.z;
        EXPECT_NEAR(std::fabs(yaw[cw]), q, 0.02f * q) << cw;
    }
    EXPECT_GT(yaw[0], 0.0f);  // counter-clockwise seen along the axis: the body turns the other way
    EXPECT_LT(yaw[1], 0.0f);
    EXPECT_NEAR(yaw[0], -yaw[1], 1e-3f * yaw[0]);
}

TEST_F(HelicopterFlight, InvalidOrStruckRotorTakesNoTorqueAndSeizesItsShaft)
{
    Load(100.0f);
    CPartRotor& r = *gov.apRotors[0];
    // Blade mass below 10 g: invalid, no forces, and a torque of 0 written.
    r.m_Set.SetFloat(CPropertySet_Rotor::ROW_BLADE_MASS, 0.005f);
    r.ApplyProperties();
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(Step(r, MAIN_RADPS), 0.0f);
    for (int i = 0; i < CPartRotor::FORCES; ++i)
        EXPECT_EQ(Vec3Length(r.m_pForces[i].m_Vector), 0.0f);
    r.m_Set.SetFloat(CPropertySet_Rotor::ROW_BLADE_MASS, 0.1f);
    r.ApplyProperties();
    ASSERT_TRUE(r.IsValid());
    EXPECT_GT(Step(r, MAIN_RADPS), 0.0f);

    // Lowered onto the ground, the blades strike: broken, seized, no torque until repaired.
    modeltest::CGroundWorld ground(100.0f);
    ground.Attach(h.Model());
    h.Place({0, 0, 100.0f}, 0, 30, 0);  // nose up 30 degrees: the back of the disc in the ground
    g_bDisableCollisionSequencing = true;
    // One probe a sub-step goes round the disc: within eight the back one finds the ground.
    for (int i = 0; i < 8 && !r.IsDamaged(); ++i)
    {
        h.Model().ComputeTerrainElevation();
        r.PreForces(0.002f);
        h.Model().m_pColDB->CalcIntersectionQueryList();
        float q = -1.0f;
        r.CalcLoad(MAIN_RADPS, 0.002f, &q);
    }
    g_bDisableCollisionSequencing = false;
    EXPECT_TRUE(r.IsDamaged());
    EXPECT_TRUE(r.m_bSeizedUp);
    EXPECT_EQ(Step(r, MAIN_RADPS), 0.0f);
    EXPECT_TRUE(r.m_bSeizedUp);
    r.Repair();
    EXPECT_FALSE(r.IsDamaged());
}

// Ground effect on the main rotor alone, at 5 degrees of collective and the governed head speed,
// the model held level with the hub at a height h over flat ground: the thrust against the
// thrust in free air. Expected: blade-element momentum theory at the fixed collective,
// C_T = sigma a / 6 (theta - 1.5 k lambda) with lambda = sqrt(C_T / 2), its theta taken from the
// free-air thrust, and Cheeseman and Bennett's inflow factor k = 1 - (R / 4h)^2. Below half a
// radius their image model loses its meaning (at a quarter radius it would take all the inflow
// away); the rotor takes the inflow at no less than 0.37 R and gives there what measured rotors
// give near the ground, 1.3 to 1.7 times the free-air thrust.
TEST_F(HelicopterFlight, GroundEffectOnTheRotorFollowsCheesemanAndBennettDownToAQuarterRadius)
{
    const float R = 0.67f, A = 3.14159265f * R * R, sigmaA = 0.2995f;
    auto thrustAt = [&](float heightR) {
        modeltest::CModelHarness g;
        modeltest::CGroundWorld ground(10.0f);
        EXPECT_TRUE(g.LoadData("Heli50.MDL"));
        ground.Attach(g.Model());
        // The hub is 0.3 m above the model's reference point.
        g.Place({0, 0, 10.0f + heightR * R - 0.3f}, 0, 0, 0);
        CPartRotor* pRotor = g.FindPart<CPartRotor>("Main");
        pRotor->m_apServos[0]->m_fPosition = 5.0f / 11.0f;
        g_bDisableCollisionSequencing = true;
        float thrust = 0.0f;
        for (int i = 0; i < 400; ++i)
        {
            g.Model().ComputeTerrainElevation();
            pRotor->PreForces(0.002f);
            g.Model().m_pColDB->CalcIntersectionQueryList();
            float q = 0.0f;
            pRotor->CalcLoad(MAIN_RADPS, 0.002f, &q);
            if (i >= 300)
                thrust += pRotor->GetThrust() / 100.0f;
        }
        g_bDisableCollisionSequencing = false;
        return thrust;
    };
    const float free = thrustAt(1000.0f);
    const float ct0 = free / (1.225f * A * MAIN_RADPS * R * MAIN_RADPS * R);
    const float theta = 6.0f * ct0 / sigmaA + 1.5f * std::sqrt(ct0 / 2.0f);
    auto expected = [&](float heightR) {
        const float q = 1.0f / (4.0f * heightR), k = 1.0f - q * q;
        float lo = 0.0f, hi = 0.1f;
        for (int i = 0; i < 60; ++i)
        {
            const float ct = 0.5f * (lo + hi);
            (6.0f * ct / sigmaA + 1.5f * k * std::sqrt(ct / 2.0f) > theta ? hi : lo) = ct;
        }
        return 0.5f * (lo + hi) / ct0;
    };
    for (float heightR : {0.25f, 0.5f, 1.0f, 2.0f})
    {
        const float ratio = thrustAt(heightR) / free;
        if (heightR >= 0.5f)
            EXPECT_NEAR(ratio, expected(heightR), 0.03f) << heightR;
        else
        {
            EXPECT_GT(ratio, 1.3f);
            EXPECT_LT(ratio, 1.7f);
        }
        if (heightR >= 0.5f)
            std::printf("rotor ground effect at %.2f R: %.3f x the free-air thrust (Cheeseman and Bennett %.3f)\n", heightR,
                        ratio, expected(heightR));
        else
            std::printf("rotor ground effect at %.2f R: %.3f x the free-air thrust (measured rotors 1.4 to 1.6)\n", heightR, ratio);
    }
}

// ---- The helicopter on its own radio: engine, clutch and the flight modes' curves ----

namespace
{
const float RPM_PER_RADPS = 60.0f / 6.2831853f;

class HelicopterRadio : public modeltest::CFlyingModelTest
{
protected:
    void SetUp() override
    {
        CFlyingModelTest::SetUp();
        ASSERT_TRUE(m_Enums.Load());
        ASSERT_TRUE(h.LoadData("Heli50.MDL"));
        m_Ground.Attach(h.Model());
        pMain = h.FindPart<CPartGearBox>("MainGear");
        pRotor = h.FindPart<CPartRotor>("Main");
        ASSERT_TRUE(pMain && pRotor);
    }
    // Held still at a height above the ground in a flight mode, the engine started and run up
    // at the stick given until the head speed has settled; then let go.
    void RunUp(float height, int mode, float stick)
    {
        h.Place({0, 0, GROUND_Z + height}, 0, 0, 0);
        h.Model().m_pRadio->SelectFlightMode(mode);
        h.SetStick(RCH_THR, -1.0f);
        h.SetStick(RCH_AIL, 0.0f);
        h.SetStick(RCH_ELV, 0.0f);
        h.SetStick(RCH_RUD, 0.0f);
        h.Frame(DT);
        h.Model().m_pModelInfo->ArmByLesson();
        h.Frame(DT);
        h.SetStick(RCH_THR, stick);
        for (int k = 0; k < 60 * 12; ++k)
        {
            h.Body().SetAttitudeDeg(0, 0, 0);
            h.Body().m_Position.Set(0, 0, GROUND_Z + height);
            h.Body().m_Velocity.Set(0, 0, 0);
            h.Body().m_AngularVelocity.Set(0, 0, 0);
            h.Frame(DT);
        }
    }
    float HeadRpm() const { return pMain->GetLoadSpeed() * RPM_PER_RADPS; }
    float Height() { return h.Body().m_Position.z - GROUND_Z; }

    static constexpr float GROUND_Z = 10.0f;
    modeltest::CEnglishEnums m_Enums;
    modeltest::CModelHarness h;
    modeltest::CGroundWorld m_Ground{GROUND_Z};
    CPartGearBox* pMain = nullptr;
    CPartRotor* pRotor = nullptr;
};
}  // namespace

// Normal mode: the pitch curve runs from -3 degrees at the bottom through 5 at mid stick to 10 at
// the top, the throttle curve from idle through 30 % at mid stick to 85 %. The model hovers near
// mid stick at 5 degrees and about 1480 rpm, the head speed a 50-size flies in its normal mode
// (1450 to 1550 rpm; 1700 and more in idle-up).
TEST_F(HelicopterRadio, InNormalModeItHoversNearFiveDegreesAtAFiftySizesHeadSpeed)
{
    RunUp(100.0f, 0, 0.0f);
    CTestPilot pilot(GROUND_Z + 100.0f);
    pilot.m_fThrottle = 0.0f;
    h.Step(0, DT);
    float rpm = 0.0f, collective = 0.0f, stick = 0.0f;
    const int n = 60 * 5;
    for (int k = 0; k < 60 * 20; ++k)
    {
        pilot.Fly(h, DT);
        h.Frame(DT);
        if (k >= 60 * 20 - n)
        {
            rpm += HeadRpm() / n;
            collective += pRotor->m_fCollective_deg / n;
            stick += pilot.m_fThrottle / n;
            ASSERT_NEAR(Height(), 100.0f, 1.0f) << k;
        }
    }
    EXPECT_NEAR(collective, 5.0f, 1.0f);
    EXPECT_NEAR(rpm, 1500.0f, 50.0f);
    EXPECT_NEAR(stick, 0.0f, 0.2f);
    std::printf("normal-mode hover: %.0f rpm, collective %.2f deg, stick %.2f\n", rpm, collective, stick);
}

// Idle-up: a pitch curve of -10 to +10 degrees and a V-shaped throttle curve set so that the head
// speed stays put. From a hover the stick is moved in 0.3 s to each point of the curves and held
// (a climb at full pitch, a dive at full negative pitch); over the second second the head speed
// stays within 5 % of the hover's.
TEST_F(HelicopterRadio, IdleUpHoldsTheHeadSpeedAcrossThePitchRange)
{
    for (float stick : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f})
    {
        RunUp(100.0f, 1, 0.3f);
        CTestPilot pilot(GROUND_Z + 100.0f);
        pilot.m_fThrottle = 0.3f;
        for (int k = 0; k < 60 * 4; ++k)
        {
            pilot.Fly(h, DT);
            h.Frame(DT);
        }
        const float hover = HeadRpm(), from = pilot.m_fThrottle;
        EXPECT_GT(hover, 1600.0f);
        EXPECT_LT(hover, 1900.0f);
        float lo = 1e9f, hi = 0.0f, mean = 0.0f;
        for (int k = 0; k < 60 * 2; ++k)
        {
            const float t = std::min(1.0f, k / 18.0f);
            pilot.m_fThrottle = from + (stick - from) * t;
            pilot.Fly(h, DT, false);
            h.Frame(DT);
            if (k >= 60)
            {
                lo = std::min(lo, HeadRpm());
                hi = std::max(hi, HeadRpm());
                mean += HeadRpm() / 60.0f;
            }
        }
        EXPECT_NEAR(mean, hover, 0.05f * hover) << "stick " << stick;
        std::printf("idle-up: hover %.0f rpm; stick %+.1f (collective %+.0f deg): %.0f rpm (%.0f..%.0f), climbing %.1f m/s\n", hover,
                    stick, pRotor->m_fCollective_deg, mean, lo, hi, h.Body().m_Velocity.z);
    }
}

// Throttle hold from a hover at 30 m: the engine drops to idle whatever the stick, the rotor runs
// on by itself (the drive's one-way bearing) and the pilot sets -3 degrees, where the air through
// the disc keeps the head speed; near the ground the pilot raises the collective to hold a
// descent rate that falls with the height, and the rotor's stored energy lands the model.
TEST_F(HelicopterRadio, ThrottleHoldAutorotatesFromThirtyMetresAndTheFlareLandsIt)
{
    RunUp(30.0f, 0, 0.0f);
    CTestPilot pilot(GROUND_Z + 30.0f);
    pilot.m_fThrottle = 0.0f;
    for (int k = 0; k < 60 * 5; ++k)
    {
        pilot.Fly(h, DT);
        h.Frame(DT);
    }
    const float hover = HeadRpm();
    CPartServo* pThrottle = h.FindPart<CPartServo>("Thr");
    CPartEngine* pEngine = h.FindPart<CPartEngine>("Engine");
    ASSERT_TRUE(pThrottle && pEngine);
    h.SetStick(RCH_TH_H, 1.0f);
    float stick = -0.3f, touchdown = 0.0f, lo = 1e9f, hi = 0.0f;
    bool touched = false, flare = false;
    for (int k = 0; k < 60 * 20 && !touched; ++k)
    {
        const float vz = h.Body().m_Velocity.z;
        const float wanted = -0.4f - 0.9f * Height();
        flare = flare || vz < wanted;
        if (flare)
            stick = std::max(-1.0f, std::min(1.0f, stick + DT * 3.0f * (wanted - vz)));
        pilot.m_fThrottle = stick;
        pilot.Fly(h, DT, false);
        h.Frame(DT);
        if (k > 30)
        {
            EXPECT_NEAR(pThrottle->GetPosition(), -1.0f, 0.01f) << k;
        }
        if (!flare && k > 30)
        {
            lo = std::min(lo, HeadRpm());
            hi = std::max(hi, HeadRpm());
        }
        touched = Height() < 0.21f;
        touchdown = vz;
    }
    ASSERT_TRUE(touched);
    EXPECT_GT(lo, 0.9f * hover);
    EXPECT_LT(hi, 1.1f * hover);
    EXPECT_LT(pEngine->GetRPM() / 8.5f, 0.8f * lo);  // the engine idles down, the rotor runs ahead
    EXPECT_GT(touchdown, -2.0f);
    h.Step(60, DT);
    EXPECT_EQ(h.Model().m_fDamageTotal, 0.0f);
    EXPECT_EQ(h.Model().m_nBrokenBlades, 0);
    std::printf("autorotation: hover %.0f rpm, descent %.0f..%.0f rpm, touchdown at %.2f m/s\n", hover, lo, hi, touchdown);
}
