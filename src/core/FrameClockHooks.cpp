// Minimal stand-ins for the capture state, render time, mouse and pause (see FrameClockHooks.h).
#include "core/FrameClockHooks.h"

#include "core/FrameClock.h"

namespace {
bool s_bAviRecording = false;
int s_AviFps = 25;
} // namespace

float g_RenderTime = 0.0f;
CInput* g_pInput = nullptr;
CProcFly* g_pProcFly = nullptr;

bool IsAviRecording()
{
    return s_bAviRecording;
}

int GetAviFps()
{
    return s_AviFps;
}

void SetAviRecordingState(bool recording, int fps)
{
    s_bAviRecording = recording;
    s_AviFps = fps;
    // A rate of 0 or below gives no fixed step: the frame clock keeps measuring real time.
    g_FixedFrameTime = (recording && fps > 0) ? 1.0 / (double)fps : 0.0;
}
