// Wing panel segments: geometry, tuning bias, mass and the forces of a whole panel in flight.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/MathUtil.h"
#include "core/Units.h"
#include "dynamics/Airfoil.h"
#include "dynamics/AirfoilWing.h"
#include "dynamics/RigidBody.h"

namespace
{
// Holds the segments by value in an array of fixed size; only the first n entries are filled.
struct TSetup
{
    TWingSegment seg[WING_MAX_SEGMENTS];
    int n = 0;
};

// The defaults mean no tuning and no deflection, so a test that passes only a panel sees its plain
// geometry.
TSetup MakeSegments(const TWingPanel& panel, float bias = 1.0f, float deflection_deg = 0.0f)
{
    TSetup s;
    s.n = WingSetupSegments(s.seg, panel, bias, deflection_deg);
    return s;
}
}  // namespace

TEST(AirfoilWing, DefaultPanelGivesFourEqualSegments)
{
    const TSetup s = MakeSegments(TWingPanel());
    // Two segments for each half. The assertion stops the test here because the checks below index
    // up to segment 3.
    ASSERT_EQ(s.n, 4);
    float area = 0;
    for (int i = 0; i < s.n; i++)
    {
        EXPECT_NEAR(s.seg[i].width, 0.35f, 1e-6f);
        // Width 0.35 times chord 0.15 gives 0.0525, and four of them make the 0.21 that the mass
        // and lift tests below rely on.
        EXPECT_NEAR(s.seg[i].area, 0.0525f, 1e-6f);
        area += s.seg[i].area;
    }
    EXPECT_NEAR(area, 0.21f, 1e-6f);
    // Mid-span leading-edge points, the mirror at negative x.
    EXPECT_NEAR(s.seg[0].position.x, 0.175f, 1e-6f);
    // Segments of one half come first, from the root outward, then their mirrors: 0 pairs with 2
    // and 1 with 3. The middle of the second segment is 0.35 + 0.175 = 0.525.
    EXPECT_NEAR(s.seg[1].position.x, 0.525f, 1e-6f);
    EXPECT_NEAR(s.seg[2].position.x, -0.175f, 1e-6f);
    EXPECT_NEAR(s.seg[3].position.x, -0.525f, 1e-6f);
    // The axis frame behind all signs in these tests: y points forward, so the rearward chord axis
    // is -y, and z points up.
    EXPECT_NEAR(s.seg[0].chordAxisRear.y, -1.0f, 1e-6f);
    EXPECT_NEAR(s.seg[0].normalAxis.z, 1.0f, 1e-6f);
}

TEST(AirfoilWing, TaperSweepAndOneSidedPanels)
{
    TWingPanel p;
    // Without the mirror the count is nSegments itself instead of twice that.
    p.symmetrical = false;
    p.nSegments = 3;
    EXPECT_EQ(MakeSegments(p).n, 3);

    // Starting from a fresh panel keeps the settings of the previous case out of this one.
    p = TWingPanel();
    p.rootChord = 0.2f;
    p.tipChord = 0.1f;
    TSetup s = MakeSegments(p);
    // The chord is taken at the middle of each segment, a quarter and three quarters of the way
    // out: 0.2 - 0.25 * 0.1 = 0.175 and 0.2 - 0.75 * 0.1 = 0.125.
    EXPECT_NEAR(s.seg[0].chord, 0.175f, 1e-6f);
    EXPECT_NEAR(s.seg[1].chord, 0.125f, 1e-6f);
    EXPECT_NEAR(s.seg[3].chord, 0.125f, 1e-6f);

    p = TWingPanel();
    p.halfSpan = 1.0f;
    p.sweep_deg = 45.0f;
    p.position = {0.1f, 0.5f, 0.0f};
    s = MakeSegments(p);
    // At 45 degrees the leading edge moves back as far as it goes out, so the middles at 0.25 and
    // 0.75 lie that much behind the panel's own y of 0.5.
    EXPECT_NEAR(s.seg[0].position.y, 0.5f - 0.25f, 1e-5f);
    EXPECT_NEAR(s.seg[1].position.y, 0.5f - 0.75f, 1e-5f);
    EXPECT_NEAR(s.seg[3].position.y, 0.5f - 0.75f, 1e-5f);
    // Mirroring negates the panel's x offset together with the distance along the span: -(0.1 +
    // 0.75).
    EXPECT_NEAR(s.seg[3].position.x, -0.1f - 0.75f, 1e-5f);
}

TEST(AirfoilWing, DihedralTiltsBothHalvesUpAndInward)
{
    TWingPanel p;
    p.dihedral_deg = 10.0f;
    const TSetup s = MakeSegments(p);
    EXPECT_GT(s.seg[1].position.z, 0.0f);
    EXPECT_NEAR(s.seg[3].position.z, s.seg[1].position.z, 1e-6f);
    // The normals lean toward the centre, so the half at positive x gets -sin(10°), about -0.174,
    // and the mirror the opposite sign.
    EXPECT_NEAR(s.seg[1].normalAxis.x, -std::sin(10.0f * DEG_TO_RAD), 1e-5f);
    EXPECT_NEAR(s.seg[3].normalAxis.x, std::sin(10.0f * DEG_TO_RAD), 1e-5f);
}

TEST(AirfoilWing, TuningBiasScalesAndClampsControls)
{
    // With the first argument false the bias is 1 whatever the second says; with true the result
    // stays within 0.5 to 1.5.
    EXPECT_FLOAT_EQ(WingTuningBias(false, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(WingTuningBias(true, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(WingTuningBias(true, 3.0f), 1.5f);
    EXPECT_FLOAT_EQ(WingTuningBias(true, -1.0f), 0.5f);
    TWingPanel p;
    p.maxDeflection_deg[0] = 40.0f;
    p.controlChordFraction[0] = 0.4f;
    // The scaled controls have limits of their own: 40 * 1.5 = 60 degrees is cut to 45, and the
    // fraction 0.4 * 1.5 = 0.6 to 0.5. The low bias of 0.5 below reaches neither limit and simply
    // halves both.
    TSetup s = MakeSegments(p, WingTuningBias(true, 2.0f));
    EXPECT_FLOAT_EQ(s.seg[0].maxDeflection_deg, 45.0f);
    EXPECT_FLOAT_EQ(s.seg[0].controlChordFraction, 0.5f);
    EXPECT_FLOAT_EQ(s.seg[2].maxDeflection_deg, 45.0f);  // the mirror takes the same values
    s = MakeSegments(p, WingTuningBias(true, 0.0f));
    EXPECT_FLOAT_EQ(s.seg[0].maxDeflection_deg, 20.0f);
    EXPECT_FLOAT_EQ(s.seg[0].controlChordFraction, 0.2f);
}

TEST(AirfoilWing, MassFromAreaDensity)
{
    // Density is 1, so mode 1 gives the area itself. Mode 0 also multiplies by chord / 0.15, which
    // changes nothing at chord 0.15 and doubles the mass at 0.3.
    struct { float chord; int mode; float expected; } cases[] = {
        {0.15f, 1, 0.21f},
        {0.15f, 0, 0.21f},         // older files: 0.15 / 0.15
        {0.3f, 1, 0.42f},          // density x area
        {0.3f, 0, 2.0f * 0.42f},   // twice that with the older rule
    };
    for (const auto& c : cases)
    {
        TWingPanel p;
        p.rootChord = p.tipChord = c.chord;
        TSetup s = MakeSegments(p);
        CMassProperties mass;
        float sum = 0;
        for (int i = 0; i < s.n; i++)
            sum += WingAddSegmentMass(&s.seg[i], 1.0f, c.mode, &mass);
        EXPECT_NEAR(sum, c.expected, 1e-4f) << c.chord << " mode " << c.mode;
        EXPECT_NEAR(mass.m_Mass, c.expected, 1e-3f) << c.chord << " mode " << c.mode;
        EXPECT_NEAR(mass.m_CG.x, 0.0f, 1e-4f);  // both halves balance
    }
    TWingPanel p;
    TSetup s = MakeSegments(p);
    // Zero density gives zero mass, here without any mass properties to add to.
    EXPECT_EQ(WingAddSegmentMass(&s.seg[0], 0.0f, 1, nullptr), 0.0f);
}

// A symmetrical wing at 4 degrees incidence in level flight at 15 m/s lifts upward with a lift
// coefficient near 2 pi alpha reduced by the finite span's downwash only through induced drag.
TEST(AirfoilWing, LevelFlightLiftsSymmetricallyBehindTheLeadingEdge)
{
    std::unique_ptr<CAirfoil> naca(CAirfoil::Create("NACA0012A.AFL", KORVANE_DATA_DIR));
    ASSERT_TRUE(naca);
    TWingPanel p;
    p.incidence_deg = 4.0f;
    TSetup s = MakeSegments(p);
    // Every segment gets the span and aspect ratio of the whole wing, 1.4 / 0.15 or about 9.3,
    // since induced drag depends on the complete wing and not on one strip.
    const float span = 1.4f, aspect = span / 0.15f;
    CMatrix3 body;
    TVec3 totalLift, totalDrag, moment;
    for (int i = 0; i < s.n; i++)
    {
        TVec3 lift, drag, point;
        // The wind vector is the motion of the air, toward -y for flight along +y. With level air
        // the angle of attack is then just the 4 degrees of incidence.
        WingCalcSegmentForces(&s.seg[i], body, TVec3{0.0f, -15.0f, 0.0f}, 0.0f, naca.get(), span, aspect, 0.7f, 0.0f,
                              0.0f, &lift, &drag, &point);
        totalLift += lift;
        totalDrag += drag;
        // Moment about the panel's origin from the point where the segment's force acts. The loop
        // needs that point for the roll check below.
        moment += Vec3Cross(point, lift + drag);
        EXPECT_LT(point.y, s.seg[i].position.y);  // the pressure centre lies behind the leading edge
        EXPECT_NEAR(s.seg[i].aa, 4.0f * DEG_TO_RAD, 1e-4f);
    }
    const float q = 0.5f * GetAirDensity() * 225.0f;
    // Turns the summed lift back into a coefficient with 15² = 225 and the area 0.21. The
    // thin-section value 2 pi alpha is about 0.439 here, so the bounds are roughly 0.33 and 0.48.
    const float cl = totalLift.z / (q * 0.21f);
    EXPECT_GT(cl, 0.75f * TWO_PI_F * 4.0f * DEG_TO_RAD);
    EXPECT_LT(cl, 1.1f * TWO_PI_F * 4.0f * DEG_TO_RAD);
    EXPECT_LT(totalDrag.y, 0.0f);
    EXPECT_NEAR(totalLift.x, 0.0f, 1e-4f);
    // y is the forward axis, so this component is the rolling moment; the mirrored halves must
    // cancel.
    EXPECT_NEAR(moment.y, 0.0f, 1e-4f);  // no roll from a symmetrical wing
    EXPECT_NEAR(s.seg[0].liftMagnitude, s.seg[2].liftMagnitude, 1e-5f);
}

TEST(AirfoilWing, AllMovingDeflectionAddsToEveryIncidence)
{
    TWingPanel p;
    const TSetup s = MakeSegments(p, 1.0f, 10.0f);
    for (int i = 0; i < s.n; i++)
    {
        // The deflection pitches the whole panel nose-up: the normal leans back and the rearward
        // axis points down, both by sin(10°), about 0.174. Unlike dihedral, the sign is the same
        // on both halves.
        EXPECT_NEAR(s.seg[i].normalAxis.y, -std::sin(10.0f * DEG_TO_RAD), 1e-5f) << i;
        EXPECT_NEAR(s.seg[i].chordAxisRear.z, -std::sin(10.0f * DEG_TO_RAD), 1e-5f) << i;
    }
}
