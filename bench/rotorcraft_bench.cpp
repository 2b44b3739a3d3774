// rotorcraft_bench.cpp - one 60 Hz frame of the helicopter and of the quadcopter in the air, with
// their flight controllers working: the helicopter's rotors driven at their governed speeds (two
// rotors of 16 blade segments each, the tail gyro, the servos), the quadcopter armed with its
// altitude autopilot engaged and its mixes running. The model's own maximum integration step
// sets the sub-steps (500 per second for both). The budget is 167 us per frame (a tenth of a
// 60 Hz frame).
#include <benchmark/benchmark.h>

#include "support/BenchAirfoils.h"
#include "support/BenchLaunch.h"
#include "support/BenchModel.h"

#include "core/FrameClock.h"
#include "dynamics/Airfoil.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/RigidBody.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "../tests/model/RotorGovernor.h"

namespace
{
// The sticks held for every frame, through the radio's one-shot inputs as the harness feeds them.
void HoldSticks(CEngineDynamic& model, float throttle, bool altitudeHold)
{
    CPartRadio* pRadio = model.m_pRadio;
    if (!pRadio)
        return;
    const float sticks[4] = {0.0f, 0.0f, throttle, 0.0f};
    for (int c = 0; c < 4; ++c)
        pRadio->SetStageInput(RST_KEY, c + 1, sticks[c]);
    pRadio->SetChannelOverride(RCH_AP_A, altitudeHold ? 1.0f : -1.0f);
}

void RunFrames(benchmark::State& state, CEngineDynamic& model, float throttle, bool altitudeHold)
{
    // The quadcopter's motors stay armed: the arming machine would otherwise take them back to
    // disarmed (no arming stick command is given) and the propellers would stand still.
    const bool keepArmed = altitudeHold && model.m_pModelInfo;
    const TVec3 start{0.0f, 0.0f, 50.0f};
    model.SetPosition(start);
    const float dt = 1.0f / 60.0f;
    int frames = 0;
    for (auto _ : state)
    {
        HoldSticks(model, throttle, altitudeHold);
        if (keepArmed)
            model.m_pModelInfo->m_nArmStateMotor = ARMST_MOTOR_ARMED;
        BenchModelFrame(model);
        // Kept in the air, where every part works.
        if (++frames % 120 == 0)
        {
            model.SetPosition(start);
            model.GetRigidBody()->m_Velocity.Set(0.0f, 0.0f, 0.0f);
            model.GetRigidBody()->m_AngularVelocity.Set(0.0f, 0.0f, 0.0f);
        }
    }
    float subStep = 0.0f;
    state.counters["substeps"] =
        static_cast<double>(CRigidBody::PlanSubSteps(dt, model.GetRigidBody()->m_MaxIntegrationStep, &subStep));
}

// A frame of the shipped model: the helicopter with its governed rotors and the pilot's hover
// throttle, or the quadcopter armed with its altitude hold on and the throttle centred.
void BM_RotorcraftFrame(benchmark::State& state, bool helicopter)
{
    CBenchDataFolders folders;   // the models' objects and textures load as in the program
    g_pAirfoilBank = BenchAirfoilBank();
    CEngineDynamic model;
    g_pEngineDynamic = &model;
    model.Load(KORVANE_SOURCE_ROOT "Data/", helicopter ? "Heli50.MDL" : "Quad450.MDL");
    modeltest::CRotorGovernor governor;
    if (helicopter)
        governor.Attach(model);
    else if (model.m_pModelInfo)
        model.m_pModelInfo->m_nArmStateMotor = ARMST_MOTOR_ARMED;
    RunFrames(state, model, helicopter ? 0.3f : 0.0f, !helicopter);
    g_pEngineDynamic = nullptr;
    g_pAirfoilBank = nullptr;
}
BENCHMARK_CAPTURE(BM_RotorcraftFrame, Helicopter, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RotorcraftFrame, Quadcopter, false)->Unit(benchmark::kMicrosecond);
}  // namespace
