// Forces of one lifting element: angles, control-surface lift, ground effect, thresholds, frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/MathUtil.h"
#include "core/Units.h"
#include "dynamics/Airfoil.h"
#include "dynamics/AirfoilForces.h"

namespace
{
struct TElement
{
    float area = 0.1f, chord = 0.2f, span = 0.5f, aspectRatio = 2.5f, efficiency = 0.8f;
    float deflection = 0.0f, chordFraction = 0.0f;
    const CAirfoil* airfoil = nullptr;
    float height = 0.0f, groundScale = 1.0f, flowAngle = 0.0f;
    CMatrix3 orientation;
};

struct TResult
{
    TVec3 lift, drag;
    float cl, clc, cp, cpc, aa, as, next, re;
};

TResult Calc(const TElement& e, const TVec3& wind)
{
    TResult r;
    r.cpc = r.next = -1.0f;
    CalcAirfoilAerodynamicForces(&r.lift, &r.drag, &r.cl, &r.clc, &r.cp, &r.cpc, &r.aa, &r.as, &r.next, &r.re,
                                 e.area, e.chord, e.span, e.aspectRatio, e.efficiency, e.deflection,
                                 e.chordFraction, e.airfoil, wind, e.height, e.groundScale, e.flowAngle,
                                 e.orientation);
    return r;
}

void ExpectVec(const TVec3& v, float x, float y, float z, float tol)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

CAirfoil* Naca0012()
{
    static CAirfoil* s_pAirfoil = CAirfoil::Create("NACA0012A.AFL", KORVANE_DATA_DIR);  // lives to the end
    return s_pAirfoil;
}
}  // namespace

TEST(AirfoilForce, WindFromAheadAndBelowGivesAngleSideslipAndTiltedLift)
{
    TElement e;
    e.deflection = 0.1f;
    e.chordFraction = 0.3f;
    const TResult r = Calc(e, {0.0f, -10.0f, 1.0f});
    EXPECT_NEAR(r.aa, std::atan2(1.0f, 10.0f), 1e-5f);
    EXPECT_NEAR(std::fabs(r.as), PI_F, 1e-5f);
    const float clc = 0.1f / (PI_F / 4) * 0.8f;  // the control sign is +1 with the air from ahead
    EXPECT_NEAR(r.clc, clc, 1e-5f);
    EXPECT_EQ(r.cpc, 0.0f);
    EXPECT_EQ(r.next, 0.0f);
    EXPECT_NEAR(r.re, 1.225f / 0.0000179f * std::sqrt(101.0f) * 0.2f, 1.0f);
    const float qS = 0.5f * 1.225f * 101.0f * e.area;
    // Up tilted toward the oncoming air, length cos AA: perpendicular to the wind.
    ExpectVec(r.lift, 0.0f, 0.0990f * qS * clc, 0.9901f * qS * clc, 1e-4f);
    EXPECT_NEAR(Vec3Dot(r.lift, TVec3{0.0f, -10.0f, 1.0f}), 0.0f, 1e-4f);
    // No airfoil: the drag is the control surface's induced drag, along the wind.
    const float drag = qS * clc * clc / (PI_F * e.aspectRatio * e.efficiency);
    ExpectVec(r.drag, 0.0f, -0.99504f * drag, 0.099504f * drag, 1e-5f);
}

TEST(AirfoilForce, ControlLiftSaturatesBothWaysAndFlipsWithReversedFlow)
{
    TElement e;
    e.chordFraction = 0.6f;
    struct { float deflection_deg; TVec3 wind; float clc; } cases[] = {
        {60.0f, {0, -10, 0}, 0.8f},
        {-60.0f, {0, -10, 0}, -0.8f},  // an up-going surface is no stronger than a down-going one
        {60.0f, {0, 10, 0}, -0.8f},    // air arriving from the trailing edge
        {22.5f, {0, -10, 0}, 0.4f},
    };
    for (const auto& c : cases)
    {
        e.deflection = c.deflection_deg * DEG_TO_RAD;
        EXPECT_NEAR(Calc(e, c.wind).clc, c.clc, 1e-5f) << c.deflection_deg;
    }
}

TEST(AirfoilForce, NearlyStillAirGivesNoForceAtAll)
{
    TElement e;
    e.deflection = 0.3f;
    e.chordFraction = 0.3f;
    const TResult still = Calc(e, {0.0f, -0.0005f, 0.0f});
    ExpectVec(still.lift, 0, 0, 0, 0);
    ExpectVec(still.drag, 0, 0, 0, 0);
    EXPECT_EQ(still.clc, 0.0f);
    EXPECT_EQ(still.re, 0.0f);
    EXPECT_EQ(still.as, 0.0f);
    const TResult slow = Calc(e, {0.0f, -0.001f, 0.0f});
    EXPECT_GT(slow.re, 0.0f);
    EXPECT_GT(slow.clc, 0.0f);
}

TEST(AirfoilForce, GroundEffectFactors)
{
    const float chord = 0.2f, span = 1.0f;
    struct { float height, scale, lift, drag; } cases[] = {
        {0.04f, 1.0f, 0.7f, 0.0f},                            // full effect
        {0.04f + 1.2f * chord + 0.01f, 1.0f, 1.0f, -1.0f},    // lift factor back to 1
        {0.04f + 1.2f * span + 0.01f, 1.0f, 1.0f, 1.0f},      // induced drag back too
        {0.04f + 0.6f * chord, 1.0f, 0.85f, -1.0f},
        {0.04f + 0.6f * span, 1.0f, 1.0f, std::pow(0.5f, 0.3f)},
        {2.0f * (0.04f + 0.6f * chord), 2.0f, 0.85f, -1.0f},  // scale 2 halves the height
        {0.04f + 0.6f * chord, 0.5f, 0.85f, -1.0f},           // between -1 and 1 it stays
        {0.5f * (0.04f + 0.6f * chord), -2.0f, 0.85f, -1.0f}, // scale -2 doubles it
        {0.04f, 0.0f, 1.0f, 1.0f},                            // scale 0: off
    };
    for (const auto& c : cases)
    {
        float kl = -1, kd = -1;
        CalcGroundEffectFactors(&kl, &kd, c.height, chord, span, c.scale);
        EXPECT_NEAR(kl, c.lift, 1e-5f) << c.height << " " << c.scale;
        if (c.drag >= 0.0f)
        {
            EXPECT_NEAR(kd, c.drag, 1e-5f) << c.height << " " << c.scale;
        }
    }
}

TEST(AirfoilForce, SymmetricalSectionLiftsWithTheAngleAndNotAtZero)
{
    const CAirfoil* naca = Naca0012();
    ASSERT_NE(naca, nullptr);
    TElement e;
    e.airfoil = naca;
    const TResult level = Calc(e, {0.0f, -20.0f, 0.0f});
    EXPECT_NEAR(level.cl, 0.0f, 1e-4f);
    EXPECT_NEAR(level.lift.z, 0.0f, 1e-3f);
    EXPECT_LT(level.drag.y, 0.0f);  // drag along the wind

    const float alpha = 4.0f * DEG_TO_RAD;
    const TVec3 wind = {0.0f, -20.0f * std::cos(alpha), 20.0f * std::sin(alpha)};
    const TResult up = Calc(e, wind);
    EXPECT_NEAR(up.aa, alpha, 1e-5f);
    EXPECT_GT(up.cl / alpha, 0.75f * TWO_PI_F);
    EXPECT_LT(up.cl / alpha, 1.1f * TWO_PI_F);
    const float qS = 0.5f * GetAirDensity() * 400.0f * e.area;
    EXPECT_NEAR(Vec3Length(up.lift), qS * up.cl * std::cos(alpha), 1e-3f);
    // Induced drag: CL^2 / (pi AR e) on top of the profile drag.
    float cl, cd, cp;
    naca->GetCoefficients(alpha, true, up.re, 0.0f, &cl, &cd, &cp, nullptr);
    EXPECT_NEAR(Vec3Length(up.drag), qS * (cd + cl * cl / (PI_F * e.aspectRatio * e.efficiency)), 1e-3f);

    // Down low the same attitude lifts more and drags less; height 0 means no ground effect.
    e.height = 0.05f;
    const TResult low = Calc(e, wind);
    EXPECT_GT(low.lift.z, up.lift.z * 1.2f);
    e.height = 0.0f;
    EXPECT_FLOAT_EQ(Calc(e, wind).lift.z, up.lift.z);
    e.height = 100.0f;
    EXPECT_FLOAT_EQ(Calc(e, wind).lift.z, up.lift.z);

    // A flow angle equal to the angle of attack leaves no lift and turns the drag with it.
    e.height = 0.0f;
    e.flowAngle = alpha;
    const TResult washed = Calc(e, wind);
    EXPECT_NEAR(washed.cl, 0.0f, 1e-3f);
    EXPECT_NEAR(washed.drag.z, 0.0f, 1e-4f);
}

TEST(AirfoilForce, ForcesTurnWithTheElement)
{
    const CAirfoil* naca = Naca0012();
    ASSERT_NE(naca, nullptr);
    TElement flat, yawed;
    flat.airfoil = yawed.airfoil = naca;
    yawed.orientation.SetRotationZ(HALF_PI_F);
    const TVec3 wind = {0.0f, -15.0f, 1.5f};
    const TResult a = Calc(flat, wind);
    const TResult b = Calc(yawed, yawed.orientation.Transform(wind));
    EXPECT_NEAR(a.aa, b.aa, 1e-5f);
    const TVec3 liftTurned = yawed.orientation.Transform(a.lift);
    ExpectVec(b.lift, liftTurned.x, liftTurned.y, liftTurned.z, 1e-3f);
    const TVec3 dragTurned = yawed.orientation.Transform(a.drag);
    ExpectVec(b.drag, dragTurned.x, dragTurned.y, dragTurned.z, 1e-3f);
}

TEST(AirfoilForce, AngleOfAttackAndSideslipAroundChordAndNormalAxes)
{
    const TVec3 chordAxis = {0, 1, 0}, normalAxis = {0, 0, 1};
    struct { TVec3 v; float a, b; } cases[] = {
        {{0, 10, -1}, std::atan2(1.0f, 10.0f), 0.0f},  // moving forward and down: positive angle
        {{0, 10, 1}, -std::atan2(1.0f, 10.0f), 0.0f},
        {{2, 10, 0}, 0.0f, std::atan2(2.0f, 10.0f)},
    };
    for (const auto& c : cases)
    {
        float a = 9, b = 9;
        CalcAngleOfAttackAndSideslip(&a, &b, c.v, chordAxis, normalAxis);
        EXPECT_NEAR(a, c.a, 1e-5f);
        EXPECT_NEAR(b, c.b, 1e-5f);
        float cosB = 9;
        CalcAngleOfAttackAndSideslipCos(&a, &cosB, c.v, chordAxis, normalAxis);
        EXPECT_NEAR(a, c.a, 1e-5f);
        EXPECT_NEAR(cosB, std::cos(c.b), 1e-6f);
    }
    // No flow in the chord's plane: no sideslip.
    float a = 9, cosB = 9;
    CalcAngleOfAttackAndSideslipCos(&a, &cosB, TVec3{0, 0, 0}, chordAxis, normalAxis);
    EXPECT_EQ(cosB, 1.0f);
}

TEST(AirfoilForce, ArcTangentFollowsTheLibrarysAllRoundAndAtTheAxes)
{
    // Every direction around the circle, at magnitudes from the tiny to the large.
    double worst = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        const double angle = -3.14159265358979 + 6.28318530717959 * (i + 0.37) / 20000.0;
        for (float r : {1e-6f, 1.0f, 250.0f})
        {
            const float y = r * float(std::sin(angle)), x = r * float(std::cos(angle));
            worst = std::max(worst, std::fabs(double(ArcTangent2(y, x)) - std::atan2(double(y), double(x))));
        }
    }
    EXPECT_LT(worst, 5e-7);
    const struct { float y, x, expected; } axes[] = {
        {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.5707964f}, {-1.0f, 0.0f, -1.5707964f}, {0.0f, -1.0f, 3.1415927f},
        {-0.0f, -1.0f, -3.1415927f}, {1.0f, 1.0f, 0.7853982f}, {-2.0f, -2.0f, -2.3561945f}, {0.0f, 0.0f, 0.0f}};
    for (const auto& c : axes)
        EXPECT_NEAR(ArcTangent2(c.y, c.x), c.expected, 3e-7f) << c.y << ", " << c.x;
    EXPECT_TRUE(std::signbit(ArcTangent2(-0.0f, 1.0f)));
}
