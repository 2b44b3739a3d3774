// ModelHooks.h - what the model object keeps for the screens above it: its flight track
// (DYN_FlightTrack.h), which it owns and the map reads, and the game score it counts into, which belongs to the game
// mode and is installed here while a game mode exists.
#pragma once

#include <cstdint>

#include "dynamics/DYN_FlightTrack.h"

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
