// T_Drag.cpp - the DRAG block's rows, and the drag part's forces, damping, random torque and
// parachute driving.
#include "parts/T_Drag.h"

#include <cfloat>

#include "core/FrameClock.h"
#include "core/Units.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Parachute.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Drag::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION_REL_CM", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FRONTAL_DRAG_AREA", 0.01f, 0.0f, 100.0f, 0, nullptr, -1}, "0.05", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "FRONTAL_DRAG_COEFFICIENT", 0.01f, 0.0f, 10.0f, 0, nullptr, -1}, "0.4", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ANGULAR_DAMPING_LIN", 0.01f, 0.0f, 10.0f, 0, nullptr, -1}, "0.01", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "ANGULAR_DAMPING_SQ", 0.01f, 0.0f, 10.0f, 0, nullptr, -1}, "0.003", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "TORQUE_RANDOM_FACTOR_AT_VEL_Z", 1e-05f, 0.0f, 1.0f, PF_SPACE_AFTER, nullptr, -1}, "0.0001", nullptr, PLS_NONE, nullptr},
    {{true, PT_HEADING, "PARACHUTE_LABEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "PARACHUTE_ENABLED", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", "0", PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Drag::Table()
{
    return s_Rows;
}

CPropertySet_Drag::CPropertySet_Drag()
{
    Build("DRAG", s_Rows, ROWS);
}

CPartDrag::CPartDrag() : m_pParachute(new CParachute)
{
    m_nType = PART_DRAG;
    m_nRole = 0;
    m_nEditorChecks = 1;
}

// ---------------------------------------------------------------------------------------------
// Flight behaviour

namespace
{
// Damping torques beyond this (N m) mean the spin ran away: the spin is halved instead.
const float DAMPING_TORQUE_LIMIT = 100.0f;
}  // namespace

CPartDrag::~CPartDrag()
{
    delete m_pParachute;
}

int CPartDrag::ApplyProperties()
{
    m_RandomX.Setup(0.1f, 0.5f, 0.6f, 5.6f);
    m_RandomY.Setup(0.1f, 0.3f, 0.4f, 5.4f);
    // The model flies with the parachute of its first drag part only.
    bool used = m_Set.GetBool(CPropertySet_Drag::ROW_PARACHUTE_ENABLED);
    if (used && m_pOwner && m_pOwner->GetPartSet())
        used = m_pOwner->GetPartSet()->FindPartOfType(PART_DRAG, nullptr) == this;
    m_pParachute->SetModel(m_pOwner);
    m_pParachute->SetUsedByModel(used);
    return CPartPhysic::ApplyProperties();
}

void CPartDrag::Run()
{
    RunFrame(g_ScaledFrameTime);
}

void CPartDrag::RunFrame(float dt)
{
    const float a = m_RandomX.GetValue(0.0f);
    const float b = m_RandomY.GetValue(0.0f);
    CRigidBody* pBody = GetRigidBody();
    const float vz = pBody ? pBody->m_Velocity.z : 0.0f;
    const float s = vz * vz * m_Set.GetFloat(CPropertySet_Drag::ROW_TORQUE_RANDOM_FACTOR_AT_VEL_Z);
    m_RandomTorque.Set(a * s, b * s, 0.0f);
    m_pParachute->Run(dt);
}

void CPartDrag::PostRun()
{
    m_pParachute->PostRun();
}

void CPartDrag::OnModelMoved(const TVec3& newPosition, const TVec3& oldMinusNew)
{
    (void)newPosition;
    (void)oldMinusNew;
    m_pParachute->Reset();
}

void CPartDrag::Reset()
{
    m_pParachute->Reset();
}

void CPartDrag::Draw3DSelected()
{
    m_pParachute->DrawMarker();
}

void CPartDrag::DebugPrint(CStr& out)
{
    CPartPhysic::DebugPrint(out);
    m_pParachute->DebugPrint(out);
}

void CPartDrag::CalcForces(float dt)
{
    CRigidBody* pBody = GetRigidBody();
    if (!pBody || !m_pForces || m_nForces < 2 || !m_pTorques || m_nTorques < 1)
        return;

    CForce& frontal = m_pForces[FORCE_FRONTAL_DRAG];
    const float* offset = m_Set.GetVec3(CPropertySet_Drag::ROW_POSITION_REL_CM);
    frontal.m_Point = pBody->m_CGOffset + TVec3{offset[0], offset[1], offset[2]};
    TVec3 wind;
    DYN_GetModelWind(&wind);
    const TVec3 u = wind - pBody->m_Velocity;
    const float q = 0.5f * GetAirDensity() * m_Set.GetFloat(CPropertySet_Drag::ROW_FRONTAL_DRAG_AREA) *
                    m_Set.GetFloat(CPropertySet_Drag::ROW_FRONTAL_DRAG_COEFFICIENT);
    frontal.m_Vector = u * (Vec3Length(u) * q);

    CTorque& torque = m_pTorques[TORQUE_DRAG];
    const TVec3& w = pBody->m_AngularVelocity;
    torque.m_Vector = w * -m_Set.GetFloat(CPropertySet_Drag::ROW_ANGULAR_DAMPING_LIN) -
                      w * (m_Set.GetFloat(CPropertySet_Drag::ROW_ANGULAR_DAMPING_SQ) * Vec3Length(w)) +
                      m_RandomTorque;
    if (Vec3MaxAbs(torque.m_Vector) > DAMPING_TORQUE_LIMIT)
    {
        pBody->m_AngularVelocity *= 0.5f;
        torque.m_Vector.Set(0, 0, 0);
    }

    CForce& chute = m_pForces[FORCE_PARACHUTE];
    const int state = m_pParachute->GetState();
    if (state == CParachute::STATE_FLYING || state == CParachute::STATE_LANDING)
    {
        m_pParachute->Step(dt);
        // Where the line is tied, by the kind of model: half a metre behind the centre of
        // gravity of a fixed-wing model, just ahead of and below it on a helicopter, just above
        // it on anything else.
        int category = 0;
        if (m_pOwner && m_pOwner->m_pModelInfoSet)
            category = m_pOwner->m_pModelInfoSet->GetModelCategory();
        TVec3 attach = {0.0f, 0.0f, 0.02f};
        if (category == MODEL_CATEGORY_FIXED_WING)
            attach.Set(0.0f, -0.5f, 0.02f);
        else if (category == MODEL_CATEGORY_HELI)
            attach.Set(0.0f, 0.1f, -0.05f);
        chute.m_Point = pBody->m_CGOffset + attach;
        chute.m_Vector = -m_pParachute->GetLineForce();
    }
    else
        chute.m_Vector.Set(0, 0, 0);
}
