// ModelHooks.h - what the model object keeps for the screens above it: its flight track, which
// it owns and the fly screen reads, and the game score it counts into, which belongs to the game
// mode and is installed here while a game mode exists.
#pragma once

#include <cstdint>

#include "core/MathUtil.h"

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

// The game mode's score as the model counts into it: scoring objects hit, damage taken.
class IGameScore
{
public:
    // Scores a game event (low byte the event, bits 4 to 7 its class).
    virtual void AddScore(int code) = 0;
    // Subtracts points from the score, not below 0.
    virtual void SubtractScore(float points) = 0;

protected:
    ~IGameScore() = default;
};

// Null while no game mode exists: nothing is scored.
extern IGameScore* g_pGameScore;
