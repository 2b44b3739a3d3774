// T_Parachute.cpp - the recovery parachute: sizes, state machine, canopy body and its forces,
// and the placement of the canopy's 3-D object (see T_Parachute.h).
#include "parts/T_Parachute.h"

#include <cmath>

#include <osg/Switch>

#include "core/Units.h"
#include "dynamics/EngineDynamic.h"
#include "graphics/GR_Colors.h"
#include "graphics/GR_Draw2D.h"
#include "graphics/GR_Draw3D.h"
#include "graphics/OSG_Utils.h"
#include "graphics/SG_Scene.h"
#include "graphics/SG_SceneObject.h"
#include "parts/T_Radio.h"

TParachuteHooks g_ParachuteHooks;

namespace
{
const float SMALL_AREA = 1.8f;         // m^2, models up to 2.5 kg
const float LARGE_AREA = 15.0f;        // m^2, models from 16 kg
const float PACKED_DRAG_AREA = 0.2f;   // m^2 of the canopy before it inflates
const float PACKED_OFFSET = 0.25f;     // m along the model's up axis while ARMED
const float LANDED_DRIFT = 0.1f;       // N downwind on the collapsed canopy
const float FIRE_THRESHOLD = 0.5f;     // flight-termination channel output
const float STANDARD_GRAVITY = 9.80665f;

// value -= step, not below floor; true when the floor was reached.
bool DecreaseToFloor(float* value, float step, float floor)
{
    *value -= step;
    if (*value <= floor)
    {
        *value = floor;
        return true;
    }
    return false;
}

// Cuts the vector to the limit's length; counts the cut.
void LimitForce(TVec3* force, float limit, int32_t* count)
{
    const float length = Vec3Length(*force);
    if (length > limit)
    {
        if (limit > 0.0f)
            *force *= limit / length;
        else
            force->Set(0, 0, 0);
        *count += 10;
    }
}

TColorRGBA8 StdColor(int index)
{
    return (index >= 0 && index < COL_STD_COUNT) ? g_StdColors[index] : TColorRGBA8();
}
}  // namespace

CParachute::CParachute()
    : m_bDeployTimerRunning(false), m_fDeployTimer(0), m_fLandingTimer(0), m_nState(STATE_SAFE),
      m_fDeployNorm(0), m_fLandingNorm(0), m_fDragArea(0), m_fDiameter(0), m_fTotalMass(0), m_fAirMass(0),
      m_pSceneObject(nullptr), m_pScene(nullptr), m_pCanopy(new CRigidBody), m_fDragCoefficient(0.8f), m_fFullArea(0),
      m_fFullDiameter(0), m_fCanopyMass(0), m_fLineLength(0), m_fLineStiffness(1000.0f), m_fEjectionSpeed(15.0f),
      m_fDeployTime(0.5f), m_fLandingTime(2.0f), m_fForceLimit(0), m_nDragLimitedCount(0), m_nLineLimitedCount(0),
      m_pModel(nullptr), m_bUsedByModel(false)
{
    // The forces act at the canopy's reference point, the line's end.
    m_GravityForce.Set("Gravity", 1.0f, StdColor(37));
    m_LineForce.Set("Line", 1.0f, StdColor(40));
    m_AeroForce.Set("Aerodynamic", 1.0f, StdColor(43));
    m_pCanopy->SetForceCallback(&CParachute::CalcForcesCallback, this);
    if (g_pScene)
    {
        m_pScene = g_pScene;
        m_pSceneObject = g_pScene->CreateSceneObject(SCENE_GROUP_NEAR, "Parachute.ive", SCENE_KIND_CODE, 0, false, false);
    }
    if (m_pSceneObject)
        m_pSceneObject->SetHidden(true);
    m_pCanopy->AddForce(&m_GravityForce);
    m_pCanopy->AddForce(&m_LineForce);
    m_pCanopy->AddForce(&m_AeroForce);
    Configure(5.0f);
}

CParachute::~CParachute()
{
    delete m_pCanopy;
    // A scene that has gone (or been replaced) took its objects with it.
    if (m_pSceneObject && m_pScene && m_pScene == g_pScene)
        g_pScene->RemoveSceneObject(m_pSceneObject);
}

void CParachute::Configure(float modelMass)
{
    if (modelMass <= 2.5f)
        m_fFullArea = SMALL_AREA;
    else if (modelMass >= 16.0f)
        m_fFullArea = LARGE_AREA;
    else
        m_fFullArea = InterpolateThreePoints(modelMass, 2.5f, 6.0f, 16.0f, SMALL_AREA, 6.0f, LARGE_AREA);
    m_fDragCoefficient = 0.8f;
    m_fFullDiameter = 2.0f * std::sqrt(m_fFullArea / PI_F);
    m_fCanopyMass = 0.05f * m_fFullArea;
    m_fLineLength = 1.25f * m_fFullDiameter;
    m_fLineStiffness = 1000.0f;
    m_fEjectionSpeed = 15.0f;
    m_fDeployTime = 0.5f;
    m_fLandingTime = 2.0f;
    // A model without a (finite, positive) mass gets no force at all.
    m_fForceLimit = (modelMass > 0.0f && std::isfinite(modelMass)) ? modelMass * STANDARD_GRAVITY * 10.0f : 0.0f;
    m_fTotalMass = 0.0f;
    m_fAirMass = 0.0f;
    m_pCanopy->m_Mass = m_fCanopyMass;
}

CRigidBody* CParachute::GetModelBody() const
{
    return m_pModel ? m_pModel->GetRigidBody() : nullptr;
}

bool CParachute::IsFireSwitchOn() const
{
    return m_pModel && m_pModel->m_pRadio && m_pModel->m_pRadio->GetOut(RCH_FTS) > FIRE_THRESHOLD;
}

void CParachute::SetPowerCut(bool cut)
{
    if (m_pModel && g_ParachuteHooks.setPowerCut)
        g_ParachuteHooks.setPowerCut(m_pModel, cut);
}

const char* CParachute::GetStateName(int state)
{
    switch (state)
    {
    case STATE_SAFE: return "SAFE";
    case STATE_ARMED: return "ARMED";
    case STATE_FLYING: return "FLYING";
    case STATE_LANDING: return "LANDING";
    default: return "???";
    }
}

float CParachute::GetDeployNorm() const
{
    if (m_nState == STATE_FLYING)
        return m_fDeployNorm;
    if (m_nState == STATE_LANDING)
        return m_fLandingNorm;
    return 0.0f;
}

void CParachute::Run(float dt)
{
    if (m_bDeployTimerRunning)
        m_fDeployTimer += dt;
    const bool fire = IsFireSwitchOn();
    CRigidBody* pModel = GetModelBody();

    switch (m_nState)
    {
    case STATE_SAFE:
        // A switch that is already on when the model is placed must first go off.
        if (!fire)
            m_nState = STATE_ARMED;
        break;
    case STATE_ARMED:
        if (pModel)
        {
            m_pCanopy->m_Position = pModel->m_Position + pModel->m_Orientation.GetColumn(2) * PACKED_OFFSET;
            m_pCanopy->UpdateCGWorldPosition();
        }
        if (m_pModel && m_pModel->m_nContacts == 0 && m_bUsedByModel && fire)
            Deploy();
        break;
    case STATE_FLYING:
        if ((m_pModel && m_pModel->m_nContacts > 0) || g_bModelInWater)
        {
            m_nState = STATE_LANDING;
            m_fLandingTimer = 0.0f;
        }
        UpdateInflation();
        break;
    case STATE_LANDING:
    {
        UpdateInflation();
        const bool moving = pModel && m_pModel->IsMoving();
        if (moving && !g_bModelInWater)
            DecreaseToFloor(&m_fLandingTimer, 4.0f * dt, 0.0f);
        else
            m_fLandingTimer += dt;
        if (m_fLandingTimer > m_fLandingTime)
            Reset();
        break;
    }
    default:
        break;
    }
}

void CParachute::Deploy()
{
    if (m_nState != STATE_ARMED)
        return;
    CRigidBody* pModel = GetModelBody();
    Configure(pModel ? pModel->m_Mass : 0.0f);
    m_nState = STATE_FLYING;
    if (m_pSceneObject)
        m_pSceneObject->SetHidden(false);
    m_fDeployTimer = 0.0f;
    m_bDeployTimerRunning = false;
    m_fDeployNorm = 0.0f;
    m_fLandingNorm = 0.0f;

    TVec3 position, velocity, ejection;
    if (pModel)
    {
        position = pModel->m_Position;
        velocity = pModel->m_Velocity;
        ejection = pModel->m_Orientation.GetColumn(0);
    }
    m_pCanopy->m_Position = position + TVec3{0.0f, 0.0f, 0.01f};
    m_pCanopy->UpdateCGWorldPosition();
    m_pCanopy->m_Velocity = velocity + ejection * m_fEjectionSpeed;
    m_pCanopy->m_AngularVelocity.Set(0, 0, 0);
    m_pCanopy->SetAttitudeDeg(0.0f, 0.0f, 0.0f);
    m_pCanopy->UpdateEulerAngles();
    UpdateInflation();

    if (m_pModel && g_ParachuteHooks.disarmByParachute)
        g_ParachuteHooks.disarmByParachute(m_pModel);
    SetPowerCut(true);
    m_nDragLimitedCount = 0;
    m_nLineLimitedCount = 0;
}

void CParachute::Reset()
{
    m_nState = STATE_SAFE;
    if (m_pSceneObject)
        m_pSceneObject->SetHidden(true);
    m_LineForce.m_Vector.Set(0, 0, 0);
    m_fDeployTimer = 0.0f;
    m_bDeployTimerRunning = false;
    m_fDeployNorm = 0.0f;
    m_fLandingNorm = 0.0f;
    m_fLandingTimer = 0.0f;
    SetPowerCut(false);
}

void CParachute::UpdateInflation()
{
    if (m_fDeployNorm >= 1.0f)
        return;
    if (m_fDeployTimer > m_fDeployTime)
        m_fDeployNorm = 1.0f;
    else if (m_fDeployTimer < 0.0f)
        m_fDeployNorm = 0.02f;
    else
        m_fDeployNorm = 0.02f + 0.98f * m_fDeployTimer / m_fDeployTime;

    m_fDiameter = m_fFullDiameter * m_fDeployNorm;
    const float d = 0.75f * m_fDiameter;
    m_fAirMass = GetAirDensity() * 5.0f * d * d * d * 0.125f;
    m_fTotalMass = m_fAirMass + m_fCanopyMass;

    // The canopy and its air as a flat box at the far end of the line.
    const float r = 0.5f * m_fDiameter;
    const float volume = 0.5f * m_fDiameter * m_fDiameter * m_fDiameter;
    CMassProperties mass;
    TBodyFrame frame;
    frame.Init();
    frame.m_Position.Set(0.0f, 0.0f, m_fLineLength);
    const TColorRGBA8 colour = StdColor(46);
    if (volume > 0.0f)
        mass.AddBoxMass(m_fTotalMass / volume, TVec3{-r, -r, -0.5f * r}, TVec3{r, r, 0.5f * r}, frame, &colour);
    m_pCanopy->SetInertia(mass);
    m_pCanopy->m_Mass = m_fTotalMass;
    m_pCanopy->m_CGOffset.Set(0.0f, 0.0f, m_fLineLength);
}

void CParachute::Step(float dt)
{
    // The canopy's sub-step shares the model step's water flags; it must not disturb them.
    const uint8_t inWater = g_bModelInWater;
    const float timeOutOfWater = g_fTimeOutOfWater;
    m_pCanopy->SubStep(dt);
    g_bModelInWater = inWater;
    g_fTimeOutOfWater = timeOutOfWater;
}

void CParachute::CalcForcesCallback(void* context, float dt)
{
    (void)dt;
    static_cast<CParachute*>(context)->CalcForces();
}

void CParachute::CalcForces()
{
    if (m_nState != STATE_FLYING && m_nState != STATE_LANDING)
        return;
    TVec3 wind;
    DYN_GetModelWind(&wind);
    const TVec3 u = wind - m_pCanopy->m_Velocity;

    // The area grows with the opened fraction and reaches the full area when fully open.
    const float norm = m_fDeployNorm < 0.0f ? 0.0f : (m_fDeployNorm > 1.0f ? 1.0f : m_fDeployNorm);
    m_fDragArea = PACKED_DRAG_AREA + (m_fFullArea - PACKED_DRAG_AREA) * norm;

    m_AeroForce.m_Vector = u * (0.5f * GetAirDensity() * m_fDragArea * m_fDragCoefficient * Vec3Length(u));
    LimitForce(&m_AeroForce.m_Vector, m_fForceLimit, &m_nDragLimitedCount);

    CRigidBody* pModel = GetModelBody();
    const TVec3 d = m_pCanopy->m_Position - (pModel ? pModel->m_Position : TVec3());
    const float distance = Vec3Length(d);
    float pull = (distance - m_fLineLength) * m_fLineStiffness;
    if (pull < 0.0f)
        pull = 0.0f;  // a slack line pulls nothing
    if (pull > 0.0f && !m_bDeployTimerRunning)
    {
        m_bDeployTimerRunning = true;
        m_fDeployTimer = 0.0f;
    }
    const TVec3 n = distance > 0.0f ? d * (1.0f / distance) : TVec3{0.0f, 0.0f, 1.0f};
    m_LineForce.m_Vector = n * -pull;
    LimitForce(&m_LineForce.m_Vector, m_fForceLimit, &m_nLineLimitedCount);

    if (m_nState == STATE_LANDING)
    {
        // The collapsed canopy drifts downwind; in calm air it lies still.
        TVec3 drift = {wind.x, wind.y, 0.0f};
        if (Vec3Normalize(&drift) > 0.0f)
            m_GravityForce.m_Vector = drift * LANDED_DRIFT;
        else
            m_GravityForce.m_Vector.Set(0, 0, 0);
    }
    else
    {
        // The enclosed air is weightless: only the fabric falls.
        m_GravityForce.m_Vector.Set(0.0f, 0.0f, -m_fCanopyMass * g_Gravity);
    }
}

void CParachute::PostRun()
{
    if (m_nState != STATE_FLYING && m_nState != STATE_LANDING)
        return;
    float k = 1.0f;
    if (m_nState == STATE_LANDING)
    {
        m_fLandingNorm = MapLinearClamped(m_fLandingTimer, 0.0f, m_fLandingTime, 1.0f, 0.0f);
        k = m_fLandingNorm;
    }
    if (!m_pSceneObject)
        return;

    CRigidBody* pModel = GetModelBody();
    TVec3 e = m_pCanopy->m_Position - (pModel ? pModel->m_Position : TVec3());
    CMatrix3 orientation;
    if (Vec3Normalize(&e) > 0.0f)
        orientation.SetFromForwardRoll(e, 0.0f);
    // The landed canopy sinks along the line.
    orientation.SetColumn(2, orientation.GetColumn(2) * k);
    m_pSceneObject->SetPositionRotation(m_pCanopy->m_Position, orientation, false);
    if (k == 1.0f)
        m_pSceneObject->SetScale2(m_fDiameter / 10.0f, true, false);
    else if (m_pSceneObject->GetRenderSwitch())
    {
        const float f = k * m_fDiameter / 10.0f;
        CVisitorNormaliseNormals visitor(f, f, f);
        m_pSceneObject->GetRenderSwitch()->accept(visitor);
    }
}

void CParachute::DrawMarker()
{
    const float area = m_nState == STATE_FLYING ? m_fDragArea : PACKED_DRAG_AREA;
    g_GRColor = StdColor(37);
    GR_DrawMarker3D(m_pCanopy->m_Position, std::sqrt(area / PI_F), 1);
}

void CParachute::DebugPrint(CStr& out)
{
    out.Append("\n");
    out.Append("Parachute\n");
    out.AppendFormat("Status %s", GetStateName(m_nState));
    out.AppendFormat("    Timer_CanopyDeploy (%4.1f)    DeployNorm (%4.2f)  LandingNorm (%4.2f)  ", m_fDeployTimer,
                     m_fDeployNorm, m_fLandingNorm);
    out.Append("\n");
    m_AeroForce.DebugPrint(out);
    out.AppendFormat("   Force DRAG limited (%s%d)", Spaces(m_nDragLimitedCount / 10), m_nDragLimitedCount);
    out.Append("\n");
    m_LineForce.DebugPrint(out);
    out.AppendFormat("   Force LINE limited (%s%d)", Spaces(m_nLineLimitedCount / 10), m_nLineLimitedCount);
    out.Append("\n");
    m_GravityForce.DebugPrint(out);
    out.Append("\n");
    m_pCanopy->DebugPrint(out);
}
