// T_ModelInfoArming.cpp - the arming commands that others give the model-information part:
// the parachute's disarming, with the stop sequence and the arm-function sync it relies on.
#include "parts/T_ModelInfo.h"

#include "core/Log.h"
#include "dynamics/EngineDynamic.h"
#include "parts/T_Radio.h"

namespace
{
const float ARM_ON = 0.5f;  // OUT stage value above which the arm function is on
}  // namespace

void CPartModelInfo::AddArmTrace(int place, const char* reason)
{
    m_ArmTrace.AppendFormat("%s%d %s", m_ArmTrace.IsEmpty() ? "" : "; ", place, reason ? reason : "");
}

void CPartModelInfo::SyncArmFuncAsDisarmed()
{
    CPartRadio* pRadio = m_pOwner ? m_pOwner->m_pRadio : nullptr;
    if (!pRadio)
        return;
    pRadio->Run();
    if (pRadio->GetOut(RCH_ARM) <= ARM_ON)
        return;
    // The key flip reaches the OUT stage only when the radio runs again.
    pRadio->ToggleKeyChannel(RCH_ARM);
    pRadio->Run();
    AddArmTrace(0, "HI->LO");
}

void CPartModelInfo::StopByCommand()
{
    if (m_pOwner)
        m_pOwner->StartStopEngines(false);
    if (HasFuelEngines())
    {
        m_nArmStateEngine = ARMST_ENG_STOPPED;
        m_nArmStateMotor = ARMST_MOTOR_NULL;
    }
    else
    {
        m_nArmStateEngine = ARMST_ENG_NULL;
        m_nArmStateMotor = ARMST_MOTOR_DISARMED;
    }
    SyncArmFuncAsDisarmed();
    m_eBoolChange_ArmFunc = BOOL_STAYS_LO;
}

void CPartModelInfo::SetDisarmedByParachute()
{
    AddArmTrace(0, "Set_DISARMED_ByParachute");
    StopByCommand();
    m_nArmStateMotor = ARMST_MOTOR_DISARMED_PARACHUTE_ON;
    // No machine step follows a command from outside to log and empty the trace.
    LogMsg(__LINE__, __FILE__, LOGF_DEBUG, "ARM", "%s", m_ArmTrace.c_str());
    m_ArmTrace.Empty();
}
