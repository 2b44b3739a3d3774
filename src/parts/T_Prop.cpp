// T_Prop.cpp - the PROP block's rows and the construction of CPartProp.
#include "parts/T_Prop.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/Units.h"
#include "dynamics/COL_QueryJobs.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_CollisionPoint.h"
#include "parts/T_Servo.h"
#include "parts/T_Transformation.h"
#include "scenario/Wind.h"
#include "sound/DX_SoundAdmin.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Prop::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MASS", 0.005f, 0.001f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.046", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "UNBREAKABLE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "HEADING", 1.0f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PITCH", 1.0f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "TRANSFORMATION", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_TRANSFORMATIONS, nullptr},
    {{true, PT_BOOL, "CLOCKWISE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "AIRFOIL", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "NACA0012A", nullptr, PLS_AIRFOILS, nullptr},
    {{true, PT_INT, "NUMBER_OF_BLADES", 1.0f, 2.0f, 4.0f, 0, nullptr, -1}, "2", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DIAMETER", 1.0f, 2.0f, 20.0f, 0, nullptr, -1}, "11", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "BLADE_PITCH", 1.0f, 0.0f, 45.0f, 0, nullptr, -1}, "6", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "BLADE_CONSTANT_PITCH", 1.0f, 0.0f, 45.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "CHORD_TO_DIAMETER_RATIO", 0.005f, 0.01f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "0.075", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "TOKEN_MEC_SOURCE", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_MEC_SOURCES, nullptr},
    {{true, PT_FLOAT, "GYRO_EFFECT_SCALE", 0.1f, 0.0f, 100.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TORQUE_SCALE", 0.1f, 0.0f, 100.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "WINDMILLING_SCALE", 0.1f, 0.0f, 100.0f, 0, nullptr, -1}, "1", "1", PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PARALLEL_DRAG_FACTOR", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GROUND_EFFECT_MAGNITUDE", 0.1f, 0.0f, 100.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GROUND_EFFECT_HEIGHT", 0.1f, 0.1f, 100.0f, 0, nullptr, -1}, "0.5", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "GROUND_EFFECT_TURBULENCE", 0.1f, 0.0f, 10.0f, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "REFLOW__VEL_FOR_ZERO_REFLOW", 0.1f, 0.0f, 100.0f, 0, nullptr, -1}, "6", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "REFLOW__VEL_FACTOR_HOVER", 0.1f, 0.0f, 100.0f, 0, nullptr, -1}, "0.1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "REFLOW__REFLOW_TURBULENCE_HOVER", 0.1f, 0.0f, 100.0f, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "REFLOW__VEL_FACTOR_DESCENT", 0.1f, 0.0f, 100.0f, 0, nullptr, -1}, "0.4", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "REFLOW__REFLOW_TURBULENCE_DESCENT", 0.1f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "VAR_PITCH_SERVO", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{true, PT_FLOAT, "VAR_PITCH_ANGLE_MAX", 1.0f, 0.0f, 90.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "GRAPHICS_ENABLED", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "1", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "COLOR", 0.1f, 0.0f, 1.0f, PF_VEC3_RGB | PF_SPACE_AFTER, nullptr, -1}, "1 0 0", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "SEIZE_UP_ENGINE_WHEN_CRASHED", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "TOKEN_COLLISION_POINT_1", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_COLLISION_POINTS, nullptr},
    {{false, PT_LIST, "TOKEN_COLLISION_POINT_2", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_COLLISION_POINTS, nullptr},
    {{false, PT_LIST, "DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_TEXT, "NODE_BLADES", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_TEXT, "NODE_BLADES_BROKEN", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_TEXT, "NODE_DISK", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{false, PT_INT, "COL_SEQ_PERIOD", 1.0f, 0.0f, 999.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_INT, "COL_SEQ_PHASE", 1.0f, 0.0f, 999.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
};

// Height above ground when the ray finds none (m), and the ray's length below the hub (m).
constexpr float NO_GROUND_M = 99999.0f;
constexpr float GROUND_RAY_M = 2.0f;
// The reflow changes by at most 13.9 m/s per second.
constexpr float REFLOW_RATE_MPS2 = 13.888889f;
// Axial speeds of the reflow's descent norm: climbing at 1.4 m/s clears it, sinking at 5.6 m/s fills it.
constexpr float DESCENT_CLIMB_MPS = 1.388889f;
constexpr float DESCENT_FULL_MPS = 5.555556f;
// How much deeper a lesson's descent reflow payload sinks the disc into its wake, per unit of
// payload. A multirotor sinking at its height hold's 2 m/s, about 0.4 of its hover induced speed,
// stays short of the vortex ring (a real one enters it from about half that induced speed on).
// With the payload growing at 1/6 a second while the pilot holds the throttle down, the
// quadcopter reaches the ring some 10 to 20 s on, when the strengthened reflow has begun to
// outgrow what its motors lift against: it then goes on sinking in the state whatever the
// throttle. At a share of 1 it would enter after some 10 s with a reflow that full throttle
// still climbs out of.
constexpr float PAYLOAD_SINK_SHARE = 0.5f;
// The part of an air-driven torque that reaches the shaft.
constexpr float WINDMILL_TORQUE_SHARE = 0.05f;
// The wake reaches 2.8 m at an induced speed of 18.3 m/s (66 km/h).
constexpr float WAKE_LENGTH_M = 2.8f;
constexpr float WAKE_REFERENCE_MPS = 18.333334f;
// An unbreakable propeller sounds its strike at most this often (s).
constexpr double STRIKE_SOUND_GAP_S = 3.0;
}  // namespace

const TPartPropertyRow* CPropertySet_Prop::Table()
{
    return s_Rows;
}

CPropertySet_Prop::CPropertySet_Prop()
{
    Build("PROP", s_Rows, ROWS);
}

CPartProp::CPartProp()
{
    m_nType = PART_PROP;
    m_nRole = 2;
    m_nEditorChecks = 5;
    m_ReflowSignal.Shape(100, 3);
    m_GroundSignal.Shape(100, 10);
    // The reflow follows its target at 13.9 m/s per second (50 km/h per second) either way.
    m_Reflow.TrackMode = TRACK_MODE_VELOCITY;
    m_Reflow.VelocityInc = REFLOW_RATE_MPS2;
    m_Reflow.VelocityDec = REFLOW_RATE_MPS2;
    m_StrikeSound.Init();
}

int CPartProp::ApplyProperties()
{
    using P = CPropertySet_Prop;
    m_bActive = true;
    m_bApplied = true;
    m_StrikeSound.Restart();
    if (m_pOwner && m_pOwner->GetPartSet())
        m_pOwner->GetPartSet()->m_bReapplyAfterPropeller = 1;
    m_fHeightAboveGround = NO_GROUND_M;
    m_nSeqCounter = 0;

    const float* pos = m_Set.GetVec3(P::ROW_POSITION);
    m_Hub.Set(pos[0], pos[1], pos[2]);
    const float h = m_Set.GetFloat(P::ROW_HEADING) * DEG_TO_RAD;
    const float pitch = m_Set.GetFloat(P::ROW_PITCH) * DEG_TO_RAD;
    m_Axis.Set(std::sin(h) * std::cos(pitch), std::cos(h) * std::cos(pitch), std::sin(pitch));
    m_BaseHub = m_Hub;
    m_BaseAxis = m_Axis;
    if (m_pMarker)
        m_pMarker->SetPositionRotation(m_Hub, CMatrix3(), false);
    if (m_pForces)
    {
        for (int i = 0; i < m_nForces; ++i)
            m_pForces[i].m_Point = m_Hub;
        ClearAllForces();
    }

    m_Blades.PropBladeSetup(m_Set.GetInt(P::ROW_NUMBER_OF_BLADES), m_Set.GetFloat(P::ROW_MASS),
                            m_Set.GetFloat(P::ROW_DIAMETER), m_Set.GetFloat(P::ROW_BLADE_PITCH),
                            m_Set.GetFloat(P::ROW_BLADE_CONSTANT_PITCH), m_Set.GetFloat(P::ROW_CHORD_TO_DIAMETER_RATIO),
                            m_Set.GetText(P::ROW_AIRFOIL));
    m_Disc.SetBladeCount(m_Set.GetInt(P::ROW_NUMBER_OF_BLADES));
    m_BladeNodes.Init(m_pOwner, m_Set.GetBool(P::ROW_CLOCKWISE), m_Set.GetText(P::ROW_DOF), m_Set.GetText(P::ROW_NODE_DISK),
                      m_Set.GetText(P::ROW_NODE_BLADES), m_Set.GetText(P::ROW_NODE_BLADES_BROKEN));

    m_apCollisionPoints[0] = m_apCollisionPoints[1] = nullptr;
    m_pServo = nullptr;
    m_pTransformation = nullptr;
    if (CPartSet* pSet = m_pOwner ? m_pOwner->GetPartSet() : nullptr)
    {
        m_apCollisionPoints[0] = dynamic_cast<CPartCollisionPoint*>(
            pSet->FindPart(m_Set.GetText(P::ROW_TOKEN_COLLISION_POINT_1), PART_COLLISION_POINT));
        m_apCollisionPoints[1] = dynamic_cast<CPartCollisionPoint*>(
            pSet->FindPart(m_Set.GetText(P::ROW_TOKEN_COLLISION_POINT_2), PART_COLLISION_POINT));
        m_pServo = dynamic_cast<CPartServo*>(pSet->FindPart(m_Set.GetText(P::ROW_VAR_PITCH_SERVO), PART_SERVO));
        const char* transformation = m_Set.GetText(P::ROW_TRANSFORMATION);
        m_pTransformation = transformation && transformation[0]
                                ? dynamic_cast<CPartTransformation*>(pSet->FindPart(transformation, PART_TRANSFORMATION))
                                : nullptr;
    }
    FollowTransformation();
    return CPartPhysic::ApplyProperties();
}

const char* CPartProp::GetMecSourceToken()
{
    return m_Set.GetText(CPropertySet_Prop::ROW_TOKEN_MEC_SOURCE);
}

void CPartProp::ClearAllForces()
{
    if (m_pForces)
        for (int i = 0; i < m_nForces; ++i)
            m_pForces[i].m_Vector = TVec3();
    if (m_pTorques)
        for (int i = 0; i < m_nTorques; ++i)
            m_pTorques[i].m_Vector = TVec3();
}

void CPartProp::Reset()
{
    m_bBladesBroken = false;
    ClearAllForces();
    m_bForcedStayInVRS = false;
    m_Reflow.CurrentValue = 0.0f;
    m_Reflow.TargetValue = 0.0f;
    m_fReflowPayload = 0.0f;
    m_Blades.ResetInducedInflow();
}

void CPartProp::PreForces(float dt)
{
    (void)dt;
    using P = CPropertySet_Prop;
    m_bGroundQueued = false;
    if (++m_nSeqCounter >= m_Set.GetInt(P::ROW_COL_SEQ_PERIOD))
        m_nSeqCounter = 0;
    CRigidBody* pBody = GetRigidBody();
    CCol_CollisionDB* pDB = m_pOwner ? m_pOwner->m_pColDB : nullptr;
    if (!pBody || !pDB || m_Set.GetFloat(P::ROW_GROUND_EFFECT_MAGNITUDE) == 0.0f)
        return;
    if (m_nSeqCounter != m_Set.GetInt(P::ROW_COL_SEQ_PHASE) && !g_bDisableCollisionSequencing)
        return;
    pBody->BodyToWorldPoint(&m_GroundQuery.from, m_Hub);
    m_GroundQuery.name = "PartProp";
    m_GroundQuery.typeMask = 1;
    m_GroundQuery.to = m_GroundQuery.from - TVec3{0.0f, 0.0f, GROUND_RAY_M};
    pDB->AddQuery(&m_GroundQuery);
    m_bGroundQueued = true;
}

void CPartProp::CalcReflowNorms(float inPlane_mps, float axial_mps)
{
    const float zeroReflow = m_Set.GetFloat(CPropertySet_Prop::ROW_REFLOW__VEL_FOR_ZERO_REFLOW);
    // Hover: the disc breathes its own wake until the in-plane speed carries it away.
    if (zeroReflow == 0.0f || inPlane_mps > zeroReflow)
        m_fHoverNorm = 0.0f;
    else if (inPlane_mps < 0.0f)
        m_fHoverNorm = 1.0f;
    else
        m_fHoverNorm = 1.0f - inPlane_mps / zeroReflow;
    // Descent: sinking along the axis at 5 m/s (20 km/h) and more is a full vortex ring; climbing
    // at 1.4 m/s (5 km/h) leaves the wake behind.
    float descent = -axial_mps;
    // A lesson's descent reflow payload stands for a loaded model settling into its own wake: the
    // disc sinks (1 + payload / 2) times deeper into it (see PAYLOAD_SINK_SHARE).
    if (descent > 0.0f && m_fReflowPayload > 0.0f)
        descent *= 1.0f + PAYLOAD_SINK_SHARE * m_fReflowPayload;
    float d;
    if (descent <= -DESCENT_CLIMB_MPS)
        d = -1.0f;
    else if (descent >= DESCENT_FULL_MPS)
        d = 1.0f;
    else
        d = InterpolateThreePoints(descent, -DESCENT_CLIMB_MPS, 0.0f, DESCENT_FULL_MPS, -1.0f, 0.0f, 1.0f);
    // Full climb or descent is its own power (+-1), as most of a flight out of the hover is.
    m_fDescentNorm = (d == 1.0f || d == -1.0f) ? d : ApplyExpo(d, -0.35f);
    m_fReflowState = m_fHoverNorm + m_fDescentNorm;
    ClampInPlace(&m_fReflowState, 0.0f, 2.0f);
}

float CPartProp::CalcReflowTurbulence(float dt)
{
    using P = CPropertySet_Prop;
    const float sum = m_fReflowState;
    const float speed = InterpolateThreePoints(sum, 0.0f, 1.0f, 2.0f, 0.1f, 0.3f, 0.3f);
    const float signal =
        m_ReflowSignal.GetValue(speed * (1.0f + 0.01f * m_Set.GetInt(P::ROW_COL_SEQ_PHASE)) * dt);
    const float descentLevel = std::min(m_Set.GetFloat(P::ROW_REFLOW__REFLOW_TURBULENCE_DESCENT), 1.0f);
    const float level = InterpolateThreePoints(sum, 0.0f, 1.0f, 2.0f, 0.0f,
                                               m_Set.GetFloat(P::ROW_REFLOW__REFLOW_TURBULENCE_HOVER) * 0.05f,
                                               descentLevel);
    // Gusty wind stirs the wake more: the outside wind's turbulence shapes the curve.
    float expo = 0.0f;
    if (g_pWind)
    {
        float gust = g_pWind->GetGust() / 100.0f;
        ClampInPlace(&gust, 0.0f, 1.0f);
        expo = 0.8f * std::min(g_pWind->GetLastSpeed() / 5.555556f, 1.0f) * gust;
    }
    // In still air the curve is straight: no power to take.
    return expo == 0.0f ? level * signal : ApplyExpo(level * signal, expo);
}

float CPartProp::CalcGroundTurbulence(float dt)
{
    using P = CPropertySet_Prop;
    const float height = m_Set.GetFloat(P::ROW_GROUND_EFFECT_HEIGHT);
    const float turbulence = m_Set.GetFloat(P::ROW_GROUND_EFFECT_TURBULENCE);
    if (height == 0.0f || turbulence == 0.0f)
        return 0.0f;
    const float nearness = ApplyExpo(MapLinearClamped(m_fHeightAboveGround, 0.0f, height, 1.0f, 0.0f), -0.5f);
    const float signal = m_GroundSignal.GetValue((1.0f + 0.01f * m_Set.GetInt(P::ROW_COL_SEQ_PHASE)) * 0.5f * dt);
    return (2.0f * signal - 1.0f) * turbulence * nearness;
}

void CPartProp::CalcLoad(float w_radps, float dt, float* pTorque_Nm)
{
    using P = CPropertySet_Prop;
    // A strike reaches the source in exactly one sum.
    m_bSeizedUp = false;
    *pTorque_Nm = 0.0f;
    CRigidBody* pBody = GetRigidBody();
    if (m_bBladesBroken || !pBody)
    {
        ClearAllForces();
        m_fThrust = m_fTorque = m_fShaftSpeed = m_fBlownBack = m_fReflowSum = 0.0f;
        m_Reflow.CurrentValue = m_Reflow.TargetValue = 0.0f;
        m_Blades.ResetInducedInflow();
        return;
    }
    pBody->BodyToWorldDir(&m_WorldAxis, m_Axis);
    const TVec3& A = m_WorldAxis;

    TVec3 hubWorld;
    pBody->BodyToWorldPoint(&hubWorld, m_Hub);
    TVec3 air = -pBody->m_Velocity;
    if (g_pWind)
    {
        TVec3 wind;
        g_pWind->GetWindAt(&wind, hubWorld);
        air += wind;
    }
    const float along = Vec3Dot(air, A);
    m_fAxialSpeed = -along;
    const TVec3 inPlane = air - A * along;
    m_fInPlaneSpeed = Vec3Length(inPlane);

    const TVec3 airForAngle = Vec3LengthSquared(air) > 0.0f ? air : TVec3{0.00001f, 0.0f, 0.0f};
    m_fAxisAngle = PI_F - AngleToDirection(A, airForAngle);
    m_fInPlaneFactor = m_fAxisAngle < HALF_PI_F ? m_fAxisAngle / HALF_PI_F : 2.0f - m_fAxisAngle / HALF_PI_F;
    m_fInPlaneFactor4 = ApplyExpo(m_fInPlaneFactor, -0.75f);

    // Drag of the disc flown edgewise: grows with the shaft speed and the size of the disc.
    const float density = GetAirDensity();
    m_InPlaneDrag = inPlane * (density * (m_fShaftSpeed * 2.0f * m_Set.GetFloat(P::ROW_DIAMETER) * 0.4f *
                                          m_Set.GetFloat(P::ROW_PARALLEL_DRAG_FACTOR) * m_fInPlaneFactor4) *
                               0.0001f);
    m_fShaftSpeed = w_radps;

    m_fPitchOffset = 0.0f;
    if (m_pServo)
    {
        m_fServoValue = m_pServo->GetPosition();
        m_fPitchOffset = m_fServoValue * m_Set.GetFloat(P::ROW_VAR_PITCH_ANGLE_MAX) * DEG_TO_RAD;
    }

    // Height above ground, refreshed in the sub-steps that queried.
    const float geMagnitude = m_Set.GetFloat(P::ROW_GROUND_EFFECT_MAGNITUDE);
    if (geMagnitude != 0.0f && m_bGroundQueued)
        m_fHeightAboveGround = m_GroundQuery.numHits > 0 ? hubWorld.z - m_GroundQuery.firstHitPoint.z : NO_GROUND_M;

    CalcReflowNorms(m_fInPlaneSpeed, m_fAxialSpeed);
    m_fReflowTurbulence = CalcReflowTurbulence(dt);
    m_fGroundTurbulence = CalcGroundTurbulence(dt);

    float thrust = 0.0f, torque = 0.0f;
    m_Blades.PropBladeElementSum(m_Reflow.CurrentValue + m_fAxialSpeed + m_fGroundTurbulence, m_fInPlaneSpeed, w_radps,
                                 m_fPitchOffset, m_fHeightAboveGround, geMagnitude,
                                 m_Set.GetFloat(P::ROW_GROUND_EFFECT_HEIGHT), m_fReflowTurbulence, &thrust, &torque,
                                 m_afAoA, m_afSectionThrust);
    m_Blades.StepInducedInflow();
    // Windmilling: the air drives the blades; the shaft feels only a little of it.
    if (w_radps * torque < 0.0f)
        torque *= WINDMILL_TORQUE_SHARE;
    m_fThrust = thrust;
    m_fTorque = torque;

    // The speed of the air the thrust blows back (momentum theory: T = rho A v^2).
    const float area = m_Blades.GetDiscArea();
    m_fBlownBack = area > 0.0f ? SignOf(thrust) * std::sqrt(std::fabs(thrust) / (density * area)) : 0.0f;
    m_fReflowSum = m_fBlownBack + m_Reflow.CurrentValue;

    CalcReflow(dt);

    // Gyroscopic torque of the spinning blades: doubled at low airspeed, where the model hangs on
    // its propeller, single above 50 km/h.
    const float airspeed = Vec3Length(air);
    m_dGyroInertia = m_Blades.GetBladeInertia() *
                     MapPiecewise3(airspeed, 0.0f, 6.9444447f, 13.888889f, 2.0f, 2.0f, 1.0f) *
                     m_Set.GetFloat(P::ROW_GYRO_EFFECT_SCALE);
    const bool clockwise = m_Set.GetInt(P::ROW_CLOCKWISE) != 0;
    TVec3 gyro = Vec3Cross(A * w_radps, pBody->m_AngularVelocity) * static_cast<float>(m_dGyroInertia);
    if (!clockwise)
        gyro = -gyro;
    TVec3 reaction = A * (m_Set.GetFloat(P::ROW_TORQUE_SCALE) * torque);
    if (clockwise)
        reaction = -reaction;
    float forceThrust = thrust;
    if (forceThrust < 0.0f)
        forceThrust *= m_Set.GetFloat(P::ROW_WINDMILLING_SCALE);
    if (m_pForces && m_nForces >= 2)
    {
        m_pForces[FORCE_THRUST].m_Vector = A * forceThrust;
        m_pForces[FORCE_INPLANE_DRAG].m_Vector = m_InPlaneDrag;
    }
    if (m_pTorques && m_nTorques >= 2)
    {
        m_pTorques[TORQUE_REACTION].m_Vector = reaction;
        m_pTorques[TORQUE_GYRO].m_Vector = gyro;
    }
    *pTorque_Nm = torque;
}

void CPartProp::CalcReflow(float dt)
{
    using P = CPropertySet_Prop;
    // Part of the blown-back air comes round into the disc again, in hover a little and in a
    // descent into the own wake a lot.
    m_fReflowFactor = InterpolateThreePoints(m_fReflowState, 0.0f, 1.0f, 2.0f, 0.0f,
                                             m_Set.GetFloat(P::ROW_REFLOW__VEL_FACTOR_HOVER),
                                             m_fReflowPayload + m_Set.GetFloat(P::ROW_REFLOW__VEL_FACTOR_DESCENT));
    const float previous = m_Reflow.CurrentValue;
    m_Reflow.TargetValue = m_fReflowFactor * m_fBlownBack;
    // On the sub-step's own time: a pause adds nothing to the next step.
    m_Reflow.Step(dt);
    if (m_bForcedStayInVRS && m_Reflow.CurrentValue < previous)
        m_Reflow.CurrentValue = previous;
}

void CPartProp::FollowTransformation()
{
    if (!m_pTransformation)
        return;
    m_Hub = m_pTransformation->TransformPoint(m_BaseHub);
    m_Axis = m_pTransformation->TransformDirection(m_BaseAxis);
    Vec3Normalize(&m_Axis);
    if (m_pForces)
        for (int i = 0; i < m_nForces; ++i)
            m_pForces[i].m_Point = m_Hub;
}

void CPartProp::Run()
{
    FollowTransformation();
    using P = CPropertySet_Prop;
    m_BladeNodes.Update(m_fShaftSpeed, m_bBladesBroken);
    CPartCollisionPoint* p1 = m_apCollisionPoints[0];
    CPartCollisionPoint* p2 = m_apCollisionPoints[1];
    const bool strike1 = p1 && p1->m_bCollidingFrame && !g_bModelCrashInhibit;
    const bool strike2 = p2 && p2->m_bCollidingFrame;
    if ((!strike1 && !strike2) || m_fShaftSpeed == 0.0f)
        return;
    float impact = 0.0f;
    if (strike1)
        impact += p1->m_fImpact;
    if (strike2)
        impact += p2->m_fImpact;
    if (m_pOwner)
        m_pOwner->ReportDamage(DAMAGE_PROP_STRIKE, impact, 0.0f, nullptr);
    const bool unbreakable = m_Set.GetInt(P::ROW_UNBREAKABLE) != 0;
    if (!m_bBladesBroken)
    {
        if (!unbreakable || m_StrikeSound.GetElapsed() >= STRIKE_SOUND_GAP_S)
        {
            m_StrikeSound.Restart();
            if (g_pSoundAdmin && GetRigidBody())
            {
                const int sound = SoundHalvex::CrashRotor1;
                const float zero[3] = {0.0f, 0.0f, 0.0f};
                g_pSoundAdmin->SetVolume(sound, MapPiecewise3(std::fabs(m_fShaftSpeed), 0.0f, 104.71976f, 209.43951f,
                                                              0.0f, 0.2f, 1.0f));
                g_pSoundAdmin->SetSourceMotion(sound, GetRigidBody()->m_Position.Ptr(), zero);
                g_pSoundAdmin->Play(sound, false);
            }
            if (m_Set.GetInt(P::ROW_SEIZE_UP_ENGINE_WHEN_CRASHED))
                m_bSeizedUp = true;
        }
    }
    if (!unbreakable)
        m_bBladesBroken = true;
}

bool CPartProp::GetInducedWind(const TVec3& worldPoint, TVec3* pOut)
{
    CRigidBody* pBody = GetRigidBody();
    if (!m_bApplied || !pBody)
        return false;
    TVec3 bodyPoint;
    pBody->WorldPointToBody(&bodyPoint, worldPoint);
    return CalcDiscInducedFlow(pOut, bodyPoint, m_Hub, m_Axis, m_WorldAxis, m_fReflowSum, m_Blades.GetDiscArea(),
                               WAKE_LENGTH_M, WAKE_REFERENCE_MPS);
}

int CPartProp::WriteState(uint8_t* pOut)
{
    pOut[0] = m_bBladesBroken ? 1 : 0;
    return 1;
}

int CPartProp::ReadState(const uint8_t* pThis, const uint8_t* pNext, float fraction)
{
    (void)pNext;
    (void)fraction;
    m_bBladesBroken = pThis[0] != 0;
    return 1;
}

void CPartProp::DebugPrint(CStr& out)
{
    const float KMH = 3.6f, DEG = 57.29578f;
    CPartPhysic::DebugPrint(out);
    CPartRole_MecLoad::DebugPrint(out);
    m_Blades.PropBladePrintReynolds(out);
    out.AppendFormat("RPM = %8.1f\n", m_fShaftSpeed / TWO_PI_F * 60.0f);
    out.AppendFormat("Torque Propeller Drag  = %8.5f\n", m_fTorque);
    out.AppendFormat("Gyro I                 = %8.5f\n", m_dGyroInertia);
    out.AppendFormat("Inertia                = %1.6f\n", m_Blades.GetBladeInertia());
    out.AppendFormat("ForceParallel (drag)   = %3.3f N\n", Vec3Length(m_InPlaneDrag));
    out.AppendFormat("Var Pitch Servo        = %f\n", m_fServoValue);
    out.AppendFormat("Current Pitch          = %f\n", m_fPitchOffset * DEG);
    out.AppendFormat("Blades Broken          = %d\n", m_bBladesBroken ? 1 : 0);
    out.AppendFormat("HAT                    = %f\n", m_fHeightAboveGround);
    out.Append("\n\n");
    const float sum = std::sqrt(m_fAxialSpeed * m_fAxialSpeed + m_fInPlaneSpeed * m_fInPlaneSpeed);
    out.AppendFormat("Air Velocity  Axial = %8.3f km/h    Parallel = %8.3f km/h   (sum=%8.3f km/h)  "
                     "Angle_PropAxis_Vel = %.1f deg    Factor_Angle_PropPlane_Vel = %.2f (exp %.2f)\n",
                     m_fAxialSpeed * KMH, m_fInPlaneSpeed * KMH, sum * KMH, m_fAxisAngle * DEG, m_fInPlaneFactor,
                     m_fInPlaneFactor4);
    out.AppendFormat("Air Velocity  Axial = %8.3f m/s    Parallel = %8.3f m/s   (sum=%8.3f m/s)\n", m_fAxialSpeed,
                     m_fInPlaneSpeed, sum);
    out.Append("Calc_VelDescentInFlow_Norm\n");
    out.AppendFormat("  Reflow_Hover_Norm         = %0.2f\n", m_fHoverNorm);
    out.AppendFormat("  Reflow_Descent_NormExp    = %0.2f\n", m_fDescentNorm);
    out.AppendFormat("  Reflow_HoverDescent_Norm2 = %0.2f\n", m_fReflowState);
    out.AppendFormat("Air Velocity Behind Propeller From Thrust = %8.1f km/h\n", m_fBlownBack * KMH);
    out.AppendFormat("                                   Reflow = %8.1f km/h  ForcedStayInVRS = %d\n",
                     m_Reflow.CurrentValue * KMH, m_bForcedStayInVRS ? 1 : 0);
    out.AppendFormat("                                      Sum = %8.1f km/h\n", m_fReflowSum * KMH);
    out.Append("\nCalc_AirVelocityAxial_Reflow\n");
    out.AppendFormat("  Param ReflowFactor Hover(%4.1f) Descent(%4.1f + payload %4.1f) Current(%4.1f)\n",
                     m_Set.GetFloat(CPropertySet_Prop::ROW_REFLOW__VEL_FACTOR_HOVER),
                     m_Set.GetFloat(CPropertySet_Prop::ROW_REFLOW__VEL_FACTOR_DESCENT), m_fReflowPayload,
                     m_fReflowFactor);
    out.Append("Calc_AirVelocityAxial_Turbulence_ReflowAndDescet\n");
    out.AppendFormat("  TurbulenceNorm_ReflowAndDescent            = %.2f\n", m_fReflowTurbulence);
    out.Append("Calc_AirVelocityAxial_Turbulence_GroundEffect\n");
    out.AppendFormat("  AirVelocityAxial_Turbulence_GroundEffect   = %0.2f\n", m_fGroundTurbulence);
    out.Append("\nInduced Inflow of Propeller blade Sections (m/s) =");
    for (int i = 0; i < PROP_BLADE_SECTIONS; ++i)
        out.AppendFormat(" %2.2f", m_Blades.GetInducedInflow(i));
    out.Append("\nAngle of Attack of Propeller blade Sections =");
    for (float a : m_afAoA)
        out.AppendFormat(" %2.1f", a * DEG);
    out.Append("\n");
}
