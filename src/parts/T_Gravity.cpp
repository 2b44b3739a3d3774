// T_Gravity.cpp - the GRAVITY block's rows and the construction of CPartGravity.
#include "parts/T_Gravity.h"

#include <cfloat>
#include <cmath>

#include "core/ConfigSet.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"

namespace
{
const TPartPropertyRow s_Rows[CPropertySet_Gravity::ROWS] = {
    {{true, PT_HEADING, "LABEL_GRAVITY", 0.1f, -FLT_MAX, FLT_MAX, 0, nullptr, -1}, "", nullptr, PLS_NONE, nullptr},
    {{true, PT_FLOAT, "LOAD_FACTOR_MAX_POS", 1.0f, 2.0f, 1000.0f, 0, nullptr, -1}, "0", "9", PLS_NONE, nullptr},
    {{true, PT_FLOAT, "LOAD_FACTOR_MAX_NEG", 1.0f, -1000.0f, -2.0f, 0, nullptr, -1}, "0", "-4", PLS_NONE, nullptr},
};
}  // namespace

const TPartPropertyRow* CPropertySet_Gravity::Table()
{
    return s_Rows;
}

CPropertySet_Gravity::CPropertySet_Gravity()
{
    Build("GRAVITY", s_Rows, ROWS);
}

CPartGravity::CPartGravity() : m_fLoadFactor(0.0f), m_fLoadFactorNorm(0.0f), m_bOverloadArmed(true)
{
    m_nType = PART_GRAVITY;
    m_nRole = 0;
    m_nEditorChecks = 1;
}

int CPartGravity::ApplyProperties()
{
    // Old files and new parts alike get the standard limits.
    if (m_Set.GetFloat(CPropertySet_Gravity::ROW_LOAD_FACTOR_MAX_POS) == 0.0f)
        m_Set.SetFloat(CPropertySet_Gravity::ROW_LOAD_FACTOR_MAX_POS, 9.0f);
    if (m_Set.GetFloat(CPropertySet_Gravity::ROW_LOAD_FACTOR_MAX_NEG) == 0.0f)
        m_Set.SetFloat(CPropertySet_Gravity::ROW_LOAD_FACTOR_MAX_NEG, -4.0f);
    return CPartPhysic::ApplyProperties();
}

void CPartGravity::CalcForces(float dt)
{
    (void)dt;
    CRigidBody* pBody = GetRigidBody();
    if (!pBody || m_nForces < 1)
        return;
    m_pForces[0].m_Vector.Set(0.0f, 0.0f, -(pBody->m_Mass * 9.80665f));
    m_pForces[0].m_Point = pBody->m_CGOffset;
}

void CPartGravity::Run()
{
    CRigidBody* pBody = GetRigidBody();
    if (!pBody)
        return;
    m_fLoadFactor = pBody->m_GLoad;
    float pos = m_Set.GetFloat(CPropertySet_Gravity::ROW_LOAD_FACTOR_MAX_POS);
    float neg = m_Set.GetFloat(CPropertySet_Gravity::ROW_LOAD_FACTOR_MAX_NEG);
    if (m_fLoadFactor > 0.0f)
        m_fLoadFactorNorm = pos != 0.0f ? m_fLoadFactor / pos : 0.0f;
    else
        m_fLoadFactorNorm = neg != 0.0f ? m_fLoadFactor / -neg : 0.0f;
    if ((m_fLoadFactorNorm > 1.0f || m_fLoadFactorNorm < -1.0f) && m_bOverloadArmed)
    {
        // One report per excursion: the load must fall below half the limit before the next.
        bool enabled = g_pConfigPropertySet && g_pConfigPropertySet->m_bEnableLoadfactorCrash;
        if (m_pOwner && enabled && m_pOwner->m_DamageEventTimer.GetElapsed() >= 0.5)
            m_pOwner->ReportDamage(DAMAGE_LOAD_FACTOR, m_fLoadFactorNorm, 0.0f, "");
        m_bOverloadArmed = false;
    }
    if (std::fabs(m_fLoadFactorNorm) < 0.5f)
        m_bOverloadArmed = true;
}

void CPartGravity::DebugPrint(CStr& out)
{
    CPartPhysic::DebugPrint(out);
    out.AppendFormat("Load Factor       %.1f\n", static_cast<double>(m_fLoadFactor));
    out.AppendFormat("Load Factor Norm  %.1f\n", static_cast<double>(m_fLoadFactorNorm));
}
