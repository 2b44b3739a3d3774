// FLY_GameMode.h - the game mode and its score (the model counts into the score through
// IGameScore, dynamics/ModelHooks.h, which the game mode installs while it exists).
#pragma once

#include <cstdint>

#include "core/MathUtil.h"
#include "core/Stopwatch.h"
#include "core/Str.h"
#include "dynamics/ModelHooks.h"

struct TGRRect;

struct TGameStats;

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
    // The model's energy left, 0..1: the fuel tank's level, else the battery's charge; 0
    // without a model.
    static float GetEnergyLevel();

    // A new game: score 0, no "RECORD" yet, the pilot's record of this model and site chosen
    // (made when missing, with a best of 100) and its "started" counter increased.
    void Start();
    // The pilot's record of this game, or null (no pilot, no game started).
    TGameStats* GetStatsRecord() const;
    // The HUD's clocks for one frame: the pop-up of a score change and the end of the game
    // (energy gone and the model at rest: the announcement for 6 s, then the final score on
    // the message board). True when the game is over and game mode must go off.
    bool StepTimeline(bool hasModel, float energy, float speed2);
    // The HUD in the top-right corner, the level, "RECORD" and end-of-game announcements.
    void Draw(int W, int H, int collected, int total, int activeGroup);
    void ReleaseGraphics();

private:
    void ScoreEvent(int event);

public:

    float m_fScore = 0.0f;
    float m_fShownScore = 0.0f;   // the score at the last HUD frame
    bool m_bGain = false;         // the last change was a gain
    int32_t m_nLastEvent = -1;
    CStopwatch m_EventClock;   // time since the last scored event
    CStopwatch m_PopupClock;   // age of the "+N" pop-up and the score's pulse
    CStr m_PopupText;
    int32_t m_nRound = 0;      // the stars game's round counter
    CStopwatch m_LevelClock;   // age of the level announcement; stopped when none shows
    CStopwatch m_RecordClock;  // age of the "RECORD" announcement; runs on till the next game
    CStopwatch m_EndClock;     // age of the end-of-game announcement
    // The pilot's record by index: the records live in a growing array, so a pointer kept
    // over frames could point into freed memory once another record is appended.
    int m_nStatsIndex = -1;
    // The HUD's help rectangles (energy, best, score, stars), registered while drawn.
    enum { RECT_ENERGY, RECT_BEST, RECT_SCORE, RECT_STARS, RECT_COUNT };
    int m_aRects[RECT_COUNT] = {-1, -1, -1, -1};
};

class CGameMode
{
public:
    // The game mode installs its score as the model's g_pGameScore, and hears the stars
    // game's rounds, while it exists.
    CGameMode();
    ~CGameMode();
    CGameMode(const CGameMode&) = delete;
    CGameMode& operator=(const CGameMode&) = delete;

    // On: the model recharged and placed, the camera following it, round 1 of the stars
    // (refused with a message on a site without them). Off: the model back at the start, the
    // stars hidden, the pilot's camera.
    void Toggle();
    void Stop()
    {
        if (m_bActive)
            Toggle();
    }
    // Once per frame from the instrument-panel pass while active: the HUD and the stars game's
    // guide (the stars game itself steps in the scenario's run).
    void Run();
    // The level announcement starts again (the stars game set up a round).
    void RestartTimer() { m_Score.m_LevelClock.Restart(); }

    CGameScore m_Score;
    bool m_bActive = false;   // a game is being played
};

// Made by the main object at start (inactive) and freed at its end; null in between and in
// tests that do without it.
extern CGameMode* g_pGameMode;

// A text of the fly screen's overlays in a colour over a black shadow of the given alpha,
// aligned by the flags (FLY_Overlays.cpp).
// With `pRect` its extent (viewport pixels) is written there.
void DrawShadowed(int font, int x, int y, const char* text, float scale, uint32_t flags, const TColorRGBA8& colour,
                  uint8_t shadowAlpha, TGRRect* pRect = nullptr);

// True while a game is being played.
inline bool IsGameModeActive() { return g_pGameMode && g_pGameMode->m_bActive; }

