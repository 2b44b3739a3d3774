// powerplant_bench.cpp - one frame of each powered model with its power plant running at full
// throttle: the glow trainer (engine and propeller), the helicopter (engine, clutch, two gear
// boxes, two rotors) and the jet (turbine and fuel). Stepped at 60 frames per second with the
// model's own maximum integration step, in the air; the engine is started and spooled up for
// ten seconds untimed, and the model is put back (and refuelled) every two seconds so that it
// stays airborne and running.
#include <benchmark/benchmark.h>

#include <string>

#include "core/DirTable.h"
#include "core/FrameClock.h"
#include "dynamics/Airfoil.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "parts/T_EngineCommon.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "support/BenchLaunch.h"
#include "parts/T_RadioChannels.h"

namespace
{
const char* const DATA = KORVANE_SOURCE_ROOT "Data/";

void PowerFrame(CEngineDynamic& model, const TVec3& start, int frame)
{
    // The throttle stick held full, as a pilot's input renewed every frame.
    model.m_pRadio->SetChannelOverride(RCH_THR, 1.0f);
    model.m_pRadio->SetStageInput(RST_KEY, RCH_THR + 1, 1.0f);
    model.Run();
    if (frame % 120 == 0)
    {
        // Refuelled too: a long run would otherwise empty the tank and time a stopped engine.
        model.RechargeFuelAndBatteries(1.0f, 0);
        model.SetPosition(start);
        model.GetRigidBody()->m_Velocity.Set(0.0f, 0.0f, 0.0f);
        model.GetRigidBody()->m_AngularVelocity.Set(0.0f, 0.0f, 0.0f);
    }
}

void BM_PoweredFrame(benchmark::State& state, std::string file)
{
    static CAirfoilBank s_Bank;
    static bool s_bListed = false;
    if (!s_bListed)
    {
        s_Bank.ListAirfoilFiles(DATA);
        s_bListed = true;
    }
    CBenchDataFolders folders;
    g_pAirfoilBank = &s_Bank;
    CEngineDynamic model;
    g_pEngineDynamic = &model;
    model.Load(DATA, file.c_str());
    const TVec3 start = {0.0f, 0.0f, 200.0f};
    model.SetPosition(start);
    const float dt = 1.0f / 60.0f;
    g_MeanScaledFrameTime = dt;
    g_SimStep = dt;
    model.Run();
    if (model.m_pModelInfo)
        model.m_pModelInfo->ArmByLesson();
    int frame = 0;
    for (; frame < 600; ++frame)
        PowerFrame(model, start, frame);
    for (auto _ : state)
        PowerFrame(model, start, ++frame);
    state.counters["rpm"] = model.m_nPowerPlants > 0 ? model.m_apPowerPlants[0]->GetRPM() : 0.0;
    state.counters["arm"] = model.m_pModelInfo ? model.m_pModelInfo->m_nArmStateEngine : -1;
    state.counters["running"] = model.GetEngineStatus() == ENG_READY_STARTED ? 1 : 0;
    float subStep = 0.0f;
    state.counters["substeps"] =
        static_cast<double>(CRigidBody::PlanSubSteps(dt, model.GetRigidBody()->m_MaxIntegrationStep, &subStep));
    g_pEngineDynamic = nullptr;
    g_pAirfoilBank = nullptr;
}

BENCHMARK_CAPTURE(BM_PoweredFrame, Trainer40, std::string("Trainer40.MDL"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PoweredFrame, Heli50, std::string("Heli50.MDL"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PoweredFrame, SportJet, std::string("SportJet.MDL"))->Unit(benchmark::kMicrosecond);
}  // namespace
