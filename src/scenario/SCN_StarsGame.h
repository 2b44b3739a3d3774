// SCN_StarsGame.h - the star-collecting game: a scenario's grouped features whose class name
// begins with "STAR-" are stars, GROUP_ID n holding round n. The game shows the active round's
// stars, collects a star when the model comes within 2 m of it (it dings and scores through the
// game score), moves on to the next round once all are collected, and draws an on-screen guide
// to the nearest star.
//
// Ownership: the scenario owns one CStarsGame; the stars are the scenario's feature slots, which
// the game only reads and hides. The scenario's night-object run steps it once per frame; the
// game mode starts it and draws its guide. It reaches the game mode above it only through
// g_StarsGameHooks.
#pragma once

#include <vector>

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/Str.h"

class CPropertySet_SCN_FeatureInst;

class CStarsGame
{
public:
    enum { MAX_GROUP = 49 };
    // A star this close is collected, m.
    static constexpr float COLLECT_DISTANCE_M = 2.0f;
    // Stars this close pulse, m.
    static constexpr float PULSE_DISTANCE_M = 10.0f;

    CStarsGame();

    // Every grouped feature hidden (the scenario load).
    void HideAllGroups();
    // Round 1 of a new game.
    void Start();
    // Round n (clamped to 0..49); a round without stars other than 0 and 1 starts the next pass
    // at round 1.
    void SetRound(int n);
    // One frame: pulses near stars, collects stars within reach.
    void Update();
    // The guide at the top of the screen: a bar whose width shows the distance and whose red
    // seam the height difference, and an arrow turning with the bearing. W: viewport width;
    // topMargin: the rows at the top taken by something drawn over the guide (the top menu), which
    // the guide moves below so that both stay readable.
    void DrawGuide(int viewportWidth, int topMargin = 0);
    void DebugText(CStr& text) const;

    int GetActiveGroup() const { return m_nActiveGroup; }
    int GetRoundCounter() const { return m_nRound; }
    int GetCollected() const { return m_nCollected; }
    int GetTotal() const { return m_nTotal; }
    int GetTargetIndex() const { return m_nTargetIndex; }
    const TVec3& GetTargetPosition() const { return m_TargetPosition; }
    const std::vector<CPropertySet_SCN_FeatureInst*>& GetStars() const { return m_Stars; }
    // The scoring event of a star's class name (0 for none).
    static int GetStarEvent(const char* label);

private:
    void SetupGroup();
    void FindNearestStar();

    std::vector<CPropertySet_SCN_FeatureInst*> m_Stars;   // the scenario's slots, not owned
    int m_nActiveGroup = 0;
    int m_nCollected = 0;
    int m_nTotal = 0;
    TVec3 m_TargetPosition;
    int m_nTargetIndex = 0;
    CStopwatch m_TargetClock;   // since the target changed: the guide fades in
    int m_nRound = 0;           // passes through the rounds since Start
};

// What the game asks of the game mode above it; null members are skipped.
struct TStarsGameHooks
{
    // A round was set up (roundCounter: passes since Start): the level announcement starts
    // again and the score takes the pass's level factor.
    void (*roundSet)(void* user, int roundCounter) = nullptr;
    void* user = nullptr;
};
extern TStarsGameHooks g_StarsGameHooks;

// True when the label names a star ("STAR-" and its colour).
bool IsStarLabel(const char* label);
