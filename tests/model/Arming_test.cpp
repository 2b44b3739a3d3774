// Arming_test.cpp - the arming state machine as a pilot meets it: the glow trainer's engine,
// the quadcopter's stick commands, and the messages on the board at each step.
//
// The quadcopter (Quad450.MDL) arms with throttle down and rudder right held for 0.25 s, then
// sticks centred; it disarms with throttle down and rudder left held for 1 s, or by throttle
// alone held down for 3 s on the ground. Both may happen in flight.
#include <gtest/gtest.h>

#include "EnglishEnums.h"
#include "GroundWorld.h"
#include "ModelHarness.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_ModelInfo.h"

namespace
{
const float DT = 1.0f / 60.0f;

// The English texts and the enumerations, as the program has them when it flies.
class ArmingTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Enums.Load()); }
    // Posted on the board and not fading out (some wait a few seconds before they show).
    bool Shown(const char* text) { return h.Board().IsPosted(h.Board().Find(text)); }
    CPartModelInfo& Info() { return *h.Model().m_pModelInfo; }
    // The model placed at rest at a height above the ground (which lies above the water
    // plane), sticks centred, one frame flown.
    void Fly(const char* file, float z)
    {
        ASSERT_TRUE(h.LoadData(file));
        m_Ground.Attach(h.Model());
        h.Place({0, 0, GROUND_Z + z}, 0, 0, 0);
        Sticks(0.0f, 0.0f);
        h.Frame(DT);
    }
    void Sticks(float thr, float rud)
    {
        h.SetStick(RCH_THR, thr);
        h.SetStick(RCH_RUD, rud);
        h.SetStick(RCH_AIL, 0.0f);
        h.SetStick(RCH_ELV, 0.0f);
    }

    static constexpr float GROUND_Z = 10.0f;
    modeltest::CModelHarness h;
    modeltest::CGroundWorld m_Ground{GROUND_Z};
    modeltest::CEnglishEnums m_Enums;
};
}  // namespace

TEST_F(ArmingTest, QuadcopterArmsByStickCommandAfterItsHoldTimeThenCentredSticks)
{
    Fly("Quad450.MDL", 0.12f);
    EXPECT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_DISARMED);
    EXPECT_TRUE(Shown("Disarmed"));
    EXPECT_TRUE(Shown("To arm, hold for 0.25 s: Throttle down and rudder right"));
    EXPECT_EQ(Info().m_eShowStickCommandInInstrument, SSCII_SHOW_ARM_COLOR_HINT);

    // Throttle down, rudder right: the arm timer runs for as long as it is held. The model
    // information steps before the radio, so it sees the sticks one frame later.
    Sticks(-1.0f, 1.0f);
    h.Frame(DT);
    float timer = 0.0f;
    int frames = 0;
    while (timer <= 0.25f)
    {
        EXPECT_LE(h.Model().m_pRadio->GetOut(RCH_ARM), 0.5f) << frames;
        h.Frame(DT);
        timer += DT;
        ++frames;
        ASSERT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_DISARMED) << frames;
        if (timer <= 0.25f)
        {
            EXPECT_EQ(Info().m_eShowStickCommandInInstrument, SSCII_SHOW_ARM_COLOR_IN_PROGRESS);
        }
    }
    EXPECT_EQ(frames, 16);  // 16 / 60 s is the first step beyond 0.25 s
    // That frame flipped the arm function; the next sees it rise and waits for centred sticks.
    EXPECT_GT(h.Model().m_pRadio->GetOut(RCH_ARM), 0.5f);
    EXPECT_EQ(Info().GetArmStateCommon(), ARMST_COMMON_DISARMED_STOPPED);
    h.Frame(DT);
    EXPECT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_ARMED_STICKS_ARMING);
    h.Frame(DT);
    EXPECT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_ARMED_STICKS_ARMING);
    EXPECT_TRUE(Shown("Centre the sticks"));
    EXPECT_FALSE(Shown("Disarmed"));

    Sticks(-1.0f, 0.0f);
    h.Step(2, DT);
    EXPECT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_ARMED);
    EXPECT_EQ(Info().GetArmStateCommon(), ARMST_COMMON_ARMED_RUNNING);
    h.Frame(DT);
    EXPECT_FALSE(Shown("Centre the sticks"));
    EXPECT_EQ(h.Model().GetEngineStatus(), ENG_READY_STARTED);
}

TEST_F(ArmingTest, QuadcopterDisarmsByThrottleDownOnTheGroundWithACountdown)
{
    ASSERT_TRUE(h.LoadData("Quad450.MDL"));
    m_Ground.Attach(h.Model());
    h.Place({0, 0, GROUND_Z + 0.12f}, 0, 0, 0);
    Sticks(-1.0f, 0.0f);
    Info().ArmByLesson();
    h.Frame(DT);
    ASSERT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_ARMED);

    // Throttle fully down on the ground for 3 s cuts the motors; the board counts down.
    float timer = DT;  // the first armed frame already counted
    h.Frame(DT);
    EXPECT_TRUE(Shown("Motor cut in 3 s: raise the throttle to keep the motors running"));  // int(3 - 1/60 + 1)
    while (timer <= 2.0f)
    {
        h.Frame(DT);
        timer += DT;
    }
    EXPECT_TRUE(Shown("Motor cut in 1 s: raise the throttle to keep the motors running"));
    EXPECT_FALSE(Shown("Motor cut in 3 s: raise the throttle to keep the motors running"));
    EXPECT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_ARMED);
    int frames = 0;
    while (Info().m_nArmStateMotor == ARMST_MOTOR_ARMED && frames < 120)
    {
        h.Frame(DT);
        ++frames;
    }
    // Triggered at 3 s, acted on by the falling edge the frame after; throttle alone is not
    // the disarm stick position, so the machine goes straight on to waiting for arming.
    EXPECT_NEAR(timer + frames * DT, 3.0f + 2 * DT, 1.5f * DT);
    EXPECT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_DISARMED__WAIT_STICKS_CENTERED);
    h.Step(2, DT);
    EXPECT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_DISARMED);
    EXPECT_EQ(Info().GetArmStateCommon(), ARMST_COMMON_DISARMED_STOPPED);
    EXPECT_FALSE(Shown("Motor cut in 1 s: raise the throttle to keep the motors running"));
    // The board says why the motors stopped.
    EXPECT_TRUE(Shown("Disarmed: throttle low on the ground for 3 s"));
    EXPECT_FALSE(Shown("Disarmed"));
}

TEST_F(ArmingTest, QuadcopterThatMayNotArmInFlightRefusesWhileMoving)
{
    ASSERT_TRUE(h.LoadData("Quad450.MDL"));
    m_Ground.Attach(h.Model());
    h.Place({0, 0, GROUND_Z + 0.12f}, 0, 0, 0);
    Info().m_Set.SetInt(CPropertySet_ModelInfo::ROW_STICK_POS_MOTORS_ON_ALLOW_IN_FLIGHT, 0);
    Sticks(-1.0f, 1.0f);
    for (int i = 0; i < 60; ++i)
    {
        h.Body().m_Velocity.Set(1.0f, 0.0f, 0.0f);  // pushed along the ground at 3.6 km/h
        h.Frame(DT);
    }
    EXPECT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_DISARMED);
    EXPECT_LE(h.Model().m_pRadio->GetOut(RCH_ARM), 0.5f);
    EXPECT_TRUE(Shown("To arm, hold for 0.25 s: Throttle down and rudder right"));
}

TEST_F(ArmingTest, DisarmStickPositionCountsDownAndALandedModelMustReleaseItBeforeArming)
{
    ASSERT_TRUE(h.LoadData("Quad450.MDL"));
    m_Ground.Attach(h.Model());
    h.Place({0, 0, GROUND_Z + 0.12f}, 0, 0, 0);
    Sticks(0.0f, 0.0f);
    Info().ArmByLesson();
    h.Frame(DT);
    ASSERT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_ARMED);
    Sticks(-1.0f, -1.0f);  // throttle down, rudder left: the disarm position, 1 s
    h.Step(32, DT);
    EXPECT_TRUE(Shown("Motor cut in 1 s: raise the throttle to keep the motors running"));  // int(1 - 31/60 + 1)
    int frames = 0;
    while (Info().m_nArmStateMotor == ARMST_MOTOR_ARMED && frames < 60)
    {
        h.Frame(DT);
        ++frames;
    }
    // Beyond 1 s the key flips; the falling edge is acted on the frame after.
    EXPECT_NEAR(31 + frames, 60 + 2, 1);
    EXPECT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_DISARMED__WAIT_STICKS_CENTERED);
    h.Step(30, DT);  // held: no re-arming from the same sticks
    EXPECT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_DISARMED__WAIT_STICKS_CENTERED);
    Sticks(0.0f, 0.0f);
    h.Step(2, DT);
    EXPECT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_DISARMED);
    h.Frame(DT);
    EXPECT_TRUE(Shown("Disarmed by the sticks (Throttle down and rudder left, 1 s)"));

    // Armed again by the pilot, the reason goes; disarmed by the pilot's arm switch, none shows.
    Info().ArmByLesson();
    h.Step(40, DT);   // the message fades out
    ASSERT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_ARMED);
    EXPECT_FALSE(Shown("Disarmed by the sticks (Throttle down and rudder left, 1 s)"));
    Info().ToggleArmByUserCommand();
    h.Step(4, DT);
    EXPECT_EQ(Info().m_nArmStateMotor, ARMST_MOTOR_DISARMED);
    h.Step(200, DT);   // the plain message waits its delay
    EXPECT_TRUE(Shown("Disarmed"));
}

TEST_F(ArmingTest, GlowTrainerStopsOnTheStarterKeyAndCannotStartWhileMoving)
{
    Fly("Trainer40.MDL", 50.0f);
    EXPECT_EQ(Info().m_nArmStateEngine, ARMST_ENG_STOPPED);
    EXPECT_EQ(h.Model().GetEngineStatus(), ENG_NOT_STARTED);

    // Falling through the air, the key does not start it.
    Info().ToggleArmByUserCommand();
    h.Step(3, DT);
    EXPECT_EQ(Info().m_nArmStateEngine, ARMST_ENG_STOPPED);
    EXPECT_TRUE(Shown("Engine is stopped"));
    EXPECT_FALSE(Shown("Throttle back to start the engine"));
    EXPECT_EQ(h.Model().GetEngineStatus(), ENG_NOT_STARTED);

    // Running (as a lesson starts it), the starter key stops it.
    Info().ArmByLesson();
    h.Frame(DT);
    EXPECT_EQ(Info().m_nArmStateEngine, ARMST_ENG_RUNNING);
    EXPECT_EQ(h.Model().GetEngineStatus(), ENG_READY_STARTED);
    EXPECT_FALSE(Shown("Engine is stopped"));
    Info().ToggleArmByUserCommand();
    h.Frame(DT);
    EXPECT_EQ(Info().m_nArmStateEngine, ARMST_ENG_STOPPED);
    EXPECT_EQ(h.Model().GetEngineStatus(), ENG_NOT_STARTED);
    EXPECT_EQ(Info().GetArmStateCommon(), ARMST_COMMON_DISARMED_STOPPED);
}

TEST(ArmingNames, StatesOutsideTheTablesHaveNoName)
{
    EXPECT_STREQ(ArmStateEngineName(7), "ARMST_ENG_STOPPED_ESCAPING_FROM_WATER");
    EXPECT_STREQ(ArmStateEngineName(8), "???");
    EXPECT_STREQ(ArmStateMotorName(11), "ARMST_MOTOR_DISARMED__WAIT_STICKS_CENTERED");
    EXPECT_STREQ(ArmStateMotorName(-1), "???");
    EXPECT_STREQ(ArmStateCommonName(256), "ARMST_COMMON_ARMED_RUNNING");
    EXPECT_STREQ(ArmHintName(2), "SSCII_SHOW_ARM_COLOR_IN_PROGRESS");
    EXPECT_EQ(std::string(ArmHintName(0)).size(), 32u);
    EXPECT_STREQ(EngineStatusName(3), "ENG_??????");
}

TEST_F(ArmingTest, GlowTrainerAtRestStartsWithThrottleDownThenUp)
{
    Fly("Trainer40.MDL", 0.19f);
    // At rest: the ground contacts that tell it are not reported yet, so the model is held at
    // rest the other way the model object knows, an upright recovery from the water running.
    h.Model().m_bRecoveryActive = 1;
    h.Model().m_bRecoveryInWater = 1;
    ASSERT_TRUE(h.Model().IsAtRest());
    Sticks(0.5f, 0.0f);
    h.Step(2, DT);
    EXPECT_EQ(Info().m_nArmStateEngine, ARMST_ENG_STOPPED);
    EXPECT_TRUE(Shown("Engine is stopped"));
    EXPECT_TRUE(Shown("Throttle back to start the engine"));
    EXPECT_EQ(Info().m_eShowStickCommandInInstrument, SSCII_SHOW_ARM_COLOR_HINT);

    Sticks(-1.0f, 0.0f);
    h.Step(3, DT);
    EXPECT_EQ(Info().m_nArmStateEngine, ARMST_ENG_STOPPED_THROTTLE_DOWN);
    EXPECT_TRUE(Shown("Push the throttle to start the engine"));
    EXPECT_FALSE(Shown("Throttle back to start the engine"));
    EXPECT_EQ(h.Model().GetEngineStatus(), ENG_NOT_STARTED);

    // Throttle up flips the arm function; a later frame sees it rise and starts the engine.
    Sticks(0.3f, 0.0f);
    int frames = 0;
    bool flippedFirst = false;
    while (Info().m_nArmStateEngine != ARMST_ENG_RUNNING && frames < 5)
    {
        h.Frame(DT);
        ++frames;
        flippedFirst |= Info().m_nArmStateEngine == ARMST_ENG_STOPPED_THROTTLE_DOWN &&
                        h.Model().m_pRadio->GetOut(RCH_ARM) > 0.5f;
    }
    EXPECT_TRUE(flippedFirst);
    EXPECT_EQ(Info().m_nArmStateEngine, ARMST_ENG_RUNNING);
    EXPECT_EQ(h.Model().GetEngineStatus(), ENG_READY_STARTED);
    EXPECT_EQ(Info().GetArmStateCommon(), ARMST_COMMON_ARMED_RUNNING);
    h.Frame(DT);
    EXPECT_FALSE(Shown("Engine is stopped"));
    EXPECT_FALSE(Shown("Push the throttle to start the engine"));
}

// Standing on the ground with the throttle at the bottom, a fuel-engined model waits for its
// starter however long it stands (the arming runs the radio a second time in some frames, and
// that run must see the same throttle); the starter then starts it.
TEST_F(ArmingTest, FuelEnginesStandingWithTheThrottleDownWaitForTheStarter)
{
    for (const char* file : {"Trainer40.MDL", "SportJet.MDL", "Heli50.MDL"})
    {
        SCOPED_TRACE(file);
        modeltest::CModelHarness model;
        ASSERT_TRUE(model.LoadData(file));
        modeltest::CGroundWorld ground(GROUND_Z);
        ground.Attach(model.Model());
        model.Place({0, 0, GROUND_Z + 0.3f}, 0, 0, 0);
        for (int c : {RCH_AIL, RCH_ELV, RCH_RUD})
            model.SetStick(c, 0.0f);
        model.SetStick(RCH_THR, -1.0f);
        model.Step(3 * 60, DT);
        CPartModelInfo& info = *model.Model().m_pModelInfo;
        EXPECT_EQ(info.m_nArmStateEngine, ARMST_ENG_STOPPED_THROTTLE_DOWN);
        EXPECT_EQ(model.Model().GetEngineStatus(), ENG_NOT_STARTED);
        info.ToggleArmByUserCommand();
        model.Step(2, DT);
        EXPECT_EQ(model.Model().GetEngineStatus(), ENG_READY_STARTED);
    }
}
