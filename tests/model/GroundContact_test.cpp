// Models touching the world: every default model dropped onto flat ground comes to rest on its
// wheels, skids or collision points without gaining energy; a model floats on water and stops
// at a box in its way.
#include <gtest/gtest.h>

#include <cmath>

#include "FlyingModelTest.h"
#include "GroundWorld.h"
#include "ModelHarness.h"
#include "dynamics/Airfoil.h"
#include "parts/T_ModelInfo.h"

namespace
{
// Ground above the water plane (the water lies at z = 0).
const float GROUND_Z = 10.0f;

using GroundContact = modeltest::CFlyingModelTest;

// Total mechanical energy per unit of weight (m): height of the centre of gravity, plus the
// translation's v^2 / 2g, plus the rotation's (1/2 w.Iw) / mg with the inertia about the
// centre of gravity.
double Energy(modeltest::CModelHarness& h)
{
    CRigidBody& b = h.Body();
    CMatrix3 inertia;
    Matrix3Invert(&inertia, b.GetInverseInertiaAtCG());
    TVec3 w;
    b.WorldToBodyDir(&w, b.m_AngularVelocity);
    const double rotation = 0.5 * Vec3Dot(w, inertia.Transform(w));
    const double g = 9.80665;
    // The translation's energy is the centre of gravity's: the reference point's speed differs
    // from it as the model turns (by 0.46 m times the pitch rate on the jet).
    TVec3 v;
    b.GetPointVelocity(&v, b.m_CGOffset);
    return b.m_CGPosition.z + Vec3LengthSquared(v) / (2.0 * g) + rotation / (b.m_Mass * g);
}

float StandingHeight(modeltest::CModelHarness& h)
{
    return h.Model().m_pModelInfoSet->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS)[2];
}

float FrameTime(modeltest::CModelHarness& h)
{
    const float step = h.Body().m_MaxIntegrationStep;
    return step > 0.0f ? step : 1.0f / 60.0f;
}

TEST_F(GroundContact, EveryDefaultModelDroppedFromOneMetreComesToRestWithoutGainingEnergy)
{
    const char* models[] = {"Trainer40.MDL", "ParkFlyer.MDL", "Glider.MDL",
                            "SportJet.MDL",  "Heli50.MDL",    "Quad450.MDL"};
    for (const char* file : models)
    {
        SCOPED_TRACE(file);
        modeltest::CModelHarness h;
        ASSERT_TRUE(h.LoadData(file));
        modeltest::CGroundWorld world(GROUND_Z);
        world.Attach(h.Model());
        h.Place({0, 0, GROUND_Z + StandingHeight(h) + 1.0f}, 0, 0, 0);
        // One sub-step per frame: the model's own integration step.
        const float dt = FrameTime(h);
        const double start = Energy(h);
        double highest = start;
        for (int i = 0; i < static_cast<int>(10.0f / dt); ++i)
        {
            h.Frame(dt);
            highest = std::fmax(highest, Energy(h));
        }
        EXPECT_LE(highest, start + 1e-3);
        EXPECT_GT(h.Model().m_nContacts, 0);
        EXPECT_TRUE(h.Model().IsAtRest());
        EXPECT_FALSE(g_bModelInWater);
        // Standing on its gear, not sunk into the ground: the reference point is no lower than
        // the ground.
        EXPECT_GT(h.Body().m_Position.z, GROUND_Z);
        EXPECT_GT(h.Model().GetTimeOnGround(), 1.0f);
        EXPECT_EQ(h.Model().GetTimeInAir(), 0.0f);
    }
}

TEST_F(GroundContact, TimeInTheAirCountsUntilTheModelTouches)
{
    modeltest::CModelHarness h;
    ASSERT_TRUE(h.LoadData("Trainer40.MDL"));
    modeltest::CGroundWorld world(GROUND_Z);
    world.Attach(h.Model());
    h.Place({0, 0, GROUND_Z + 5.0f}, 0, 0, 0);
    h.Step(30, 1.0f / 60.0f);
    EXPECT_EQ(h.Model().m_nContacts, 0);
    EXPECT_NEAR(h.Model().GetTimeInAir(), 0.5f, 0.05f);
    EXPECT_EQ(h.Model().GetTimeOnGround(), 0.0f);
    EXPECT_FALSE(h.Model().IsAtRest());
}

TEST_F(GroundContact, AModelDroppedOntoWaterFloats)
{
    // No ground: the water plane at z = 0 everywhere.
    modeltest::CModelHarness h;
    ASSERT_TRUE(h.LoadData("Trainer40.MDL"));
    h.Place({0, 0, 1.0f}, 0, 0, 0);
    const float dt = FrameTime(h);
    float lowest = 1.0f;
    for (int i = 0; i < static_cast<int>(10.0f / dt); ++i)
    {
        h.Frame(dt);
        lowest = std::fmin(lowest, h.Body().m_CGPosition.z);
    }
    EXPECT_TRUE(g_bModelInWater);
    EXPECT_TRUE(h.Model().IsAtRest());
    // Buoyancy holds the centre of gravity near the surface (it balances the weight with the
    // centre of gravity 0.99 m below the float line of the buoyancy formula at most), and the
    // model neither sinks away nor drifts off.
    EXPECT_GT(lowest, -1.0f);
    EXPECT_LT(std::fabs(h.Body().m_Velocity.z), 0.2f);
    EXPECT_LT(std::hypot(h.Body().m_Position.x, h.Body().m_Position.y), 1.0f);
}

TEST_F(GroundContact, AModelFlownIntoABoxAtThirtyMetresASecondStopsAtIt)
{
    modeltest::CModelHarness h;
    ASSERT_TRUE(h.LoadData("SportJet.MDL"));
    modeltest::CGroundWorld world(GROUND_Z);
    // A wall 10 m thick, 20 m wide and 20 m high, 15 m ahead of the model.
    world.AddBox({-10, 15, GROUND_Z}, {10, 25, GROUND_Z + 20});
    world.Attach(h.Model());
    h.Place({0, 0, GROUND_Z + 3.0f}, 0, 0, 0);
    h.Body().m_Velocity.Set(0, 30, 0);
    const float dt = FrameTime(h);
    float farthest = -1000.0f;
    for (int i = 0; i < static_cast<int>(3.0f / dt); ++i)
    {
        h.Frame(dt);
        farthest = std::fmax(farthest, h.Body().m_Position.y);
    }
    // The nose reaches the wall (y = 15 at 0.95 m ahead of the reference point) and the model
    // never gets through it: it ends in front of the far face, nearly stopped.
    EXPECT_GT(farthest, 13.0f);
    EXPECT_LT(farthest, 25.0f);
    EXPECT_LT(h.Body().m_Position.y, 25.0f);
    EXPECT_LT(std::fabs(h.Body().m_Velocity.y), 3.0f);
}
}  // namespace
