// FLY_GameMode.h - the game mode and its score (the model counts into the score through
// IGameScore, dynamics/ModelHooks.h, which the game mode installs while it exists).
#pragma once

#include <cstdint>

#include "core/Stopwatch.h"
#include "dynamics/ModelHooks.h"

class CGameScore : public IGameScore
{
public:
    // Scores a game event (low byte the event, bits 4 to 7 its class); the same event again
    // within 0.2 s (3 s for class 9) is ignored. Points by event times the level factor of
    // the round, doubled while the model flies inverted.
    void AddScore(int code) override;
    // Subtracts points from the score, not below 0.
    void SubtractScore(float points) override;
    // The sound of a scored event's class: class 0 goes to a running lesson instead
    // (CLesson::OnGameEvent with 0) or plays "Ding2.wav"; class 8 the round-robin ding; class 9
    // "Ding2.wav"; the others are silent.
    static void PlayEventSound(int eventClass);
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
    // The game mode installs its score as the model's g_pGameScore while it exists.
    CGameMode() { g_pGameScore = &m_Score; }
    ~CGameMode()
    {
        if (g_pGameScore == &m_Score)
            g_pGameScore = nullptr;
    }
    CGameMode(const CGameMode&) = delete;
    CGameMode& operator=(const CGameMode&) = delete;

    CGameScore m_Score;
    bool m_bActive = false;   // a game is being played
};

// Made by the main object at start (inactive) and freed at its end; null in between and in
// tests that do without it.
extern CGameMode* g_pGameMode;

// True while a game is being played.
inline bool IsGameModeActive() { return g_pGameMode && g_pGameMode->m_bActive; }

