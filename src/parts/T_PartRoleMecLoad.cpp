// T_PartRoleMecLoad.cpp - the shaft-load role's debug text, the load list of a source and the
// shaft integration step the sources share.
#include "parts/T_PartRoleMecLoad.h"

#include <cstdint>
#include <cstring>

#include "core/FrameClock.h"
#include "core/Log.h"
#include "core/MathUtil.h"
#include "core/TimeStatistic.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/Part.h"
#include "dynamics/PartSet.h"

namespace
{
// The per-frame call guard is program-wide: a cycle runs through several lists.
uint32_t s_GuardFrame = 0;
int s_GuardCalls = 0;
// Every call of the present frame, the stopped ones too (the guard's count starts at the second).
int s_FrameCalls = 0;
}  // namespace

void CPartRole_MecLoad::DebugPrint(CStr& out) const
{
    out.AppendFormat("MecLoad SeizedUp = %d\n", m_bSeizedUp ? 1 : 0);
}

CMecLoadList::CMecLoadList()
    : m_nCount(0), m_fTotalTorque(0.0f), m_fTotalInertia(0.0f), m_bSeizedUp(false)
{
    for (int i = 0; i < MAX_LOADS; ++i)
    {
        m_apLoads[i] = nullptr;
        m_apParts[i] = nullptr;
        m_afTorques[i] = 0.0f;
        m_afInertias[i] = 0.0f;
    }
}

void CMecLoadList::Connect(CEngineDynamic* pModel, const char* sourceToken)
{
    m_Name = sourceToken ? sourceToken : "";
    m_nCount = 0;
    m_bSeizedUp = false;
    m_bGuardLogged = false;
    CPartSet* pSet = pModel ? pModel->GetPartSet() : nullptr;
    if (!pSet || !sourceToken || !sourceToken[0])
        return;
    for (int i = 0; i < pSet->GetCount() && m_nCount < MAX_LOADS; ++i)
    {
        CPart* pPart = pSet->GetPart(i);
        CPartRole_MecLoad* pLoad = dynamic_cast<CPartRole_MecLoad*>(pPart);
        if (!pLoad)
            continue;
        const char* token = pLoad->GetMecSourceToken();
        // Tokens are matched exactly: "Motor" does not drive a load that names "motor".
        if (!token || std::strcmp(token, sourceToken) != 0)
            continue;
        m_apLoads[m_nCount] = pLoad;
        m_apParts[m_nCount] = pPart;
        m_afTorques[m_nCount] = 0.0f;
        m_afInertias[m_nCount] = 0.0f;
        ++m_nCount;
    }
}

int CMecLoadList::CalcLoads(float w_radps, float dt, float* pTotalTorque_Nm, float* pTotalInertia)
{
    if (g_FrameCounter == s_GuardFrame)
    {
        ++s_FrameCalls;
        if (++s_GuardCalls > MAX_CALLS_PER_FRAME)
        {
            // Said once per connection: a looping drive train trips the guard in every frame.
            if (!m_bGuardLogged)
            {
                m_bGuardLogged = true;
                LOGMSG(LOGF_WARN, "PARTS",
                       "Drive train stopped at <%s>: more than %d load sums in frame %u; its sources run without "
                       "load for the rest of each such frame (does a load name its own source through other parts?)",
                       m_Name.c_str(), static_cast<int>(MAX_CALLS_PER_FRAME), static_cast<unsigned>(g_FrameCounter));
            }
            return 0;
        }
    }
    else
    {
        s_GuardFrame = g_FrameCounter;
        s_GuardCalls = 0;
        s_FrameCalls = 1;
    }
    // The source's own section pauses while its loads are timed under their names.
    const bool timed = TimeStat_IsOn();
    if (timed && !m_Name.IsEmpty())
        g_pTimeStatistic->StopAccum(m_Name.c_str());
    m_fTotalTorque = 0.0f;
    m_fTotalInertia = 0.0f;
    m_bSeizedUp = false;
    for (int i = 0; i < m_nCount; ++i)
    {
        CPartRole_MecLoad* pLoad = m_apLoads[i];
        if (pLoad->m_bSeizedUp)
            m_bSeizedUp = true;
        float torque = 0.0f;
        {
            CTimeStatAccumScope section(timed ? m_apParts[i]->GetToken() : nullptr);
            pLoad->CalcLoad(w_radps, dt, &torque);
        }
        m_afTorques[i] = torque;
        m_fTotalTorque += torque;
        m_afInertias[i] = pLoad->GetInertia();
        m_fTotalInertia += m_afInertias[i];
    }
    *pTotalTorque_Nm = m_fTotalTorque;
    *pTotalInertia = m_fTotalInertia;
    if (timed && !m_Name.IsEmpty())
        g_pTimeStatistic->StartAccum(m_Name.c_str());
    return 0;
}

void CMecLoadList::DebugPrint(CStr& out) const
{
    out.AppendFormat("Total Torque = %8.5f  Total Inertia = %8.5f\n", m_fTotalTorque, m_fTotalInertia);
    out.AppendFormat("Mec Src SeizedUp = %d\n", m_bSeizedUp ? 1 : 0);
    for (int i = 0; i < m_nCount; ++i)
        out.AppendFormat("Load Torque = %8.5f  Inertia=%8.5f  Load #%i %s \n", m_afTorques[i], m_afInertias[i], i,
                         m_apParts[i]->GetToken());
}

void CMecLoadList::ResetCallGuard()
{
    s_GuardCalls = 0;
    s_FrameCalls = 0;
    s_GuardFrame = g_FrameCounter;
}

int CMecLoadList::CallsThisFrame()
{
    return s_GuardFrame == g_FrameCounter ? s_FrameCalls : 0;
}

float ShaftSpeedChange(float dt, float driveTorque_Nm, float loadTorque_Nm, float loadInertia, float sourceInertia,
                       float maxChange_radps)
{
    const float inertia = loadInertia + sourceInertia;
    // A shaft with no inertia at all would take any step: it is held still instead of divided by 0.
    if (!(inertia > 0.0f))
        return 0.0f;
    float change = dt * (driveTorque_Nm - loadTorque_Nm) / inertia;
    ClampInPlace(&change, -maxChange_radps, maxChange_radps);
    return change;
}
