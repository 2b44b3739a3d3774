// OwnerSetUp_test.cpp - the shipped aeroplanes as their owners set them up, each flown headless
// from its file (Data/*.MDL) with fixed sticks: let go straight and level at its cruise, a model
// flies on; the park flyer's motor keeps running through a turn to the left at idle and stops on
// its gesture only on the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "GroundWorld.h"
#include "ModelHarness.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Motor.h"
#include "parts/T_RadioChannels.h"
#include "parts/T_Wheel3.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;

// One of the models in the air or on its wheels, its engine started.
class CFlight
{
public:
    explicit CFlight(const char* file) { EXPECT_TRUE(h.LoadData(file)); }

    // Level at `speed` m/s, `height` m up, heading north, the throttle stick at `throttle`
    // (-1 idle, +1 full): held so while the engine starts and settles at its setting.
    void StartLevel(float height, float speed, float throttle, float y = 0.0f, float settle_s = 10.0f)
    {
        h.Place({0, y, height}, 0, 0, 0);
        Centre();
        h.SetStick(RCH_THR, -1.0f);
        h.Frame(DT);   // the arming sees the throttle down once before
        h.Model().m_pModelInfo->ArmByLesson();
        h.Model().StartStopEngines(true);
        h.SetStick(RCH_THR, throttle);
        for (int f = 0; f < (int)(settle_s / DT); ++f)
        {
            h.Body().SetAttitudeDeg(0, 0, 0);
            h.Model().SetPosition({0, y, height});
            h.Body().m_Velocity.Set(0, speed, 0);
            h.Body().m_AngularVelocity.Set(0, 0, 0);
            h.Frame(DT);
        }
    }
    void Centre()
    {
        for (int c : {RCH_AIL, RCH_ELV, RCH_RUD})
            h.SetStick(c, 0.0f);
    }

    modeltest::CModelHarness h;
};

struct THandsOff
{
    float maxBank, maxPath, minSpeed, bank, pitch, speed;
};

// Let go straight and level at `speed` m/s with the throttle stick at `throttle`, `seconds` of
// flight: the most bank and the steepest path (deg), the slowest airspeed, and the bank, pitch
// and airspeed at the end.
THandsOff FlyHandsOff(const char* file, float speed, float throttle, float seconds)
{
    CFlight f(file);
    f.StartLevel(400.0f, speed, throttle);
    THandsOff r{0.0f, 0.0f, 1e9f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < (int)(seconds / DT); ++i)
    {
        f.h.Frame(DT);
        const TVec3& v = f.h.Body().m_Velocity;
        r.maxBank = std::fmax(r.maxBank, std::fabs(f.h.AttitudeDeg().z));
        r.maxPath = std::fmax(r.maxPath, std::fabs(std::atan2(v.z, std::hypot(v.x, v.y))) * 57.29578f);
        r.minSpeed = std::fmin(r.minSpeed, f.h.Body().m_Airspeed);
    }
    r.bank = f.h.AttitudeDeg().z;
    r.pitch = f.h.AttitudeDeg().y;
    r.speed = f.h.Body().m_Airspeed;
    return r;
}

// With the program's enumerations: the arming reads its stick gestures by their names.
class OwnerSetUp : public modeltest::DataFolders
{
};
}  // namespace

TEST_F(OwnerSetUp, HandsOffAtCruiseTheModelFliesOnWellAboveItsStall)
{
    // Each model let go straight and level at its cruise and left alone for 20 s keeps its wings
    // within 15 degrees of level, its speed well above its stall and its path within 10 degrees
    // of level. The jet, trimmed for a tenth of its turbine at 35.6 m/s, once climbed 12 degrees
    // at a fifth.
    struct TCase
    {
        const char* file;
        float throttle;   // stick, -1 idle .. +1 full
        float speed;      // m/s
        float stall;      // m/s, the wing's maximum lift
    };
    const TCase kCases[] = {
        {"SportJet.MDL", -0.6f, 40.0f, 25.0f},   // a fifth of the turbine's range
        {"ParkFlyer.MDL", 0.0f, 11.5f, 9.0f},    // half throttle; it once banked 25 degrees left
        {"Trainer40.MDL", -0.5f, 18.0f, 9.3f},   // a quarter throttle
        {"Glider.MDL", -1.0f, 8.5f, 6.0f},       // gliding
    };
    for (const TCase& c : kCases)
    {
        SCOPED_TRACE(c.file);
        const THandsOff r = FlyHandsOff(c.file, c.speed, c.throttle, 20.0f);
        std::printf("%s after 20 s hands off: bank %.1f, pitch %.1f, airspeed %.1f m/s (most bank %.1f, slowest %.1f, "
                    "steepest path %.1f deg)\n",
                    c.file, r.bank, r.pitch, r.speed, r.maxBank, r.minSpeed, r.maxPath);
        EXPECT_LT(r.maxBank, 15.0f);
        EXPECT_GT(r.minSpeed, 1.2f * c.stall);
        EXPECT_LT(r.maxPath, 10.0f);
    }
}

TEST_F(OwnerSetUp, TheParkFlyerKeepsItsMotorInAGlidingLeftTurn)
{
    // Its disarm gesture is the throttle down with left rudder for 0.1 s: in the air that is a
    // gliding turn to the left, which once stopped the motor.
    CFlight air("ParkFlyer.MDL");
    air.StartLevel(300.0f, 11.5f, -1.0f, 0.0f, 2.0f);
    ASSERT_EQ(air.h.Model().m_pModelInfo->m_nArmStateMotor, ARMST_MOTOR_ARMED);
    air.h.SetStick(RCH_RUD, -1.0f);
    air.h.SetStick(RCH_AIL, -0.3f);
    const float startZ = air.h.Body().m_Position.z;
    air.h.Step(3 * 60, DT);
    std::printf("ParkFlyer gliding left at idle for 3 s: heading %.0f deg, bank %.0f deg, %.1f m/s, %.1f m lost, "
                "motor %s\n",
                air.h.AttitudeDeg().x, air.h.AttitudeDeg().z, air.h.Body().m_Airspeed, startZ - air.h.Body().m_Position.z,
                air.h.Model().m_pModelInfo->m_nArmStateMotor == ARMST_MOTOR_ARMED ? "armed" : "disarmed");
    EXPECT_LT(air.h.AttitudeDeg().x, -20.0f) << "turned left";
    EXPECT_EQ(air.h.Model().m_pModelInfo->m_nArmStateMotor, ARMST_MOTOR_ARMED);
    air.h.SetStick(RCH_THR, 0.0f);
    air.h.SetStick(RCH_RUD, 0.0f);
    air.h.Step(60, DT);
    EXPECT_GT(air.h.FindPart<CPartMotor>("Motor")->GetCurrent(), 1.0f) << "the motor answers the throttle";
}

TEST_F(OwnerSetUp, TheParkFlyerStandingOnTheGroundStopsItsMotorOnTheGesture)
{
    CFlight ground("ParkFlyer.MDL");
    modeltest::CGroundWorld world{10.0f};
    world.Attach(ground.h.Model());
    ground.h.Place({0, 0, 10.12f}, 0, 0, 0);
    ground.Centre();
    ground.h.SetStick(RCH_THR, -1.0f);
    ground.h.Model().m_pModelInfo->ArmByLesson();
    ground.h.Step(120, DT);
    ASSERT_EQ(ground.h.Model().m_pModelInfo->m_nArmStateMotor, ARMST_MOTOR_ARMED);
    ground.h.SetStick(RCH_RUD, -1.0f);
    ground.h.Step(30, DT);
    EXPECT_NE(ground.h.Model().m_pModelInfo->m_nArmStateMotor, ARMST_MOTOR_ARMED);
}

TEST_F(OwnerSetUp, TheTrainerTouchesDownFromAPowerOnApproachWithElevatorLeftToFlare)
{
    // On a power-on approach at 12 m/s (1.3 times its stall) the pilot holds the airspeed with
    // the nose, the throttle at a twentieth; from 2 m up he flares, the sink slowed as the wheels
    // near the runway. The trainer once touched down with the stick on its up stop.
    CFlight f("Trainer40.MDL");
    const float ground = 10.0f, approach = 12.0f;
    modeltest::CGroundWorld world{ground};
    world.Attach(f.h.Model());
    f.StartLevel(ground + 12.0f, approach, -0.9f, -450.0f, 3.0f);
    const char* kWheels[] = {"NoseWheel", "LeftWheel", "RightWheel"};
    float speedHold = 0.0f, pitchHold = 0.0f, elevator = 0.0f;
    bool flare = false, touched = false;
    for (int i = 0; i < 60 * 60 && !touched; ++i)
    {
        const TVec3 v = f.h.Body().m_Velocity;
        const float airspeed = f.h.Body().m_Airspeed, pitch = f.h.AttitudeDeg().y;
        // The wheels' height above the ground (the reference point stands 0.23 m up on them).
        const float wheels = f.h.Body().m_Position.z - ground - 0.23f;
        flare = flare || wheels < 2.0f;
        float pitchWant;
        if (!flare)
        {
            speedHold += DT * 0.3f * (airspeed - approach);
            pitchWant = std::fmax(-15.0f, std::fmin(10.0f, speedHold + 1.5f * (airspeed - approach)));
        }
        else
        {
            const float sinkWant = -(0.1f + 0.25f * std::fmax(wheels, 0.0f));
            pitchWant = std::fmax(-2.0f, std::fmin(15.0f, 4.0f + 15.0f * (sinkWant - v.z)));
        }
        pitchHold = std::fmax(-1.0f, std::fmin(1.0f, pitchHold + DT * 0.05f * (pitchWant - pitch)));
        elevator = std::fmax(-1.0f, std::fmin(1.0f, 0.06f * (pitchWant - pitch) + pitchHold));
        f.h.SetStick(RCH_ELV, elevator);
        f.h.SetStick(RCH_AIL, std::fmax(-1.0f, std::fmin(1.0f, 0.04f * f.h.AttitudeDeg().z)));
        f.h.Frame(DT);
        for (const char* w : kWheels)
            touched = touched || f.h.FindPart<CPartWheel3>(w)->IsInContact();
    }
    ASSERT_TRUE(touched);
    const float speed = f.h.Body().m_Airspeed;
    std::printf("Trainer40 touched down at %.1f m/s, sinking %.2f m/s, pitch %.1f deg, the elevator stick at %.2f "
                "(%.0f %% of its up travel left)\n",
                speed, -f.h.Body().m_Velocity.z, f.h.AttitudeDeg().y, elevator, 100.0f * (1.0f - elevator));
    EXPECT_GT(speed, 10.0f) << "flown in, not stalled in";
    EXPECT_LT(-f.h.Body().m_Velocity.z, 0.6f) << "a flared touchdown";
    EXPECT_LE(elevator, 0.75f);
}
