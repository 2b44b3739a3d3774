// Rolling out on a hard runway: every wheeled model loaded from its file, let go on level ground
// in still air at a landing's ground speed, with its engine stopped or idling.
//
// A small tyre flattened under its load resists rolling with a share Crr of that load at any
// speed: 0.02-0.04 on asphalt (the more, the smaller the wheel), 0.08-0.25 on grass. The files
// give the trainer's and the park flyer's 60-80 mm wheels 0.04, the jet's and the glider's 0.02
// (FWD_DYNAMIC_FRICTION). Worked out by hand:
// - Engine stopped, from v0 = 10 m/s: the wheels alone decelerate the model by Crr g, so it
//   stops within v0^2 / (2 Crr g): 127 m at 0.04, 255 m at 0.02. The drag only shortens that
//   (the lift of the wing at its ground attitude takes load off the wheels, but a model rolling
//   with a lift to drag ratio below 1 / Crr = 25 loses more to the drag than to the unloading).
//   A free wheel is no brake either: the model rolls at least v0^2 / (2 * 0.3 g) = 17 m.
// - The trainer's engine idling at 2600 rpm: its 11 x 6 propeller pulls 1.56 N standing, falling
//   to nothing at the pitch speed 6.6 m/s (2600 rpm x 6 in) and braking beyond it. The wheels
//   take 0.04 x 25.7 N = 1.03 N: the pull and the rolling resistance balance at about
//   6.6 x (1 - 1.03 / 1.56) = 2.2 m/s for a thrust falling in a straight line, and a little more
//   since a propeller's thrust falls slowly at first. So the trainer slows from 10 m/s to a creep
//   of 1.5-3.5 m/s and keeps it, as a real glow trainer on a paved runway does (into the landing
//   lesson's 10 km/h wind it nearly stands); rolling at 5.5 m/s on was the fault.
#include <gtest/gtest.h>

#include <cmath>

#include "FlyingModelTest.h"
#include "GroundWorld.h"
#include "ModelHarness.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_RadioChannels.h"
#include "parts/T_Wheel3.h"

namespace
{
const float GROUND_Z = 10.0f;
const float DT = 1.0f / 60.0f;
const float G = 9.80665f;

class Rollout : public modeltest::CFlyingModelTest
{
protected:
    // Loads the model standing on the ground facing +y with its brakes off, starts the engine
    // when asked, lets it settle and sets it rolling at v0 (m/s).
    void Roll(modeltest::CModelHarness& h, modeltest::CGroundWorld& world, const char* file, bool idle, float v0)
    {
        ASSERT_TRUE(h.LoadData(file));
        world.Attach(h.Model());
        const float standing = h.Model().m_pModelInfoSet->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS)[2];
        h.Place({0, 0, GROUND_Z + standing + 0.02f}, 0, 0, 0);
        h.SetStick(RCH_THR, -1.0f);
        h.SetStick(RCH_BRKE, -1.0f);
        h.Frame(DT);   // the arming sees the arm switch once before
        if (idle)
            h.Model().m_pModelInfo->ArmByLesson();
        h.Step(120, DT);
        h.Body().m_Velocity.Set(0, v0, 0);
    }
    static float RollingFriction(modeltest::CModelHarness& h)
    {
        auto* w = static_cast<CPartWheel3*>(h.Model().GetPartSet()->GetWheels().GetPtr(0));
        return w->m_Set.GetFloat(CPropertySet_Wheel3::ROW_FWD_DYNAMIC_FRICTION);
    }
};

TEST_F(Rollout, EveryWheeledModelWithItsEngineStoppedStopsWithinItsRollingDistance)
{
    const float v0 = 10.0f;
    for (const char* file : {"Trainer40.MDL", "ParkFlyer.MDL", "SportJet.MDL", "Glider.MDL"})
    {
        SCOPED_TRACE(file);
        modeltest::CModelHarness h;
        modeltest::CGroundWorld world(GROUND_Z);
        Roll(h, world, file, false, v0);
        const TVec3 start = h.Body().m_Position;
        const float bound = v0 * v0 / (2.0f * RollingFriction(h) * G);
        for (int i = 0; i < 60 * 60 && Vec3Length(h.Body().m_Velocity) > 0.05f; ++i)
            h.Frame(DT);
        const float rolled = std::hypot(h.Body().m_Position.x - start.x, h.Body().m_Position.y - start.y);
        EXPECT_LT(Vec3Length(h.Body().m_Velocity), 0.05f);
        EXPECT_LT(rolled, bound);
        EXPECT_GT(rolled, v0 * v0 / (2.0f * 0.3f * G));
    }
}

TEST_F(Rollout, TheTrainerAtIdleSlowsToACreepAndKeepsCreeping)
{
    modeltest::CModelHarness h;
    modeltest::CGroundWorld world(GROUND_Z);
    Roll(h, world, "Trainer40.MDL", true, 10.0f);
    ASSERT_NEAR(RollingFriction(h), 0.04f, 1e-6f);
    h.Step(30 * 60, DT);
    const TVec3 p = h.Body().m_Position;
    EXPECT_GT(h.Body().m_Velocity.y, 1.5f);
    EXPECT_LT(h.Body().m_Velocity.y, 3.5f);
    // Steady: ten seconds on it neither stops nor speeds up.
    h.Step(10 * 60, DT);
    const float mean = (h.Body().m_Position.y - p.y) / 10.0f;
    EXPECT_GT(mean, 1.5f);
    EXPECT_LT(mean, 3.5f);
    EXPECT_EQ(h.Model().m_nContacts > 0, true);
}
}  // namespace
