// FLY_ModelServices.h - the least the model object reads and writes of the scenario and the fly
// screen's flight track and game score (the pilot's session statistics it reports go through
// core/UserStatsHooks.h).
//
// Each piece keeps the names its owning subsystem gives it, so that subsystem replaces its
// piece here without the model object changing:
// - CScenario / g_pScenario: the loaded scenario (scenario/SCN_Scenario.h). Null while no
//   scenario is loaded; every reader must work without one.
// - TTrackAC: the model's flight track (sampled once per frame).
// - CGameScore / CGameMode / g_pGameMode: the game mode's score and its scoring events.
#pragma once

#include <cstdint>

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "scenario/SCN_Scenario.h"  // CScenario, g_pScenario

// The recorded trail of the model.
struct TTrackAC
{
    enum { MAX_POINTS = 4096 };

    // Records this frame's point (the oldest point goes when the track is full).
    void Sample(const TVec3& position);
    // Keeps the newest n points (0 clears).
    void KeepLast(int n);

    TVec3 m_aPoints[MAX_POINTS];
    int32_t m_nCount = 0;
    int32_t m_nFirst = 0;
    uint8_t m_bRestarted = 0;  // set when the track was cleared for a new placement
};

class CGameScore
{
public:
    // Scores a game event (low byte the event, bits 4 to 7 its class); the same event again
    // within 0.2 s (3 s for class 9) is ignored. Points by event times the level factor of
    // the round, doubled while the model flies inverted.
    void AddScore(int code);
    // Subtracts points from the score, not below 0.
    void SubtractScore(float points);
    // Points of an event code (0 for codes that score nothing).
    static int GetEventPoints(int event);
    // Level factor of the stars game's round counter (0..12).
    static int GetLevelFactor(int round);

    float m_fScore = 0.0f;
    int32_t m_nLastEvent = -1;
    CStopwatch m_EventClock;   // time since the last scored event
    int32_t m_nRound = 0;      // the stars game's round counter
};

class CGameMode
{
public:
    CGameScore m_Score;
    bool m_bActive = false;   // a game is being played
};

// Null while no game mode exists.
extern CGameMode* g_pGameMode;

