// model_bench.cpp - one frame of each model in Data/ (the program's default models), stepped
// as the program steps it (BenchModelFrame) with the model's own maximum integration step, in
// the air and standing on the ground, with no pilot input (the powered frames are in
// powerplant_bench.cpp). The fixtures of the
// model tests are measured too, so the figure exists before the default models do.
#include <benchmark/benchmark.h>

#include "support/BenchAirfoils.h"
#include "support/BenchLaunch.h"
#include "support/BenchModel.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/DirTable.h"
#include "core/FrameClock.h"
#include "dynamics/Airfoil.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "parts/T_ModelInfo.h"
#include "parts/T_Radio.h"
#include "../tests/model/GroundWorld.h"

namespace
{
void BM_ModelFrame(benchmark::State& state, std::string folder, std::string file)
{
    CBenchDataFolders folders;   // every model finds its 3-D object and textures as in flight
    g_pAirfoilBank = BenchAirfoilBank();
    CEngineDynamic model;
    g_pEngineDynamic = &model;
    model.Load(folder.c_str(), file.c_str());
    TVec3 start;
    start.Set(0.0f, 0.0f, 50.0f);
    model.SetPosition(start);
    const float dt = 1.0f / 60.0f;
    int frames = 0;
    for (auto _ : state)
    {
        BenchModelFrame(model);
        // Keep it airborne: a model resting on the ground skips little but is not the case.
        if (++frames % 120 == 0)
        {
            model.SetPosition(start);
            model.GetRigidBody()->m_Velocity.Set(0.0f, 0.0f, 0.0f);
        }
    }
    float subStep = 0.0f;
    state.counters["substeps"] =
        static_cast<double>(CRigidBody::PlanSubSteps(dt, model.GetRigidBody()->m_MaxIntegrationStep, &subStep));
    g_pEngineDynamic = nullptr;
    g_pAirfoilBank = nullptr;
}

// The same frame with the model standing on flat ground (above the water plane): every wheel
// and collision point is in contact and queries the collision database every sub-step, the
// collision batch included. The model first settles for two seconds untimed.
void BM_ModelFrameOnGround(benchmark::State& state, std::string file)
{
    CBenchDataFolders folders;   // every model finds its 3-D object and textures as in flight
    g_pAirfoilBank = BenchAirfoilBank();
    CEngineDynamic model;
    g_pEngineDynamic = &model;
    model.Load(KORVANE_SOURCE_ROOT "Data/", file.c_str());
    const float GROUND_Z = 10.0f;
    modeltest::CGroundWorld world(GROUND_Z);
    world.Attach(model);
    const float standing =
        model.m_pModelInfoSet ? model.m_pModelInfoSet->GetVec3(CPropertySet_ModelInfo::ROW_RESET_POS_POS)[2] : 0.0f;
    model.SetPosition(TVec3{0.0f, 0.0f, GROUND_Z + standing + 0.01f});
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i)
        BenchModelFrame(model);
    for (auto _ : state)
        BenchModelFrame(model);
    state.counters["contacts"] = static_cast<double>(model.m_nContacts);
    float subStep = 0.0f;
    state.counters["substeps"] =
        static_cast<double>(CRigidBody::PlanSubSteps(dt, model.GetRigidBody()->m_MaxIntegrationStep, &subStep));
    g_pEngineDynamic = nullptr;
    g_pAirfoilBank = nullptr;
}

int RegisterModels()
{
    const std::string folders[2] = {KORVANE_SOURCE_ROOT "Data/", KORVANE_SOURCE_ROOT "tests/data/model/"};
    for (const std::string& folder : folders)
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        {
            std::string name = entry.path().filename().string();
            if (name.size() > 4 && name.substr(name.size() - 4) == ".MDL")
            {
                benchmark::RegisterBenchmark(("ModelFrame/" + name).c_str(), BM_ModelFrame, folder, name)
                    ->Unit(benchmark::kMicrosecond);
                if (folder == folders[0])
                    benchmark::RegisterBenchmark(("ModelFrameOnGround/" + name).c_str(), BM_ModelFrameOnGround, name)
                        ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    return 0;
}
const int s_Registered = RegisterModels();
}  // namespace
