// Rigid body bookkeeping: mass boxes against the analytic box, the accumulator, frames, the
// bounded force and torque tables and the debug texts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/DynArray.h"
#include "dynamics/DYN_Draw.h"
#include "dynamics/RigidBody.h"
#include "DynTestUtil.h"

namespace
{
TColorRGBA8 Red()
{
    TColorRGBA8 c;
    c.SetBytes(255, 0, 0, 255);
    return c;
}

// Inertia tensor of a uniform box about the origin: its own inertia about its centre, turned by
// the frame's rotation, plus the parallel-axis shift to the centre's position.
CMatrix3 AnalyticBoxTensor(float mass, const TVec3& size, const CMatrix3& rot, const TVec3& centre)
{
    const float own[3] = {mass / 12 * (size.y * size.y + size.z * size.z),
                          mass / 12 * (size.x * size.x + size.z * size.z),
                          mass / 12 * (size.x * size.x + size.y * size.y)};
    CMatrix3 t;
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
        {
            float sum = 0;
            for (int k = 0; k < 3; k++)
                sum += rot.At(r, k) * own[k] * rot.At(c, k);
            const float shift = (r == c ? Vec3LengthSquared(centre) : 0.0f) - centre[r] * centre[c];
            t.At(r, c) = sum + mass * shift;
        }
    return t;
}
}

TEST(MassProperties, BoxMassAndInertiaMatchTheAnalyticBox)
{
    struct Case
    {
        TVec3 a, b;
        float headingDeg, pitchDeg;
        TVec3 framePos;
    } cases[] = {
        {{-0.5f, -0.25f, -0.1f}, {0.5f, 0.25f, 0.1f}, 0, 0, {0, 0, 0}},          // centred
        {{0.2f, 0.1f, -0.05f}, {0.6f, 0.3f, 0.05f}, 0, 0, {0, 0, 0}},            // off centre
        {{-0.02f, -0.3f, 0.0f}, {0.04f, 0.3f, 0.03f}, 30, 20, {0.1f, -0.5f, 0.2f}}, // turned frame
    };
    for (const Case& c : cases)
    {
        TBodyFrame frame;
        frame.Init();
        frame.m_Position = c.framePos;
        frame.m_Orientation.SetEuler(0, c.headingDeg * DEG_TO_RAD, c.pitchDeg * DEG_TO_RAD, 0);
        CMassProperties mp;
        mp.AddBoxMass(250.0f, c.a, c.b, frame, nullptr);

        const TVec3 size = c.b - c.a;
        const float mass = 250.0f * size.x * size.y * size.z;
        EXPECT_NEAR(mp.m_Mass, mass, mass * 1e-5f);
        const TVec3 centre = frame.LocalToWorldPoint((c.a + c.b) * 0.5f);
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(mp.m_CG[i], centre[i], 1e-5f);
        const CMatrix3 expected = AnalyticBoxTensor(mass, size, frame.m_Orientation, centre);
        for (int i = 0; i < 9; i++)
            EXPECT_NEAR(mp.m_Inertia.m[i], expected.m[i], 1e-4f * (std::fabs(expected.m[0]) + 1e-6f))
                << "element " << i;
    }
}

TEST(MassProperties, CellCountFollowsBoxSize)
{
    TBodyFrame frame;
    frame.Init();
    CMassProperties small, longBox;
    small.AddBoxMass(1.0f, {0, 0, 0}, {0.04f, 0.03f, 0.02f}, frame, nullptr);
    longBox.AddBoxMass(1.0f, {0, 0, 0}, {1.0f, 0.02f, 0.02f}, frame, nullptr);
    EXPECT_EQ(small.m_pPoints->GetCount(), 5 * 5 * 5);
    EXPECT_EQ(longBox.m_pPoints->GetCount(), 10 * 5 * 5);
}

TEST(MassProperties, SwappedCornersGiveNegativeMassAndZeroMassKeepsCentre)
{
    TBodyFrame frame;
    frame.Init();
    CMassProperties box;
    box.AddBoxMass(10.0f, {1, 0, 0}, {0, 1, 1}, frame, nullptr);
    EXPECT_NEAR(box.m_Mass, -10.0f, 1e-5f);

    CMassProperties a, empty;
    a.m_CG.Set(1, 2, 3);
    a.Add(&empty);
    a.Add(nullptr);
    EXPECT_EQ(a.m_CG.x, 1.0f);
    EXPECT_EQ(a.m_CG.z, 3.0f);
    EXPECT_EQ(a.m_Mass, 0.0f);
}

TEST(MassProperties, AddCombinesCentresByMass)
{
    TBodyFrame frame;
    frame.Init();
    CMassProperties total, left, right;
    left.AddBoxMass(1000.0f, {-1.1f, -0.05f, -0.05f}, {-0.9f, 0.05f, 0.05f}, frame, nullptr);
    right.AddBoxMass(3000.0f, {0.9f, -0.05f, -0.05f}, {1.1f, 0.05f, 0.05f}, frame, nullptr);
    total.Add(&left);
    total.Add(&right);
    EXPECT_NEAR(total.m_Mass, 8.0f, 1e-4f);
    EXPECT_NEAR(total.m_CG.x, 0.5f, 1e-5f);   // (2 * -1 + 6 * 1) / 8
    EXPECT_EQ(total.m_pPoints->GetCount(), left.m_pPoints->GetCount() + right.m_pPoints->GetCount());
}

TEST(RigidBody, ForceAndTorqueTablesRefuseTheExcessWithALogLine)
{
    dyntest::CLogCapture log;
    auto body = std::make_unique<CRigidBody>();
    std::vector<CForce> forces(CRigidBody::MAX_FORCES + 1);
    std::vector<CTorque> torques(CRigidBody::MAX_TORQUES + 1);
    for (int i = 0; i < CRigidBody::MAX_FORCES; i++)
        ASSERT_TRUE(body->AddForce(&forces[i]));
    for (int i = 0; i < CRigidBody::MAX_TORQUES; i++)
        ASSERT_TRUE(body->AddTorque(&torques[i]));
    forces.back().Set("Extra", 1, Red());
    EXPECT_FALSE(body->AddForce(&forces.back()));
    EXPECT_FALSE(body->AddTorque(&torques.back()));
    EXPECT_EQ(body->m_ForceCount, (uint32_t)CRigidBody::MAX_FORCES);
    EXPECT_EQ(body->m_TorqueCount, (uint32_t)CRigidBody::MAX_TORQUES);
    EXPECT_NE(log.Text().find("Too many forces"), std::string::npos);
    EXPECT_NE(log.Text().find("<Extra>"), std::string::npos);
    EXPECT_NE(log.Text().find("Too many torques"), std::string::npos);
}

TEST(RigidBody, WorldToBodyUsesTheNewAttitudeAndSetInertiaInverts)
{
    auto body = std::make_unique<CRigidBody>();
    TVec3 out;
    body->WorldToBodyDir(&out, {1, 0, 0});   // computes the identity inverse
    body->SetAttitudeDeg(90, 0, 0);          // heading 90: forward (body y) points to world +x
    body->WorldToBodyDir(&out, {1, 0, 0});
    EXPECT_NEAR(out.x, 0, 1e-6f);
    EXPECT_NEAR(out.y, 1, 1e-6f);

    body->m_Position.Set(10, 0, 0);
    TVec3 world;
    body->BodyToWorldPoint(&world, {0, 2, 0});
    EXPECT_NEAR(world.x, 12, 1e-5f);
    body->WorldPointToBody(&out, world);
    EXPECT_NEAR(out.y, 2, 1e-5f);

    CMassProperties mp;
    mp.m_Inertia.SetIdentity();
    mp.m_Inertia.At(0, 0) = 2;
    mp.m_Inertia.At(2, 2) = 4;
    body->SetInertia(mp);
    EXPECT_NEAR(body->m_InverseInertia.At(0, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(body->m_InverseInertia.At(2, 2), 0.25f, 1e-6f);
    mp.Reset();   // singular
    body->SetInertia(mp);
    EXPECT_EQ(body->m_InverseInertia.At(0, 0), 1.0f);
}

TEST(RigidBody, PointVelocityAddsRotation)
{
    auto body = std::make_unique<CRigidBody>();
    body->m_Velocity.Set(1, 0, 0);
    body->m_AngularVelocity.Set(0, 0, 2);   // yawing left at 2 rad/s
    TVec3 v;
    body->GetPointVelocity(&v, {1, 0, 0});  // right wing tip moves forward
    EXPECT_NEAR(v.x, 1, 1e-6f);
    EXPECT_NEAR(v.y, 2, 1e-6f);
}

TEST(RigidBody, SetArrowScaleReachesEveryRegistration)
{
    auto body = std::make_unique<CRigidBody>();
    CForce f1, f2;
    CTorque t1;
    body->AddForce(&f1);
    body->AddForce(&f2);
    body->AddTorque(&t1);
    body->SetArrowScale(1.0f);
    EXPECT_EQ(f1.m_Scale, 1.0f);
    EXPECT_EQ(f2.m_Scale, 1.0f);
    EXPECT_EQ(t1.m_Scale, 1.0f);
}

TEST(RigidBody, DebugTextsPadNamesAndPrintTheBlock)
{
    CForce f;
    f.Set("Lift", 1, Red());
    f.m_Vector.Set(3, 4, 0);
    CStr text;
    f.DebugPrint(text);
    EXPECT_STREQ(text.Get(), "Lift          Dir: [   5.000] (   3.000,    4.000,    0.000)  Pos:(   0.000,    "
                             "0.000,    0.000)");
    CTorque t;
    t.Set("AVeryLongTorqueName", 1, Red());
    CStr ttext;
    t.DebugPrint(ttext);
    EXPECT_STREQ(ttext.Get(), "AVeryLongTorqueName  Torque:(   0.000)<   0.000,    0.000,    0.000>");

    auto body = std::make_unique<CRigidBody>();
    body->m_Mass = 2.5f;
    CStr block;
    body->DebugPrint(block);
    EXPECT_EQ(std::string(block.Get()).rfind("Dynamics:\nPos          (", 0), 0u);
    EXPECT_NE(std::string(block.Get()).find("Mass         (     2.50000) Kg\n"), std::string::npos);
    EXPECT_NE(std::string(block.Get()).find("TurnCoordinator BallAngle [0.0deg]\n"), std::string::npos);
}

TEST(RigidBody, ForceArrowStartsAtTheWorldPointOfApplication)
{
    TBodyFrame frame;
    frame.Init();
    frame.m_Position.Set(1, 2, 3);
    frame.m_Orientation.SetEuler(0, 90 * DEG_TO_RAD, 0, 0);
    CForce f;
    f.Set("Thrust", 0.5f, Red());
    f.m_Point.Set(0, 1, 0);
    f.m_Vector.Set(0, 0, 4);
    TVec3 from, to;
    f.GetArrow(frame, &from, &to);
    EXPECT_NEAR(from.x, 2, 1e-6f);
    EXPECT_NEAR(to.z, 5, 1e-6f);

    CColorLineList lines;
    g_pDynDebugLines3D = &lines;
    f.Draw(frame);
    g_pDynDebugLines3D = nullptr;
    ASSERT_EQ(lines.GetCount(), 1);
    EXPECT_EQ(lines.Get(0).color.r, 255);
}
