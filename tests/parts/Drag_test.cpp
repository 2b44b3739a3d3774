// Drag_test.cpp - the drag part on a headless model: frontal drag against q Cd A opposite the
// airflow, angular damping, the runaway-spin guard, the random torque's dependence on vertical
// speed, and where the parachute pulls.
#include <gtest/gtest.h>

#include <cmath>

#include "../model/ModelHarness.h"
#include "core/Loader.h"
#include "core/Units.h"
#include "parts/T_Drag.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Parachute.h"

using modeltest::CModelHarness;

namespace
{
// A single block with nothing about drag in the text; the fixture still expects the built model to
// hold a drag part, which it then sets up through its property rows.
const char* const BLOCK_MODEL = ".MASS Block\n{\n  .MASS 2\n  .POSITION 0 0 0\n  .SIZE 0.2 0.2 0.2\n}\n";

// Each test gets a freshly built model and drives the part directly: set the body's state and the
// properties, call RunFrame or CalcForces, then read the results. The force and torque accessors
// return references into the part's own arrays, so the next calculation changes what they show.
class DragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_AirDensity = 1.225f;
        CLoader loader;
        // A failed ASSERT here or below ends SetUp, and gtest then skips the test body, so the
        // tests can use pDrag without checking it for null.
        ASSERT_TRUE(loader.InitFromText(BLOCK_MODEL, "test.MDL"));
        g_pEngineDynamic = &h.Model();
        h.Model().Build(&loader);
        pDrag = dynamic_cast<CPartDrag*>(h.Model().GetPartSet()->FindPartOfType(PART_DRAG, nullptr));
        ASSERT_NE(pDrag, nullptr);
        h.Place({0, 0, 100}, 0, 0, 0);
    }
    CRigidBody& Body() { return h.Body(); }
    const CForce& Frontal() { return pDrag->m_pForces[CPartDrag::FORCE_FRONTAL_DRAG]; }
    const CForce& Chute() { return pDrag->m_pForces[CPartDrag::FORCE_PARACHUTE]; }
    const TVec3& Torque() { return pDrag->m_pTorques[CPartDrag::TORQUE_DRAG].m_Vector; }
    // A property reaches the part only through ApplyProperties. Setting two in a row briefly pairs
    // a new value with an old one, which does no harm because CalcForces runs after both.
    void SetFloat(int row, float value)
    {
        pDrag->m_Set.SetFloat(row, value);
        pDrag->ApplyProperties();
    }

    CModelHarness h;
    CPartDrag* pDrag = nullptr;
};

// A tolerance of 0 demands exact equality in each component; the tests use it where a result must
// be zero, untouched or exactly halved.
void ExpectVec(const TVec3& v, float x, float y, float z, float tol)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}
}  // namespace

TEST_F(DragTest, FrontalDragIsDynamicPressureTimesCdTimesAreaAgainstTheMotion)
{
    struct TCase
    {
        TVec3 velocity;  // m/s, calm air
        float area, cd, rho;
    };
    const TCase cases[] = {
        {{-10, 0, 0}, 0.05f, 0.4f, 1.225f},  // defaults: 1.225 N along +x
        {{0, 20, 0}, 0.05f, 0.4f, 1.225f},
        {{3, -4, 12}, 0.3f, 1.1f, 1.0f},
        {{0, 0, -30}, 0.0f, 0.4f, 1.225f},   // no area: no drag
        {{5, 5, 0}, 0.05f, 0.0f, 1.225f},    // no coefficient: no drag
    };
    for (const TCase& c : cases)
    {
        SetFloat(CPropertySet_Drag::ROW_FRONTAL_DRAG_AREA, c.area);
        SetFloat(CPropertySet_Drag::ROW_FRONTAL_DRAG_COEFFICIENT, c.cd);
        // Set after ApplyProperties has run, so the case passes only if CalcForces takes the
        // density from the global at the time of the call.
        g_AirDensity = c.rho;
        Body().m_Velocity = c.velocity;
        pDrag->CalcForces(0.01f);
        const float speed = Vec3Length(c.velocity);
        const float drag = 0.5f * c.rho * speed * speed * c.cd * c.area;
        const TVec3& f = Frontal().m_Vector;
        // The tolerance is absolute near zero and relative for large forces: the third case has
        // speed 13 and drag 0.5 * 1 * 169 * 1.1 * 0.3 = 27.9 N, giving about 0.003 N.
        EXPECT_NEAR(Vec3Length(f), drag, 1e-4f * (1 + drag));
        // Without drag the force has no direction, and the cosine below would divide by zero.
        if (drag > 0)
        {
            // Opposite the motion through the air.
            EXPECT_NEAR(Vec3Dot(f, c.velocity) / (Vec3Length(f) * speed), -1.0f, 1e-5f);
        }
    }
    g_AirDensity = 1.225f;
    Body().m_Velocity.Set(-10, 0, 0);
    SetFloat(CPropertySet_Drag::ROW_FRONTAL_DRAG_AREA, 0.05f);
    SetFloat(CPropertySet_Drag::ROW_FRONTAL_DRAG_COEFFICIENT, 0.4f);
    pDrag->CalcForces(0.01f);
    ExpectVec(Frontal().m_Vector, 1.225f, 0, 0, 1e-5f);
}

TEST_F(DragTest, FrontalDragActsAtTheOffsetFromTheCentreOfGravity)
{
    const float offset[3] = {0.1f, -0.3f, 0.05f};
    pDrag->m_Set.SetVec3(CPropertySet_Drag::ROW_POSITION_REL_CM, offset);
    pDrag->ApplyProperties();
    Body().m_CGOffset.Set(0.0f, 0.2f, -0.01f);
    pDrag->CalcForces(0.01f);
    // The point is the property offset plus the body's centre-of-gravity offset: y is -0.3 + 0.2 =
    // -0.1 and z is 0.05 - 0.01 = 0.04.
    ExpectVec(Frontal().m_Point, 0.1f, -0.1f, 0.04f, 1e-6f);
}

// The quadratic term scales with the length of the whole spin vector, not with each component: for
// (1, -2, 2) the x factor is 0.01 + 0.003 * 3 = 0.019, where a per-axis rule would give 0.013.
TEST_F(DragTest, AngularDampingIsLinearPlusQuadraticAgainstTheSpin)
{
    struct TCase
    {
        TVec3 w;
        TVec3 expected;
    };
    const TCase cases[] = {
        {{0, 0, 2}, {0, 0, -0.032f}},                           // -0.01*2 - 0.003*2*2
        {{1, -2, 2}, {-0.019f, 0.038f, -0.038f}},               // |w| = 3: -(0.01 + 0.009) w
        {{0, 0, 0}, {0, 0, 0}},
    };
    pDrag->RunFrame(0.0f);  // no vertical speed: no random torque
    for (const TCase& c : cases)
    {
        Body().m_AngularVelocity = c.w;
        pDrag->CalcForces(0.01f);
        ExpectVec(Torque(), c.expected.x, c.expected.y, c.expected.z, 1e-6f);
        // Damping must act through the torque alone; CalcForces leaves the spin itself as it was.
        ExpectVec(Body().m_AngularVelocity, c.w.x, c.w.y, c.w.z, 0.0f);
    }
}

TEST_F(DragTest, ARunawayDampingTorqueHalvesTheSpinInsteadOfActing)
{
    SetFloat(CPropertySet_Drag::ROW_ANGULAR_DAMPING_LIN, 10.0f);
    SetFloat(CPropertySet_Drag::ROW_ANGULAR_DAMPING_SQ, 0.0f);
    pDrag->RunFrame(0.0f);
    Body().m_AngularVelocity.Set(4, 0, -15);  // 150 N m about z
    pDrag->CalcForces(0.01f);
    ExpectVec(Torque(), 0, 0, 0, 0.0f);
    // All axes are halved together, even x, whose own share of the torque is only 40 N m.
    ExpectVec(Body().m_AngularVelocity, 2, 0, -7.5f, 0.0f);
    // Just below the limit the torque acts and the spin stays.
    Body().m_AngularVelocity.Set(0, 9.9f, 0);
    pDrag->CalcForces(0.01f);
    ExpectVec(Torque(), 0, -99.0f, 0, 1e-3f);
    EXPECT_FLOAT_EQ(Body().m_AngularVelocity.y, 9.9f);
}

TEST_F(DragTest, RandomTorqueGrowsWithVerticalSpeedSquaredAndIsAbsentInLevelFlight)
{
    SetFloat(CPropertySet_Drag::ROW_ANGULAR_DAMPING_LIN, 0.0f);
    SetFloat(CPropertySet_Drag::ROW_ANGULAR_DAMPING_SQ, 0.0f);
    Body().m_AngularVelocity.Set(0, 0, 0);
    float largest = 0.0f;
    for (int frame = 0; frame < 600; ++frame)
    {
        h.Time().Advance(0.01);
        Body().m_Velocity.Set(15, 0, 0);  // fast but level
        pDrag->RunFrame(0.01f);
        pDrag->CalcForces(0.01f);
        // From the second frame on, this follows a descending step, so a random torque left over
        // from that step would show up here.
        ExpectVec(Torque(), 0, 0, 0, 0.0f);

        Body().m_Velocity.Set(0, 0, -20);
        pDrag->RunFrame(0.01f);
        pDrag->CalcForces(0.01f);
        const TVec3 t = Torque();
        // The random torque acts about x and y only; with both damping coefficients at zero,
        // nothing is left about z.
        EXPECT_EQ(t.z, 0.0f);
        // (a, b) in -1..1 times 20^2 * 1e-4.
        EXPECT_LE(std::fabs(t.x), 0.04f + 1e-6f);
        EXPECT_LE(std::fabs(t.y), 0.04f + 1e-6f);
        largest = std::fmax(largest, std::fmax(std::fabs(t.x), std::fabs(t.y)));
    }
    // Guards against a signal that stays near zero: 0.005 of the possible 0.04 means a random
    // value above 0.125 in size at least once.
    EXPECT_GT(largest, 0.005f);
}

TEST_F(DragTest, ParachuteForceIsZeroUntilFlyingThenPullsAtTheAttachmentPoint)
{
    CParachute* pChute = pDrag->GetParachute();
    pDrag->m_Set.SetInt(CPropertySet_Drag::ROW_PARACHUTE_ENABLED, 1);
    pDrag->ApplyProperties();
    ASSERT_TRUE(pChute->IsUsedByModel());
    Body().m_CGOffset.Set(0, 0.05f, 0);

    pDrag->RunFrame(0.01f);  // SAFE -> ARMED (fire switch off)
    ASSERT_EQ(pChute->GetState(), CParachute::STATE_ARMED);
    pDrag->CalcForces(0.01f);
    ExpectVec(Chute().m_Vector, 0, 0, 0, 0.0f);

    struct TCase
    {
        int flightType;  // the model-info list index that picks the category
        TVec3 attach;
    };
    const TCase cases[] = {
        {2, {0, -0.5f, 0.02f}},   // fixed wing: 0.5 m behind, 0.02 m above
        {9, {0, 0.1f, -0.05f}},   // helicopter
        {7, {0, 0, 0.02f}},       // multirotor and others
    };
    for (const TCase& c : cases)
    {
        // The previous case left the parachute flying, so each case resets it and lets RunFrame
        // arm it again before Deploy.
        pChute->Reset();
        pDrag->RunFrame(0.01f);
        ASSERT_EQ(pChute->GetState(), CParachute::STATE_ARMED);
        pChute->Deploy();
        ASSERT_EQ(pChute->GetState(), CParachute::STATE_FLYING);
        // Canopy beyond the line's length straight above: the line pulls.
        CRigidBody* pCanopy = pChute->GetCanopyBody();
        // The canopy is put at rest 0.1 m past the line's length, measured from the body's current
        // position, so each case starts from the same stretch.
        pCanopy->m_Velocity.Set(0, 0, 0);
        pCanopy->m_Position = Body().m_Position + TVec3{0, 0, pChute->m_fLineLength + 0.1f};
        h.Model().m_pModelInfoSet->m_nFlightType1 = c.flightType;
        pDrag->CalcForces(0.001f);
        // The attachment point is shifted by the centre-of-gravity offset as well: for the fixed
        // wing y is -0.5 + 0.05 = -0.45.
        ExpectVec(Chute().m_Point, c.attach.x, c.attach.y + 0.05f, c.attach.z, 1e-6f);
        const TVec3 line = pChute->GetLineForce();
        EXPECT_LT(line.z, -1.0f);  // on the canopy, toward the model
        // The model receives exactly the opposite of the line force on the canopy, so here it is
        // pulled upward.
        ExpectVec(Chute().m_Vector, -line.x, -line.y, -line.z, 0.0f);
    }
}
