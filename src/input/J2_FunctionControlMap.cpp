// J2_FunctionControlMap.cpp - the function value table the radio reads.
#include "input/J2_FunctionControlMap.h"

CFunctionControlMapManager* g_pFunctionControlMapManager = nullptr;

CFunctionControlMapManager::CFunctionControlMapManager() : m_nTxMode(2)
{
    ClearAll();
}

void CFunctionControlMapManager::ClearAll()
{
    for (int i = 0; i < FN_COUNT; ++i)
    {
        m_afValues[i] = 0.0f;
        m_abPresent[i] = false;
    }
}

float CFunctionControlMapManager::GetFunctionValue(int function, bool* pPresent) const
{
    bool present = function >= 0 && function < FN_COUNT && m_abPresent[function];
    if (pPresent)
        *pPresent = present;
    return present ? m_afValues[function] : 0.0f;
}

bool CFunctionControlMapManager::GetFunctionSwitch(int function, bool* pPresent) const
{
    bool present = false;
    float v = GetFunctionValue(function, &present);
    if (pPresent)
        *pPresent = present;
    return present && v > 0.5f;
}

void CFunctionControlMapManager::SetFunctionValue(int function, float value)
{
    if (function < 0 || function >= FN_COUNT)
        return;
    m_afValues[function] = value;
    m_abPresent[function] = true;
}

void CFunctionControlMapManager::SetFunctionPresent(int function, bool present)
{
    if (function >= 0 && function < FN_COUNT)
        m_abPresent[function] = present;
}
