// The wind field the aerodynamic parts sample. For now it is calm air: every query answers zero.
// Gusts, turbulence and thermals come with the scenario's wind; callers already go through
// GetWindAt and the last sample, so they need no change then.
// One CWind exists while the fly screen runs, published as g_pWind (null otherwise).
#pragma once

#include "core/MathUtil.h"

class CWind
{
public:
    CWind() = default;

    // The air velocity (world, m/s) at the world position; also kept as the last sample.
    void GetWindAt(TVec3* pOut, const TVec3& position);
    // The air velocity of the most recent GetWindAt; reading it does not refresh it.
    const TVec3& GetLastWind() const { return m_LastWind; }
    float GetVelocity() const { return m_fVelocity; }
    float GetGust() const { return m_fGust; }

private:
    float m_fVelocity = 0.0f;  // mean wind speed, m/s
    float m_fGust = 0.0f;      // gust rate, 0..100
    TVec3 m_LastWind;          // world m/s
};

extern CWind* g_pWind;
