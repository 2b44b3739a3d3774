// The rigid body's frame step: sub-step plans, free fall against the exact solution of the
// semi-implicit step, rotation, the runaway guard, derived flight values and the ground clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/FrameClock.h"
#include "core/Units.h"
#include "dynamics/RigidBody.h"
#include "platform/Plat_Time.h"

namespace
{
// A body of 2 kg with gravity as its only registered force, and a callback that counts.
struct TFallingBody
{
    std::unique_ptr<CRigidBody> body = std::make_unique<CRigidBody>();
    CForce weight;
    int calls = 0;
    float lastDt = 0;

    TFallingBody()
    {
        body->Init();
        body->m_Mass = 2.0f;
        body->AddForce(&weight);
        body->SetForceCallback(
            [](void* ctx, float dt) {
                TFallingBody* self = static_cast<TFallingBody*>(ctx);
                self->calls++;
                self->lastDt = dt;
                self->weight.m_Vector.Set(0, 0, -g_Gravity * self->body->m_Mass);
            },
            this);
    }
};

struct TFrameTimeGuard
{
    float saved = g_MeanScaledFrameTime;
    ~TFrameTimeGuard() { g_MeanScaledFrameTime = saved; }
};
}

TEST(RigidBodyStep, SubStepCountsFollowFrameTimeAndMaximumStep)
{
    TFrameTimeGuard guard;
    struct Case
    {
        float frameTime, maxStep;
        int steps;
        float subStep;
    } cases[] = {
        {0.0f, 0.0f, 0, 0.0f},                  // nothing moves
        {-0.01f, 0.0f, 0, 0.0f},
        {NAN, 0.01f, 0, 0.0f},
        {0.2f, 0.0f, 1, 0.083333336f},          // capped at 1/12 s
        {0.016f, 0.0f, 1, 0.016f},              // no splitting
        {0.05f, 0.02f, 3, 0.05f / 3},
        {0.02f, 0.02f, 1, 0.02f},               // equal to the step
        {0.04f, 0.02f, 3, 0.04f / 3},           // exactly twice the step
        {0.2f, 0.01f, 9, 0.083333336f / 9},     // cap first, then split
        {0.03f, -0.02f, 0, 0.0f},               // negative step: trunc(-1.5) + 1 = 0 sub-steps
        {0.05f, -0.02f, 0, 0.0f},               // trunc(-2.5) + 1 = -1: none either
    };
    for (const Case& c : cases)
    {
        TFallingBody fb;
        fb.body->m_MaxIntegrationStep = c.maxStep;
        g_MeanScaledFrameTime = c.frameTime;
        fb.body->Integrate();
        EXPECT_EQ(fb.calls, c.steps) << c.frameTime << " / " << c.maxStep;
        if (c.steps > 0)
        {
            EXPECT_NEAR(fb.lastDt, c.subStep, 1e-7f) << c.frameTime << " / " << c.maxStep;
        }
    }
    // A negative step with n = 1: trunc(0.01 / -0.02) = 0.
    TFallingBody fb;
    fb.body->m_MaxIntegrationStep = -0.02f;
    g_MeanScaledFrameTime = 0.01f;
    fb.body->Integrate();
    EXPECT_EQ(fb.calls, 1);
    EXPECT_NEAR(fb.lastDt, 0.01f, 1e-7f);
}

TEST(RigidBodyStep, FreeFallMatchesTheSemiImplicitSolution)
{
    TFrameTimeGuard guard;
    TFallingBody fb;
    fb.body->m_Position.Set(0, 0, 1000);
    fb.body->m_MaxIntegrationStep = 0.0035f;
    g_MeanScaledFrameTime = 0.02f;   // 6 sub-steps of 1/300 s
    const int frames = 150;
    for (int i = 0; i < frames; i++)
        fb.body->Integrate();
    const int n = frames * 6;
    const double h = 0.02 / 6;
    // v_n = -g n h; z_n = z0 - g h^2 n (n + 1) / 2: the continuous fall plus g h t / 2.
    const double v = -9.80665 * n * h;
    const double z = 1000.0 - 9.80665 * h * h * n * (n + 1) / 2.0;
    EXPECT_EQ(fb.calls, n);
    EXPECT_NEAR(fb.body->m_Velocity.z, v, 1e-3);
    EXPECT_NEAR(fb.body->m_Position.z, z, 2e-3);
    EXPECT_NEAR(fb.body->m_Acceleration.z, -9.80665f, 1e-4f);
    // Falling freely, nothing is felt.
    EXPECT_NEAR(fb.body->m_GLoad, 0.0f, 1e-4f);
    EXPECT_NEAR(fb.body->m_FlightPathAngle, -1.5707964f, 1e-5f);
    EXPECT_NEAR(fb.body->m_Airspeed, -v, 1e-3);
}

TEST(RigidBodyStep, ConstantTorqueSpinsAboutTheWorldAxis)
{
    TFrameTimeGuard guard;
    auto body = std::make_unique<CRigidBody>();
    body->Init();
    body->m_Mass = 1.0f;
    CMassProperties mp;
    mp.m_Inertia.SetIdentity();
    mp.m_Inertia.At(2, 2) = 0.5f;
    body->SetInertia(mp);
    CTorque yaw;
    yaw.m_Vector.Set(0, 0, 0.5f);   // angular acceleration 1 rad/s^2 about world z
    body->AddTorque(&yaw);
    g_MeanScaledFrameTime = 0.01f;
    for (int i = 0; i < 100; i++)
        body->Integrate();
    EXPECT_NEAR(body->m_AngularVelocity.z, 1.0f, 1e-4f);
    // Semi-implicit: angle = h^2 n (n + 1) / 2 = 0.505 rad, heading turns clockwise for -z.
    EXPECT_NEAR(body->m_Attitude.x, -0.505f, 1e-3f);
    const TVec3 forward = body->m_Orientation.GetColumn(1);
    EXPECT_NEAR(forward.x, -std::sin(0.505f), 1e-3f);
}

TEST(RigidBodyStep, LimitStateFiresOnlyOnAnAlarmingSum)
{
    auto body = std::make_unique<CRigidBody>();
    body->Init();
    body->m_Mass = 1.0f;
    CForce push;
    body->AddForce(&push);

    // 300 m/s with a moderate force keeps its speed.
    body->m_Velocity.Set(300, 0, 0);
    push.m_Vector.Set(9999, 0, 0);
    body->SubStep(0.001f);
    EXPECT_GT(body->m_Velocity.x, 300.0f);

    // One component above 10000 zeroes the sums, the forces and the runaway speed.
    body->m_Velocity.Set(300, 0, 0);
    body->m_AngularVelocity.Set(0, 50, 0);   // under its limit: kept
    push.m_Vector.Set(0, 10001, 0);
    body->SubStep(0.001f);
    EXPECT_EQ(push.m_Vector.y, 0.0f);
    EXPECT_EQ(body->m_ForceSum.y, 0.0f);
    EXPECT_EQ(body->m_Velocity.x, 0.0f);
    EXPECT_NEAR(body->m_AngularVelocity.y, 50.0f, 1e-3f);
    EXPECT_EQ(body->m_ForceCount, 1u);

    // A non-finite force alarms too.
    push.m_Vector.Set(NAN, 0, 0);
    body->SubStep(0.001f);
    EXPECT_TRUE(std::isfinite(body->m_Position.x));
}

TEST(RigidBodyStep, OffCentreForceTurnsAboutTheCentreOfGravity)
{
    auto body = std::make_unique<CRigidBody>();
    body->Init();
    body->m_Mass = 1.0f;
    body->m_CGOffset.Set(0, 0.5f, 0);
    CForce lift;
    body->AddForce(&lift);
    lift.m_Point.Set(0, 1.5f, 0);       // 1 m ahead of the centre of gravity
    lift.m_Vector.Set(0, 0, 2);
    body->SumForcesAndTorques();
    EXPECT_NEAR(body->m_TorqueSum.x, 2.0f, 1e-6f);   // nose up: positive about x
    EXPECT_NEAR(body->m_ForceSum.z, 2.0f, 1e-6f);
}

namespace
{
struct TDerivedCase
{
    const char* name;
    float rollDeg;
    TVec3 accel;
    TVec3 velocity;
    float gLoad, ballDeg, pathDeg;
};
}

TEST(RigidBodyStep, DerivedValuesAtRestInvertedAndInTurns)
{
    const float bank = 30.0f * DEG_TO_RAD;
    // In a coordinated turn the lift supplies the centripetal acceleration g tan(bank), towards
    // the side body z leans to; the felt weight stays along body -z.
    const float side = -g_Gravity * std::tan(bank);
    const TDerivedCase cases[] = {
        {"level rest", 0, {0, 0, 0}, {0, 0, 0}, 1.0f, 0.0f, 0.0f},
        {"inverted rest", 180, {0, 0, 0}, {0, 0, 0}, -1.0f, 180.0f, 0.0f},   // weight felt overhead
        {"coordinated 30 deg turn", 30, {side, 0, 0}, {0, 20, 0}, 1.0f / std::cos(bank), 0.0f, 0.0f},
        {"banked without turning", 30, {0, 0, 0}, {0, 20, 0}, 1.0f, -30.0f, 0.0f},
        {"climb inside dead band", 0, {0, 0, 0}, {0, 10, 0.009f}, 1.0f, 0.0f, 0.0f},
        {"45 deg climb", 0, {0, 0, 0}, {3, 4, 5}, 1.0f, 0.0f, 45.0f},
        {"2 g pull-up", 0, {0, 0, g_Gravity}, {0, 30, 0}, 2.0f, 0.0f, 0.0f},
    };
    for (const TDerivedCase& c : cases)
    {
        auto body = std::make_unique<CRigidBody>();
        body->SetAttitudeDeg(0, 0, c.rollDeg);
        body->m_Acceleration = c.accel;
        body->m_Velocity = c.velocity;
        body->UpdateDerivedValues();
        EXPECT_NEAR(body->m_GLoad, c.gLoad, 1e-4f) << c.name;
        EXPECT_NEAR(std::fabs(body->m_BallAngle * RAD_TO_DEG), std::fabs(c.ballDeg), 1e-2f) << c.name;
        EXPECT_NEAR(body->m_FlightPathAngle * RAD_TO_DEG, c.pathDeg, 1e-3f) << c.name;
        EXPECT_NEAR(body->m_Airspeed, Vec3Length(c.velocity), 1e-5f) << c.name;
    }
    // The ball swings to the low side: opposite signs for opposite banks.
    auto left = std::make_unique<CRigidBody>();
    auto right = std::make_unique<CRigidBody>();
    left->SetAttitudeDeg(0, 0, 20);
    right->SetAttitudeDeg(0, 0, -20);
    left->UpdateDerivedValues();
    right->UpdateDerivedValues();
    EXPECT_NEAR(left->m_BallAngle, -right->m_BallAngle, 1e-5f);
    EXPECT_NE(left->m_BallAngle, 0.0f);
}

TEST(RigidBodyStep, ClampToGroundPushesUpDampsAndRestartsTheContactClock)
{
    CPlatFakeTime fake;
    PLAT_SetTimeSource(&fake);
    {
        auto body = std::make_unique<CRigidBody>();
        body->m_CGOffset.Set(0, 0, 0.2f);
        body->m_Position.Set(5, 5, -1.0f);
        body->m_Velocity.Set(10, -10, -4);
        body->UpdateCGWorldPosition();
        fake.Advance(3.0);
        EXPECT_NEAR(body->GetTimeSinceReset(), 3.0, 1e-6);

        body->ClampToGround(0.5f);
        EXPECT_NEAR(body->m_Position.z + body->m_CGOffset.z, 0.5f, 1e-6f);
        EXPECT_NEAR(body->m_Position.x, 5.0f, 1e-6f);
        EXPECT_NEAR(body->m_Velocity.x, 9.5f, 1e-5f);
        EXPECT_NEAR(body->m_Velocity.y, -9.5f, 1e-5f);
        EXPECT_NEAR(body->m_Velocity.z, -0.4f, 1e-6f);
        EXPECT_NEAR(body->GetTimeSinceReset(), 0.0, 1e-9);

        // Exactly on the ground (d = 0) still damps and restarts.
        fake.Advance(1.0);
        body->ClampToGround(0.5f);
        EXPECT_NEAR(body->m_Velocity.x, 9.025f, 1e-4f);
        EXPECT_NEAR(body->GetTimeSinceReset(), 0.0, 1e-9);

        // Above the ground nothing happens.
        body->ClampToGround(0.4f);
        EXPECT_NEAR(body->m_Velocity.x, 9.025f, 1e-4f);

        // Crash inhibit and water turn the clamp off.
        const TVec3 before = body->m_Position;
        g_bModelCrashInhibit = 1;
        body->ClampToGround(10.0f);
        g_bModelCrashInhibit = 0;
        g_bModelInWater = 1;
        body->ClampToGround(10.0f);
        g_bModelInWater = 0;
        EXPECT_EQ(body->m_Position.z, before.z);
    }
    PLAT_SetTimeSource(nullptr);
}

TEST(RigidBodyStep, WaterFlagIsClearedPerSubStepAndTimesTheDryPeriod)
{
    auto body = std::make_unique<CRigidBody>();
    body->m_Mass = 1.0f;
    static bool s_wet;
    body->SetForceCallback([](void*, float) { g_bModelInWater = s_wet ? 1 : 0; }, nullptr);
    s_wet = true;
    body->SubStep(0.01f);
    EXPECT_EQ(g_fTimeOutOfWater, 0.0f);
    s_wet = false;
    body->SubStep(0.01f);
    body->SubStep(0.02f);
    EXPECT_NEAR(g_fTimeOutOfWater, 0.03f, 1e-7f);
    g_bModelInWater = 1;
    body->SubStep(0.01f);   // cleared before the callback runs
    EXPECT_EQ(g_bModelInWater, 0);
}

TEST(RigidBodyStep, StepReorthonormalisesEveryHundredFrames)
{
    TFrameTimeGuard guard;
    const uint32_t savedFrame = g_FrameCounter;
    auto body = std::make_unique<CRigidBody>();
    body->Init();
    body->m_Mass = 1.0f;
    g_MeanScaledFrameTime = 0.01f;
    body->m_Orientation.At(0, 0) = 1.1f;   // drifted
    int fixes = 0;
    for (int frame = 0; frame < 250; frame++)
    {
        g_FrameCounter = savedFrame + frame;
        if (body->Step())
            fixes++;
    }
    g_FrameCounter = savedFrame;
    EXPECT_EQ(fixes, 3);   // frames 0, 100, 200
    EXPECT_NEAR(Vec3Length(body->m_Orientation.GetColumn(0)), 1.0f, 1e-6f);
}

TEST(RigidBodyStep, AFreelySpinningBodyTurnsAboutItsCentreOfGravity)
{
    auto body = std::make_unique<CRigidBody>();
    body->Init();
    body->m_Mass = 2.0f;
    body->m_CGOffset.Set(0, 0.5f, 0);   // centre of gravity half a metre ahead of the reference
    body->m_AngularVelocity.Set(0, 0, 3);
    body->m_Velocity.Set(1, 0, 0);       // reference point velocity
    body->UpdateCGWorldPosition();
    // The centre of gravity moves with v + w x arm = (1, 0, 0) + (0, 0, 3) x (0, 0.5, 0).
    const TVec3 cgVelocity = {1.0f - 1.5f, 0, 0};
    const TVec3 cg0 = body->m_CGPosition;
    for (int i = 0; i < 1000; i++)
        body->SubStep(0.001f);
    EXPECT_NEAR(body->m_CGPosition.x, cg0.x + cgVelocity.x * 1.0f, 1e-3f);
    EXPECT_NEAR(body->m_CGPosition.y, cg0.y, 1e-3f);
    // The reference point circled the centre of gravity at the offset's distance.
    EXPECT_NEAR(Vec3Length(body->m_Position - body->m_CGPosition), 0.5f, 1e-4f);
    float heading = -3.0f;   // 3 rad of left yaw turn the heading clockwise-negative
    WrapAnglePi(heading);
    EXPECT_NEAR(body->m_Attitude.x, heading, 1e-2f);
}

TEST(RigidBodyStep, TorqueTurnsWithTheInertiaAboutTheCentreOfGravity)
{
    // A 1 x 0.2 x 0.1 m box whose centre lies 0.4 m ahead of the reference point.
    TBodyFrame frame;
    frame.Init();
    CMassProperties mp;
    mp.AddBoxMass(100.0f, {-0.5f, 0.3f, -0.05f}, {0.5f, 0.5f, 0.05f}, frame, nullptr);
    auto body = std::make_unique<CRigidBody>();
    body->Init();
    body->m_Mass = mp.m_Mass;           // 2 kg
    body->m_CGOffset = mp.m_CG;
    body->SetInertia(mp);
    CTorque yaw;
    yaw.m_Vector.Set(0, 0, 0.1f);
    body->AddTorque(&yaw);
    body->SubStep(0.001f);
    const float izzAtCG = mp.m_Mass / 12.0f * (1.0f * 1.0f + 0.2f * 0.2f);
    EXPECT_NEAR(body->m_AngularAcceleration.z, 0.1f / izzAtCG, 1e-3f);
    // A pure torque leaves the centre of gravity where it was.
    EXPECT_NEAR(body->m_CGPosition.y, 0.4f, 1e-6f);
}

TEST(RigidBodyStep, ABodyWithoutMassStaysFinite)
{
    auto body = std::make_unique<CRigidBody>();
    body->Init();
    CForce push;
    push.m_Vector.Set(5, 0, 0);
    body->AddForce(&push);
    body->SubStep(0.01f);
    EXPECT_EQ(body->m_Acceleration.x, 0.0f);
    EXPECT_TRUE(std::isfinite(body->m_Position.x));
}
