// The frame clock, the frame limiter and the time-scale label (see FrameClock.h).
#include "core/FrameClock.h"

#include "core/FrameClockHooks.h"
#include "core/RunningStats.h"
#include "core/Stopwatch.h"
#include "core/TimeStatistic.h"
#include "platform/Plat_Time.h"

uint32_t g_FrameCounter = 0;
double g_AppTime = 0.0;
float g_TimeScale = 1.0f;
const float g_MaxFrameTime = 0.05f;
double g_FixedFrameTime = 0.0;
float g_RawFrameTime = 0.0f;
float g_ScaledFrameTime = 0.0f;
float g_SimStep = 0.0f;
float g_RealFrameTime = 0.0f;
float g_MeanScaledFrameTime = 1.0f / 60.0f;
float g_MeanRealFrameTime = 1.0f / 60.0f;
double g_SimTime = 0.0;
double g_SimTimeSmoothed = 0.0;
double g_LostTime = 0.0;
bool g_FrameClamped = false;
float g_Fps = 0.0f;
const char* g_TimeScaleLabel = "";
int g_LimitFpsWaitMethod = 0;

namespace {

CStopwatch* s_pClock = nullptr;   // owned; lives until the process ends
double s_PreviousTime = 0.0;
float s_ScaledRaw = 0.0f;         // this frame's scaled time before the clamp
int s_FpsFrames = 0;
float s_FpsTime = 0.0f;
// The last 10 scaled and real steps; owned, created by InitFrameClock.
CRunningStats* s_pScaledWindow = nullptr;
CRunningStats* s_pRealWindow = nullptr;
const int MEAN_WINDOW = 10;

// Remaining wait, in the single precision the loop compares in.
float Remaining(CStopwatch& frameStart, float period)
{
    return (float)(period - (float)frameStart.GetElapsed());
}

// A stopped stopwatch, or one counting video frames, does not move while we wait on it:
// waiting would never end.
bool CanWaitOn(const CStopwatch& frameStart)
{
    return !frameStart.IsStopped() && !CStopwatch::IsOnVideoTime();
}

} // namespace

void InitFrameClock()
{
    delete s_pClock;
    s_pClock = new CStopwatch;
    s_pClock->Restart();
    s_PreviousTime = 0.0;
    s_ScaledRaw = 0.0f;
    s_FpsFrames = 0;
    s_FpsTime = 0.0f;
    delete s_pScaledWindow;
    delete s_pRealWindow;
    s_pScaledWindow = new CRunningStats;
    s_pRealWindow = new CRunningStats;
    s_pScaledWindow->SetSize(MEAN_WINDOW);
    s_pRealWindow->SetSize(MEAN_WINDOW);

    // The values the clock computes start over with it (the inputs g_TimeScale and
    // g_FixedFrameTime belong to their writers).
    g_FrameCounter = 0;
    g_AppTime = 0.0;
    g_RawFrameTime = g_ScaledFrameTime = g_SimStep = g_RealFrameTime = 0.0f;
    g_MeanScaledFrameTime = g_MeanRealFrameTime = 1.0f / 60.0f;
    g_SimTime = g_SimTimeSmoothed = g_LostTime = 0.0;
    g_FrameClamped = false;
    g_Fps = 0.0f;
}

void FrameClockSync()
{
    if (!s_pClock)
        InitFrameClock();

    g_FrameCounter += 1;

    const double now = s_pClock->GetElapsed();
    g_AppTime = now;
    g_RawFrameTime = (float)(now - s_PreviousTime);
    s_ScaledRaw = g_RawFrameTime * g_TimeScale;
    s_PreviousTime = now;

    if (g_FixedFrameTime != 0.0) {
        g_RawFrameTime = (float)g_FixedFrameTime;
        s_ScaledRaw = g_RawFrameTime * g_TimeScale;
    }

    // The scaled clamp grows with the scale (x 8 allows 0.4 s); the real one does not. A fixed
    // step is never cut: a video at 15 frames a second must advance 1/15 s a frame, or it plays
    // slower than the flight was.
    const float maxStep = g_FixedFrameTime > g_MaxFrameTime ? (float)g_FixedFrameTime : g_MaxFrameTime;
    const float limit = g_TimeScale * maxStep;
    if (s_ScaledRaw < 0.0f) {
        g_ScaledFrameTime = 0.0f;
        g_FrameClamped = true;
    } else if (s_ScaledRaw > limit) {
        g_ScaledFrameTime = limit;
        g_FrameClamped = true;
    } else {
        g_ScaledFrameTime = s_ScaledRaw;
        g_FrameClamped = false;
    }

    g_SimStep = g_bSimulationPaused ? 0.0f : g_ScaledFrameTime;

    if (g_RawFrameTime < 0.0f) {
        g_RealFrameTime = 0.0f;
        g_FrameClamped = true;
    } else if (g_RawFrameTime > maxStep) {
        g_RealFrameTime = maxStep;
        g_FrameClamped = true;
    } else {
        g_RealFrameTime = g_RawFrameTime;
    }

    s_FpsFrames += 1;
    g_LostTime += (float)(g_RawFrameTime - g_RealFrameTime);

    s_FpsTime += g_RawFrameTime;
    if (s_FpsTime > 1.0f) {
        g_Fps = (float)s_FpsFrames / s_FpsTime;
        s_FpsFrames = 0;
        s_FpsTime = 0.0f;
    }

    // The first frames average the fewer values the windows hold.
    s_pScaledWindow->Push(g_ScaledFrameTime);
    g_MeanScaledFrameTime = s_pScaledWindow->GetMean();
    s_pRealWindow->Push(g_RealFrameTime);
    g_MeanRealFrameTime = s_pRealWindow->GetMean();

    g_SimTime += g_ScaledFrameTime;
    g_SimTimeSmoothed += g_MeanScaledFrameTime;
}

float GetFrameTime()
{
    return g_MeanScaledFrameTime;
}

void UpdateTimeScaleLabel()
{
    static const struct { float scale; const char* label; } s_Labels[] = {
        {0.25f, " x 1/4"}, {0.5f, " x 1/2"}, {1.0f, " x 1"}, {2.0f, " x 2"}, {4.0f, " x 4"}, {8.0f, " x 8"},
    };
    g_TimeScaleLabel = "";
    for (const auto& entry : s_Labels)
        if (g_TimeScale == entry.scale)
            g_TimeScaleLabel = entry.label;
}

void LimitFrameRate(CStopwatch& frameStart, int fps)
{
    // 0 is "the display reports no refresh rate"; a negative rate is no better.
    if (fps <= 0)
        fps = 60;
    const float period = (float)(1.0 / fps);
    switch (g_LimitFpsWaitMethod) {
    case 1: LimitFrameRateBusy(frameStart, period); break;
    case 2: LimitFrameRateSleep(frameStart, period); break;
    default: break;
    }
}

void LimitFrameRateBusy(CStopwatch& frameStart, float period)
{
    TimeStat_Start("Limit FPS - CPU");
    if (CanWaitOn(frameStart))
        while (Remaining(frameStart, period) > 0.0f) {
        }
    TimeStat_Stop("Limit FPS - CPU");
}

void LimitFrameRateSleep(CStopwatch& frameStart, float period)
{
    TimeStat_Start("Limit FPS - Sleep");
    // A 1 ms sleep may overshoot by about a millisecond, so the last 1.1 ms are spun.
    if (CanWaitOn(frameStart))
        while (Remaining(frameStart, period) > 0.0011f)
            PLAT_SleepPrecise(0.001);
    TimeStat_Stop("Limit FPS - Sleep");
    LimitFrameRateBusy(frameStart, period);
}
