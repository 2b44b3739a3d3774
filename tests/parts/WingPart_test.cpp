// The wing part in a model: what it builds from its block (segments, mass, servos, bias) and
// the forces it hands to the rigid body. The segment geometry itself is covered with the
// panel code (tests/dynamics/AirfoilWing_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../model/ModelHarness.h"
#include "PartsTestSupport.h"
#include "dynamics/Airfoil.h"
#include "parts/T_Servo.h"
#include "parts/T_Wing3.h"

namespace
{
// A model of one wing block (the given keys) with one servo "S", and the model information
// carrying the control bias.
std::string ModelText(const std::string& wingKeys, const char* bias = "1")
{
    return std::string(".MODEL_INFO Model\r\n{\r\n  .BIAS_WING_CONTROL ") + bias +
           "\r\n}\r\n.SERVO S\r\n{\r\n  .CHANNEL RECEIVER:Ch2-Elevator\r\n}\r\n.WING3 W\r\n{\r\n" + wingKeys + "}\r\n";
}

class WingPart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pOldBank = g_pAirfoilBank;
        g_pAirfoilBank = &m_Bank;
        m_Bank.ListAirfoilFiles(KORVANE_DATA_DIR);
    }
    void TearDown() override { g_pAirfoilBank = m_pOldBank; }

    CPartWing3* Load(const std::string& wingKeys, const char* bias = "1")
    {
        m_Dir.Write("w.MDL", ModelText(wingKeys, bias));
        EXPECT_TRUE(m_Harness.Load(std::string(m_Dir.c_str()) + "/", "w.MDL"));
        m_Harness.Place({0, 0, 50}, 0, 0, 0);
        return m_Harness.FindPart<CPartWing3>("W");
    }
    // Flies the body forward at v m/s and runs the wing's force step once.
    void Fly(CPartWing3* pWing, float v, float servo)
    {
        m_Harness.FindPart<CPartServo>("S")->m_fPosition = servo;
        m_Harness.Body().m_Velocity.Set(0, v, 0);
        pWing->CalcForces(0.005f);
    }
    static TVec3 SumLift(const CPartWing3* pWing)
    {
        TVec3 sum;
        for (int i = 0; i < pWing->GetSegmentCount(); ++i)
            sum += pWing->m_pForces[2 * i].m_Vector;
        return sum;
    }

    partstest::CTempDir m_Dir;
    CAirfoilBank m_Bank;
    CAirfoilBank* m_pOldBank = nullptr;
    modeltest::CModelHarness m_Harness;
};
}  // namespace

TEST_F(WingPart, BlockBuildsSegmentsSpanAreaAndMass)
{
    struct TCase
    {
        const char* keys;
        int segments;
        float span, area, aspect, projected, mass;
    };
    // The airfoil is named: a missing AIRFOIL key does not fall back to its default yet.
    const TCase cases[] = {
        // Defaults: 2 x 2 segments of 0.35 x 0.15 m.
        {"", 4, 1.4f, 0.21f, 9.3333f, 1.4f, 0.0f},
        {"  .SYMMETRICAL 0\r\n  .NUMBER_OF_SEGMENTS 3\r\n", 3, 0.7f, 0.105f, 4.6667f, 0.7f, 0.0f},
        // Current area density: density x area.
        {"  .DENSITY_KG_PER_SQ_METER_V502 1\r\n", 4, 1.4f, 0.21f, 9.3333f, 1.4f, 0.21f},
        // Older density grows with the chord: 0.3 m chords weigh twice the area density.
        {"  .DENSITY_KG_PER_SQ_METER 1\r\n  .ROOT_CHORD 0.3\r\n  .TIP_CHORD 0.3\r\n", 4, 1.4f, 0.42f, 4.6667f, 1.4f,
         0.84f},
        // Dihedral and an offset root widen the projected span.
        {"  .POSITION 0.1 0 0\r\n  .DIHEDRAL 60\r\n", 4, 1.4f, 0.21f, 9.3333f, 0.2f + 0.7f, 0.0f},
        // A fin stands upright: no projected span.
        {"  .SYMMETRICAL 0\r\n  .ROLL_ANGLE 90\r\n", 2, 0.7f, 0.105f, 4.6667f, 0.0f, 0.0f},
    };
    for (const TCase& c : cases)
    {
        CPartWing3* pWing = Load(std::string("  .AIRFOIL NACA0012A\r\n") + c.keys);
        ASSERT_NE(pWing, nullptr) << c.keys;
        EXPECT_TRUE(pWing->IsActive()) << c.keys;
        EXPECT_EQ(pWing->GetSegmentCount(), c.segments) << c.keys;
        EXPECT_NEAR(pWing->GetSpan(), c.span, 1e-5f) << c.keys;
        EXPECT_NEAR(pWing->GetArea(), c.area, 1e-5f) << c.keys;
        EXPECT_NEAR(pWing->GetAspectRatio(), c.aspect, 1e-3f) << c.keys;
        EXPECT_NEAR(pWing->GetProjectedSpan(), c.projected, 1e-5f) << c.keys;
        EXPECT_NEAR(pWing->GetMass(), c.mass, 1e-4f) << c.keys;
        // The plates lie on the chord: half a chord behind the leading edge.
        if (c.mass > 0.0f)
        {
            EXPECT_NEAR(pWing->m_pMassProperties->m_CG.y, -0.5f * pWing->GetSegment(0).chord, 1e-3f) << c.keys;
        }
    }
}

TEST_F(WingPart, UnknownAirfoilLeavesTheWingWithoutForce)
{
    CPartWing3* pWing = Load("  .AIRFOIL NoSuchFoil\r\n");
    ASSERT_NE(pWing, nullptr);
    EXPECT_FALSE(pWing->IsActive());
    Fly(pWing, 15.0f, 0.0f);
    for (int i = 0; i < pWing->m_nForces; ++i)
        EXPECT_EQ(Vec3Length(pWing->m_pForces[i].m_Vector), 0.0f);
}

TEST_F(WingPart, LevelFlightLiftsUpAndDragsBackAtTheSegments)
{
    CPartWing3* pWing = Load("  .AIRFOIL NACA2412\r\n  .INCIDENCE 4\r\n");
    Fly(pWing, 15.0f, 0.0f);
    // 0.5 rho V^2 S CL with CL about 0.4..0.8 at 4 degrees above the zero-lift line.
    const float q = 0.5f * 1.225f * 15.0f * 15.0f;
    const TVec3 lift = SumLift(pWing);
    EXPECT_GT(lift.z, q * 0.21f * 0.3f);
    EXPECT_LT(lift.z, q * 0.21f * 0.9f);
    for (int i = 0; i < pWing->GetSegmentCount(); ++i)
    {
        const CForce& drag = pWing->m_pForces[2 * i + 1];
        EXPECT_LT(drag.m_Vector.y, 0.0f);
        // Applied on the chord, behind the leading edge, at the segment's span station.
        EXPECT_NEAR(drag.m_Point.x, pWing->GetSegment(i).position.x, 1e-3f);
        EXPECT_LT(drag.m_Point.y, 0.0f);
        EXPECT_GT(drag.m_Point.y, -0.15f);
    }
    // Forces past the segments stay unused.
    for (int i = 2 * pWing->GetSegmentCount(); i < pWing->m_nForces; ++i)
        EXPECT_EQ(Vec3Length(pWing->m_pForces[i].m_Vector), 0.0f);
}

TEST_F(WingPart, ServoDeflectsControlSurfacesReversedByDefault)
{
    const std::string keys =
        "  .AIRFOIL NACA0012\r\n  .NUMBER_OF_SEGMENTS 1\r\n  .SEG0_CONTROL_CHORD_FRACTION 0.3\r\n"
        "  .SEG0_MAX_DEFLECTION_ANGLE 20\r\n  .SEG0_SERVO S\r\n  .SEG0_SERVO_SYMMETRICAL S\r\n";
    struct TCase
    {
        const char* rev;
        const char* revMirror;
        float signRight, signLeft;  // of the control lift coefficient at servo +1
    };
    for (TCase c : {TCase{"", "", -1, 1}, TCase{"  .SEG0_SERVO_REV 0\r\n", "", 1, 1},
                    TCase{"", "  .SEG0_SERVO_REV_SYMMETRICAL 1\r\n", -1, -1}})
    {
        CPartWing3* pWing = Load(keys + c.rev + c.revMirror);
        Fly(pWing, 15.0f, 1.0f);
        // 20 of 45 degrees on a 30 % flap: 0.8 x 20 / 45 of control lift.
        const float cl = 0.8f * 20.0f / 45.0f;
        EXPECT_NEAR(pWing->GetSegment(0).clControl, c.signRight * cl, 1e-4f) << c.rev << c.revMirror;
        EXPECT_NEAR(pWing->GetSegment(1).clControl, c.signLeft * cl, 1e-4f) << c.rev << c.revMirror;
        Fly(pWing, 15.0f, 0.0f);
        EXPECT_EQ(pWing->GetSegment(0).clControl, 0.0f);
    }
}

TEST_F(WingPart, ControlBiasScalesAndClampsTheSurfaces)
{
    const std::string keys = "  .SEG0_CONTROL_CHORD_FRACTION 0.4\r\n  .SEG0_MAX_DEFLECTION_ANGLE 40\r\n";
    struct TCase
    {
        const char* bias;
        float fraction, deflection;
    };
    for (TCase c : {TCase{"1", 0.4f, 40.0f}, TCase{"2", 0.5f, 45.0f}, TCase{"0", 0.2f, 20.0f}})
    {
        CPartWing3* pWing = Load(keys, c.bias);
        EXPECT_NEAR(pWing->GetSegment(0).controlChordFraction, c.fraction, 1e-5f) << c.bias;
        EXPECT_NEAR(pWing->GetSegment(0).maxDeflection_deg, c.deflection, 1e-4f) << c.bias;
        EXPECT_NEAR(pWing->GetSegment(2).maxDeflection_deg, c.deflection, 1e-4f) << c.bias;
    }
}

TEST_F(WingPart, AllMovingPanelTurnsBothHalvesWithoutControlLift)
{
    CPartWing3* pWing = Load(
        "  .AIRFOIL NACA0012\r\n  .NUMBER_OF_SEGMENTS 1\r\n  .ALL_MOVING_WING 1\r\n  .SEG0_CONTROL_CHORD_FRACTION 0.3\r\n"
        "  .SEG0_MAX_DEFLECTION_ANGLE 20\r\n  .SEG0_SERVO S\r\n  .SEG0_SERVO_REV 0\r\n");
    Fly(pWing, 15.0f, 0.0f);
    EXPECT_NEAR(SumLift(pWing).z, 0.0f, 1e-3f);
    Fly(pWing, 15.0f, 0.5f);
    // Both halves pitched up 10 degrees: the chord axes point down behind, the lift is up.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NEAR(pWing->GetSegment(i).chordAxisRear.z, -std::sin(10.0f * DEG_TO_RAD), 1e-5f);
        EXPECT_EQ(pWing->GetSegment(i).clControl, 0.0f);
        EXPECT_NEAR(pWing->GetSegment(i).aa, 10.0f * DEG_TO_RAD, 1e-3f);
    }
    EXPECT_GT(SumLift(pWing).z, 5.0f);
}
