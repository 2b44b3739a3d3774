// Aerodynamic forces of one lifting-surface element; see AirfoilForces.h.
#include "dynamics/AirfoilForces.h"

#include <algorithm>
#include <cmath>

#include "core/TimeStatistic.h"
#include "core/Units.h"
#include "dynamics/Airfoil.h"

namespace
{
// Below this speed there is no direction to speak of (and no division by it).
constexpr float MIN_AIR_SPEED = 0.001f;
// A control surface of 30 % of the chord, deflected 45 degrees, gives its full lift coefficient.
constexpr float CONTROL_FULL_CHORD_FRACTION = 0.3f;
constexpr float CONTROL_FULL_DEFLECTION = PI_F / 4.0f;
constexpr float CONTROL_MAX_CL = 0.8f;
// Height (m) at which the ground effect is complete.
constexpr float GROUND_EFFECT_FULL_HEIGHT = 0.04f;

float ControlLiftCoefficient(float deflection, float chordFraction, float sideslip)
{
    const float g = MinF(chordFraction / CONTROL_FULL_CHORD_FRACTION, 1.0f);
    // Saturate both ways: an up-going surface is no stronger than a down-going one.
    float f = deflection / CONTROL_FULL_DEFLECTION;
    ClampInPlace(&f, -1.0f, 1.0f);
    // With the air arriving from the trailing edge a deflection acts the other way round.
    const float sign = std::fabs(sideslip) < HALF_PI_F ? -1.0f : 1.0f;
    return sign * g * f * CONTROL_MAX_CL;
}

}  // namespace

void CalcAirfoilAerodynamicForces(TVec3* pLift, TVec3* pDrag, float* pCL, float* pCLControl, float* pCP,
                                  float* pCPControl, float* pAA, float* pAS, float* pNextFlowAngle,
                                  float* pReynolds, float area, float chord, float groundEffectSpan,
                                  float aspectRatio, float efficiency, float controlDeflection,
                                  float controlChordFraction, const CAirfoil* pAirfoil, const TVec3& relWind,
                                  float height, float groundEffectScale, float flowAngle,
                                  const CMatrix3& orientation)
{
    CTimeStatAccumScope section("CalcAirfoilAerodynamicForces");
    pLift->Set(0.0f, 0.0f, 0.0f);
    pDrag->Set(0.0f, 0.0f, 0.0f);
    *pCL = *pCLControl = *pCP = *pCPControl = *pAA = *pAS = *pNextFlowAngle = *pReynolds = 0.0f;

    const float speed = Vec3Length(relWind);
    if (speed < MIN_AIR_SPEED)
        return;

    CMatrix3 toLocal;
    Matrix3InvertRotation(&toLocal, orientation);
    const TVec3 n = toLocal.Transform(relWind) * (1.0f / speed);
    const float aa = std::atan2(n.z, std::sqrt(n.x * n.x + n.y * n.y));
    const float as = std::atan2(n.x, n.y);
    const float clControl = ControlLiftCoefficient(controlDeflection, controlChordFraction, as);

    const float density = GetAirDensity();
    const float reynolds = density / AIR_DYNAMIC_VISCOSITY * speed * chord;

    float kAngle = 1.0f, kDrag = 1.0f;
    if (height != 0.0f)
        CalcGroundEffectFactors(&kAngle, &kDrag, height, chord, groundEffectSpan, groundEffectScale);

    float cl = 0.0f, cd = 0.0f, cp = 0.0f;
    if (pAirfoil)
        pAirfoil->GetCoefficients((aa - flowAngle) / kAngle, true, reynolds, 0.0f, &cl, &cd, &cp, nullptr);

    const float qS = 0.5f * density * speed * speed * area;
    const float clTotal = cl + clControl;
    const float lift = qS * clTotal;
    const float spanFactor = PI_F * aspectRatio * efficiency;
    const float cdInduced = spanFactor > 0.0f ? clTotal * clTotal / spanFactor : 0.0f;
    const float drag = qS * cd + qS * cdInduced * kDrag;

    // Lift is perpendicular to the wind in the plane of the wind and the element's up; its
    // direction is left unnormalised (length cos AA) so lift fades as the wind turns edge-on.
    const TVec3 up = {0.0f, 0.0f, 1.0f};
    const TVec3 j = Vec3Cross(up, n);
    const TVec3 liftDir = Vec3Cross(n, j);
    CMatrix3 turn;  // identity
    if (flowAngle != 0.0f && Vec3LengthSquared(j) > 1e-12f)
        turn.SetAxisAngleNormalised(j, flowAngle);
    *pLift = orientation.Transform(turn.Transform(liftDir)) * lift;
    *pDrag = orientation.Transform(turn.Transform(n)) * drag;

    *pCL = cl;
    *pCLControl = clControl;
    *pCP = cp;
    *pAA = aa;
    *pAS = as;
    *pReynolds = reynolds;
}

void CalcGroundEffectFactors(float* pLiftFactor, float* pDragFactor, float height, float chord, float span,
                             float scale)
{
    *pLiftFactor = 1.0f;
    *pDragFactor = 1.0f;
    if (scale == 0.0f)
        return;
    if (scale >= 1.0f)
        height /= scale;
    else if (scale < -1.0f)
        height *= -scale;

    const float above = height - GROUND_EFFECT_FULL_HEIGHT;
    if (chord > 0.0f)
    {
        const float x = above / chord / 1.2f;
        *pLiftFactor = x > 1.0f ? 1.0f : (x < 0.0f ? 0.7f : 0.7f + 0.3f * x);
    }
    if (span > 0.0f)
    {
        float y = above / span / 1.2f;
        ClampInPlace(&y, 0.0f, 1.0f);
        // Clear of the ground (most of a flight) the factor is 1 with no power to take.
        *pDragFactor = y >= 1.0f ? 1.0f : ApplyExpo(y, 0.7f);
    }
}

namespace
{
// The velocity in the frame (B x A, B, A). A and B are perpendicular unit vectors, so the frame
// is a rotation and its inverse its transpose: the components are plain dot products.
TVec3 VelocityInAxes(const TVec3& velocity, const TVec3& axisA, const TVec3& axisB)
{
    return {Vec3Dot(Vec3Cross(axisB, axisA), velocity), Vec3Dot(axisB, velocity), Vec3Dot(axisA, velocity)};
}
}  // namespace

void CalcAngleOfAttackAndSideslip(float* pAngleA, float* pAngleB, const TVec3& velocity, const TVec3& axisA,
                                  const TVec3& axisB)
{
    const TVec3 l = VelocityInAxes(velocity, axisA, axisB);
    *pAngleA = -std::atan2(l.y, l.z);
    *pAngleB = -std::atan2(l.x, l.z);
}

void CalcAngleOfAttackAndSideslipCos(float* pAngleA, float* pCosAngleB, const TVec3& velocity, const TVec3& axisA,
                                     const TVec3& axisB)
{
    const TVec3 l = VelocityInAxes(velocity, axisA, axisB);
    *pAngleA = -ArcTangent2(l.y, l.z);
    // cos(atan2(x, z)) = z / |(x, z)|; atan2(0, 0) is 0, whose cosine is 1.
    const float across = std::sqrt(l.x * l.x + l.z * l.z);
    *pCosAngleB = across > 0.0f ? l.z / across : 1.0f;
}

float ArcTangent2(float y, float x)
{
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float big = std::max(ax, ay);
    if (big == 0.0f)
        return 0.0f;
    // atan t for t = small / big in [0, 1], then the octant and the quadrant.
    const float t = std::min(ax, ay) / big;
    const float t2 = t * t;
    float a = -0.0161657367f + t2 * 0.0028662257f;
    a = 0.0429096138f + t2 * a;
    a = -0.0752896400f + t2 * a;
    a = 0.1065626393f + t2 * a;
    a = -0.1420889944f + t2 * a;
    a = 0.1999355085f + t2 * a;
    a = -0.3333314528f + t2 * a;
    a = t + t * t2 * a;
    if (ay > ax)
        a = 1.57079633f - a;
    if (x < 0.0f || (x == 0.0f && std::signbit(x)))
        a = 3.14159265f - a;
    return std::copysign(a, y);
}

float DiscGroundInflowFactor(float height, float radius, float minHeightR)
{
    if (radius <= 0.0f)
        return 1.0f;
    const float h = std::max(std::fabs(height), minHeightR * radius);
    const float k = radius / (4.0f * h);
    return 1.0f - k * k;
}
