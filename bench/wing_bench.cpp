// wing_bench.cpp - wing segments per second: the force step of the default glider's main wing
// (its segments with airfoil lookups, winds and force placement), and one whole glider frame
// with its airfoils loaded.
#include <benchmark/benchmark.h>

#include "core/FrameClock.h"
#include "dynamics/Airfoil.h"
#include "dynamics/EngineDynamic.h"
#include "dynamics/PartSet.h"
#include "dynamics/RigidBody.h"
#include "parts/T_Wing3.h"
#include "support/BenchLaunch.h"

namespace
{
// The glider in flight at 10 m/s, 50 m up, with its airfoils.
class CGliderRig
{
public:
    CGliderRig()
    {
        m_pOldBank = g_pAirfoilBank;
        g_pAirfoilBank = &m_Bank;
        m_Bank.ListAirfoilFiles(KORVANE_SOURCE_ROOT "Data/");
        g_pEngineDynamic = &m_Model;
        m_Model.Load(KORVANE_SOURCE_ROOT "Data/", "Glider.MDL");
        Restart();
    }
    ~CGliderRig()
    {
        g_pEngineDynamic = nullptr;
        g_pAirfoilBank = m_pOldBank;
    }
    void Restart()
    {
        TVec3 start;
        start.Set(0.0f, 0.0f, 50.0f);
        m_Model.SetPosition(start);
        m_Model.GetRigidBody()->m_Velocity.Set(0.0f, 10.0f, 0.0f);
        m_Model.GetRigidBody()->m_AngularVelocity.Set(0.0f, 0.0f, 0.0f);
    }
    CPartWing3* Wing() { return dynamic_cast<CPartWing3*>(m_Model.GetPartSet()->FindPartByName("Wing")); }

    CBenchDataFolders m_Folders;   // the model's object and textures load as in the program
    CAirfoilBank m_Bank;
    CAirfoilBank* m_pOldBank = nullptr;
    CEngineDynamic m_Model;
};

void BM_WingSegments(benchmark::State& state)
{
    CGliderRig rig;
    CPartWing3* pWing = rig.Wing();
    if (!pWing || !pWing->IsActive())
    {
        state.SkipWithError("glider wing not loaded");
        return;
    }
    for (auto _ : state)
    {
        pWing->CalcForces(0.005f);
        benchmark::DoNotOptimize(pWing->m_pForces[0].m_Vector);
    }
    state.SetItemsProcessed(state.iterations() * pWing->GetSegmentCount());
}
BENCHMARK(BM_WingSegments);

void BM_GliderFrameWithAirfoils(benchmark::State& state)
{
    CGliderRig rig;
    const float dt = 1.0f / 60.0f;
    g_MeanScaledFrameTime = dt;
    g_SimStep = dt;
    int frames = 0;
    for (auto _ : state)
    {
        rig.m_Model.Run();
        if (++frames % 600 == 0)
            rig.Restart();
    }
}
BENCHMARK(BM_GliderFrameWithAirfoils)->Unit(benchmark::kMicrosecond);
}  // namespace
