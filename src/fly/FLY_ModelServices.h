// FLY_ModelServices.h - the least the model object reads and writes of the scenario and the fly
// screen's flight track and game score (the pilot's session statistics it counts are
// CUserAdmin's, in core/ConfigUserAdmin.h).
//
// Each piece keeps the names its owning subsystem gives it, so that subsystem replaces its
// piece here without the model object changing:
// - CScenario / g_pScenario: the loaded scenario's start position and pilot position. Null
//   while no scenario is loaded; every reader must work without one.
// - TTrackAC: the model's flight track (sampled once per frame).
// - CGameScore / CGameMode / g_pGameMode: the game mode's score.
#pragma once

#include <cstdint>

#include "core/ConfigUserAdmin.h"  // the pilot's session statistics the model counts
#include "core/MathUtil.h"

class CScenario
{
public:
    // True when the position lies on the runway strip (|x| < 5 m, |y| < 100 m in the runway
    // frame; the runway frame is the world frame here).
    bool IsOnRunway(const TVec3& position) const;
    // The current predefined model position (world m): the reference of position hold and of
    // the distance and altitude restrictions.
    const TVec3& GetModelStartPosition() const { return m_ModelStartPosition; }

    TVec3 m_ModelStartPosition;
    TVec3 m_PilotPosition;       // world m
    float m_fPilotHeadingDeg = 0.0f;
    int32_t m_nStartPosition = 0;
    int32_t m_nScenarioId = 0;
};

// Null while no scenario is loaded.
extern CScenario* g_pScenario;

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
    // Subtracts points from the score, not below 0.
    void SubtractScore(float points);
    float m_fScore = 0.0f;
};

class CGameMode
{
public:
    CGameScore m_Score;
};

// Null while no game mode exists.
extern CGameMode* g_pGameMode;
