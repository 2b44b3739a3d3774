// SCN_NightObjects.h - the scenario's companions whose full behaviour comes with their own
// subsystems: the birds' switch. (The star field, the night air traffic, the people-safety
// monitor and the stars game have their own files.) The day/night switch calls it through this
// entry point; for now it keeps only the state that call sets.
#pragma once

#include "scenario/Night_AirTraffic.h"
#include "scenario/Night_StarField.h"
#include "scenario/SCN_Persons.h"
#include "scenario/SCN_StarsGame.h"

// Birds fly by day when the configuration shows them; night sends them away.
void SetBirdsEnabled(bool enabled);
bool AreBirdsEnabled();
