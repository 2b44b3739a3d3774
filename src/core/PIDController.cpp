// CPIDController steps (see PIDController.h).
#include "core/PIDController.h"

#include "core/Str.h"

// Turns a measured value and a set-point into one clamped output, a step at a time. A step is
// SetSensed with the measurement and its step time, then Compute, which works on what SetSensed
// and the latest SetTarget left in the members. The integral and the previous error carry over
// from one step to the next until Reset clears them.
void CPIDController::Init(float kP, float kD, float kI, float iMin, float iMax, float outMin, float outMax)
{
    m_fKP = kP;
    m_fKD = kD;
    m_fKI = kI;
    m_fIMin = iMin;
    m_fIMax = iMax;
    m_fOutMin = outMin;
    m_fOutMax = outMax;
    m_bOutputSaturated = false;
    m_bISaturated = false;
}

void CPIDController::SetSensed(float value, float dt)
{
    m_fSensedChange = value - m_fSensed;
    m_fSensed = value;
    m_fDt = dt;
    // After Reset the old value is 0, so a first reading of 150 over 0.01 s would count as a rate
    // of 15000; the change is dropped instead.
    if (m_bFirstSample)
    {
        m_bFirstSample = false;
        m_fSensedChange = 0.0f;
    }
}

bool CPIDController::Compute()
{
    m_fError = m_fSensed - m_fTarget;
    m_fErrorRate = 0.0f;
    // Without elapsed time there is no rate and nothing to integrate (a paused step).
    const bool timed = m_fDt > 0.0f;
    if (timed)
    {
        if (m_nDerivativeMode == 0)
            m_fErrorRate = (m_fError - m_fPrevError) / m_fDt;
        else if (m_nDerivativeMode == 1)
            m_fErrorRate = m_fSensedChange / m_fDt;
        if (m_bIntegrating)
            m_fIntegral += m_fError * m_fDt;
    }
    // Stored on an untimed step too, so a set-point moved during that step gives no D kick on the
    // next timed one.
    m_fPrevError = m_fError;
    m_fPTerm = m_fKP * m_fError;
    m_fDTerm = m_fKD * m_fErrorRate;
    m_fITerm = m_fKI * m_fIntegral;
    m_bISaturated = false;
    // With kI 0.5, an upper limit of 2 and an integral of 10, the term 5 is cut to 2 and the
    // integral to 4, so an error of the opposite sign lowers the term at once.
    if (m_fITerm < m_fIMin)
    {
        m_fITerm = m_fIMin;
        m_bISaturated = true;
    }
    else if (m_fITerm > m_fIMax)
    {
        m_fITerm = m_fIMax;
        m_bISaturated = true;
    }
    // Anti-windup: the stored integral never exceeds what the clamped term stands for.
    if (m_bISaturated && m_fKI != 0.0f)
        m_fIntegral = m_fITerm / m_fKI;
    m_fOutput = m_fDTerm + m_fPTerm + m_fITerm;
    m_bOutputSaturated = false;
    if (m_fOutput < m_fOutMin)
    {
        m_fOutput = m_fOutMin;
        m_bOutputSaturated = true;
    }
    else if (m_fOutput > m_fOutMax)
    {
        m_fOutput = m_fOutMax;
        m_bOutputSaturated = true;
    }
    return m_bOutputSaturated;
}

void CPIDController::Reset()
{
    m_bFirstSample = true;
    m_fSensed = 0.0f;
    m_fSensedChange = 0.0f;
    m_fDt = 0.0f;
    m_fOutput = 0.0f;
    m_fPTerm = m_fDTerm = m_fITerm = 0.0f;
    m_fIntegral = 0.0f;
    m_fPrevError = 0.0f;
}

void CPIDController::DebugText(CStr& out) const
{
    out.AppendFormat("Target %6.2f    Sensed %6.2f    Output %5.2f %s  [Min, Max]=[%5.2f, %5.2f]\n",
                     (double)m_fTarget, (double)m_fSensed, (double)m_fOutput, m_bOutputSaturated ? "SAT" : "   ",
                     (double)m_fOutMin, (double)m_fOutMax);
    // Gains and output terms both print in the order P, D, I.
    out.AppendFormat("PID(%.4f, %.4f, %.4f)    Err(% .4f, % .4f, % .4f E[%5.2f,%5.2f]%s)   Output(% 6.3f + % 6.3f + % 6.3f)\n",
                     (double)m_fKP, (double)m_fKD, (double)m_fKI, (double)m_fError, (double)m_fErrorRate,
                     (double)m_fIntegral, (double)m_fIMin, (double)m_fIMax, m_bISaturated ? "sat" : "   ",
                     (double)m_fPTerm, (double)m_fDTerm, (double)m_fITerm);
}
