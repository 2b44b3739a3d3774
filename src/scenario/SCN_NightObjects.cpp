// SCN_NightObjects.cpp - state kept for the scenario's companions: see SCN_NightObjects.h.
#include "scenario/SCN_NightObjects.h"

namespace
{
bool s_bBirdsEnabled = false;
}

void SetBirdsEnabled(bool enabled) { s_bBirdsEnabled = enabled; }
bool AreBirdsEnabled() { return s_bBirdsEnabled; }
