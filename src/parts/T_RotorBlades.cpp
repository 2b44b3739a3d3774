// T_RotorBlades.cpp - the rotor's blade forces: four virtual blades fixed in the rotor frame
// (right, left, back, front), each cut into four segments. Every segment sees the air from the
// shaft speed, the model's motion, the wind, the induced inflow and the reflow; its angle of
// attack is taken in a frame pitched by the blade's deflection; the airfoil gives its lift and
// drag, which act on the model at the segment. The four blades stand for any number of real
// blades: forces and torque are scaled by NUMBER_OF_BLADES / 4.
//
// The induced inflow is momentum theory's: the disc accelerates the air through it to
// v_i = T / (2 rho A sqrt(V_across^2 + v_i^2)) (v_i = sqrt(T / (2 rho A)) in hover), reduced in
// ground effect by Cheeseman and Bennett's factor 1 - (R / 4h)^2. Without it every blade
// would meet the air at its full pitch and a hovering rotor would need a third of the
// collective and far less power than a real one.
#include "parts/T_Rotor.h"

#include <cmath>

#include "core/Units.h"
#include "dynamics/Airfoil.h"
#include "dynamics/AirfoilForces.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "scenario/Wind.h"

namespace
{
// Where the four segments sit (fraction of R) and how much of the blade's area each carries.
const float SEGMENT_POSITION[CPartRotor::SEGMENTS] = {0.25f, 0.5f, 0.75f, 0.9f};
const float SEGMENT_AREA[CPartRotor::SEGMENTS] = {0.375f, 0.25f, 0.2f, 0.175f};
// Each blade's height above the ground from three probes: its own and its two neighbours.
const int BLADE_PROBES[CPartRotor::BLADES][3] = {{1, 0, 7}, {3, 4, 5}, {5, 6, 7}, {1, 2, 3}};
// The blade's pitch lags its motion through the model's rotation: a small gyroscopic term.
const float GYRO_LAG = 0.0001f;
// The least height, in radii, the rotor's inflow in ground effect is taken at. The image model
// over-predicts below half a radius; without the tip losses and the recirculating wake that
// temper a real rotor there, the blades would take nearly all the inflow away at a quarter radius
// (2.2 times the free-air thrust at a fixed collective). Taken no lower than 0.37 radii, the
// rotor gives 1.45 times at a quarter radius, within the 1.4 to 1.6 measured on rotors.
const float ROTOR_GROUND_MIN_HEIGHT_R = 0.37f;
}  // namespace

float CPartRotor::CalcBladeForces(float w)
{
    CRigidBody* pBody = GetRigidBody();
    if (!pBody)
        return 0.0f;
    // Blades in the rotor frame: span S and direction of motion M.
    const TVec3 X = m_WorldRotorFrame.GetColumn(0), Y = m_WorldRotorFrame.GetColumn(1);
    const TVec3 S[BLADES] = {X, -X, -Y, Y};
    const TVec3 M[BLADES] = {-Y, Y, -X, X};
    static const char* const s_Names[BLADES] = {"Right Blade\n", "Left Blade\n", "Back Blade\n", "Front Blade\n"};
    CStr* pDebug = m_bDebugText ? &m_DebugText : nullptr;
    float sum = 0.0f;
    for (int b = 0; b < BLADES; ++b)
    {
        if (pDebug)
            pDebug->Append(s_Names[b]);
        const int* p = BLADE_PROBES[b];
        const float height = (m_afProbeGap[p[0]] * 0.5f + m_afProbeGap[p[1]] + m_afProbeGap[p[2]] * 0.5f) * 0.5f;
        m_afBladeTorque[b] = CalcBlade(pDebug, b, m_afDeflection[b] * DEG_TO_RAD, w, height, S[b], M[b] * m_fSense);
        sum += m_afBladeTorque[b];
    }

    const float n = static_cast<float>(m_Set.GetInt(CPropertySet_Rotor::ROW_NUMBER_OF_BLADES)) * 0.25f;
    TVec3 total;
    for (int i = 0; i < FORCES && i < m_nForces; ++i)
    {
        m_pForces[i].m_Vector *= n;
        total += m_pForces[i].m_Vector;
    }
    const float rho = GetAirDensity();
    m_fThrust = Vec3Dot(total, m_WorldRotorFrame.GetColumn(2));
    m_fBlownDown = m_fDiscArea > 0.0f ? SignOf(m_fThrust) * std::sqrt(std::fabs(m_fThrust) / (rho * m_fDiscArea)) : 0.0f;
    m_fInducedSum = m_fBlownDown + m_Reflow.CurrentValue;

    // Momentum theory's inflow for the next sub-step, from this one's thrust and the speed V
    // across the disc: v^2 (v^2 + V^2) = v_h^4 with v_h the hover value sqrt(T / (2 rho A)), so
    // v^2 = (sqrt(V^4 + 4 v_h^4) - V^2) / 2. The inflow follows that value half-way each sub-step:
    // the thrust depends on the inflow in turn, and the half step keeps the pair from ringing.
    TVec3 v = pBody->m_Velocity;
    TVec3 wind;
    DYN_GetModelWind(&wind);
    v -= wind;
    const TVec3 U = m_WorldRotorFrame.GetColumn(2);
    const float V2 = Vec3LengthSquared(v - U * Vec3Dot(v, U));
    const float vh2 = m_fDiscArea > 0.0f ? std::fabs(m_fThrust) / (2.0f * rho * m_fDiscArea) : 0.0f;
    const float vi = SignOf(m_fThrust) * std::sqrt(0.5f * (std::sqrt(V2 * V2 + 4.0f * vh2 * vh2) - V2));
    m_fInducedInflow += 0.5f * (vi - m_fInducedInflow);

    // Positive: the torque resists the source, whichever way the blades turn.
    return n * sum * m_fSense;
}

float CPartRotor::CalcBlade(CStr* pDebug, int blade, float deflection, float w, float height, const TVec3& S,
                            const TVec3& M)
{
    CRigidBody* pBody = GetRigidBody();
    const TVec3 U = m_WorldRotorFrame.GetColumn(2);
    // The lag is taken along the counter-clockwise blade's motion for either sense: a clockwise
    // rotor is the mirror image of a counter-clockwise one, and so is its lag.
    const float g = Vec3Dot(pBody->m_AngularVelocity, M) * m_fSense * w * GYRO_LAG;
    // The pitch raises the leading edge (along M) toward U, for either sense of rotation.
    CMatrix3 pitch;
    pitch.SetAxisAngle(S, m_fSense * (g - deflection));
    const TVec3 chordAxis = pitch.Transform(M);
    const TVec3 normalAxis = pitch.Transform(U);

    const float* hubRow = m_Set.GetVec3(CPropertySet_Rotor::ROW_POSITION);
    const TVec3 hub{hubRow[0], hubRow[1], hubRow[2]};
    TVec3 sBody;
    pBody->WorldToBodyDir(&sBody, S);
    const float rho = GetAirDensity();
    const float scale = m_Set.GetFloat(CPropertySet_Rotor::ROW_GROUND_EFFECT_SCALE);

    // Ground effect on the inflow (Cheeseman and Bennett), from the blade's height.
    const float inflowFactor =
        scale != 0.0f ? DiscGroundInflowFactor(height / scale, m_fRadius, ROTOR_GROUND_MIN_HEIGHT_R) : 1.0f;

    // The model's and the wind's speed through the disc are the same for every segment.
    const TVec3 V = pBody->m_Velocity;
    const float vAxial = Vec3Dot(V, U);
    const TVec3 vAcrossVec = V - U * vAxial;
    const float vAcross = Vec3Length(vAcrossVec);
    const float inflow = m_Reflow.CurrentValue + m_fInducedInflow * inflowFactor;
    // The blade's height, and so its ground effect, and its axis in the body are the same for
    // every segment.
    float kA = 1.0f, kD = 1.0f;
    CalcGroundEffectFactors(&kA, &kD, std::fabs(height), m_fChord, m_fRadius, scale);
    // A segment at r sits at hubWorld + S r from the model's centre (world axes), so its place,
    // the velocity the model's rotation gives it and its lever are linear in r.
    const TVec3 hubWorld = pBody->m_Orientation.Transform(hub);
    const TVec3 rotHub = Vec3Cross(pBody->m_AngularVelocity, hubWorld);
    const TVec3 rotSpan = Vec3Cross(pBody->m_AngularVelocity, S);

    // The segments go through in passes (the air each meets; its directions and angle of
    // attack; its coefficients and forces), so the processor works on the four at once rather
    // than waiting on one segment's roots and divisions after another.
    TVec3 T[SEGMENTS], lever[SEGMENTS], liftDir[SEGMENTS], dragDir[SEGMENTS];
    float speed[SEGMENTS], windAxial[SEGMENTS], windAcross[SEGMENTS], aoa[SEGMENTS], cosSideslip[SEGMENTS];
    for (int j = 0; j < SEGMENTS; ++j)
    {
        const float r = SEGMENT_POSITION[j] * m_fRadius;
        const TVec3 P = hub + sBody * r;
        lever[j] = hubWorld + S * r;
        windAxial[j] = windAcross[j] = 0.0f;
        if (g_pWind)
        {
            TVec3 wind;
            g_pWind->GetWindAt(&wind, pBody->m_Position + lever[j]);
            windAxial[j] = Vec3Dot(wind, U);
            windAcross[j] = Vec3Length(wind - U * windAxial[j]);
        }
        const TVec3 rot = rotHub + rotSpan * r;
        // The segment's velocity through the air. The speeds across the disc (the model's and
        // the wind's) are laid along the blade's motion: forward flight raises every blade's
        // speed alike, with no advancing or retreating side.
        T[j] = U * (inflow + vAxial - windAxial[j]) + M * (vAcross + windAcross[j] + w * r) + rot;
        m_pForces[4 * (2 * j) + blade].m_Point = P;
        m_pForces[4 * (2 * j + 1) + blade].m_Point = P;
        speed[j] = Vec3Length(T[j]);
    }
    m_fAxialModelSpeed = vAxial;
    for (int j = 0; j < SEGMENTS; ++j)
    {
        if (speed[j] <= 0.0f)
            continue;
        dragDir[j] = T[j] * (-1.0f / speed[j]);
        liftDir[j] = Vec3Cross(T[j], S) * m_fSense;
        Vec3Normalize(&liftDir[j]);
        CalcAngleOfAttackAndSideslipCos(&aoa[j], &cosSideslip[j], T[j], chordAxis, normalAxis);
    }

    float finalAoA[SEGMENTS], reynolds[SEGMENTS], cl[SEGMENTS], cd[SEGMENTS];
    for (int j = 0; j < SEGMENTS; ++j)
    {
        if (speed[j] <= 0.0f)
            continue;
        finalAoA[j] = std::fabs(cosSideslip[j]) * aoa[j] / kA;
        reynolds[j] = rho / AIR_DYNAMIC_VISCOSITY * speed[j] * m_fChord;
        float cp = 0.0f;
        cl[j] = cd[j] = 0.0f;
        m_pAirfoil->GetCoefficients(finalAoA[j], true, reynolds[j], 0.0f, &cl[j], &cd[j], &cp, nullptr);
    }

    float torque = 0.0f;
    for (int j = 0; j < SEGMENTS; ++j)
    {
        const float r = SEGMENT_POSITION[j] * m_fRadius;
        const float area = SEGMENT_AREA[j] * m_fBladeArea;
        TVec3& lift = m_pForces[4 * (2 * j) + blade].m_Vector;
        TVec3& drag = m_pForces[4 * (2 * j + 1) + blade].m_Vector;
        if (speed[j] <= 0.0f)
        {
            m_aafRawAoA[blade][j] = m_aafFinalAoA[blade][j] = 0.0f;
            lift = drag = TVec3();
            continue;
        }
        m_aafRawAoA[blade][j] = aoa[j];
        m_aafFinalAoA[blade][j] = finalAoA[j];
        const float q = 0.5f * rho * speed[j] * speed[j] * area;
        const float L = q * cl[j];
        const float D = q * cd[j];
        // The blade's induced drag is the induced power that the inflow above already takes
        // from the rotor (the lift leans back against it); counting it again as a drag would
        // charge it twice.
        const float Di = 0.0f;
        lift = liftDir[j] * L;
        drag = dragDir[j] * (Di * kD + D);

        // The moment about the shaft, taken in world axes.
        const float segTorque = Vec3Dot(Vec3Cross(lever[j], lift + drag), U);
        torque += segTorque;

        if (pDebug)
        {
            const float vRot = w * r;
            const float pct = vRot > 0.0f ? 100.0f / vRot : 0.0f;
            pDebug->AppendFormat("Seg(%i) Pos(%2.2f) Area(%2.2f) Vel(% 7.2fkm/h) AA(% 2.2f + % 2.2f) "
                                 "GndFX(AoA %3.2f Drag %3.2f) Re(%9.1f) L(% 5.1f) D(%3.2f) Di(%4.3f) T(% 5.4f) "
                                 "V_Rot(%4.0f) V_MTransAx(%2.0f%%) V_MTransPerp(%2.0f%%) V_MRot(%2.0f%%) "
                                 "V_WindAx(%2.0f)%% V_WindPerp(%2.0f)%% \n",
                                 j, static_cast<double>(r), static_cast<double>(area),
                                 static_cast<double>(speed[j] * 3.6f), static_cast<double>(finalAoA[j] * RAD_TO_DEG),
                                 static_cast<double>(g * RAD_TO_DEG), static_cast<double>(kA),
                                 static_cast<double>(kD), static_cast<double>(reynolds[j]), static_cast<double>(L),
                                 static_cast<double>(D), static_cast<double>(Di), static_cast<double>(segTorque),
                                 static_cast<double>(vRot * 3.6f), static_cast<double>(std::fabs(vAxial) * pct),
                                 static_cast<double>(vAcross * pct),
                                 static_cast<double>(Vec3Length(rotHub + rotSpan * r) * pct),
                                 static_cast<double>(std::fabs(windAxial[j]) * pct),
                                 static_cast<double>(windAcross[j] * pct));
        }
    }
    return torque;
}
