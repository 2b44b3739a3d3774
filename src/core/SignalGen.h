// Time-driven building blocks for things that blink, pulse or run at intervals: blink patterns
// tested against the application timer, free-running sine and triangle/sawtooth oscillators,
// the shared set of 34 instances the interface uses, and CPeriodicTrigger, which fires once every
// n frames or every t seconds of the frame clock.
//
// Oscillators and blinks read stopwatches (they keep moving while the frame clock is frozen);
// triggers read g_FrameCounter and g_AppTime (they stand still then). A period of 0 or below
// would divide by zero: such a blink shows steadily, such an oscillator holds still.
#pragma once
#include <cstdint>
#include "core/Stopwatch.h"

// A blink pattern: on for duty x period at the start of every period of the application timer.
struct TBlink
{
    float period;   // s
    float duty;     // fraction of the period that is on, 0 .. 1
    float phase;    // s, added to the time
};

// True while the blink is in its "on" part (reads g_pTimerApp; 0 s when there is none).
bool BlinkIsOn(const TBlink& blink);
inline bool BlinkIsOn(const TBlink* blink) { return blink && BlinkIsOn(*blink); }

// offset + amplitude x sin(2 pi t / period + phase), t = the oscillator's own clock.
class CSignalGenSine
{
public:
    CSignalGenSine(float period_s, float amplitude = 1.0f, float phase_deg = 0.0f, float offset = 0.0f);
    float GetValue();

private:
    CStopwatch m_Clock;   // restarted when made, never again
    float m_Period;       // s
    float m_Amplitude;
    float m_Phase;        // rad
    float m_Offset;
};

// A ramp between 0 and 1 scaled by the amplitude: duty 0.5 a triangle, 1 a rising sawtooth,
// 0 a falling sawtooth. Every read advances it by the time since the previous read, so a shared
// instance has one reader at a time. An overshoot past an end is dropped.
class CSignalGenTriangle
{
public:
    CSignalGenTriangle(float period_s, float duty, float amplitude = 1.0f);
    float GetValue();

private:
    CStopwatch m_Clock;   // time since the previous read
    float m_Position;     // 0 .. 1
    float m_Period;       // s
    float m_Amplitude;
    bool m_bRising;
    float m_Duty;         // fraction of the period spent rising, 0 .. 1
};

// Fires once every n frames (mode 0) or every t seconds of g_AppTime (mode 1), counted from the
// check that fired; missed periods are not made up. A fresh trigger fires at its first check.
class CPeriodicTrigger
{
public:
    enum { MODE_FRAMES = 0, MODE_SECONDS = 1 };

    CPeriodicTrigger() { Init(MODE_FRAMES, 0); }
    // Clears everything; other modes than 0 and 1 never fire.
    void Init(int mode, double period);
    void SetPeriodFrames(int frames);      // the due frame stays
    void SetPeriodSeconds(float seconds);  // the due time stays
    bool IsDue();
    // The next IsDue fires and the period counts from there.
    void Restart();

    int m_Mode;
    uint32_t m_DueFrame;
    int m_PeriodFrames;
    double m_DueTime;        // s of g_AppTime
    double m_PeriodSeconds;
};

// The shared set, alive from CreateGlobalSignalGenerators to FreeGlobalSignalGenerators.
// Users hold these pointers and never free them.
extern TBlink* g_pBlink2s10;
extern TBlink* g_pBlink2s50;
extern TBlink* g_pBlink1s50;
extern TBlink* g_pBlink1s20;
extern TBlink* g_pBlink1s80;
extern TBlink* g_pBlink200ms50;
extern TBlink* g_pBlink500ms50;
extern TBlink* g_pBlink800ms50;
extern CSignalGenTriangle* g_pTriangle1s;
extern CSignalGenTriangle* g_pTriangle200ms;
extern CSignalGenTriangle* g_pTriangle3s;
extern CSignalGenTriangle* g_pSawUp300ms;
extern CSignalGenTriangle* g_pSawUp1s;
extern CSignalGenTriangle* g_pSawDown500ms;
extern CSignalGenTriangle* g_pSawDown1s;
extern CSignalGenTriangle* g_pSawDown2s;
extern CSignalGenTriangle* g_pSawUp2s;
extern CSignalGenTriangle* g_pSawDown5s;
extern CSignalGenTriangle* g_pSawUp5s;
extern CSignalGenTriangle* g_pSawUp10s;
extern CSignalGenSine* g_pSine1s;
extern CSignalGenSine* g_pSine2s;
extern CSignalGenSine* g_pSine2sPhase90;
extern CSignalGenSine* g_pSine3s;
extern CSignalGenSine* g_pSine4s;
extern CSignalGenSine* g_pSine5s;
extern CSignalGenSine* g_pSine6s;
extern CSignalGenSine* g_pSine10s;
extern CSignalGenSine* g_pSine40s;
extern CSignalGenSine* g_pSine1500ms;
extern CSignalGenSine* g_pSine2500ms;
extern CSignalGenSine* g_pSine3500ms;
extern CSignalGenSine* g_pSine4500ms;
extern CSignalGenSine* g_pSine5500ms;

// Start-up, right after InitFrameClock: creates every instance (a second call frees the old set).
void CreateGlobalSignalGenerators();
// Shut-down: deletes the instances and clears the globals.
void FreeGlobalSignalGenerators();
