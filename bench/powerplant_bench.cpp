// powerplant_bench.cpp - one frame of each shipped model with its drive train working at full
// throttle, stepped as the program steps it (BenchModelFrame): the glow trainer (engine and
// propeller), the park flyer (battery, speed controller, motor, propeller), the helicopter
// (engine, clutch, two gear boxes, two rotors), the quadcopter (four motors and propellers under
// its mixes), the jet (turbine and fuel) and the glider (no power plant: its frame for
// comparison). The power plant is spooled up for ten seconds untimed; the model is put back (and
// refuelled) every two seconds so that it stays airborne and running.
//
// Every power plant's and rotor's speed at the end is reported (rpm:<token>), so a drive train
// that stopped shows in the output, and so does the most load sums the drive train made in one
// frame (load_sums; the guard stops at 5,000).
#include <benchmark/benchmark.h>

#include <string>

#include "dynamics/RigidBody.h"
#include "parts/T_ModelInfo.h"
#include "support/BenchModel.h"

namespace
{
void BM_PoweredFrame(benchmark::State& state, std::string file)
{
    CBenchPoweredModel model;
    if (!model.Load(file.c_str()))
    {
        state.SkipWithError(("cannot load " + file).c_str());
        return;
    }
    model.SpoolUp(600);
    for (auto _ : state)
        model.Frame();
    for (const CBenchPoweredModel::TShaft& shaft : model.Shafts())
        state.counters["rpm:" + shaft.name] = shaft.rpm;
    state.counters["load_sums"] = model.MostLoadSumsPerFrame();
    float subStep = 0.0f;
    state.counters["substeps"] = static_cast<double>(
        CRigidBody::PlanSubSteps(1.0f / 60.0f, model.Model().GetRigidBody()->m_MaxIntegrationStep, &subStep));
}

BENCHMARK_CAPTURE(BM_PoweredFrame, Trainer40, std::string("Trainer40.MDL"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PoweredFrame, ParkFlyer, std::string("ParkFlyer.MDL"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PoweredFrame, Heli50, std::string("Heli50.MDL"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PoweredFrame, Quad450, std::string("Quad450.MDL"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PoweredFrame, SportJet, std::string("SportJet.MDL"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PoweredFrame, Glider, std::string("Glider.MDL"))->Unit(benchmark::kMicrosecond);
}  // namespace
