// Calm-air wind field: see Wind.h.
#include "scenario/Wind.h"

CWind* g_pWind = nullptr;

void CWind::GetWindAt(TVec3* pOut, const TVec3& position)
{
    (void)position;  // calm air is the same everywhere
    m_LastWind.Set(0.0f, 0.0f, 0.0f);
    if (pOut)
        *pOut = m_LastWind;
}
