// EngineDynamicPower.cpp - CEngineDynamic: the power cut, the model's parachute and the hooks
// through which the parachute cuts the power and disarms the motors.
#include "dynamics/EngineDynamic.h"

#include "dynamics/PartSet.h"
#include "dynamics/PartTypes.h"
#include "graphics/GR_Sprite.h"
#include "parts/T_Battery.h"
#include "parts/T_Drag.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_FuelTank.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Parachute.h"
#include "parts/T_Prop.h"
#include "parts/T_SpeedController.h"

namespace
{
void HookSetPowerCut(CEngineDynamic* model, bool cut)
{
    if (model)
        model->SetPowerCut(cut);
}

void HookDisarmByParachute(CEngineDynamic* model)
{
    if (model && model->m_pModelInfo)
        model->m_pModelInfo->SetDisarmedByParachute();
}
}  // namespace

void InstallParachuteHooks()
{
    // Hooks someone else installed (a test that watches the parachute) stay.
    if (!g_ParachuteHooks.setPowerCut)
        g_ParachuteHooks.setPowerCut = &HookSetPowerCut;
    if (!g_ParachuteHooks.disarmByParachute)
        g_ParachuteHooks.disarmByParachute = &HookDisarmByParachute;
}

void CEngineDynamic::SetPowerCut(bool cut)
{
    // The parachute's Reset reaches here while the part set is built or torn down.
    if (m_pPartSet)
        m_pPartSet->SetPowerCut(cut);
    if (CPartFuelTank* pTank = dynamic_cast<CPartFuelTank*>(m_pFuelTank))
        pTank->SetPowerCut(cut);
}

void CEngineDynamic::UpdateParachute()
{
    m_pParachute = nullptr;
    if (!m_pPartSet)
        return;
    if (CPartDrag* pDrag = dynamic_cast<CPartDrag*>(m_pPartSet->FindPartOfType(PART_DRAG, nullptr)))
        if (CParachute* pChute = pDrag->GetParachute())
            if (pChute->IsUsedByModel())
                m_pParachute = pChute;
}

float CEngineDynamic::GetParachuteDeployNorm() const
{
    return m_pParachute ? m_pParachute->GetDeployNorm() : 0.0f;
}

void CEngineDynamic::SetPropsFlag(bool forcedStayInVRS)
{
    if (!m_pPartSet)
        return;
    const CDynArray& props = m_pPartSet->GetPropellers();
    for (int i = 0; i < props.GetCount(); ++i)
        static_cast<CPartProp*>(props.GetPtr(i))->SetForcedStayInVRS(forcedStayInVRS);
}

void CEngineDynamic::SetPropsValue(float reflowPayload)
{
    if (!m_pPartSet)
        return;
    const CDynArray& props = m_pPartSet->GetPropellers();
    for (int i = 0; i < props.GetCount(); ++i)
        static_cast<CPartProp*>(props.GetPtr(i))->SetReflowPayload(reflowPayload);
}

void CEngineDynamic::ResetPropsReflow()
{
    m_VortexRingIn.Clear();
    m_VortexRingOut.Clear();
    if (!m_pPartSet)
        return;
    const CDynArray& props = m_pPartSet->GetPropellers();
    for (int i = 0; i < props.GetCount(); ++i)
        static_cast<CPartProp*>(props.GetPtr(i))->ResetReflow();
}

bool CEngineDynamic::IsBatteryLow() const
{
    const CPartBattery* pBattery = dynamic_cast<const CPartBattery*>(m_pBattery);
    return pBattery && pBattery->GetChargeNorm() < 0.15f;
}

bool CEngineDynamic::IsBatteryExhausted() const
{
    const CPartSpeedController* pEsc = dynamic_cast<const CPartSpeedController*>(m_pSpeedController);
    if (pEsc && pEsc->IsCutOff() && pEsc->IsStickDown())
        return true;
    const CPartBattery* pBattery = dynamic_cast<const CPartBattery*>(m_pBattery);
    return pBattery && pBattery->GetChargeNorm() <= 0.02f;
}

bool CEngineDynamic::IsBatteryRecharging() const
{
    const CPartBattery* pBattery = dynamic_cast<const CPartBattery*>(m_pBattery);
    return pBattery && pBattery->GetRechargeTarget() != 0.0f;
}

int CEngineDynamic::GetLowEnergyIcon() const
{
    return (m_pEngine || m_pJetEngine) ? SPR_B_FUEL_LOW : SPR_B_BATT_LOW;
}
