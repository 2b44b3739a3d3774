// DX_SoundAdmin.h - the program-wide sound service and the built-in sounds.
//
// SoundAdmin (g_pSoundAdmin) owns the sound device and a table of 200 sound slots; everyone
// else names a loaded sound by its slot index, an int. Index 0 is the "no sound" slot: it is
// reserved at start (it holds "Dummy.wav" when that loads), every operation accepts it, and
// Release sets the caller's variable back to it. Every index is range- and use-checked, so a
// stale or made-up index does nothing. Once per frame Update applies every sound's pending
// changes; every 10 s of application time it deletes the sounds whose fade-out with release
// has ended. Without a sound device every operation does nothing and creation yields 0: the
// program runs silent.
//
// SoundHalvex (g_pSoundHalvex) loads the built-in sounds into the index variables below and
// releases them; the arcade game's sounds are loaded on demand.
#pragma once
#include <cstdint>

#include "core/SignalGen.h"
#include "core/Str.h"

class CSound;
class CDirectSoundDevice;

class SoundAdmin
{
public:
    enum { MAX_SOUNDS = 200 };

    SoundAdmin();
    ~SoundAdmin();
    SoundAdmin(const SoundAdmin&) = delete;
    SoundAdmin& operator=(const SoundAdmin&) = delete;

    // Opens the device (one log line when there is none) and reserves slot 0. Always true.
    bool Init();
    bool IsInitialized() const { return m_bInitialized; }

    // Loads `fileName` from the SOUND folder into a free slot: index = the slot, 0 on failure.
    // Names that would leave the folder are refused.
    void Create(int& index, const char* fileName);
    // Stops and deletes the sound; index = 0. Index 0 does nothing.
    void Release(int& index);
    // For a part's sound named in its block: unless `index` holds a sound of that file name,
    // releases it and creates one from `fileName` ("" leaves index 0).
    void CreateIfChanged(int& index, const char* fileName);
    void Play(int index, bool loop);
    void PlayIfIdle(int index, bool loop);
    bool IsPlaying(int index) const;
    void Stop(int index);
    void Reset(int index);
    void StopAll();
    void Pause(int index, bool pause);
    // A fade to silence over `seconds`; the same duration again does not restart it.
    void FadeOut(int index, float seconds);
    // As FadeOut; the sound is deleted by the first sweep after the fade ended. index = 0 at once.
    void FadeOutAndRelease(int& index, float seconds);
    bool IsFadingOut(int index) const;
    void SetVolume(int index, float volume);     // 0..1
    void SetMaxVolume(int index, float volume);  // 0..1, the sound's fixed level
    void SetFrequency(int index, int hz);
    void SetFrequencyFactor(int index, float factor);  // x the sound's own sample rate
    // The listener for distance attenuation and Doppler (metres, m/s, world frame).
    void SetListener(const float* position, const float* velocity);
    void SetSourceMotion(int index, const float* position, const float* velocity);
    float GetPlayPosition(int index) const;  // s
    float GetDuration(int index) const;      // s
    // The path the sound was loaded from; "" for none.
    const char* GetSoundName(int index) const;
    // Once per frame, after the current process.
    void Update();
    void DebugText(CStr& text);

    // The number of slots in use (slot 0 included when it holds the dummy).
    int GetUsedCount() const;
    float GetGlobalVolume() const { return m_GlobalVolume; }
    // The sound at a valid, used index (0 included), else null: for inspection only.
    const CSound* GetSound(int index) const { return Get(index); }

private:
    CSound* Get(int index) const;
    void ReleaseSlot(int slot);

    CSound* m_pSounds[MAX_SOUNDS];  // owned
    bool m_bUsed[MAX_SOUNDS];
    int m_Capacity = 0;             // MAX_SOUNDS once initialised
    bool m_bTableReady = false;
    float m_GlobalVolume = 1.0f;
    float m_ListenerPos[3] = {0, 0, 0};
    float m_ListenerVel[3] = {0, 0, 0};
    bool m_bInitialized = false;
    bool m_bOwnsDevice = false;       // Init made g_pDirectSoundDevice: the destructor deletes it
    CPeriodicTrigger m_ReleaseSweep;  // every 10 s of application time; the first check fires
};

extern SoundAdmin* g_pSoundAdmin;

// The built-in sounds. Construction loads them, destruction releases them.
class SoundHalvex
{
public:
    SoundHalvex() { Load(); }
    ~SoundHalvex() { Free(); }
    SoundHalvex(const SoundHalvex&) = delete;
    SoundHalvex& operator=(const SoundHalvex&) = delete;

    static void Load();
    static void Free();
    // The arcade game's sounds: loaded once when the game starts, freed with the rest.
    static void LoadGameSounds();
    static void FreeGameSounds();

    static int Switch1, Switch2, Button1, Button2;
    static int Pip1, Pip4, Pip5, Pip6;
    static int Crash1, Crash2, Crash3, CrashRotor1, CrashRotor2;
    static int Touch1, Camera;
    static int Ding1[4];  // instances 1 to 4
    static int Ding2, Touch2, Pip1b;
    static int AstAlien1, AstAlien2, AstExplosion1, AstExplosion2, AstExplosion3, AstGame1, AstGame2;
};

extern SoundHalvex* g_pSoundHalvex;

// Plays the next of the first three "Ding1.wav" instances, so that quick repeats overlap.
void PlayDingSound();
// The built-in answers: a short pip for a refusal or a failure, a ding for a confirmation.
void PlayRefusalSound();
void PlayConfirmationSound();

// The engine-sound switch: for UC_SOUND_ENGINE_ENABLE it inverts SOUND_ENGINE_ENABLE and
// returns the command (the caller shows the new state); any other command returns 0.
int OnSoundEngineEnableCommand(int command);
