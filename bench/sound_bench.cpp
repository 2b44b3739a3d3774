// The sound subsystem's per-frame work: the admin's update over a full table of 200 sounds
// (40 of them looping with a volume and a rate that change every frame, as engine loops do),
// and one engine sound set's update (table lookup, tracker step, volume and rate of its loops).
//
// The device is OpenAL Soft's null output (ALSOFT_DRIVERS=null unless the caller set another),
// so OpenAL's own mixing thread runs as it would with a sound card. The data folders are the
// program's: its reserved "Dummy.wav", the engine loop "Motor1_loop.wav" and the turbine's
// sound set "Vavu-VUZ21" (two loops crossfaded by speed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/FrameClock.h"
#include "platform/Plat_Env.h"
#include "sound/DX_SoundAdmin.h"
#include "sound/DX_SoundPowerPlant.h"
#include "support/BenchLaunch.h"

namespace
{
// The program's data folders; the admin installed.
struct CSoundBenchRig
{
    CBenchDataFolders folders;
    SoundAdmin admin;

    CSoundBenchRig()
    {
        std::string value;
        if (!PLAT_GetEnv("ALSOFT_DRIVERS", value))
            PLAT_SetEnv("ALSOFT_DRIVERS", "null");
        admin.Init();
        g_pSoundAdmin = &admin;
    }
    ~CSoundBenchRig() { g_pSoundAdmin = nullptr; }
};

void BM_SoundAdminUpdate_200Sounds(benchmark::State& state)
{
    CSoundBenchRig rig;
    if (!rig.admin.IsInitialized())
    {
        state.SkipWithError("no sound device");
        return;
    }
    std::vector<int> sounds;
    for (int i = 1; i < SoundAdmin::MAX_SOUNDS; ++i)
    {
        int index = 0;
        rig.admin.Create(index, "Motor1_loop.wav");
        sounds.push_back(index);
    }
    for (int i = 0; i < 40; ++i)
        rig.admin.Play(sounds[i], true);
    g_RealFrameTime = 1.0f / 60.0f;
    int frame = 0;
    rig.admin.Update();  // the first sweep runs at once: untimed
    for (auto _ : state)
    {
        ++frame;
        for (int i = 0; i < 40; ++i)
        {
            rig.admin.SetVolume(sounds[i], 0.5f + 0.4f * float((frame + i) % 2));
            rig.admin.SetFrequencyFactor(sounds[i], 1.0f + 0.01f * float(frame % 50));
        }
        rig.admin.Update();
    }
    for (int& index : sounds)
        rig.admin.Release(index);
}
BENCHMARK(BM_SoundAdminUpdate_200Sounds)->Unit(benchmark::kMicrosecond);

void BM_SoundPowerPlantUpdate_TurbineSet(benchmark::State& state)
{
    CSoundBenchRig rig;
    CSoundPowerPlant plant;
    if (!plant.Load("Vavu-VUZ21"))
    {
        state.SkipWithError("sound set not loaded");
        return;
    }
    plant.SetThrottle(0.7f);
    plant.Start();
    const float position[3] = {10, 20, 2}, velocity[3] = {15, 0, 0};
    float rpm = 0;
    for (auto _ : state)
    {
        rpm = rpm > 18000 ? 0 : rpm + 37.0f;
        plant.SetRotationSpeed(rpm * 2.0f * float(M_PI) / 60.0f);
        plant.SetSourceMotion(position, velocity);
        plant.Update();
        rig.admin.Update();
    }
}
BENCHMARK(BM_SoundPowerPlantUpdate_TurbineSet)->Unit(benchmark::kMicrosecond);
}  // namespace
