// ModelHooks.cpp - the flight track and the installed game score (see ModelHooks.h).
#include "dynamics/ModelHooks.h"

IGameScore* g_pGameScore = nullptr;

void TTrackAC::Sample(const TVec3& position)
{
    if (m_nCount < MAX_POINTS)
    {
        m_aPoints[(m_nFirst + m_nCount) % MAX_POINTS] = position;
        ++m_nCount;
        return;
    }
    m_aPoints[m_nFirst] = position;
    m_nFirst = (m_nFirst + 1) % MAX_POINTS;
}

void TTrackAC::KeepLast(int n)
{
    if (n <= 0)
    {
        m_nCount = 0;
        m_nFirst = 0;
        return;
    }
    if (n < m_nCount)
    {
        m_nFirst = (m_nFirst + (m_nCount - n)) % MAX_POINTS;
        m_nCount = n;
    }
}
