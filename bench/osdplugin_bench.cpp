// The on-screen-display plug-in's Run: 5000 scripted Runs (100 s of flight at 50 Runs a second:
// the splash, the GPS finding satellites and home, then a climbing 300 m circle with the
// trainer's battery and engine), each timed alone. Reported: the median and the 99th
// percentile in microseconds, the round robin's cost spread showing in the percentile.
#include "OSD_State.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

void BM_OsdRun(benchmark::State& state)
{
    std::vector<uint8_t> pixels(512 * 512 * 4, 0);
    TPluginInit init{};
    const std::string folder = KORVANE_OSD_PLUGIN_DIR;
    init.szPluginFolder = folder.c_str();
    init.szOutputFolder = folder.c_str();
    std::vector<double> times;
    for (auto _ : state)
    {
        osd::SeedRandom(7);
        osd::Init(&init);
        TDataFromKorvaneRC from{};
        TDataToKorvaneRC to{};
        from.pOsdBuffer = pixels.data();
        from.fBatteryVoltage = 11.8f, from.fBatteryCapacity = 2.2f;
        times.clear();
        for (int run = 0; run < 5000; run++)
        {
            const double t = run / 50.0, a = t * 0.1;   // 300 m circle at 30 m/s
            from.fPosX = (float)(300.0 * std::sin(a)), from.fPosY = (float)(300.0 * (1.0 - std::cos(a)));
            from.fPosZ = (float)std::min(50.0, t);
            from.fVelX = (float)(30.0 * std::cos(a)), from.fVelY = (float)(30.0 * std::sin(a));
            from.fHeading = (float)std::fmod(M_PI / 2 - a + 4 * M_PI, 2 * M_PI);
            from.fRoll = 0.4f, from.fPitch = 0.05f;
            from.dLatitude = 36.1 + from.fPosY / 111000.0, from.dLongitude = -115.2 + from.fPosX / 90000.0;
            from.afEngineRPM[0] = 9000.0f, from.fBatteryCurrent = 12.0f, from.fBatteryConsumedCharge = (float)(t / 3600.0);
            std::memset(&to, 0, sizeof to);
            const auto t0 = std::chrono::steady_clock::now();
            osd::Run(&from, &to);
            times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2];
    state.counters["p99_us"] = times[times.size() * 99 / 100];
}
BENCHMARK(BM_OsdRun)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
