// QuadcopterFlight_test.cpp - the quadcopter (Data/Quad450.MDL) on its own power and its flight
// controller, flown headless from fixed sticks.
//
// The model: 1.14 kg with its 4S 3300 mAh LiPo; four 900 rpm/V outrunners (13300 rpm at 14.8 V,
// no-load current 0.5 A, stall 45 A, 82 % at 6 A) on 10 x 4.5 inch two-blade propellers. Its
// flight controller: two self-levelling autopilots (the aileron and elevator sticks set bank and
// pitch angles up to 30 degrees), a heading-hold gyro on yaw (the rudder stick sets the turn
// rate), and the altitude hold (the throttle stick sets the climb rate), engaged in the GPS,
// Altitude and Attitude flight modes (the fourth, Attitude, sits between the switch's middle and
// top positions); the Manual mode levels but leaves the throttle to the pilot. In the GPS
// mode the receiver's position hold steers the levelling: the sticks ask for a ground speed (5 m/s
// at full stick), centred they ask for none, so the quadcopter stops and stays where it is.
#include <gtest/gtest.h>

#include <cmath>

#include "EnglishEnums.h"
#include "core/Units.h"
#include "FlyingModelTest.h"
#include "GroundWorld.h"
#include "ModelHarness.h"
#include "parts/T_Battery.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Motor.h"
#include "parts/T_PartRoleMecLoad.h"
#include "parts/T_Prop.h"
#include "parts/T_Radio.h"
#include "parts/T_AutoPilot.h"
#include "scenario/Wind.h"

namespace
{
const float DT = 1.0f / 60.0f;
const int MODE_GPS = 0, MODE_ALTITUDE = 1, MODE_MANUAL = 2, MODE_ATTITUDE = 3;
const char* const MOTORS[4] = {"MotorFrontLeft", "MotorFrontRight", "MotorRearRight", "MotorRearLeft"};

class Quadcopter : public modeltest::CFlyingModelTest
{
protected:
    void SetUp() override
    {
        CFlyingModelTest::SetUp();
        ASSERT_TRUE(m_Enums.Load());
        CMecLoadList::ResetCallGuard();
        ASSERT_TRUE(h.LoadData("Quad450.MDL"));
        m_Ground.Attach(h.Model());
        for (int i = 0; i < 4; ++i)
        {
            apMotor[i] = h.FindPart<CPartMotor>(MOTORS[i]);
            ASSERT_NE(apMotor[i], nullptr) << MOTORS[i];
        }
        pBattery = h.FindPart<CPartBattery>("Lipo");
        ASSERT_NE(pBattery, nullptr);
    }
    // At rest at a height above the ground, armed, in a flight mode, sticks centred (the
    // throttle as given).
    void Start(float height, int mode, float throttle)
    {
        h.Place({0, 0, GROUND_Z + height}, 0, 0, 0);
        h.Model().m_pRadio->SelectFlightMode(mode);
        Sticks(throttle, 0, 0, 0);
        h.Model().m_pModelInfo->ArmByLesson();
        h.Frame(DT);
        ASSERT_EQ(h.Model().m_pModelInfo->m_nArmStateMotor, ARMST_MOTOR_ARMED);
    }
    void Sticks(float thr, float ail, float elv, float rud)
    {
        h.SetStick(RCH_THR, thr);
        h.SetStick(RCH_AIL, ail);
        h.SetStick(RCH_ELV, elv);
        h.SetStick(RCH_RUD, rud);
    }
    float Height() { return h.Body().m_Position.z - GROUND_Z; }
    float Speed() { return Vec3Length(h.Body().m_Velocity); }
    float GroundSpeed() { return std::hypot(h.Body().m_Velocity.x, h.Body().m_Velocity.y); }
    float Away(const TVec3& from) { return std::hypot(h.Body().m_Position.x - from.x, h.Body().m_Position.y - from.y); }
    // The farthest the quadcopter strays from where it is now over the given frames.
    float WorstDrift(int frames)
    {
        const TVec3 p0 = h.Body().m_Position;
        float worst = 0.0f;
        for (int frame = 0; frame < frames; ++frame)
        {
            h.Frame(DT);
            worst = std::fmax(worst, Away(p0));
        }
        return worst;
    }
    float TiltDeg()
    {
        const TVec3 a = h.AttitudeDeg();
        return std::fmax(std::fabs(a.y), std::fabs(a.z));
    }

    static constexpr float GROUND_Z = 10.0f;
    modeltest::CEnglishEnums m_Enums;  // outlives the model, whose parts use the lists
    modeltest::CModelHarness h;
    modeltest::CGroundWorld m_Ground{GROUND_Z};
    CPartMotor* apMotor[4] = {};
    CPartBattery* pBattery = nullptr;
};

// Hover throttle. Each propeller carries a quarter of the weight, T = m g / 4 = 2.80 N. The
// nearest propeller measured on a static stand is the APC Slow Flyer 10 x 4.7 (UIUC Propeller
// Data Site, volume 1, apcsf_10x4.7_static_kt0835.txt: C_T 0.1185 and C_P 0.0480 on average over
// its 16 rows, 2377 to 6528 rpm). It turns at
//     n = sqrt(T / (C_T rho D^4)) = sqrt(2.80 / (0.1185 x 1.225 x 0.254^4)) = 68.0 1/s (4080 rpm)
// and takes P = C_P rho n^3 D^5 = 19.6 W. Momentum theory's ideal power T^1.5 / sqrt(2 rho A) is
// 13.3 W: a figure of merit of 0.68, as a small propeller has. The shaft torque Q = P / (2 pi n)
// = 0.046 N m needs I = Q / Kt = 4.6 A of the motor, and its terminals V = Ke w + I R = 4.5 V +
// 1.5 V = 6.0 V. The controller gives that at 6.0 / 16.6 V = 36 % of the pack: through the
// multirotor mix's idle mapping (motor command 0.1 + 0.45 (stick + 1)), a throttle stick of
// -0.42. The test pilot holds the quadcopter at 5 m in the Manual mode by throttle alone; the
// motors' voltage and speed must agree with that within 20 %.
TEST_F(Quadcopter, ArmsTakesOffAndHoversAtTheThrottleMomentumTheoryPredicts)
{
    Start(0.12f, MODE_MANUAL, -1.0f);  // standing on its legs
    const float rho = GetAirDensity(), D = 0.254f;
    const float T = h.Body().m_Mass * 9.81f / 4.0f;
    const float n = std::sqrt(T / (0.1185f * rho * D * D * D * D));
    const float P = 0.0480f * rho * n * n * n * D * D * D * D * D;
    const float ideal = T * std::sqrt(T / (2.0f * rho * 3.14159265f * D * D / 4.0f));
    EXPECT_NEAR(ideal / P, 0.68f, 0.02f);
    const TMotorConstants& K = apMotor[0]->GetConstants();
    const float w = n * TWO_PI_F;
    const float predictedVolts = K.Ke * w + P / w / K.Kt * K.R;

    // The pilot: the throttle follows the height error and damps the climb rate, and trims
    // itself (an integral) to the stick that holds height.
    float trim = -0.3f, sumVolts = 0.0f, sumRpm = 0.0f, sumStick = 0.0f, sumBattery = 0.0f;
    int samples = 0;
    for (int frame = 0; frame < 15 * 60; ++frame)
    {
        const float error = 5.0f - Height();
        trim = std::fmax(-0.9f, std::fmin(0.5f, trim + 0.05f * error * DT));
        const float thr = std::fmax(-1.0f, std::fmin(1.0f, trim + 0.1f * error - 0.15f * h.Body().m_Velocity.z));
        Sticks(thr, 0, 0, 0);
        h.Frame(DT);
        if (frame >= 12 * 60)
        {
            for (CPartMotor* pMotor : apMotor)
            {
                sumVolts += pMotor->GetInputVoltage();
                sumRpm += pMotor->GetSpeed() * 60.0f / TWO_PI_F;
            }
            sumStick += thr;
            sumBattery += pBattery->GetVoltage();
            ++samples;
        }
    }
    EXPECT_NEAR(Height(), 5.0f, 0.5f);
    EXPECT_LT(std::fabs(h.Body().m_Velocity.z), 0.2f);
    EXPECT_LT(TiltDeg(), 2.0f);
    const float volts = sumVolts / (4.0f * samples), rpm = sumRpm / (4.0f * samples);
    EXPECT_NEAR(volts, predictedVolts, 0.2f * predictedVolts) << "hover stick " << sumStick / samples
                                                               << ", pack " << sumBattery / samples << " V";
    EXPECT_NEAR(rpm, n * 60.0f, 0.2f * n * 60.0f);
}

// Attitude mode: banked and pitched by the sticks, the quadcopter rights itself within a second
// once they are released and stays level (the few tenths of a degree left are its own wake's
// turbulence and the drag of the moving disc), without swinging through.
TEST_F(Quadcopter, InAttitudeModeItLevelsItselfWhenTheSticksAreReleased)
{
    Start(50.0f, MODE_ATTITUDE, 0.0f);
    ASSERT_EQ(h.Model().m_pRadio->GetCurrentFlightMode(), MODE_ATTITUDE);
    EXPECT_EQ(h.Model().GetFlightModeStyle(), 11);
    Sticks(0.0f, 0.6f, -0.6f, 0.0f);
    h.Step(90, DT);
    EXPECT_GT(TiltDeg(), 12.0f);  // the sticks ask for 18 degrees
    Sticks(0.0f, 0.0f, 0.0f, 0.0f);
    h.Step(60, DT);
    float worst = 0.0f;
    double sum = 0.0;
    for (int frame = 0; frame < 180; ++frame)
    {
        h.Frame(DT);
        worst = std::fmax(worst, TiltDeg());
        sum += TiltDeg();
    }
    EXPECT_LT(worst, 3.0f);
    EXPECT_LT(sum / 180.0, 2.0);
}

// The altitude hold: sticks centred, the height stays within 0.5 m for 10 s; the throttle stick
// raised climbs it, released holds the new height.
TEST_F(Quadcopter, TheAltitudeHoldKeepsItsHeightWithinHalfAMetre)
{
    Start(50.0f, MODE_ALTITUDE, 0.0f);
    h.Step(120, DT);
    const float z0 = h.Body().m_Position.z;
    float worst = 0.0f;
    for (int frame = 0; frame < 10 * 60; ++frame)
    {
        h.Frame(DT);
        worst = std::fmax(worst, std::fabs(h.Body().m_Position.z - z0));
    }
    EXPECT_LT(worst, 0.5f);

    Sticks(0.5f, 0.0f, 0.0f, 0.0f);
    h.Step(3 * 60, DT);
    Sticks(0.0f, 0.0f, 0.0f, 0.0f);
    h.Step(2 * 60, DT);
    const float z1 = h.Body().m_Position.z;
    EXPECT_GT(z1, z0 + 1.5f);
    h.Step(5 * 60, DT);
    EXPECT_NEAR(h.Body().m_Position.z, z1, 0.5f);
}

// Yaw: the rudder stick turns the quadcopter at the rate it asks for (120 deg/s at full stick) and
// the heading hold stops it where the stick is released.
TEST_F(Quadcopter, AYawInputTurnsItAndStops)
{
    Start(50.0f, MODE_ALTITUDE, 0.0f);
    h.Step(30, DT);
    const float start = h.AttitudeDeg().x;
    Sticks(0.0f, 0.0f, 0.0f, 0.5f);
    h.Step(2 * 60, DT);
    const float turned = h.AttitudeDeg().x - start;
    EXPECT_NEAR(turned, 120.0f, 20.0f);  // 60 deg/s for 2 s
    Sticks(0.0f, 0.0f, 0.0f, 0.0f);
    h.Step(60, DT);
    const float stopped = h.AttitudeDeg().x;
    h.Step(3 * 60, DT);
    EXPECT_NEAR(h.AttitudeDeg().x, stopped, 3.0f);
    EXPECT_LT(TiltDeg(), 2.0f);
}

// Forward flight: the elevator held forward tilts the quadcopter by 15 degrees; it speeds up until
// the drag balances the tilted thrust and flies on at that speed, level in height, without
// divergence.
TEST_F(Quadcopter, ForwardFlightReachesASteadySpeed)
{
    Start(50.0f, MODE_ALTITUDE, 0.0f);
    Sticks(0.0f, 0.0f, -0.5f, 0.0f);
    h.Step(20 * 60, DT);
    const float v20 = Speed();
    float lo = v20, hi = v20;
    for (int frame = 0; frame < 5 * 60; ++frame)
    {
        h.Frame(DT);
        lo = std::fmin(lo, Speed());
        hi = std::fmax(hi, Speed());
    }
    EXPECT_GT(h.Body().m_Velocity.y, 5.0f);
    EXPECT_LT(hi - lo, 0.3f);
    EXPECT_NEAR(h.Body().m_Position.z, GROUND_Z + 50.0f, 2.0f);
    EXPECT_NEAR(h.AttitudeDeg().y, -15.0f, 4.0f);
    EXPECT_LT(std::fabs(h.AttitudeDeg().z), 2.0f);
}

// GPS position hold: a gust has left the quadcopter drifting at 2.5 m/s; with the sticks centred
// it brakes to a stop within 1.5 s and 2.5 m (1.5 m seen) and then holds that place within half a
// metre for 10 s, level and at its height. (In the Altitude mode the same drift carries it 11 m in
// 14 s and it is still moving.)
TEST_F(Quadcopter, InGpsModeItStopsADriftAndHoldsItsPlace)
{
    Start(50.0f, MODE_GPS, 0.0f);
    h.Step(60, DT);
    const TVec3 start = h.Body().m_Position;
    h.Body().m_Velocity.x = 1.5f;
    h.Body().m_Velocity.y = -2.0f;
    h.Step(3 * 60, DT);
    EXPECT_LT(Away(start), 2.5f);
    EXPECT_LT(GroundSpeed(), 0.2f);
    EXPECT_LT(WorstDrift(10 * 60), 0.5f);
    EXPECT_LT(TiltDeg(), 2.0f);
    EXPECT_NEAR(h.Body().m_Position.z, start.z, 0.5f);
}

// In a steady 15 km/h wind the GPS hold trims the wind out: after a few seconds of finding its
// tilt the quadcopter stands still and holds its place within half a metre, with the wind on its
// nose and from its side. (With only the speed loop it would keep drifting downwind.)
TEST_F(Quadcopter, InGpsModeItTrimsOutASteadyWindAndHoldsItsPlace)
{
    CWind wind;
    struct TAir
    {
        explicit TAir(CWind* w) { g_pWind = w; }
        ~TAir() { g_pWind = nullptr; }
    } air(&wind);
    for (float from : {0.0f, 90.0f})
    {
        SCOPED_TRACE(testing::Message() << "wind from " << from << " degrees");
        wind.Set(15.0f / 3.6f, from, 0.0f, 0.0f);
        Start(50.0f, MODE_GPS, 0.0f);
        const TVec3 start = h.Body().m_Position;
        h.Step(15 * 60, DT);
        EXPECT_LT(Away(start), 6.0f);
        EXPECT_LT(GroundSpeed(), 0.2f);
        EXPECT_LT(WorstDrift(10 * 60), 0.5f);
    }
}

// A short stick input moves it the way the stick points (forward stick: ahead, +y at heading 0;
// right aileron: to the right, +x; back stick: backwards) at the speed it asks for; released, the
// quadcopter stops and holds the new place.
TEST_F(Quadcopter, InGpsModeAShortStickInputMovesItAndItHoldsTheNewPlace)
{
    const struct
    {
        float ail, elv, dirX, dirY;
    } cases[] = {{0.0f, -0.6f, 0.0f, 1.0f}, {0.6f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.6f, 0.0f, -1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "aileron " << c.ail << ", elevator " << c.elv);
        Start(50.0f, MODE_GPS, 0.0f);
        h.Step(60, DT);
        const TVec3 start = h.Body().m_Position;
        Sticks(0.0f, c.ail, c.elv, 0.0f);
        h.Step(2 * 60, DT);
        Sticks(0.0f, 0.0f, 0.0f, 0.0f);
        h.Step(3 * 60, DT);
        const float along = (h.Body().m_Position.x - start.x) * c.dirX + (h.Body().m_Position.y - start.y) * c.dirY;
        EXPECT_NEAR(along, 5.5f, 1.5f);        // 3 m/s asked for 2 s, less speeding up and braking
        EXPECT_LT(Away(start), along + 0.3f);  // little sideways
        EXPECT_LT(GroundSpeed(), 0.2f);
        EXPECT_LT(WorstDrift(10 * 60), 0.5f);
    }
}
}  // namespace

// From the ground the height hold climbs at the rate the stick asks for (2 m/s at full stick,
// nothing within the dead band of 0.1 around the middle), however long the stick lay at the
// bottom before: standing on its legs the motors idle and the hold waits for the stick. Back
// at the bottom it comes down, and on the ground its motors idle again.
TEST_F(Quadcopter, FromTheGroundTheHeightHoldClimbsAsTheStickAsksAndLandsAtTheBottom)
{
    for (int mode : {MODE_GPS, MODE_ALTITUDE, MODE_ATTITUDE})
        for (float stick : {0.0f, 0.25f, 0.4f, 1.0f})
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", stick " << stick);
            Start(0.12f, mode, -1.0f);
            h.Step(2 * 60, DT);   // armed, the stick at the bottom
            const float idleRpm = apMotor[0]->GetSpeed() * 60.0f / TWO_PI_F;
            Sticks(stick, 0, 0, 0);
            h.Step(60, DT);
            const float z1 = Height();
            h.Step(3 * 60, DT);
            const float rate = (Height() - z1) / 3.0f, asked = 2.0f * (stick - 0.1f) / 0.9f;
            if (stick == 0.0f)
            {
                EXPECT_LT(Height(), 0.15f) << "stays on its legs";
                EXPECT_NEAR(apMotor[0]->GetSpeed() * 60.0f / TWO_PI_F, idleRpm, 50.0f) << "at idle";
                continue;
            }
            EXPECT_GT(z1, 0.1f + 0.5f * asked) << "off the ground within the first second";
            EXPECT_NEAR(rate, asked, 0.1f * asked);
        }
    // Down: it lands, and its motors idle on the ground with the stick back in the middle.
    Sticks(-1.0f, 0, 0, 0);
    h.Step(8 * 60, DT);
    EXPECT_LT(Height(), 0.15f);
    Sticks(0.0f, 0, 0, 0);
    h.Step(2 * 60, DT);
    EXPECT_LT(Height(), 0.15f);
    EXPECT_LT(apMotor[0]->GetSpeed() * 60.0f / TWO_PI_F, 2000.0f);
}

// The vortex ring state. A propeller of the hovering quadcopter carries T = m g / 4 = 2.80 N on
// a 10-inch disc (A = 0.0507 m^2): momentum theory's induced speed is
//     v_h = sqrt(T / (2 rho A)) = sqrt(2.80 / (2 x 1.225 x 0.0507)) = 4.75 m/s.
// A real rotor sinking along its axis settles into its own wake from about half that speed to
// one and a half times it. The height hold's fastest descent, 2 m/s (0.42 v_h), stays out of it;
// the pilot of the Manual mode, sinking faster and faster by throttle, gets in between 0.5 and
// 1.5 v_h.
TEST_F(Quadcopter, SinkingVerticallyItEntersTheVortexRingBetweenHalfAndOneAndAHalfTimesItsInducedSpeed)
{
    const float rho = GetAirDensity(), D = 0.254f;
    const float vh = std::sqrt(h.Body().m_Mass * 9.81f / 4.0f / (2.0f * rho * 3.14159265f * D * D / 4.0f));
    EXPECT_NEAR(vh, 4.75f, 0.1f);
    CEngineDynamic& m = h.Model();

    Start(120.0f, MODE_GPS, -1.0f);
    for (int frame = 0; frame < 15 * 60; ++frame)
    {
        h.Frame(DT);
        ASSERT_TRUE(m.m_VortexRingIn.IsStopped()) << "at " << -h.Body().m_Velocity.z << " m/s";
    }
    EXPECT_NEAR(-h.Body().m_Velocity.z, 2.0f, 0.2f);

    // The Manual pilot asks for a sink growing by 0.25 m/s each second and follows it with the
    // throttle about its hover stick (-0.42); the sink at which the state begins is noted.
    Start(300.0f, MODE_MANUAL, -0.42f);
    float entered = -1.0f;
    for (int frame = 0; frame < 40 * 60 && entered < 0.0f; ++frame)
    {
        const float asked = 0.25f * frame * DT;
        const float thr = -0.42f + 0.15f * (asked + h.Body().m_Velocity.z);
        Sticks(std::fmax(-1.0f, std::fmin(1.0f, thr)), 0, 0, 0);
        h.Frame(DT);
        if (!m.m_VortexRingIn.IsStopped())
            entered = -h.Body().m_Velocity.z;
    }
    ASSERT_GT(entered, 0.0f) << "never entered";
    EXPECT_GE(entered, 0.5f * vh);
    EXPECT_LE(entered, 1.5f * vh);
}
