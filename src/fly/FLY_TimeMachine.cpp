// FLY_TimeMachine.cpp - the snapshot ring and the rewind: see FLY_TimeMachine.h.
#include "fly/FLY_TimeMachine.h"

#include "core/FrameClock.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"

CTimeMachine::CTimeMachine()
{
    m_Trigger.Init(CPeriodicTrigger::MODE_SECONDS, 0);
    m_Trigger.SetPeriodSeconds(PERIOD_S);
}

void CTimeMachine::Reset()
{
    for (TSnapshot& s : m_aSlots)
        s.time = 0.0;
    m_NextIndex = 0;
    m_LastRewind = -1.0;
    m_Trigger.SetPeriodSeconds(PERIOD_S);
}

bool CTimeMachine::RewindAllowed(double now, bool automatic) const
{
    return !automatic || m_LastRewind < 0.0 || now - m_LastRewind >= REPEAT_CRASH_S;
}

void CTimeMachine::Record(CEngineDynamic* pModel, bool allowed)
{
    // The check uses up the period: a due period in which the model may not be recorded is lost.
    if (!m_Trigger.IsDue() || !pModel || !pModel->GetRigidBody())
        return;
    const CRigidBody& body = *pModel->GetRigidBody();
    if (!allowed || Vec3LengthSquared(body.m_Velocity) <= MIN_SPEED_SQ)
        return;
    TSnapshot& s = m_aSlots[m_NextIndex];
    s.time = g_AppTime;
    s.position = body.m_Position;
    s.velocity = body.m_Velocity;
    s.angularVelocity = body.m_AngularVelocity;
    body.m_Orientation.GetEuler(0, s.attitude[0], s.attitude[1], s.attitude[2]);
    CPartSet* pSet = pModel->GetPartSet();
    s.parts.assign(pSet ? pSet->GetCount() : 0, TPartSnapshot());
    int index = -1;
    while (CPart* pPart = pSet ? pSet->GetNextPart(&index) : nullptr)
        pPart->SaveSnapshot(&s.parts[index]);
    m_NextIndex = (m_NextIndex + 1) & (SLOTS - 1);
}

int CTimeMachine::GetRewindIndex() const
{
    const int j = (m_NextIndex - REWIND_DISTANCE - 1) & (SLOTS - 1);
    return m_aSlots[j].time != 0.0 ? j : -1;
}

bool CTimeMachine::Rewind(CEngineDynamic* pModel, TVec3* pPosition)
{
    const int j = GetRewindIndex();
    if (j < 0 || !pModel || !pModel->GetRigidBody())
        return false;
    const TSnapshot& s = m_aSlots[j];
    g_bModelInWater = 0;
    TRigidBodyState state;
    state.frame.Init();
    state.frame.m_Position = s.position;
    state.frame.m_Orientation.SetEuler(0, s.attitude[0], s.attitude[1], s.attitude[2]);
    state.frame.MarkOrientationChanged();
    state.velocity = s.velocity;
    state.angularVelocity = s.angularVelocity;
    pModel->SetPosition(s.position);
    pModel->GetRigidBody()->CopyStateFrom(state);
    CPartSet* pSet = pModel->GetPartSet();
    pModel->Repair();
    pModel->SetPowerCut(false);
    if (pPosition)
        *pPosition = s.position;
    // The parts read their own words back; a model changed since (parts added or removed) only
    // gets back what its first parts saved.
    int index = -1;
    while (CPart* pPart = pSet ? pSet->GetNextPart(&index) : nullptr)
        if (index < (int)s.parts.size())
            pPart->RestoreSnapshot(&s.parts[index]);
    // The future is forgotten: the next snapshot goes into the slot after the restored one.
    const int newest = (m_NextIndex - 1) & (SLOTS - 1);
    for (int k = newest; k != j; k = (k - 1) & (SLOTS - 1))
        m_aSlots[k].time = 0.0;
    m_NextIndex = (j + 1) & (SLOTS - 1);
    m_LastRewind = g_AppTime;
    return true;
}
