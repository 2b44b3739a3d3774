// AST_Game.h - CAsteroidsGame (one object, g_pAsteroids): the arcade game played inside the
// fly screen by flying a rotorcraft at 500 m, and its five screen modes.
//
// Modes: 0 off, 1 model choice, 2 intro, 3 game selection, 4 game. Every change goes through
// SetMode, which leaves the old mode and enters the new one in the same call. The fly screen
// calls Run once per frame, RenderOverlay from the main view's 3-D pass, Render2D from its
// 2-D pass, and offers every key event first to DeliverKeyEvent while the game is active.
// The game reaches the rest of the program only through its host (AST_Host.h).
#pragma once
#include <cstdint>

#include "asteroids/AST_Screens.h"
#include "asteroids/AST_Vector.h"
#include "asteroids/AST_World.h"

struct TKeyEvent;

enum
{
    AST_MODE_OFF = 0,
    AST_MODE_MODEL_CHOICE = 1,
    AST_MODE_INTRO = 2,
    AST_MODE_SELECT = 3,
    AST_MODE_GAME = 4,
};

// The HUD texts.
enum
{
    AST_TEXT_LIVES = 0,
    AST_TEXT_SCORE,
    AST_TEXT_LEVEL,
    AST_TEXT_MESSAGE,
    AST_TEXT_RESTART,
    AST_TEXT_FLIGHT_MODE,
    AST_TEXTS
};

class CAsteroidsGame
{
public:
    CAsteroidsGame();
    ~CAsteroidsGame();
    CAsteroidsGame(const CAsteroidsGame&) = delete;
    CAsteroidsGame& operator=(const CAsteroidsGame&) = delete;

    // Frees the HUD texts and the font (also done by the destructor).
    void End();
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    void Toggle();
    int Run();
    int Render2D();
    void RenderOverlay();
    // 0 when not taken, else a command id or UC_UNDEFINED.
    int DeliverKeyEvent(const TKeyEvent& ev);
    void DebugNext();
    void DebugPrev();
    // The pilot's profile was loaded: the cached record goes, the buttons get their colours.
    void OnUserLoaded();

    // ---- play field and HUD
    void UpdateLayout();
    TVec2 ScreenToField(float px, float py) const;
    void ShowMessage(const char* text, float seconds);
    void SetText(int which, const char* text);
    const char* GetText(int which) const { return m_apTexts[which] ? m_apTexts[which]->m_Text.c_str() : ""; }
    void DrawHud();
    float W() const { return m_fFieldWidth; }
    float H() const { return m_fFieldHeight; }

    // Whether the flown model can play (a rotorcraft whose file allows it).
    static bool ModelQualifies();
    // The game screen shows a finished game: the pilot's flight time does not count.
    bool IsGameOverShown() const { return m_nMode == AST_MODE_GAME && m_World.m_Score.m_nLives <= 0; }

    CAsteroidsIntro m_Intro;
    CAsteroidsSelect m_Select;
    CAsteroidsWorld m_World;
    int32_t m_nMode = AST_MODE_OFF;
    float m_fMessageDuration = FLOAT_MAX_VALUE;
    double m_MessageStart = 0.0;
    CVectorText* m_apTexts[AST_TEXTS] = {};   // owned
    TVec3 m_CornerLow, m_CornerHigh;
    float m_fFieldWidth = 10000.0f, m_fFieldHeight = 10000.0f;

private:
    void ActivateScreen();
    void EnterModelChoice();
    void RunModelChoice();
    void RestoreFlyScreen();
    void SyncSoundPause();

    bool m_bSoundsPaused = false;
    float m_fTimeScaleFound = 1.0f;   // restored when the game is left
};

// Null while the game does not exist.
extern CAsteroidsGame* g_pAsteroids;

// Stops the seven game sounds.
void AsteroidsStopSounds();
