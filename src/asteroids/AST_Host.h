// AST_Host.h - CAsteroidsHost: everything the arcade game asks of the rest of the program.
//
// The game (AST_Game.h) never reaches the fly screen, the model, the sounds or the pilot's
// profile directly: it calls this one gate. The program installs the fly screen's host
// (AST_HostFly.cpp) when it makes the game; tests install a recording fake. The defaults do
// nothing, so a game without a host (or a host without a model) runs idle and safe.
#pragma once
#include <cstdint>

#include "core/MathUtil.h"

struct TGameStats;

// The seven game sounds, in their load order.
enum
{
    AST_SND_ALIEN1 = 0,
    AST_SND_ALIEN2,
    AST_SND_EXPLOSION1,
    AST_SND_EXPLOSION2,
    AST_SND_EXPLOSION3,
    AST_SND_GAME1,
    AST_SND_GAME2,
    AST_SND_COUNT
};

// The flown model as the game reads it: the centre of gravity (world m), the heading (rad,
// 0 towards +y, clockwise positive) and the horizontal velocity (world m/s).
struct TAstModelState
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float heading = 0.0f;
    float vx = 0.0f, vy = 0.0f;
};

class CAsteroidsHost
{
public:
    virtual ~CAsteroidsHost() {}

    // ---- time: the frame clock's scaled time and step (0 while paused) and the real step
    virtual double Now() { return 0.0; }
    virtual float Step() { return 0.0f; }
    virtual float RealStep() { return 0.0f; }
    // Application time for the blink signals (s).
    virtual double AppTime() { return 0.0; }
    virtual float GetTimeScale() { return 1.0f; }
    // Sets the simulation time scale and its label.
    virtual void SetTimeScale(float) {}

    // ---- the fly screen
    virtual bool IsPaused() { return false; }
    virtual bool IsSingleStep() { return false; }
    virtual void SetPause(bool) {}
    virtual int GetInstrumentPanelMode() { return 1; }
    virtual void SetInstrumentPanelMode(int) {}
    virtual void ReleaseGraphics() {}
    // The top menu and the menu bar hide themselves (true) or stay (false).
    virtual void SetMenusAutoHide(bool) {}
    virtual void SetViewConfig(int) {}
    virtual void HideCloseUpAndMap() {}
    // The main view clears to black (true) or to the fly screen's sky grey (false).
    virtual void SetMainClearBlack(bool) {}
    virtual void RestoreArrowCursor() {}
    // The model browser opens on the rotorcraft a game can fly; whether it is still shown.
    virtual void ShowGameModelChoice() {}
    virtual bool IsModelChoiceShown() { return false; }
    virtual void HideScenery(bool) {}
    virtual void HideModel(bool) {}
    virtual void SetModelGraphicEnhancement(bool) {}
    virtual void SuspendPersons(bool) {}
    // Off, or back to the configuration's setting.
    virtual void SetBirds(bool) {}
    virtual void SetWindPreset(int) {}

    // ---- the main camera
    // Free mode, looking straight down with north up, 45 degrees vertical field of view.
    virtual void CameraLookDown() {}
    virtual TVec3 GetCameraEye() { return TVec3{}; }
    virtual void SetCameraPos(const TVec3&) {}
    // Normal flight: zoom mode, every mode reset, both cameras at the pilot.
    virtual void ResetCameras() {}

    // ---- the flown model
    virtual bool HasModel() { return false; }
    // A rotorcraft whose model file allows the game.
    virtual bool ModelQualifies() { return false; }
    virtual bool GetModelState(TAstModelState*) { return false; }
    // Moves the reference point so the centre of gravity is at the point (attitude kept).
    virtual void MoveModelTo(float, float, float) {}
    // Centre of gravity at the point (null: kept), attitude (heading, 0, 0) in degrees, and
    // with `stop` the velocities zero.
    virtual void PlaceModel(const TVec3*, float, bool) {}
    // The altitude hold's input on the radio (channel 3 of stage 1), -1..1.
    virtual void SetAltitudeInput(float) {}
    virtual int GetFlightMode() { return -1; }
    virtual int GetFlightModeId(int) { return 0; }
    virtual const char* GetFlightModeText() { return ""; }
    // The model held by the game: armed as by a lesson, its arm and disarm steps disabled,
    // velocities zero.
    virtual void PrepareModelForIntro() {}
    // The above, and fuel frozen full, its sounds paused, its start at (0, 0, 500) level.
    virtual void PrepareModelForGame() {}
    // Normal flight again: arm steps allowed, parts reset, at the site's first start
    // position, refuelled, its sounds on.
    virtual void RestoreModel() {}

    // ---- sounds
    virtual void LoadGameSounds() {}
    virtual void StopAllSounds() {}
    virtual void PlayGameSound(int, bool) {}
    virtual void StopGameSound(int) {}
    virtual void PauseGameSound(int, bool) {}
    virtual void PlayDing() {}
    virtual bool IsIntroSoundEnabled() { return false; }
    // Creates (once) and plays the intro music; false when it cannot be played.
    virtual bool StartIntroMusic() { return false; }
    virtual bool IsIntroMusicPlaying() { return false; }
    virtual bool IsIntroMusicFading() { return false; }
    virtual void FadeOutIntroMusic(float) {}

    // ---- the pilot's records: the variant's record index (-1 none), the record by index
    virtual int FindGameStats(int, bool) { return -1; }
    virtual TGameStats* GetGameStats(int) { return nullptr; }
    virtual void SaveProfile() {}

    // ---- texts and keys
    // The name of the key that resets the model ("" when none).
    virtual const char* GetResetKeyName() { return ""; }

    // ---- the main view
    // Its window corners (0, 0) and (w, h) projected onto the plane at 500 m; false when
    // there is no view.
    virtual bool ProjectWindowCorners(TVec3*, TVec3*) { return false; }
    virtual void GetViewportSize(int* w, int* h) { *w = 1280; *h = 720; }
    // The pointer in window pixels; false when unknown.
    virtual bool GetMousePos(int*, int*) { return false; }
    // White lines and points in the 3-D scene at the given alpha.
    virtual void DrawLine(const TVec3&, const TVec3&, uint8_t) {}
    virtual void DrawPoint(const TVec3&, uint8_t) {}
};

// The installed host (a do-nothing one while none is installed); never null.
CAsteroidsHost& AstHost();
// Installs a host (null: the do-nothing one); the caller keeps ownership.
void SetAsteroidsHost(CAsteroidsHost* host);
