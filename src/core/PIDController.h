// The program's feedback controller: P, I and D terms on error = measured - set-point, with a
// clamped I term and a clamped output. Gyros, position hold and the autopilots own one each.
#pragma once
#include <cstdint>

class CStr;

class CPIDController
{
public:
    CPIDController() = default;

    // Stores gains and limits and clears both saturated flags; the running state is kept.
    void Init(float kP, float kD, float kI, float iMin, float iMax, float outMin, float outMax);
    // 0 differentiates the error, 1 the measurement (no kick when the set-point jumps).
    void SetDerivativeMode(int mode) { m_nDerivativeMode = mode; }
    void SetTarget(float target) { m_fTarget = target; }
    void SetTargetNow(float target) { m_fTarget = target; }
    // While off, the integral keeps the value it has learnt (conditional integration: a
    // controller that knows a transient from a steady error learns only from the latter).
    void SetIntegrating(bool on) { m_bIntegrating = on; }
    // The measurement and the step time it covers.
    void SetSensed(float value, float dt);
    // One step; true when the output was clamped. A step time of 0 (or less) leaves the
    // integral as it is and gives no D term, since neither has a meaning without elapsed time.
    bool Compute();
    // Clears the running state; the next measurement brings no change.
    void Reset();
    // Appends the two-line state text.
    void DebugText(CStr& out) const;

    float GetOutput() const { return m_fOutput; }
    float GetError() const { return m_fError; }
    float GetErrorRate() const { return m_fErrorRate; }
    float GetIntegral() const { return m_fIntegral; }
    float GetTarget() const { return m_fTarget; }
    float GetSensed() const { return m_fSensed; }
    float GetPTerm() const { return m_fPTerm; }
    float GetDTerm() const { return m_fDTerm; }
    float GetITerm() const { return m_fITerm; }
    float GetKP() const { return m_fKP; }
    float GetKD() const { return m_fKD; }
    float GetKI() const { return m_fKI; }
    bool IsOutputSaturated() const { return m_bOutputSaturated; }
    bool IsISaturated() const { return m_bISaturated; }

    float m_fTarget = 0.0f;
    float m_fSensed = 0.0f;
    float m_fSensedChange = 0.0f;
    float m_fError = 0.0f;
    float m_fPrevError = 0.0f;
    float m_fErrorRate = 0.0f;
    float m_fIntegral = 0.0f;
    int32_t m_nDerivativeMode = 0;
    float m_fDt = 0.0f;
    float m_fOutput = 0.0f;
    float m_fPTerm = 0.0f, m_fDTerm = 0.0f, m_fITerm = 0.0f;
    float m_fOutMin = 0.0f, m_fOutMax = 0.0f;
    float m_fKP = 0.0f, m_fKD = 0.0f, m_fKI = 0.0f;
    float m_fIMin = 0.0f, m_fIMax = 0.0f;
    bool m_bOutputSaturated = false;
    bool m_bISaturated = false;
    bool m_bFirstSample = false;
    bool m_bIntegrating = true;
};
