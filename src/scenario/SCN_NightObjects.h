// SCN_NightObjects.h - the scenario's companions whose full behaviour comes with their own
// subsystems: the people-safety monitor (CPersons), the star-collecting game (CStarsGame) and
// the birds' switch. (The star field and the night air traffic have their own files.) The scenario
// and the day/night switch call them through these entry points; for now they keep only the
// state those calls set.
#pragma once

#include "scenario/Night_AirTraffic.h"
#include "scenario/Night_StarField.h"

class CPersons
{
};

class CStarsGame
{
public:
    void Update() {}
    int m_nActiveGroup = 0;
    int m_nRound = 0;
    int m_nCollected = 0;
    int m_nTotal = 0;
};

// Birds fly by day when the configuration shows them; night sends them away.
void SetBirdsEnabled(bool enabled);
bool AreBirdsEnabled();
