// Minimal stand-ins for the capture state, render time, mouse and pause (see FrameClockHooks.h).
#include "core/FrameClockHooks.h"

#include "core/ConfigSet.h"
#include "core/FrameClock.h"

namespace {
bool s_bAviRecording = false;
int s_AviFps = 25;
int s_SteppedFps = 0;

// The fixed step of the frame clock for the capture or the frame-stepped rate.
void UpdateFixedFrameTime()
{
    const int fps = GetVideoTimeFps();
    g_FixedFrameTime = fps > 0 ? 1.0 / (double)fps : 0.0;
}
} // namespace

float g_RenderTime = 0.0f;
bool g_bSimulationPaused = false;

namespace {
TInputMousePosReader s_MousePosReader = nullptr;
} // namespace

bool GetInputMousePos(int& x, int& y)
{
    x = y = 0;
    if (!s_MousePosReader)
        return false;
    s_MousePosReader(x, y);
    return true;
}

void SetInputMousePosReader(TInputMousePosReader reader) { s_MousePosReader = reader; }

bool IsAviRecording()
{
    return s_bAviRecording;
}

int GetAviFps()
{
    // A running capture keeps the rate it started with; otherwise the configured AVI_FPS.
    if (s_bAviRecording || !g_pConfigPropertySet)
        return s_AviFps;
    return g_pConfigPropertySet->m_AviFps;
}

void SetAviRecordingState(bool recording, int fps)
{
    s_bAviRecording = recording;
    s_AviFps = fps;
    // A rate of 0 or below gives no fixed step: the frame clock keeps measuring real time.
    UpdateFixedFrameTime();
}

void SetFrameSteppedRate(int fps)
{
    s_SteppedFps = fps > 0 ? fps : 0;
    UpdateFixedFrameTime();
}

int GetFrameSteppedRate() { return s_SteppedFps; }

int GetVideoTimeFps()
{
    if (s_bAviRecording)
        return s_AviFps > 0 ? s_AviFps : s_SteppedFps;
    return s_SteppedFps;
}
