// T_Wheel3.cpp - the WHEEL3 block's rows and the construction of CPartWheel3.
#include "parts/T_Wheel3.h"

#include <cfloat>
#include <cmath>

#include "core/ConfigSet.h"
#include "core/FrameClock.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "dynamics/TerrainRoughness.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Shadow.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_CollisionPoint.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "parts/T_Servo.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Wheel3::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "DOF_WHEEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_FLOAT, "FWD_DYNAMIC_FRICTION", 0.01f, 0.0f, 100.0f, 0, nullptr, -1}, "0.02", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FWD_STATIC_FRICTION", 0.01f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.01", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SUSPENSION_SPRINGINESS", 1.0f, 0.0f, 9999.0f, 0, nullptr, -1}, "1000", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SUSPENSION_DAMPING_SQ", 0.1f, 0.0f, 9999.0f, 0, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "SUSPENSION_DAMPING_LIN", 0.1f, 0.0f, 9999.0f, PF_SPACE_AFTER, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "AXIAL_DYNAMIC_FRICTION", 0.01f, 0.0f, 100.0f, 0, nullptr, -1}, "0.3", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "AXIAL_STATIC_FRICTION", 0.01f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "5", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "AXIAL_SPRINGINESS", 1.0f, 0.0f, 9999.0f, 0, nullptr, -1}, "-500", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "AXIAL_DAMPING_SQ", 0.1f, 0.0f, 9999.0f, 0, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "AXIAL_DAMPING_LIN", 0.1f, 0.0f, 9999.0f, PF_SPACE_AFTER, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "DRAG_LIN", 0.01f, 0.0f, 100.0f, PF_SPACE_AFTER, nullptr, -1}, "0.01", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "RADIUS", 0.01f, 0.001f, 1.0f, 0, nullptr, -1}, "0.06", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "MAX_STEERING_ANGLE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "SERVO_STEERING", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SERVOS, nullptr},
    {{false, PT_LIST, "DOF_STEERING", 0.1f, -FLT_MAX, FLT_MAX, PF_SPACE_AFTER, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{true, PT_FLOAT, "FRACTURE_FORCE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "100", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "HAS_BRAKES", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "RETRACT_1_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_FLOAT, "RETRACT_1_END_DEG", 1.0f, 0.0f, 360.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "RETRACT_2_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_FLOAT, "RETRACT_2_BEGIN_AT_RETRACT1_POS_DEG", 1.0f, 0.0f, 360.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "RETRACT_2_END_DEG", 1.0f, 0.0f, 360.0f, PF_SPACE_AFTER, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_LIST, "STRUT_DOF", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_DOF_NAMES, nullptr},
    {{false, PT_FLOAT, "STRUT_LENGTH", 0.01f, 0.0f, 999.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_FLOAT, "STRUT_ANGLE_DEG", 1.0f, -90.0f, 90.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{false, PT_BOOL, "STRUT_TRANSLATE", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Wheel3::Table()
{
    return s_Rows;
}

CPropertySet_Wheel3::CPropertySet_Wheel3()
{
    Build("WHEEL3", s_Rows, ROWS);
}

namespace
{
const float GRAVITY = 9.80665f;
// Only a model less than this high above the terrain looks for the ground under its wheels (m).
const float WHEEL_QUERY_HEIGHT = 1.0f;
// The forward spring that holds a standing wheel (N/m).
const float FORWARD_SPRINGINESS = 100.0f;
// Below this rolling speed the forward spring holds (5 km/h in m/s).
const float LOW_SPEED = 1.388889f;
// The sideways spring relaxes fully from this rolling speed on (2 km/h in m/s).
const float AXIAL_RELAX_SPEED = 0.5555556f;
// A friction force beyond this is not physical: dropped for the sub-step (N).
const float MAX_FRICTION_X = 9999.9f;
// A wheel retracted further than this no longer reaches the ground.
const float RETRACT_CLEAR = 0.5f;
// Grass: a small tyre sinks in and pushes the blades down, so it resists rolling with at least
// this share of its load (0.08-0.25 for mown to long grass), and a braked one slides sooner.
const float GRASS_ROLLING_SHARE = 0.1f;
// The share of the load past which a braking wheel slides, and the share it then keeps, on a
// prepared surface and on grass.
const float BRAKE_SLIDE_SHARE = 0.8f, BRAKE_SLIDING_SHARE = 0.6f;
const float GRASS_BRAKE_SLIDE_SHARE = 0.5f, GRASS_BRAKE_SLIDING_SHARE = 0.4f;
}  // namespace

CPartWheel3::CPartWheel3()
    : m_pSteeringServo(nullptr),
      m_fSteeringAngle(0.0f),
      m_fSteeringBuiltFor(0.0f),
      m_pSteeringNode(nullptr),
      m_pWheelNode(nullptr),
      m_pRetractNode1(nullptr),
      m_pRetractNode2(nullptr),
      m_fRollAngle(0.0f),
      m_fRollIncrement(0.0f),
      m_fTerrainHeight(0.0f),
      m_bQueryQueued(false),
      m_fSpringElongation(0.0f),
      m_fSuspensionForce(0.0f),
      m_fAxialElongation(0.0f),
      m_fAxialForce(0.0f),
      m_fForwardElongation(0.0f),
      m_fForwardForce(0.0f),
      m_bSkidding(false),
      m_bNoContact(true),
      m_bInWater(false),
      m_bOverloaded(false),
      m_nFractureReports(0),
      m_fRetractTarget(0.0f),
      m_fRetractPosition(0.0f),
      m_fRetractMotion(0.0f),
      m_fRetractTime(2.5f)
{
    m_nType = PART_WHEEL3;
    m_nRole = 0;
    m_nEditorChecks = 5;
    m_TerrainNormal.Set(0.0f, 0.0f, 1.0f);
    m_Brake.TrackMode = TRACK_MODE_VELOCITY;
    m_Brake.VelocityInc = 1.0f;
    m_Brake.VelocityDec = 10.0f;
}

TVec3 CPartWheel3::GetHub() const
{
    const float* pos = m_Set.GetVec3(CPropertySet_Wheel3::ROW_POSITION);
    return {pos[0], pos[1], pos[2]};
}

CDOFTransformPair* CPartWheel3::FindJoint(const char* name) const
{
    if (!name || !name[0] || !m_pOwner)
        return nullptr;
    return m_pOwner->FindJoint(name);
}

bool CPartWheel3::HasRetract() const
{
    // The gear goes up when the model names a retract joint, also while its 3-D object (and
    // with it the joint) is missing: the picture does not decide what the wheel carries.
    return m_pRetractNode1 || m_Set.GetText(CPropertySet_Wheel3::ROW_RETRACT_1_DOF)[0] != '\0';
}

int CPartWheel3::ApplyProperties()
{
    m_bActive = true;
    const float radius = m_Set.GetFloat(CPropertySet_Wheel3::ROW_RADIUS);
    if (m_pMarker)
    {
        m_pMarker->SetPositionRotation(GetHub(), CMatrix3(), false);
        m_pMarker->SetScale(2.0f * radius, false, false);
    }
    m_pSteeringServo = nullptr;
    if (m_pOwner && m_pOwner->GetPartSet())
        m_pSteeringServo = dynamic_cast<CPartServo*>(
            m_pOwner->GetPartSet()->FindPart(m_Set.GetText(CPropertySet_Wheel3::ROW_SERVO_STEERING), PART_SERVO));
    m_pSteeringNode = FindJoint(m_Set.GetText(CPropertySet_Wheel3::ROW_DOF_STEERING));
    m_pWheelNode = FindJoint(m_Set.GetText(CPropertySet_Wheel3::ROW_DOF_WHEEL));
    m_pRetractNode1 = FindJoint(m_Set.GetText(CPropertySet_Wheel3::ROW_RETRACT_1_DOF));
    m_pRetractNode2 = FindJoint(m_Set.GetText(CPropertySet_Wheel3::ROW_RETRACT_2_DOF));
    m_Strut.Setup(*this);
    return CPartPhysic::ApplyProperties();
}

void CPartWheel3::Reset()
{
    m_bNoContact = true;
    m_bSkidding = false;
    m_bOverloaded = false;
    m_fSteeringAngle = 0.0f;
    m_fSteeringBuiltFor = 0.0f;
    m_SteeringRotation.SetIdentity();
    m_fRollAngle = 0.0f;
    m_fRollIncrement = 0.0f;
    m_fSpringElongation = m_fSuspensionForce = 0.0f;
    m_fAxialElongation = m_fAxialForce = 0.0f;
    m_fForwardElongation = m_fForwardForce = 0.0f;
    m_WheelVelocity = TVec3();
    m_DragForce = TVec3();
    m_ContactPoint = m_ContactPointBody = m_ProbePoint = TVec3();
    m_fTerrainHeight = 0.0f;
    m_TerrainNormal.Set(0.0f, 0.0f, 1.0f);
    m_Brake.CurrentValue = 0.0f;
    m_Brake.TargetValue = 0.0f;
    if (m_pForces)
    {
        m_pForces[FORCE_FRICTION].m_Vector = TVec3();
        m_pForces[FORCE_NORMAL].m_Vector = TVec3();
    }
}

bool CPartWheel3::IsInContact() const
{
    return m_pForces && m_pForces[FORCE_NORMAL].m_Vector.z != 0.0f;
}

void CPartWheel3::PreForces(float dt)
{
    (void)dt;
    m_fTerrainHeight = 0.0f;
    m_TerrainNormal.Set(0.0f, 0.0f, 1.0f);
    m_bQueryQueued = false;
    CRigidBody* pBody = GetRigidBody();
    if (!m_bActive || !pBody || !m_pOwner)
        return;
    const float radius = m_Set.GetFloat(CPropertySet_Wheel3::ROW_RADIUS);
    pBody->BodyToWorldPoint(&m_ProbePoint, GetHub() - TVec3{0.0f, 0.0f, radius});
    CCol_CollisionDB* pDB = m_pOwner->m_pColDB;
    if (!pDB || m_pOwner->m_fHeightAboveTerrain >= WHEEL_QUERY_HEIGHT || m_fRetractPosition > RETRACT_CLEAR)
        return;
    m_GroundQuery.name = "PartWheel";
    m_GroundQuery.typeMask = 1;
    m_GroundQuery.from = m_ProbePoint + TVec3{0.0f, 0.0f, 0.5f};
    m_GroundQuery.to = m_ProbePoint - TVec3{0.0f, 0.0f, 0.5f};
    pDB->AddQuery(&m_GroundQuery);
    m_bQueryQueued = true;
}

void CPartWheel3::CalcForces(float dt)
{
    CRigidBody* pBody = GetRigidBody();
    if (!m_bActive || !pBody || !m_pOwner)
        return;
    m_fTerrainHeight = 0.0f;
    m_TerrainNormal.Set(0.0f, 0.0f, 1.0f);
    m_bInWater = false;
    CForce& friction = m_pForces[FORCE_FRICTION];
    CForce& normal = m_pForces[FORCE_NORMAL];
    if (g_bModelCrashInhibit)
    {
        friction.m_Vector = TVec3();
        normal.m_Vector = TVec3();
        g_bModelInWater = 0;
        return;
    }
    if (m_pOwner->m_fHeightAboveTerrain < WHEEL_QUERY_HEIGHT)
    {
        m_nSurface = COL_SURFACE_PREPARED;
        if (m_bQueryQueued && m_GroundQuery.numHits > 0)
        {
            if (m_GroundQuery.firstHitObject)
                m_nSurface = m_GroundQuery.firstHitObject->m_nSurface;
            m_fTerrainHeight = m_GroundQuery.firstHitPoint.z;
            m_TerrainNormal = m_GroundQuery.firstHitNormal;
            // Faces may be wound either way: the ground pushes up.
            if (m_TerrainNormal.z < 0.0f)
                m_TerrainNormal = -m_TerrainNormal;
        }
        if (m_ProbePoint.z < 0.0f && IsAtWaterLevel(m_fTerrainHeight))
        {
            m_bInWater = true;
            g_bModelInWater = 1;
        }
        CTerrainRoughness* pRoughness = GetTerrainRoughness();
        if (pRoughness && g_pConfigPropertySet && g_pConfigPropertySet->m_bEnableTerrainRoughness)
        {
            float height;
            TVec3 n;
            pRoughness->Sample(m_ProbePoint.x, m_ProbePoint.y, &height, &n);
            m_fTerrainHeight += height;
            m_TerrainNormal += n;
            Vec3Normalize(&m_TerrainNormal);
        }
    }
    if (g_bModelInWater)
    {
        friction.m_Vector = TVec3();
        CalcWaterDragForce(&normal.m_Vector, dt, pBody, GetHub());
        normal.m_Point = GetHub();
        return;
    }
    CalcContact(dt);
}

void CPartWheel3::CalcContact(float dt)
{
    CRigidBody* pBody = GetRigidBody();
    CForce& friction = m_pForces[FORCE_FRICTION];
    CForce& normal = m_pForces[FORCE_NORMAL];
    const float radius = m_Set.GetFloat(CPropertySet_Wheel3::ROW_RADIUS);
    const TVec3 lowPoint = GetHub() - TVec3{0.0f, 0.0f, radius};
    const float weight = pBody->m_Mass * GRAVITY;

    // Steering.
    m_fSteeringAngle = m_pSteeringServo ? m_pSteeringServo->GetPosition() *
                                              m_Set.GetFloat(CPropertySet_Wheel3::ROW_MAX_STEERING_ANGLE) * DEG_TO_RAD
                                        : 0.0f;
    if (m_fSteeringAngle != m_fSteeringBuiltFor)
    {
        // The wheel turns the way the rudder on the same servo yaws the model in flight.
        m_SteeringRotation.SetRotationZ(m_fSteeringAngle);
        m_fSteeringBuiltFor = m_fSteeringAngle;
    }
    Matrix3Multiply(&m_WheelOrientation, m_SteeringRotation, pBody->m_Orientation);
    Matrix3Transpose(&m_WheelOrientationInv, m_WheelOrientation);

    // Contact.
    float elongation = m_fTerrainHeight - m_ProbePoint.z;
    const bool contact = elongation >= 0.0f && m_fRetractPosition <= RETRACT_CLEAR;
    m_bNoContact = !contact;
    if (!contact)
    {
        elongation = 0.0f;
        m_ContactPoint = m_ProbePoint;
        m_ContactPointBody = lowPoint;
    }
    else
    {
        m_ContactPoint.Set(m_ProbePoint.x, m_ProbePoint.y, m_fTerrainHeight);
        pBody->WorldPointToBody(&m_ContactPointBody, m_ContactPoint);
    }
    m_fSpringElongation = elongation;
    friction.m_Point = m_ContactPointBody;
    normal.m_Point = m_ContactPointBody;
    if (!contact)
    {
        m_WheelVelocity = TVec3();
        m_DragForce = TVec3();
        m_fSuspensionForce = m_fAxialForce = m_fForwardForce = 0.0f;
        m_fAxialElongation = m_fForwardElongation = 0.0f;
        friction.m_Vector = TVec3();
        normal.m_Vector = TVec3();
        m_bOverloaded = false;
        return;
    }

    // The wheel's axes laid onto the ground: a tilted model's wheel still rolls along the
    // ground and is pushed off it along the normal, so no contact force can add energy (with
    // the body's axes a pitching model's damping and grip would push along its motion).
    const TVec3& n = m_TerrainNormal;
    TVec3 rolling = m_WheelOrientation.GetColumn(1);
    rolling -= n * Vec3Dot(rolling, n);
    if (Vec3Normalize(&rolling) == 0.0f)
        rolling = Vec3Cross(n, m_WheelOrientation.GetColumn(0));
    Vec3Normalize(&rolling);
    const TVec3 axle = Vec3Cross(rolling, n);
    TVec3 vWorld;
    pBody->GetPointVelocity(&vWorld, lowPoint);
    m_WheelVelocity.Set(Vec3Dot(vWorld, axle), Vec3Dot(vWorld, rolling), Vec3Dot(vWorld, n));
    const float vx = m_WheelVelocity.x, vy = m_WheelVelocity.y, vz = m_WheelVelocity.z;

    // Suspension. The ground only pushes: a fast rebound does not pull the model down.
    float fs = m_Set.GetFloat(CPropertySet_Wheel3::ROW_SUSPENSION_SPRINGINESS) * elongation -
               (m_Set.GetFloat(CPropertySet_Wheel3::ROW_SUSPENSION_DAMPING_LIN) * vz +
                m_Set.GetFloat(CPropertySet_Wheel3::ROW_SUSPENSION_DAMPING_SQ) * std::fabs(vz) * vz);
    if (fs < 0.0f)
        fs = 0.0f;
    m_fSuspensionForce = fs;
    const TVec3 S = n * fs;

    // Drag along the ground.
    m_DragForce = (vWorld - n * Vec3Dot(vWorld, n)) * -m_Set.GetFloat(CPropertySet_Wheel3::ROW_DRAG_LIN);

    // Sideways spring, relaxing while the wheel rolls.
    m_fAxialElongation += dt * vx;
    float relax = std::fabs(vy) / AXIAL_RELAX_SPEED;
    ClampInPlace(&relax, 0.0f, 1.0f);
    const float r = dt * 0.05f * relax;
    if (std::fabs(m_fAxialElongation) >= r)
        m_fAxialElongation -= SignOf(m_fAxialElongation) * r;
    else
        m_fAxialElongation = 0.0f;
    // The side force always opposes the slip, whatever the sign of the stored stiffness.
    const float axialK = std::fabs(m_Set.GetFloat(CPropertySet_Wheel3::ROW_AXIAL_SPRINGINESS));
    const float feRaw = -axialK * m_fAxialElongation;
    float fe = feRaw;
    ClampInPlace(&fe, -weight, weight);
    float fd = m_Set.GetFloat(CPropertySet_Wheel3::ROW_AXIAL_DAMPING_LIN) * vx +
               m_Set.GetFloat(CPropertySet_Wheel3::ROW_AXIAL_DAMPING_SQ) * std::fabs(vx) * vx;
    ClampInPlace(&fd, -std::fabs(feRaw), std::fabs(feRaw));
    m_fAxialForce = fe;
    const TVec3 A = axle * (fe - fd);

    // Brakes: a force growing with the rolling speed, capped at 0.6 of the load once it passes
    // 0.8 of it (0.4 past 0.5 on grass), in both rolling directions.
    TVec3 B;
    const float sz = S.z;
    const bool grass = m_nSurface == COL_SURFACE_GRASS;
    if (m_Set.GetBool(CPropertySet_Wheel3::ROW_HAS_BRAKES))
    {
        float fb = vy * 100.0f * ApplyExpo(m_Brake.CurrentValue, -0.75f);
        if (std::fabs(fb) > (grass ? GRASS_BRAKE_SLIDE_SHARE : BRAKE_SLIDE_SHARE) * sz)
            fb = SignOf(fb) * (grass ? GRASS_BRAKE_SLIDING_SHARE : BRAKE_SLIDING_SHARE) * sz;
        B = rolling * -fb;
    }

    // Forward spring (holds a standing wheel) and rolling resistance.
    m_fForwardElongation += vy * dt;
    float ff = FORWARD_SPRINGINESS * m_fForwardElongation;
    float low = 0.0f;
    if (vy < 0.0f)
        low = 1.0f;
    else if (vy <= LOW_SPEED)
        low = 1.0f - vy / LOW_SPEED;
    float dynamicFriction = m_Set.GetFloat(CPropertySet_Wheel3::ROW_FWD_DYNAMIC_FRICTION);
    if (grass)
        dynamicFriction = std::fmax(dynamicFriction, GRASS_ROLLING_SHARE);
    float rolling_resistance = 0.001f * std::fabs(vy) * vy + vy * (0.005f + 0.995f * low);
    // A tyre flattened under its load resists rolling with a share of that load whatever the
    // speed (0.02-0.04 for a small wheel on a hard runway). The forward spring carries that
    // share while it holds; as it fades out rolling forward, the same share of the load takes
    // over, so a model with its engine idling slows and creeps instead of taxiing on at 5 m/s.
    if (sz > 0.0f)
        rolling_resistance += (1.0f - low) * dynamicFriction * sz;
    if (sz > 0.0f && std::fabs(ff) > m_Set.GetFloat(CPropertySet_Wheel3::ROW_FWD_STATIC_FRICTION) * sz)
    {
        ff = SignOf(ff) * sz * dynamicFriction;
        m_fForwardElongation = 0.0f;
    }
    m_fForwardForce = ff;
    const TVec3 F = rolling * -(low * ff + rolling_resistance);

    // Split into the push of the ground and the grip along it.
    const TVec3 T = m_DragForce + A + S + F + B;
    const float tn = Vec3Dot(T, n);
    TVec3 N = n * std::fabs(tn);
    TVec3 Tt = T - n * tn;
    const float grip = std::fabs(tn);
    if (Vec3Length(Tt) > grip * m_Set.GetFloat(CPropertySet_Wheel3::ROW_AXIAL_STATIC_FRICTION))
    {
        m_bSkidding = true;
        m_fAxialElongation = 0.0f;
        Vec3Normalize(&Tt);
        Tt *= grip * m_Set.GetFloat(CPropertySet_Wheel3::ROW_AXIAL_DYNAMIC_FRICTION);
    }
    else
        m_bSkidding = false;

    // Fracture: the load is capped; one report per overload.
    const float limit = m_Set.GetFloat(CPropertySet_Wheel3::ROW_FRACTURE_FORCE);
    const float load = Vec3Length(N + Tt);
    if (load > limit && limit > 0.0f)
    {
        if (!m_bOverloaded)
        {
            m_pOwner->ReportDamage(DAMAGE_WHEEL, load, limit, GetToken());
            ++m_nFractureReports;
        }
        m_bOverloaded = true;
        N *= limit / load;
        Tt *= limit / load;
    }
    else
        m_bOverloaded = false;

    if (std::fabs(Tt.x) > MAX_FRICTION_X)
        Tt = TVec3();
    friction.m_Vector = Tt;
    normal.m_Vector = N;
    friction.m_Colour = g_StdColors[m_bSkidding ? 37 : 53];
}

void CPartWheel3::Run()
{
    if (m_pSteeringNode)
        m_pSteeringNode->SetRotation(-m_fSteeringAngle);
    // The wheel spins with the ground, and down when it leaves it.
    const float radius = m_Set.GetFloat(CPropertySet_Wheel3::ROW_RADIUS);
    if (m_bNoContact)
        m_fRollIncrement *= 0.95f;
    else
        m_fRollIncrement = -g_MeanScaledFrameTime * m_WheelVelocity.y / radius;
    m_fRollAngle += m_fRollIncrement;
    WrapAnglePi(m_fRollAngle);
    if (m_pWheelNode)
        m_pWheelNode->SetRotation(m_fRollAngle);
    if (m_fRetractMotion != 0.0f)
        AnimateRetract(GetFrameTime());
    float target = 0.0f;
    if (m_pOwner && m_pOwner->m_pRadio)
    {
        const float channel = m_pOwner->m_pRadio->GetOut(RCH_BRKE);
        if (channel >= 0.1f)
            target = (channel - 0.1f) / 0.9f;
    }
    m_Brake.TargetValue = target;
    m_Brake.Step(-1.0f);
}

void CPartWheel3::PostRun()
{
    m_Strut.Update(*this);
}

void CPartWheel3::SetRetractTarget(float fraction, bool immediate)
{
    ClampInPlace(&fraction, 0.0f, 1.0f);
    if (immediate)
    {
        m_fRetractPosition = m_fRetractTarget = fraction;
        // The next animation step places the joints and stops.
        m_fRetractMotion = 1e-05f;
        return;
    }
    if (!HasRetract())
        return;
    if (fraction > m_fRetractPosition)
        m_fRetractMotion = 1.0f;
    else if (fraction < m_fRetractPosition)
    {
        m_fRetractMotion = -1.0f;
        if (m_pOwner)
            m_pOwner->SetGearShown(true);
    }
    m_fRetractTarget = fraction;
}

void CPartWheel3::AnimateRetract(float frameTime)
{
    m_fRetractPosition += frameTime * m_fRetractMotion / m_fRetractTime;
    const float end1 = m_Set.GetFloat(CPropertySet_Wheel3::ROW_RETRACT_1_END_DEG);
    const float end2 = m_Set.GetFloat(CPropertySet_Wheel3::ROW_RETRACT_2_END_DEG);
    float p1 = m_fRetractPosition;
    ClampInPlace(&p1, 0.0f, 1.0f);
    if (m_pRetractNode1)
        m_pRetractNode1->SetRotation(end1 * p1 * DEG_TO_RAD);
    const bool twoJoints = m_pRetractNode2 && end1 != 0.0f;
    if (m_fRetractMotion < 0.0f && m_fRetractTarget >= m_fRetractPosition)
    {
        m_fRetractPosition = m_fRetractTarget;
        m_fRetractMotion = 0.0f;
    }
    else if (m_fRetractMotion > 0.0f && m_fRetractPosition >= m_fRetractTarget && !(twoJoints && m_fRetractTarget >= 1.0f))
    {
        m_fRetractPosition = m_fRetractTarget;
        m_fRetractMotion = 0.0f;
    }
    if (twoJoints)
    {
        float p2 = m_fRetractPosition - m_Set.GetFloat(CPropertySet_Wheel3::ROW_RETRACT_2_BEGIN_AT_RETRACT1_POS_DEG) / end1;
        ClampInPlace(&p2, 0.0f, 1.0f);
        m_pRetractNode2->SetRotation(end2 * p2 * DEG_TO_RAD);
        if (m_fRetractMotion > 0.0f && p2 >= 1.0f)
            m_fRetractMotion = 0.0f;
    }
    if (m_fRetractMotion == 0.0f && m_fRetractTarget >= 1.0f && m_pOwner)
        m_pOwner->HideGearWhenRetracted();
}

void CPartWheel3::Draw3DDebug()
{
    m_Strut.DrawDebug(*this);
}

void CPartWheel3::Draw3DSelected()
{
    m_Strut.DrawSelected(*this);
}

void CPartWheel3::DebugPrint(CStr& out)
{
    CPartPhysic::DebugPrint(out);
    auto d = [](float v) { return static_cast<double>(v); };
    out.AppendFormat("SteeringAngle          % f deg\n", d(m_fSteeringAngle * RAD_TO_DEG));
    out.AppendFormat("AngPosition            % f deg\n", d(m_fRollAngle * RAD_TO_DEG));
    out.AppendFormat("AngleInc_WhenNoContact % f deg\n", d(m_fRollIncrement * RAD_TO_DEG));
    out.Append("\n");
    out.AppendFormat("SpringElongation      % f\n", d(m_fSpringElongation));
    out.AppendFormat("SuspensionSpringForce % f\n", d(m_fSuspensionForce));
    out.Append("\n");
    out.AppendFormat("AxialElongation       % f\n", d(m_fAxialElongation));
    out.AppendFormat("AxialForceElastic     % f\n", d(m_fAxialForce));
    out.Append("\n");
    out.AppendFormat("ForardForceElastic    % f\n", d(m_fForwardForce));
    out.AppendFormat("ForwardElongation     % f\n", d(m_fForwardElongation));
    out.Append("\n");
    out.AppendFormat("WheelDrag     % f, % f, % f\n", d(m_DragForce.x), d(m_DragForce.y), d(m_DragForce.z));
    out.Append("\n");
    out.AppendFormat("WheelVelBody  % f, % f, % f\n", d(m_WheelVelocity.x), d(m_WheelVelocity.y), d(m_WheelVelocity.z));
    out.Append(m_bSkidding ? "SKIDDING\n" : "\n");
    out.Append(m_bNoContact ? "NO CONTACT\n" : "\n");
    out.AppendFormat("TerrainHeight    % f\n", d(m_fTerrainHeight));
    out.AppendFormat("TerrainNormal    % f  % f  % f\n", d(m_TerrainNormal.x), d(m_TerrainNormal.y), d(m_TerrainNormal.z));
    out.AppendFormat("InWater  %d\n", m_bInWater ? 1 : 0);
    out.Append("\n");
    out.AppendFormat("Retract TargetNorm  %f\n", d(m_fRetractTarget));
    out.AppendFormat("Retract CurrentNorm %f\n", d(m_fRetractPosition));
    out.AppendFormat("Retract Time        %f\n", d(m_fRetractTime));
}
