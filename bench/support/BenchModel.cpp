// The model benchmarks' frame and powered model (see BenchModel.h).
#include "BenchModel.h"

#include <algorithm>

#include "BenchAirfoils.h"
#include "core/FrameClock.h"
#include "dynamics/Airfoil.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_PartRoleMecLoad.h"
#include "parts/T_Radio.h"
#include "parts/T_RadioChannels.h"
#include "parts/T_Rotor.h"

namespace
{
const TVec3 START{0.0f, 0.0f, 200.0f};
// Two seconds at 60 frames a second.
const int PUT_BACK_FRAMES = 120;
}  // namespace

void BenchModelFrame(CEngineDynamic& model)
{
    const double saved = g_FixedFrameTime;
    g_FixedFrameTime = 1.0 / 60.0;
    FrameClockSync();
    g_FixedFrameTime = saved;
    model.Run();
}

CBenchPoweredModel::CBenchPoweredModel() = default;

CBenchPoweredModel::~CBenchPoweredModel()
{
    if (g_pEngineDynamic == &m_Model)
        g_pEngineDynamic = nullptr;
}

bool CBenchPoweredModel::Load(const char* file)
{
    g_pAirfoilBank = BenchAirfoilBank();
    g_pEngineDynamic = &m_Model;
    if (!m_Model.Load(KORVANE_SOURCE_ROOT "Data/", file))
        return false;
    m_Model.SetPosition(START);
    BenchModelFrame(m_Model);
    if (m_Model.m_pModelInfo)
        m_Model.m_pModelInfo->ArmByLesson();
    return true;
}

void CBenchPoweredModel::Frame()
{
    // The throttle stick held full, as a pilot's input renewed every frame.
    if (CPartRadio* pRadio = m_Model.m_pRadio)
    {
        pRadio->SetChannelOverride(RCH_THR, 1.0f);
        pRadio->SetStageInput(RST_KEY, RCH_THR + 1, 1.0f);
    }
    // The multirotor's arming machine would take its motors back to disarmed: no arming stick
    // command is given.
    if (m_Model.m_pModelInfo)
        m_Model.m_pModelInfo->m_nArmStateMotor = ARMST_MOTOR_ARMED;
    BenchModelFrame(m_Model);
    m_nMostLoadSums = std::max(m_nMostLoadSums, CMecLoadList::CallsThisFrame());
    if (++m_nFrames % PUT_BACK_FRAMES == 0)
    {
        // Refuelled too: a long run would otherwise empty the tank and time a stopped engine.
        m_Model.RechargeFuelAndBatteries(1.0f, 0);
        m_Model.SetPosition(START);
        m_Model.GetRigidBody()->m_Velocity.Set(0.0f, 0.0f, 0.0f);
        m_Model.GetRigidBody()->m_AngularVelocity.Set(0.0f, 0.0f, 0.0f);
    }
}

void CBenchPoweredModel::SpoolUp(int frames)
{
    for (int i = 0; i < frames; ++i)
        Frame();
}

std::vector<CBenchPoweredModel::TShaft> CBenchPoweredModel::Shafts()
{
    std::vector<TShaft> shafts;
    for (int i = 0; i < m_Model.m_nPowerPlants; ++i)
        shafts.push_back({m_Model.m_apPowerPlants[i]->GetToken(), m_Model.m_apPowerPlants[i]->GetRPM()});
    CPartSet* pSet = m_Model.GetPartSet();
    for (int i = 0; i < pSet->GetCount(); ++i)
        if (CPartRotor* pRotor = dynamic_cast<CPartRotor*>(pSet->GetPart(i)))
            shafts.push_back({pRotor->GetToken(), pRotor->m_fShaftSpeed_radps * 60.0f / 6.2831855f});
    return shafts;
}
