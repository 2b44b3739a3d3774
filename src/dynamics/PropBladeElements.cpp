// PropBladeElements.cpp - the blade-element sum of a propeller, the ground effect of a blade
// section and the wake of a disc.
#include "dynamics/PropBladeElements.h"

#include <algorithm>
#include <cmath>

#include "core/DynArray.h"
#include "core/Units.h"
#include "dynamics/Airfoil.h"
#include "dynamics/AirfoilForces.h"

namespace
{
constexpr float INCH_M = 0.0254f;
// Dynamic viscosity of air at 15 degrees C (kg/(m s)) for the section Reynolds number.
constexpr float AIR_VISCOSITY = 0.0000179f;
// The blade is modelled from the hub cut-out at 20 % of the radius to the tip: ten sections of
// 8 % of the radius each, evaluated at their middles.
constexpr float HUB_CUTOUT = 0.2f;
constexpr float SECTION_SPAN = 0.08f;
// Below this shaft speed the blades are taken to stand still (no lift worth computing, and the
// section angles would jump with every sign change of a tiny speed).
constexpr float STANDSTILL_RADPS = 1.0f;
// Ground effect acts from this height down fully (m); the effect height is kept above it.
constexpr float GE_FULL_HEIGHT = 0.04f;
constexpr float GE_MIN_EFFECT_HEIGHT = 0.0401f;
// The inflow follows its momentum value by this share per step.
constexpr float INFLOW_RELAX = 0.5f;
// Prandtl's tip-loss factor is kept above this: momentum theory breaks down where it reaches 0.
constexpr float MIN_TIP_LOSS = 0.05f;
// Inboard, where Prandtl's exponent f reaches this, e^-f is too small to move the arc cosine off
// its value at 0 (checked over every float from here up): the factor is that of no loss, without
// the two library calls.
constexpr float NO_TIP_LOSS_F = 18.0f;
const float NO_TIP_LOSS = 2.0f / PI_F * std::acos(0.0f);

// Momentum theory's induced speed v through each of the sections' annuli whose hover value is sqrt(vh2[i]),
// with the axial flow V[i] through it (positive from the front, the side the blades draw from) and
// the flow Vp across the disc (Glauert): v^2 ((V + v)^2 + Vp^2) = vh2^2. Each starts from the
// axial solution v = -V/2 + sqrt(V^2/4 + vh2), which lies on or above the root, and takes up to
// four Newton steps down to it. In a descent the flow through the disc is kept from turning round
// (V + v >= 0): there the momentum balance has no meaning and the propeller's own reflow takes
// over. An annulus with vh2 <= 0 gets 0. The annuli take their steps side by side, so the
// processor works on all of them at once rather than waiting on one division after another.
void MomentumInflow(const float* V, float Vp, const float* vh2, float* pV)
{
    float lo[PROP_BLADE_SECTIONS];
    bool live[PROP_BLADE_SECTIONS];
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
    {
        live[i] = vh2[i] > 0.0f;
        pV[i] = live[i] ? -0.5f * V[i] + std::sqrt(0.25f * V[i] * V[i] + vh2[i]) : 0.0f;
        lo[i] = std::max(0.0f, -V[i]);
    }
    if (Vp == 0.0f)
        return;
    const float Vp2 = Vp * Vp;
    for (int k = 0; k < 4; ++k)
    {
        for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
        {
            const float v = pV[i];
            const float u = V[i] + v;
            const float g = u * u + Vp2;
            const float f = v * v * g - vh2[i] * vh2[i];
            const float df = 2.0f * v * g + 2.0f * v * v * u;
            // An annulus whose slope fails stops where it is, as the others go on.
            live[i] = live[i] && df > 0.0f;
            if (live[i])
                pV[i] = std::max(lo[i], v - f / df);
        }
    }
}
}  // namespace

CPropBladeElements::CPropBladeElements()
    : m_bValid(false), m_nBlades(1), m_fDiameter_in(0.0f), m_fDiameter(0.0f), m_fRadius(0.0f), m_fPitch(0.0f),
      m_fConstantPitch(0.0f), m_fChord(0.0f), m_fBladeMass(0.0f), m_dBladeInertia(0.0), m_fDiscArea(0.0f),
      m_pAirfoil(nullptr)
{
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
        m_afReynolds[i] = m_afInflow[i] = m_afSectionThrust[i] = m_afSectionPitchAngle[i] = 0.0f;
}

bool CPropBladeElements::PropBladeSetup(int blades, float bladeMass_kg, float diameter_in, float pitch_in,
                                        float constantPitch_deg, float chordToDiameter, const char* airfoilName)
{
    const CAirfoil* pAirfoil = (g_pAirfoilBank && airfoilName) ? g_pAirfoilBank->GetAirfoilAFL(airfoilName) : nullptr;
    return PropBladeSetupAirfoil(blades, bladeMass_kg, diameter_in, pitch_in, constantPitch_deg, chordToDiameter,
                                 pAirfoil);
}

bool CPropBladeElements::PropBladeSetupAirfoil(int blades, float bladeMass_kg, float diameter_in, float pitch_in,
                                               float constantPitch_deg, float chordToDiameter,
                                               const CAirfoil* pAirfoil)
{
    *this = CPropBladeElements();
    m_bValid = true;
    m_nBlades = blades <= 0 ? 1 : (blades >= 100 ? 99 : blades);
    m_fBladeMass = bladeMass_kg;
    m_fDiameter_in = diameter_in;
    m_fDiameter = diameter_in * INCH_M;
    m_fPitch = pitch_in * INCH_M;
    m_fConstantPitch = constantPitch_deg * DEG_TO_RAD;
    m_fChord = m_fDiameter * chordToDiameter;
    m_pAirfoil = (pAirfoil && pAirfoil->IsLoaded()) ? pAirfoil : nullptr;
    if (!m_pAirfoil)
        m_bValid = false;
    m_fRadius = m_fDiameter * 0.5f;
    m_fDiscArea = PI_F * m_fRadius * m_fRadius;
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
        m_afSectionPitchAngle[i] = SectionPitchAngle(SectionRadius(i));
    const double r = m_fRadius;
    m_dBladeInertia = m_nBlades * (static_cast<double>(bladeMass_kg) / m_nBlades) / 3.0 * r * r;
    return m_bValid;
}

float CPropBladeElements::SectionRadius(int i) const
{
    return m_fRadius * (HUB_CUTOUT + (static_cast<float>(i) + 0.5f) * SECTION_SPAN);
}

float CPropBladeElements::SectionLength() const
{
    return m_fRadius * SECTION_SPAN;
}

void CPropBladeElements::PropBladeElementSum(float axial_mps, float inPlane_mps, float w_radps,
                                             float pitchOffset_rad, float height_m, float geMagnitude,
                                             float geHeight_m, float disturbance, float* pThrust_N,
                                             float* pTorque_Nm, float* pAoA, float* pSectionThrust)
{
    *pThrust_N = 0.0f;
    *pTorque_Nm = 0.0f;
    m_fLastW = w_radps;
    m_fLastAxial = axial_mps;
    m_fLastInPlane = inPlane_mps;
    if (!m_bValid || std::fabs(w_radps) <= STANDSTILL_RADPS)
        return;
    // Near the ground the disc draws less air through it (Cheeseman and Bennett: the inflow
    // shrinks by 1 - (R / 4h)^2 for the same thrust); the magnitude stretches the height it acts at.
    m_fInflowGroundFactor = 1.0f;
    if (height_m != 0.0f && geMagnitude > 0.0f)
        m_fInflowGroundFactor = DiscGroundInflowFactor(height_m / geMagnitude, m_fRadius);
    float thrust = 0.0f;
    float torque = 0.0f;
    const float len = SectionLength();
    // The blade's height is the same for every section, and so is its ground effect.
    float kAngle = 1.0f, kDrag = 1.0f;
    if (height_m != 0.0f && geMagnitude != 0.0f)
        CalcBladeGroundEffect(&kAngle, &kDrag, height_m, geMagnitude, geHeight_m);
    // Every section's flow first, then its loads: the sections' arc tangents and roots overlap
    // instead of each waiting on the one before.
    TSectionFlow flow[PROP_BLADE_SECTIONS];
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
        flow[i] = SectionFlow(SectionRadius(i), m_afSectionPitchAngle[i], m_fChord, w_radps,
                              axial_mps + m_afInflow[i] * m_fInflowGroundFactor, inPlane_mps, pitchOffset_rad);
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
        SectionCoefficients(&flow[i], kAngle, disturbance);
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
    {
        float t = 0.0f, q = 0.0f;
        SectionLoads(flow[i], SectionRadius(i), len, m_fChord, kDrag, &t, &q);
        m_afReynolds[i] = flow[i].reynolds;
        m_afSectionThrust[i] = t;
        if (pAoA)
            pAoA[i] = flow[i].alpha;
        if (pSectionThrust)
            pSectionThrust[i] = t;
        thrust += t;
        torque += q;
    }
    *pThrust_N = thrust * m_nBlades;
    *pTorque_Nm = torque * m_nBlades;
}

void CPropBladeElements::StepInducedInflow()
{
    const bool turning = m_bValid && std::fabs(m_fLastW) > STANDSTILL_RADPS;
    const float rho = GetAirDensity();
    const float len = SectionLength();
    const float B = static_cast<float>(m_nBlades);
    float sign[PROP_BLADE_SECTIONS], V[PROP_BLADE_SECTIONS], vh2[PROP_BLADE_SECTIONS], v[PROP_BLADE_SECTIONS];
    // Prandtl's exponent f of each annulus (0: no tip loss to take), then its factor F, then its
    // hover inflow: in passes, so that the sections' roots, divisions and library calls overlap.
    float f[PROP_BLADE_SECTIONS], F[PROP_BLADE_SECTIONS];
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
    {
        sign[i] = V[i] = vh2[i] = f[i] = 0.0f;
        const float t = B * m_afSectionThrust[i];
        if (turning && t != 0.0f)
        {
            const float r = SectionRadius(i);
            // Seen from the side the blades draw their air from (behind a reversed propeller).
            sign[i] = t > 0.0f ? 1.0f : -1.0f;
            V[i] = sign[i] * m_fLastAxial;
            // Prandtl's tip loss: near the tip the air slips round the blade's end and the
            // annulus gives its thrust for more inflow.
            const float through = std::max(V[i] + sign[i] * m_afInflow[i] * m_fInflowGroundFactor, 0.0f);
            const float sinPhi = through / std::sqrt(through * through + m_fLastW * m_fLastW * r * r);
            if (sinPhi > 0.0f)
                f[i] = 0.5f * B * (m_fRadius - r) / (r * sinPhi);
        }
    }
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
    {
        F[i] = 1.0f;
        if (f[i] > 0.0f)
            F[i] = f[i] < NO_TIP_LOSS_F ? std::max(MIN_TIP_LOSS, 2.0f / PI_F * std::acos(std::exp(-f[i]))) : NO_TIP_LOSS;
    }
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
        if (sign[i] != 0.0f)
            vh2[i] = std::fabs(B * m_afSectionThrust[i]) / (4.0f * PI_F * rho * SectionRadius(i) * len * F[i]);
    MomentumInflow(V, m_fLastInPlane, vh2, v);
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
        m_afInflow[i] += INFLOW_RELAX * (sign[i] * v[i] - m_afInflow[i]);
}

void CPropBladeElements::ResetInducedInflow()
{
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
        m_afInflow[i] = m_afSectionThrust[i] = 0.0f;
}

float CPropBladeElements::GetInducedPower() const
{
    float p = 0.0f;
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
        p += m_nBlades * m_afSectionThrust[i] * m_afInflow[i] * m_fInflowGroundFactor;
    return p;
}

void CPropBladeElements::PropBladeSection(float r_m, float len_m, float chord_m, float w_radps, float axial_mps,
                                          float inPlane_mps, float pitchOffset_rad, float height_m,
                                          float geMagnitude, float geHeight_m, float disturbance, float* pThrust_N,
                                          float* pTorque_Nm, float* pAoA, float* pReynolds) const
{
    float kAngle = 1.0f, kDrag = 1.0f;
    if (height_m != 0.0f && geMagnitude != 0.0f)
        CalcBladeGroundEffect(&kAngle, &kDrag, height_m, geMagnitude, geHeight_m);
    SectionForces(r_m, SectionPitchAngle(r_m), len_m, chord_m, w_radps, axial_mps, inPlane_mps, pitchOffset_rad,
                  kAngle, kDrag, disturbance, pThrust_N, pTorque_Nm, pAoA, pReynolds);
}

float CPropBladeElements::SectionPitchAngle(float r_m) const
{
    return m_fConstantPitch != 0.0f ? m_fConstantPitch : std::atan(m_fPitch / (2.0f * PI_F * r_m));
}

CPropBladeElements::TSectionFlow CPropBladeElements::SectionFlow(float r_m, float pitchAngle_rad, float chord_m,
                                                                 float w_radps, float axial_mps, float inPlane_mps,
                                                                 float pitchOffset_rad) const
{
    TSectionFlow flow;
    const float beta = pitchAngle_rad + pitchOffset_rad;
    const float vRot = w_radps * r_m;
    // The inflow angle is taken over the full circle: a blade that runs backwards (negative shaft
    // speed) meets the air from its trailing edge (gamma near pi), so the angle of attack turns by
    // 180 degrees, the drag reverses with the motion and the lift - now pointing the other way -
    // pulls the model backwards, as a reversed propeller does.
    const float across = vRot + inPlane_mps;
    const float gamma = ArcTangent2(axial_mps, across);
    float alpha = beta - gamma - m_pAirfoil->GetZeroLiftAngle_deg() * DEG_TO_RAD;
    WrapAnglePi(alpha);
    flow.alpha = alpha;
    flow.v2 = vRot * vRot + axial_mps * axial_mps;
    flow.reynolds = GetAirDensity() / AIR_VISCOSITY * std::sqrt(flow.v2) * chord_m;
    // cos and sin of gamma from the two speeds it is the angle of (gamma 0 with no flow).
    const float h = std::sqrt(across * across + axial_mps * axial_mps);
    flow.cosGamma = h > 0.0f ? across / h : 1.0f;
    flow.sinGamma = h > 0.0f ? axial_mps / h : 0.0f;
    return flow;
}

void CPropBladeElements::SectionCoefficients(TSectionFlow* pFlow, float kAngle, float disturbance) const
{
    float cp = 0.0f;
    pFlow->cl = pFlow->cd = 0.0f;
    m_pAirfoil->GetCoefficients(pFlow->alpha / kAngle, true, pFlow->reynolds, disturbance, &pFlow->cl, &pFlow->cd,
                                &cp, nullptr);
}

void CPropBladeElements::SectionLoads(const TSectionFlow& flow, float r_m, float len_m, float chord_m, float kDrag,
                                      float* pThrust_N, float* pTorque_Nm) const
{
    const float density = GetAirDensity();
    const float q = 0.5f * density * len_m * chord_m * flow.v2;
    const float lift = q * flow.cl;
    const float drag = q * flow.cd * kDrag;
    *pThrust_N = lift * flow.cosGamma - drag * flow.sinGamma;
    *pTorque_Nm = r_m * (lift * flow.sinGamma + drag * flow.cosGamma);
}

void CPropBladeElements::SectionForces(float r_m, float pitchAngle_rad, float len_m, float chord_m, float w_radps,
                                       float axial_mps, float inPlane_mps, float pitchOffset_rad, float kAngle,
                                       float kDrag, float disturbance, float* pThrust_N, float* pTorque_Nm,
                                       float* pAoA, float* pReynolds) const
{
    *pThrust_N = 0.0f;
    *pTorque_Nm = 0.0f;
    if (!m_pAirfoil)
        return;
    TSectionFlow flow = SectionFlow(r_m, pitchAngle_rad, chord_m, w_radps, axial_mps, inPlane_mps, pitchOffset_rad);
    if (pAoA)
        *pAoA = flow.alpha;
    if (pReynolds)
        *pReynolds = flow.reynolds;
    SectionCoefficients(&flow, kAngle, disturbance);
    SectionLoads(flow, r_m, len_m, chord_m, kDrag, pThrust_N, pTorque_Nm);
}

void CPropBladeElements::PropBladePrintReynolds(CStr& out) const
{
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
        out.AppendFormat("[%i] Re = %10.0f\n", i, m_afReynolds[i]);
}

void CalcBladeGroundEffect(float* pAngleFactor, float* pDragFactor, float height_m, float magnitude,
                           float effectHeight_m)
{
    *pAngleFactor = 1.0f;
    *pDragFactor = 1.0f;
    if (magnitude == 0.0f)
        return;
    const float hMax = effectHeight_m < GE_MIN_EFFECT_HEIGHT ? GE_MIN_EFFECT_HEIGHT : effectHeight_m;
    float n;
    if (height_m < GE_FULL_HEIGHT)
        n = 1.0f;
    else if (height_m > hMax)
        n = 0.0f;
    else
        n = 1.0f - (height_m - GE_FULL_HEIGHT) / (hMax - GE_FULL_HEIGHT);
    // The effect grows with the square of the nearness: it is felt only close to the ground.
    // Above the effect height (most of a flight) there is no power to take.
    const float n2 = n > 0.0f ? ApplyExpo(n, -0.5f) : 0.0f;
    // Both factors run from 1 (magnitude 0) through 0.7 (magnitude 1) to their value at 2 and stay.
    auto atMagnitude = [magnitude](float valueAtTwo) {
        if (magnitude <= 0.0f)
            return 1.0f;
        if (magnitude >= 2.0f)
            return valueAtTwo;
        return InterpolateThreePoints(magnitude, 0.0f, 1.0f, 2.0f, 1.0f, 0.7f, valueAtTwo);
    };
    const float angle = atMagnitude(0.6f);
    const float drag = atMagnitude(0.5f);
    *pAngleFactor = 1.0f + n2 * (angle - 1.0f);
    *pDragFactor = 1.0f + n2 * (drag - 1.0f);
}

bool CalcDiscInducedFlow(TVec3* pOut, const TVec3& point, const TVec3& centre, const TVec3& axis,
                         const TVec3& outDirWorld, float inducedSpeed_mps, float discArea_m2, float wakeLengthFactor,
                         float refSpeed_mps)
{
    if (inducedSpeed_mps == 0.0f || refSpeed_mps == 0.0f)
        return false;
    const TVec3 d = point - centre;
    const float a = -Vec3Dot(axis, d);
    const TVec3 radial = d + axis * a;
    const float w = Vec3Length(radial);
    // The wake reaches far on the side the disc blows to and only a quarter as far on the side it
    // draws its air from.
    const bool wakeSide = (inducedSpeed_mps >= 0.0f) == (a >= 0.0f);
    const float c = wakeSide ? wakeLengthFactor : wakeLengthFactor * 0.25f;
    const float length = std::fabs(inducedSpeed_mps / refSpeed_mps * c);
    const float absA = std::fabs(a);
    if (absA >= length)
        return false;
    const float u = MapLinearClamped(absA, 0.0f, length, inducedSpeed_mps, 0.0f);
    float strength = 0.0f;
    if (u != 0.0f)
    {
        // The wake contracts or widens so that u R^2 keeps the disc's v S / pi.
        const float radius = std::sqrt(std::fabs(inducedSpeed_mps * discArea_m2 / u) / PI_F);
        const float core = radius * (0.99f - 0.29f * absA / length);
        const float profile = MapPiecewise3(w, 0.0f, core, radius, 1.0f, 1.0f, 0.0f);
        strength = u * profile;
    }
    *pOut = outDirWorld * -strength;
    return true;
}
