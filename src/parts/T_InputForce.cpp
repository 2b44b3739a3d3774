// T_InputForce.cpp - the INPUT_FORCE block's rows and the construction of CPartInputForce.
#include "parts/T_InputForce.h"

#include <cfloat>
#include <cmath>

#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "parts/PWM_Signals.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_InputForce::ROWS] = {
    {{true, PT_TEXT, "DESCRIPTION", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_LIST, "CHANNEL", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_SIGNALS, nullptr},
    {{true, PT_FLOAT, "MAX_FORCE", 1.0f, 0.0f, 1000.0f, 0, nullptr, -1}, "10", nullptr, PLS_NONE, nullptr},
    {{true, PT_BOOL, "REF_WORLD", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_VEC3, "POSITION", 0.01f, -1000.0f, 1000.0f, 0, nullptr, -1}, "0 0 0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "HEADING", 1.0f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "PITCH", 1.0f, -180.0f, 180.0f, 0, nullptr, -1}, "0", nullptr, PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_InputForce::Table()
{
    return s_Rows;
}

CPropertySet_InputForce::CPropertySet_InputForce()
{
    Build("INPUT_FORCE", s_Rows, ROWS);
}

CPartInputForce::CPartInputForce() : m_nSignalIndex(0)
{
    m_Direction.Set(0.0f, 1.0f, 0.0f);
    m_nType = PART_INPUT_FORCE;
    m_nRole = 0;
    m_nEditorChecks = 5;
}

int CPartInputForce::ApplyProperties()
{
    m_bActive = true;
    const float deg = 0.017453292f;
    float heading = m_Set.GetFloat(CPropertySet_InputForce::ROW_HEADING) * deg;
    float pitch = m_Set.GetFloat(CPropertySet_InputForce::ROW_PITCH) * deg;
    // Heading 0 and pitch 0 point forward (+y); heading turns toward +x, pitch toward +z.
    m_Direction.Set(std::sin(heading) * std::cos(pitch), std::cos(heading) * std::cos(pitch), std::sin(pitch));
    if (m_nForces > 0)
    {
        const float* p = m_Set.GetVec3(CPropertySet_InputForce::ROW_POSITION);
        m_pForces[0].m_Point.Set(p[0], p[1], p[2]);
    }
    return CPartPhysic::ApplyProperties();
}

void CPartInputForce::CalcForces(float dt)
{
    (void)dt;
    if (!m_bActive || m_nForces < 1)
        return;
    float v = 0.0f;
    if (m_pOwner && m_pOwner->GetSignalList())
        v = m_pOwner->GetSignalList()->GetValue(m_Set.GetText(CPropertySet_InputForce::ROW_CHANNEL), &m_nSignalIndex);
    TVec3 d = m_Direction;
    CRigidBody* pBody = GetRigidBody();
    if (!m_Set.GetBool(CPropertySet_InputForce::ROW_REF_WORLD) && pBody)
        pBody->BodyToWorldDir(&d, m_Direction);
    m_pForces[0].m_Vector = d * (m_Set.GetFloat(CPropertySet_InputForce::ROW_MAX_FORCE) * v);
}
