// T_DragSignals.h - two small random signal sources of the model parts.
//
// CRandomRampSignal: a value in -1..1 that moves in straight ramps of random length between
// random targets and rests between them (the drag part's random torque).
// CLoopCurveSignal: a smooth noise curve in 0..1 that repeats every 2 s of running time (the
// propeller's load and sound wobble).
//
// Both read the program's own random generator (0..32767), so a seeded generator makes them
// repeatable. Time comes either from the step passed in (non-zero) or from their own stopwatch.
#pragma once

#include <cstdint>

#include "core/NoiseGrid.h"
#include "core/Stopwatch.h"

class CRandomRampSignal
{
public:
    enum { PHASE_RAMP = 0, PHASE_HOLD = 1 };

    CRandomRampSignal();

    // Stores the duration ranges (s) and ends the running phase at the next read.
    void Setup(float rampMin, float rampMax, float holdMin, float holdMax);
    // step != 0: the phase time advances by step; step 0: the stopwatch gives the phase time.
    float GetValue(float step);

    float m_fRampMin;
    float m_fRampMax;
    float m_fHoldMin;
    float m_fHoldMax;
    CStopwatch m_Stopwatch;
    int32_t m_nPhase;
    float m_fPhaseTime;
    float m_fValue;
    float m_fRampStart;
    float m_fRampEnd;
    float m_fPhaseDuration;
};

class CLoopCurveSignal
{
public:
    enum { CURVE_CELLS = 100 };

    // The curve starts as plain random cells; Shape smooths it.
    CLoopCurveSignal();

    // Random cells, `before` smoothing passes, x10 plus fresh noise, `after` more passes,
    // then rescaled to 0..1.
    void Shape(int before, int after);
    // The curve at the running time (step != 0 advances it; step 0 reads the stopwatch).
    float GetValue(float step);

    CStopwatch m_Stopwatch;
    float m_fRunTime;
    CNoiseGrid m_Curve;
};
