// Handling on the ground: brakes on a slope and from speed, steering on nose and tail wheels, retracting
// gear, a broken leg, and the glider thrown by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "FlyingModelTest.h"
#include "GroundWorld.h"
#include "ModelHarness.h"
#include "core/FrameClock.h"
#include "core/FrameClockHooks.h"
#include "dynamics/Airfoil.h"
#include "dynamics/PartSet.h"
#include "parts/T_CollisionPoint.h"
#include "parts/T_HandLaunch.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_RadioChannels.h"
#include "parts/T_Wheel3.h"

namespace
{
const float GROUND_Z = 10.0f;
const float DT = 0.005f;   // the default models' integration step: one sub-step a frame

class GroundHandling : public modeltest::CFlyingModelTest
{
protected:
    // Loads a model onto ground of the given slope, standing at the origin facing +y, its
    // engine started and idling (a turbine waits for its starter), and lets it settle with its
    // brakes held as given.
    void Stand(modeltest::CModelHarness& h, modeltest::CGroundWorld& world, const char* file, float brake)
    {
        ASSERT_TRUE(h.LoadData(file));
        world.Attach(h.Model());
        const float standing = h.Model().m_pModelInfoSet->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS)[2];
        h.Place({0, 0, GROUND_Z + standing + 0.02f}, 0, 0, 0);
        h.SetStick(RCH_BRKE, brake);
        h.SetStick(RCH_THR, -1.0f);
        h.Frame(DT);   // the arming sees the arm switch once before
        h.Model().m_pModelInfo->ArmByLesson();
        h.Step(static_cast<int>(2.0f / DT), DT);
    }
    static CPartWheel3* Wheel(modeltest::CModelHarness& h, int i)
    {
        return static_cast<CPartWheel3*>(h.Model().GetPartSet()->GetWheels().GetPtr(i));
    }
    static int WheelsInContact(modeltest::CModelHarness& h)
    {
        int n = 0;
        for (int i = 0; i < h.Model().GetPartSet()->GetWheels().GetCount(); ++i)
            n += Wheel(h, i)->IsInContact() ? 1 : 0;
        return n;
    }
};

TEST_F(GroundHandling, TheJetHoldsOnAThreeDegreeSlopeWithItsBrakesAndRollsWithout)
{
    // Down the slope pulls W sin 5 deg = 0.087 W (8.2 N for the 9.6 kg jet) against the
    // turbine's idle thrust of 5 N (on 3 degrees the idle thrust alone would hold the jet).
    // Released, the wheels resist with their dynamic forward friction 0.02 of the load and a
    // rolling resistance of about 1 N per m/s: the jet rolls back. Braked, each main wheel brakes
    // with 100 v at full brake, a force that grows with the speed: the jet creeps at no more than
    // 3.2 N / 200 N s/m = 1.6 cm/s, and less with the rolling resistance.
    for (float brake : {1.0f, -1.0f})
    {
        SCOPED_TRACE(brake);
        modeltest::CModelHarness h;
        modeltest::CGroundWorld world(GROUND_Z, 5.0f);
        Stand(h, world, "SportJet.MDL", brake);
        const TVec3 start = h.Body().m_Position;
        h.Step(static_cast<int>(5.0f / DT), DT);
        const float moved = std::hypot(h.Body().m_Position.x - start.x, h.Body().m_Position.y - start.y);
        EXPECT_EQ(WheelsInContact(h), 3);
        if (brake > 0.0f)
        {
            EXPECT_LT(Vec3Length(h.Body().m_Velocity), 0.026f);
            EXPECT_LT(moved, 5.0f * 0.026f);
        }
        else
        {
            EXPECT_GT(moved, 0.5f);
            EXPECT_LT(h.Body().m_Position.y, start.y);   // downhill, backwards
        }
    }
}

TEST_F(GroundHandling, FullBrakesStopTheJetFromFiveMetresASecondWithinTheBrakingDistance)
{
    // Full brakes at 5 m/s: each main wheel's brake force 100 v passes 0.8 of its load at once
    // and is held at 0.6 of the load (in either rolling direction), down to about 0.1 m/s.
    // The main wheels carry the share f of the weight that the nose wheel does not; the
    // deceleration is then at least 0.6 g f (the rolling resistance only adds), and the
    // stopping distance at most v^2 / (2 * 0.6 g f). With the nose-down load transfer of
    // braking taken off the main wheels the bound is widened by half.
    for (float speed : {5.0f, -5.0f})
    {
        SCOPED_TRACE(speed);
        modeltest::CModelHarness h;
        modeltest::CGroundWorld world(GROUND_Z);
        Stand(h, world, "SportJet.MDL", 1.0f);
        float mainLoad = 0.0f, allLoad = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            const float z = Wheel(h, i)->m_pForces[CPartWheel3::FORCE_NORMAL].m_Vector.z;
            allLoad += z;
            if (Wheel(h, i)->m_Set.GetBool(CPropertySet_Wheel3::ROW_HAS_BRAKES))
                mainLoad += z;
        }
        ASSERT_GT(allLoad, 0.0f);
        const float f = mainLoad / allLoad;
        const float bound = 1.5f * speed * speed / (2.0f * 0.6f * 9.80665f * f);
        const TVec3 start = h.Body().m_Position;
        h.Body().m_Velocity.Set(0, speed, 0);
        for (int i = 0; i < static_cast<int>(6.0f / DT) && Vec3Length(h.Body().m_Velocity) > 0.05f; ++i)
            h.Frame(DT);
        const float travelled = std::fabs(h.Body().m_Position.y - start.y);
        EXPECT_LT(Vec3Length(h.Body().m_Velocity), 0.05f);
        EXPECT_LT(travelled, bound);
        // Not a wall either: rolling forward, braking is limited by the grip of the main wheels.
        // (Rolling backwards the jet, its centre of gravity 14 cm ahead of the main wheels and
        // 0.3 m up, rocks back onto its tail under full brakes, and the tail's skid drags too.)
        if (speed > 0.0f)
        {
            EXPECT_GT(travelled, speed * speed / (2.0f * 9.80665f));
        }
    }
}

// The heading change (degrees, positive to the right) of a model over a time with the rudder
// held: on its wheels rolling at 4 m/s with the engine idling, or flying at 20 m/s.
float HeadingChange(const char* file, float rudder, bool onGround)
{
    modeltest::CModelHarness h;
    modeltest::CGroundWorld world(GROUND_Z);
    EXPECT_TRUE(h.LoadData(file));
    world.Attach(h.Model());
    const float standing = h.Model().m_pModelInfoSet->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS)[2];
    h.Place({0, 0, GROUND_Z + (onGround ? standing + 0.01f : 100.0f)}, 0, 0, 0);
    h.SetStick(RCH_THR, -1.0f);
    if (onGround)
        h.Step(static_cast<int>(1.0f / DT), DT);
    h.Body().m_Velocity.Set(0, onGround ? 4.0f : 20.0f, 0);
    h.SetStick(RCH_RUD, rudder);
    const float before = h.AttitudeDeg().x;
    h.Step(static_cast<int>((onGround ? 1.5f : 0.5f) / DT), DT);
    return WrapDeg180Value(h.AttitudeDeg().x - before);
}

// Right rudder (positive, the "X" key) turns the nose right, in the air through the rudder and
// on the ground through the steered wheel: a nose wheel turns with the rudder pedal, a tail
// wheel with the rudder blade, so both swing the nose the same way.
TEST_F(GroundHandling, RightRudderTurnsTheNoseRightInTheAirAndOnNoseOrTailWheel)
{
    for (const char* file : {"Trainer40.MDL", "ParkFlyer.MDL", "SportJet.MDL"})
    {
        SCOPED_TRACE(file);
        EXPECT_GT(HeadingChange(file, 1.0f, false), 2.0f);
        EXPECT_LT(HeadingChange(file, -1.0f, false), -2.0f);
        const float right = HeadingChange(file, 1.0f, true);
        const float left = HeadingChange(file, -1.0f, true);
        EXPECT_GT(right, 10.0f);
        EXPECT_LT(left, -10.0f);
        EXPECT_LT(std::fabs(HeadingChange(file, 0.0f, true)), 1.0f);
    }
    EXPECT_GT(HeadingChange("Glider.MDL", 1.0f, false), 2.0f);
}

TEST_F(GroundHandling, TheJetRetractsItsGearOnTheSwitchAndItsWheelsStopTouching)
{
    modeltest::CModelHarness h;
    modeltest::CGroundWorld world(GROUND_Z);
    Stand(h, world, "SportJet.MDL", 0.0f);
    ASSERT_EQ(WheelsInContact(h), 3);
    h.SetStick(RCH_GEAR, 1.0f);
    h.Step(static_cast<int>(4.0f / DT), DT);
    EXPECT_EQ(h.Model().m_bRetractState, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Wheel(h, i)->IsFullyRetracted());
    EXPECT_EQ(WheelsInContact(h), 0);
    // It lies on its belly and wing-tip points now.
    // (At its real mass the jet rocks on its tail skid for a second or two as the legs fold
    // back under it, then settles.)
    h.Step(static_cast<int>(2.0f / DT), DT);
    EXPECT_GT(h.Model().m_nContacts, 0);
    // Down again: the wheels lift it back onto its gear.
    h.SetStick(RCH_GEAR, -1.0f);
    h.Step(static_cast<int>(4.0f / DT), DT);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Wheel(h, i)->m_fRetractPosition, 0.0f);
    EXPECT_GE(WheelsInContact(h), 2);
}

TEST_F(GroundHandling, AWheelSlammedDownHarderThanItsFractureForceReportsTheDamageOnce)
{
    modeltest::CModelHarness h;
    modeltest::CGroundWorld world(GROUND_Z);
    ASSERT_TRUE(h.LoadData("Trainer40.MDL"));
    world.Attach(h.Model());
    h.Place({0, 0, GROUND_Z + 0.3f}, 0, 0, 0);
    h.Body().m_Velocity.Set(0, 0, -6.0f);
    int overloaded = 0;
    float strongest = 0.0f;
    for (int i = 0; i < static_cast<int>(2.0f / DT); ++i)
    {
        h.Frame(DT);
        for (int k = 0; k < 3; ++k)
        {
            CPartWheel3* w = Wheel(h, k);
            const TVec3 f = w->m_pForces[0].m_Vector + w->m_pForces[1].m_Vector;
            strongest = std::fmax(strongest, Vec3Length(f));
        }
    }
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_LE(Wheel(h, k)->m_nFractureReports, 1);
        overloaded += Wheel(h, k)->m_nFractureReports;
    }
    EXPECT_GE(overloaded, 1);
    // The load is capped at FRACTURE_FORCE (100 N).
    EXPECT_LE(strongest, 100.0f + 1e-3f);
}

// ---- The hand launch ----

class HandLaunch : public GroundHandling
{
protected:
    // The glider held by a pilot at the origin facing +y, seen from 10 m behind.
    void Hold(modeltest::CModelHarness& h, modeltest::CGroundWorld& world, CHandLaunch& hl)
    {
        ASSERT_TRUE(h.LoadData("Glider.MDL"));
        world.Attach(h.Model());
        h.Place({0, 0, GROUND_Z + 1.0f}, 0, 0, 0);
        hl.SetModel(&h.Model());
        hl.SetPilot({0, 0, GROUND_Z}, 0.0f);
        hl.SetEye({0, -10, GROUND_Z + 1.7f});
        hl.StartHolding();
    }
    // One frame as the fly screen runs it: the hand launch, then the model.
    static void Frame(modeltest::CModelHarness& h, CHandLaunch& hl, float dt)
    {
        hl.Run();
        h.Frame(dt);
    }
};

TEST_F(HandLaunch, TheThrowKeepsItsTimingAtAnyFrameRate)
{
    // 32 pictures at 35 a second: released after picture 23 (0.66 s), ending after 0.91 s.
    for (float dt : {1.0f / 60.0f, 1.0f / 20.0f})
    {
        SCOPED_TRACE(dt);
        modeltest::CModelHarness h;
        modeltest::CGroundWorld world(GROUND_Z);
        CHandLaunch hl;
        Hold(h, world, hl);
        Frame(h, hl, dt);
        hl.StartThrowing();
        float released = -1.0f, ending = -1.0f;
        for (int i = 1; i <= static_cast<int>(2.0f / dt); ++i)
        {
            Frame(h, hl, dt);
            if (released < 0.0f && hl.m_nFrame > CHandLaunch::RELEASE_FRAME)
                released = i * dt;
            if (ending < 0.0f && hl.m_nState == HL_ENDING)
                ending = i * dt;
        }
        EXPECT_NEAR(released, 24.0f / 35.0f, dt + 1e-3f);
        EXPECT_NEAR(ending, 32.0f / 35.0f, dt + 1e-3f);
        // Faded out a second later.
        EXPECT_EQ(hl.m_nState, HL_OFF);
    }
}

TEST_F(HandLaunch, TheGliderLeavesTheHandAtItsLaunchSpeedAndGlidesAway)
{
    modeltest::CModelHarness h;
    modeltest::CGroundWorld world(GROUND_Z);
    CHandLaunch hl;
    Hold(h, world, hl);
    // Held: the model stays at the hand, still.
    for (int i = 0; i < 30; ++i)
        Frame(h, hl, 1.0f / 60.0f);
    EXPECT_LT(Vec3Length(h.Body().m_Velocity - TVec3()), 0.5f);
    EXPECT_NEAR(h.Body().m_Position.z, hl.m_HandPosition.z, 0.05f);
    const float launchKmh = h.Model().m_pModelInfoSet->GetFloat(CPropertySet_ModelInfo::ROW_HAND_LAUNCH_VELOCITY);
    hl.StartThrowing();
    float releaseSpeed = -1.0f;
    while (hl.m_nFrame <= CHandLaunch::RELEASE_FRAME)
    {
        releaseSpeed = Vec3Length(h.Body().m_Velocity);
        Frame(h, hl, 1.0f / 60.0f);
    }
    // The last held frame set the full launch speed (km/h to m/s).
    EXPECT_NEAR(releaseSpeed, launchKmh / 3.6f, 0.5f);
    const TVec3 release = h.Body().m_Position;
    for (int i = 0; i < 120; ++i)
        Frame(h, hl, 1.0f / 60.0f);
    // Two seconds later it flies on, forwards and still in the air.
    EXPECT_GT(h.Body().m_Position.y - release.y, 8.0f);
    EXPECT_GT(h.Model().m_fHeightAboveTerrain, 0.3f);
    EXPECT_EQ(h.Model().m_nContacts, 0);
}

TEST_F(HandLaunch, APauseHoldsTheThrow)
{
    modeltest::CModelHarness h;
    modeltest::CGroundWorld world(GROUND_Z);
    CHandLaunch hl;
    Hold(h, world, hl);
    hl.StartThrowing();
    Frame(h, hl, 0.1f);
    const int frame = hl.m_nFrame;
    // Paused, the frame clock's simulation step is 0 and the model does not step.
    g_bSimulationPaused = true;
    for (int i = 0; i < 10; ++i)
    {
        h.Wait(0.1);
        g_SimStep = 0.0f;
        hl.Run();
    }
    EXPECT_EQ(hl.m_nFrame, frame);
    g_bSimulationPaused = false;
    Frame(h, hl, 1.0f / 60.0f);
    EXPECT_LE(hl.m_nFrame, frame + 1);
}

TEST_F(HandLaunch, HoldingAgainKeepsTheRandomAnglesAndTheViewerBehindTheHandKeepsAFinitePanel)
{
    modeltest::CModelHarness h;
    modeltest::CGroundWorld world(GROUND_Z);
    CHandLaunch hl;
    Hold(h, world, hl);
    const float roll = hl.m_fRollAmplitudeDeg, heading = hl.m_fHeadingOffsetDeg, pitch = hl.m_fStartPitchDeg;
    hl.StartHolding();
    EXPECT_EQ(hl.m_fRollAmplitudeDeg, roll);
    EXPECT_EQ(hl.m_fHeadingOffsetDeg, heading);
    EXPECT_EQ(hl.m_fStartPitchDeg, pitch);
    // Straight behind and straight in front of the pilot: the panel stays finite.
    for (float y : {-10.0f, 10.0f})
    {
        hl.SetEye({0, y, GROUND_Z + 1.7f});
        hl.Run();
        EXPECT_TRUE(std::isfinite(Vec3Length(hl.m_PanelHalfAcross)));
        EXPECT_LT(Vec3Length(hl.m_PanelHalfAcross), 10.0f * CHandLaunch::PANEL_HEIGHT);
    }
}
}  // namespace
