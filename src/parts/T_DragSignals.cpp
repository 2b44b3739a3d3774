// T_DragSignals.cpp - the random ramp and the looping noise curve (see T_DragSignals.h).
#include "parts/T_DragSignals.h"

#include <cmath>

#include "core/Random.h"

namespace
{
// 0..1 from the program's generator.
float Random01()
{
    return (float)RandomValue() / 32767.0f;
}
}  // namespace

CRandomRampSignal::CRandomRampSignal()
    : m_fRampMin(0), m_fRampMax(0), m_fHoldMin(0), m_fHoldMax(0), m_nPhase(PHASE_HOLD), m_fPhaseTime(0),
      m_fValue(0), m_fRampStart(0), m_fRampEnd(0), m_fPhaseDuration(0)
{
}

void CRandomRampSignal::Setup(float rampMin, float rampMax, float holdMin, float holdMax)
{
    m_fRampMin = rampMin;
    m_fRampMax = rampMax;
    m_fHoldMin = holdMin;
    m_fHoldMax = holdMax;
    m_fPhaseDuration = m_fPhaseTime;
}

float CRandomRampSignal::GetValue(float step)
{
    if (step != 0.0f)
        m_fPhaseTime += step;
    else
        m_fPhaseTime = (float)m_Stopwatch.GetElapsed();

    if (m_nPhase == PHASE_RAMP)
    {
        if (m_fPhaseDuration <= m_fPhaseTime)
        {
            // The value rests where the ramp ended.
            m_nPhase = PHASE_HOLD;
            m_Stopwatch.Restart();
            m_fPhaseTime = 0.0f;
            m_fPhaseDuration = m_fHoldMin + Random01() * (m_fHoldMax - m_fHoldMin);
        }
        else
        {
            // The phase time, not the stopwatch, so that a stepped signal ramps with its steps.
            m_fValue = m_fRampStart + (m_fPhaseTime / m_fPhaseDuration) * (m_fRampEnd - m_fRampStart);
        }
    }
    else if (m_fPhaseDuration <= m_fPhaseTime)
    {
        m_nPhase = PHASE_RAMP;
        m_Stopwatch.Restart();
        m_fPhaseTime = 0.0f;
        m_fPhaseDuration = m_fRampMin + Random01() * (m_fRampMax - m_fRampMin);
        m_fRampStart = m_fRampEnd;
        m_fRampEnd = 2.0f * Random01() - 1.0f;
    }
    return m_fValue;
}

CLoopCurveSignal::CLoopCurveSignal() : m_fRunTime(0)
{
    if (m_Curve.Alloc(CURVE_CELLS, 2, 1))
        m_Curve.FillRandom();
}

void CLoopCurveSignal::Shape(int before, int after)
{
    m_Curve.FillRandom();
    for (int i = 0; i < before; i++)
        m_Curve.Smooth(0, 1.0f, 0.75f, 0.5f);
    m_Curve.Scale(10.0f);
    m_Curve.AddRandom();
    for (int i = 0; i < after; i++)
        m_Curve.Smooth(0, 1.0f, 0.75f, 0.5f);
    m_Curve.NormaliseChannel(0);
}

float CLoopCurveSignal::GetValue(float step)
{
    if (step != 0.0f)
        m_fRunTime += step;
    else
    {
        if (m_Stopwatch.IsStopped())
            m_Stopwatch.Restart();
        m_fRunTime = (float)m_Stopwatch.GetElapsed();
    }
    const float half = m_fRunTime / 2.0f;
    const float u = std::fabs(half - std::trunc(half));
    return m_Curve.Sample(u, 0.0f)[0];
}
