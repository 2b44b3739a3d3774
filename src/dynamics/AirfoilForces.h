// Aerodynamic forces of one lifting-surface element (a wing segment, a rotor blade section):
// lift, profile and induced drag, ground effect and the lift of a control surface, from an
// airfoil and the relative wind. Stateless; single precision, SI units, radians.
//
// Element frame: x spanwise, y chordwise, z the lift axis (the element's up). The orientation
// maps the element frame to the world frame.
#pragma once

#include "core/MathUtil.h"

class CAirfoil;

// Dynamic viscosity of air (Pa s) used for every Reynolds number.
constexpr float AIR_DYNAMIC_VISCOSITY = 0.0000179f;

// The first ten arguments are outputs. relWind is the velocity of the air relative to the
// element (world, m/s). height 0 switches ground effect off. flowAngle is subtracted from the
// angle of attack and turns the force directions; *pNextFlowAngle is always 0.
void CalcAirfoilAerodynamicForces(TVec3* pLift, TVec3* pDrag, float* pCL, float* pCLControl, float* pCP,
                                  float* pCPControl, float* pAA, float* pAS, float* pNextFlowAngle,
                                  float* pReynolds, float area, float chord, float groundEffectSpan,
                                  float aspectRatio, float efficiency, float controlDeflection,
                                  float controlChordFraction, const CAirfoil* pAirfoil, const TVec3& relWind,
                                  float height, float groundEffectScale, float flowAngle,
                                  const CMatrix3& orientation);

// Near the ground the angle of attack is divided by *pLiftFactor (0.7 .. 1) and the induced drag
// multiplied by *pDragFactor (0 .. 1). scale 0 turns the effect off; scale >= 1 divides the
// height by it, scale < -1 multiplies it by -scale.
void CalcGroundEffectFactors(float* pLiftFactor, float* pDragFactor, float height, float chord, float span,
                             float scale);

// The least height, in disc radii, a disc's inflow in ground effect is taken at.
constexpr float DISC_GROUND_MIN_HEIGHT_R = 0.26f;
// What is left of a disc's induced inflow at a height (m) over the ground, for the same thrust
// (Cheeseman and Bennett): 1 - (R / 4h)^2. Their image-vortex model loses its meaning below a
// quarter radius, where it would take all the inflow away; the height is taken no lower than
// minHeightR radii (a quarter radius and a little by default).
float DiscGroundInflowFactor(float height, float radius, float minHeightR = DISC_GROUND_MIN_HEIGHT_R);

// The velocity l expressed in the frame (B x A, B, A) of the perpendicular unit axes A and B:
// *pAngleA = -atan2(l.y, l.z), *pAngleB = -atan2(l.x, l.z). With A the chord axis and B the normal
// axis these are the angle of attack and the sideslip.
void CalcAngleOfAttackAndSideslip(float* pAngleA, float* pAngleB, const TVec3& velocity, const TVec3& axisA,
                                  const TVec3& axisB);
// The same angle A with the cosine of angle B in place of the angle (one arc tangent fewer); the
// angle from ArcTangent2.
void CalcAngleOfAttackAndSideslipCos(float* pAngleA, float* pCosAngleB, const TVec3& velocity, const TVec3& axisA,
                                     const TVec3& axisB);

// atan2(y, x) to within a few parts in 10^7 of a radian (the arc tangent's polynomial on [0, 1]
// of Abramowitz and Stegun, 4.4.49), at a fraction of the library's cost: the blade elements take
// one for every segment and sub-step. 0 for (0, 0); +-pi for y = +-0 and x < 0.
float ArcTangent2(float y, float x);
