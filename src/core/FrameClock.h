// The frame clock, the frame limiter and the time-scale label.
//
// Once per frame FrameClockSync turns the time measured since the previous frame into the
// program-wide steps below: the simulation step (scaled, clamped, 0 while the flight is paused),
// the unscaled step of interface animations, their 10-frame means, the frame counter, the
// application time and the fps figure. Everything runs on the frame thread; the values are
// written here only and read everywhere later in the frame.
#pragma once
#include <cstdint>

class CStopwatch;

extern uint32_t g_FrameCounter;        // frames synchronised since start
extern double g_AppTime;               // s, the frame-clock stopwatch at this frame
extern float g_TimeScale;              // 0.25 .. 8; call UpdateTimeScaleLabel after changing it
extern const float g_MaxFrameTime;     // s, longest real frame step (0.05)
extern double g_FixedFrameTime;        // s, replaces the measured time when not 0 (capture, plug-in)
extern float g_RawFrameTime;           // s, measured or fixed; neither scaled nor clamped
extern float g_ScaledFrameTime;        // s, raw x scale clamped to [0, g_MaxFrameTime x scale]
extern float g_SimStep;                // s, g_ScaledFrameTime, 0 while the fly screen is paused
extern float g_RealFrameTime;          // s, raw clamped to [0, g_MaxFrameTime]
extern float g_MeanScaledFrameTime;    // s, mean of the last 10 scaled steps (GetFrameTime)
extern float g_MeanRealFrameTime;      // s, mean of the last 10 real steps
extern double g_SimTime;               // s, sum of the scaled steps
extern double g_SimTimeSmoothed;       // s, sum of the mean scaled steps
extern double g_LostTime;              // s, raw time cut off by the real-time clamp
extern bool g_FrameClamped;            // this frame's step was clamped (or negative)
extern float g_Fps;                    // frames per second, renewed about once a second
extern const char* g_TimeScaleLabel;   // " x 1/4" .. " x 8", or "" for another scale

// Wait method of the frame limiter (the configuration's LIMIT_FPS_WAIT_METHOD):
// 1 busy wait, 2 sleep then busy wait, anything else no wait.
extern int g_LimitFpsWaitMethod;

// Creates and restarts the frame-clock stopwatch (application time counts from here) and the
// two 10-value mean windows. Called once at start-up; calling it again starts the clock afresh.
void InitFrameClock();
// Advances the clock by one frame. Called once per frame after the frame limiter.
void FrameClockSync();
// The smoothed simulation step: g_MeanScaledFrameTime.
float GetFrameTime();
// Sets g_TimeScaleLabel from g_TimeScale.
void UpdateTimeScaleLabel();

// Holds the frame back until `frameStart` (restarted at the start of the frame) reads 1/fps s.
// fps 0 or below means 60 (the display reports no refresh rate).
void LimitFrameRate(CStopwatch& frameStart, int fps);
// Spins until the stopwatch reads `period` s (section "Limit FPS - CPU").
void LimitFrameRateBusy(CStopwatch& frameStart, float period);
// Sleeps in 1 ms steps until at most 1.1 ms remain, then spins (section "Limit FPS - Sleep").
void LimitFrameRateSleep(CStopwatch& frameStart, float period);
